// The print commands with no printer installed: the message, the offer to save a PDF
// instead, the file choice and what ends up on disk.
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "pdf_reading.h"
#include "platform/messages.h"
#include "platform/pointer.h"
#include "print/printer.h"
#include "support/fake_services.h"

using namespace vantor;

namespace {

core::DesignState SealedInSlot2() {
    core::DesignState state;
    state.fs = 30;
    state.Qts = 0.5f;
    state.Vas = 50;
    state.Vb(2) = 50;
    state.BoxShown(2) = 1;
    return state;
}

files::FieldTexts Fields() {
    files::FieldTexts fields;
    fields.Model = "W200";
    fields.Manuf = "Acme";
    fields.fs_text = "30";
    return fields;
}

}  // namespace

class PrinterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void ReportWithoutPrinter_data();
    void ReportWithoutPrinter();
    void FormWithoutPrinter();
    void PausedPrinterMessage();
    void PdfSuggestedBesideTheSpeakerFile_data();
    void PdfSuggestedBesideTheSpeakerFile();
    void PdfNameThatIsNoUtf8();

private:
    QTemporaryDir dir_;
    // The message boxes (answered No unless a test gives answers), the clock of the date
    // line, the PDF file chosen and the speaker file.
    testing::FakeServices services_;
    QStringList suggested_;
    QString chosenFile_;
    std::string speakerFile_;
    // The user's home and settings folders, empty: the program keeps no settings.
    QTemporaryDir home_;
    QTemporaryDir config_;
};

void PrinterTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The test runs against a print server that does not exist: no printer at all.
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    QVERIFY(dir_.isValid());
    QVERIFY(home_.isValid() && config_.isValid());
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    services_.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    services_.speakerFile = [this] { return speakerFile_; };
}

void PrinterTest::init() {
    services_.boxes.clear();
    services_.answers.clear();
    suggested_.clear();
    speakerFile_.clear();
    services_.chooseFile = [this](QWidget*, const platform::FileRequest& request) {
        if (request.kind == platform::FileKind::Pdf() && request.save) {
            suggested_.append(request.suggested);
        }
        return chosenFile_.toStdString();
    };
}

void PrinterTest::ReportWithoutPrinter_data() {
    QTest::addColumn<bool>("saveAsPdf");
    QTest::addColumn<QString>("chosen");   // relative to the test folder; empty cancels
    QTest::addColumn<QString>("written");  // the file that must exist afterwards
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("writeErrorShown");

    const int saved = int(print::PrintStatus::SavedAsPdf);
    const int notPrinted = int(print::PrintStatus::NotPrinted);
    QTest::newRow("declined") << false << "unused.pdf"
                              << "" << notPrinted << false;
    QTest::newRow("saved") << true << "report.pdf"
                           << "report.pdf" << saved << false;
    QTest::newRow("name without extension gets .pdf") << true << "plain"
                                                      << "plain.pdf" << saved << false;
    QTest::newRow("file choice cancelled") << true << ""
                                           << "" << notPrinted << false;
    QTest::newRow("folder missing") << true << "missing/report.pdf"
                                    << "" << notPrinted << true;
    // The longest name the file system takes: 255 bytes.
    const QString longest = QString(251, QLatin1Char('r')) + QStringLiteral(".pdf");
    QTest::newRow("longest name") << true << longest << longest << saved << false;
}

void PrinterTest::ReportWithoutPrinter() {
    QFETCH(bool, saveAsPdf);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(int, status);
    QFETCH(bool, writeErrorShown);

    chosenFile_ = chosen.isEmpty() ? QString() : dir_.filePath(chosen);
    services_.answers = {saveAsPdf ? platform::Answer::Yes : platform::Answer::No};
    QWidget window;
    window.show();

    const print::ReportOutcome outcome =
        print::Print_Report(services_, &window, Fields(), SealedInSlot2(),
                            graph::ChartFlags::FromState(SealedInSlot2()));
    QCOMPARE(int(outcome.status), status);
    QCOMPARE(platform::GetPointer(&window), platform::Pointer::Default);

    // First the printer problem with the offer.
    QVERIFY(!services_.boxes.isEmpty());
    const platform::MessageRequest& offer = services_.boxes.first();
    QCOMPARE(offer.title, QStringLiteral("Vantor"));
    QCOMPARE(offer.icon, platform::Icon::Exclamation);
    QCOMPARE(offer.buttons, platform::Buttons::YesNo);
    QCOMPARE(offer.text, QStringLiteral("No printer is installed, so the report cannot be printed."
                                        "\r\n\r\nDo you want to save the report as a PDF file "
                                        "instead?"));
    QCOMPARE(suggested_.size(), saveAsPdf ? 1 : 0);
    if (saveAsPdf) {
        QVERIFY(suggested_.first().endsWith(QStringLiteral("/Vantor report.pdf")));
    }
    // Then, when the file could not be written, why.
    QCOMPARE(services_.boxes.size(), writeErrorShown ? 2 : 1);
    if (writeErrorShown) {
        QCOMPARE(services_.boxes[1].icon, platform::Icon::Stop);
        QVERIFY(services_.boxes[1].text.startsWith(
            QStringLiteral("The PDF file could not be written:")));
        QVERIFY(services_.boxes[1].text.contains(chosenFile_));
        QVERIFY(!QFile::exists(chosenFile_));
    }

    if (written.isEmpty()) {
        // Nothing drawn: the designer's labels stay as they are.
        for (int slot = 1; slot <= 6; ++slot) {
            QVERIFY(!outcome.captions.Caption(slot).has_value());
        }
        return;
    }
    QCOMPARE(outcome.captions.Caption(2).value_or(""), "f3 :    42.5 Hz");
    const testing::PdfText text = testing::ReadPdfText(dir_.filePath(written));
    QVERIFY2(text.ok, qPrintable(text.error));
    QCOMPARE(text.pages, 1);
    QVERIFY(text.Find(QStringLiteral("Vantor")) != nullptr);
    QVERIFY(text.Find(QStringLiteral("W200")) != nullptr);
    QVERIFY(text.Find(QStringLiteral("Tuesday,")) != nullptr);
}

void PrinterTest::FormWithoutPrinter() {
    QWidget window;
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Designer picture"), &window);
    layout->addWidget(label);
    auto* block = new QWidget(&window);
    block->setAutoFillBackground(true);
    QPalette palette = block->palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 0));
    block->setPalette(palette);
    block->setMinimumHeight(100);
    layout->addWidget(block);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    chosenFile_ = dir_.filePath(QStringLiteral("form.pdf"));
    services_.answers = {platform::Answer::Yes};
    QCOMPARE(print::Print_Form(services_, &window), print::PrintStatus::SavedAsPdf);
    QCOMPARE(services_.boxes.size(), 1);
    QCOMPARE(services_.boxes.first().text,
             QStringLiteral("No printer is installed, so the picture of the window cannot be "
                            "printed.\r\n\r\nDo you want to save the picture of the window as a "
                            "PDF file instead?"));
    QVERIFY(suggested_.first().endsWith(QStringLiteral("/Vantor window.pdf")));

    const testing::PdfText text = testing::ReadPdfText(chosenFile_);
    QVERIFY2(text.ok, qPrintable(text.error));
    QCOMPARE(text.pages, 1);
    const testing::PdfWord* word = text.Find(QStringLiteral("Designer"));
    QVERIFY(word != nullptr);
    // At its on-screen size from the top-left corner of the printable area: 400 pixels
    // at 96 per inch are 300 points.
    const QImage page = testing::RenderPdfPage(chosenFile_, 72);
    QVERIFY(!page.isNull());
    int redLeft = page.width();
    int redRight = -1;
    for (int x = 0; x < page.width(); ++x) {
        for (int y = 0; y < page.height(); ++y) {
            const QRgb pixel = page.pixel(x, y);
            if (qRed(pixel) > 200 && qGreen(pixel) < 50 && qBlue(pixel) < 50) {
                redLeft = std::min(redLeft, x);
                redRight = std::max(redRight, x);
            }
        }
    }
    QVERIFY(redRight > redLeft);
    const double redWidth = (redRight - redLeft + 1) * 96.0 / 72.0;  // in screen pixels
    QVERIFY2(std::abs(redWidth - block->width()) < 4,
             qPrintable(QStringLiteral("red block %1 wide on paper, %2 on screen")
                            .arg(redWidth)
                            .arg(block->width())));
    QVERIFY(redLeft >= 18 && redLeft < 18 + 30);
}

void PrinterTest::PausedPrinterMessage() {
    // What a page sent to a paused printer's queue is told with (the print queue test
    // sees it come).
    QCOMPARE(print::PausedPrinterMessage(QStringLiteral("Office Laser")),
             QStringLiteral("The printer \"Office Laser\" is paused; the page waits in its queue"));
}

// The PDF file is offered beside the design's speaker file, or in the documents folder
// when the design has none or its folder has gone.
void PrinterTest::PdfSuggestedBesideTheSpeakerFile_data() {
    QTest::addColumn<QString>("speakerFile");  // in the test folder unless absolute or Untitled
    QTest::addColumn<QString>("folder");       // "documents", or in the test folder
    QTest::newRow("saved speaker file") << "boxes/woofer.spk"
                                        << "boxes";
    QTest::newRow("untitled design") << "Untitled"
                                     << "documents";
    QTest::newRow("folder gone") << "gone/woofer.spk"
                                 << "documents";
}

void PrinterTest::PdfSuggestedBesideTheSpeakerFile() {
    QFETCH(QString, speakerFile);
    QFETCH(QString, folder);
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("boxes")));
    const QString documents = QDir(home_.path()).filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(documents));
    const std::string speaker = speakerFile == QStringLiteral("Untitled")
                                    ? "Untitled"
                                    : dir_.filePath(speakerFile).toStdString();
    speakerFile_ = speaker;
    chosenFile_.clear();
    services_.answers = {platform::Answer::Yes};
    QWidget window;
    print::Print_Report(services_, &window, Fields(), SealedInSlot2(),
                        graph::ChartFlags::FromState(SealedInSlot2()));
    QCOMPARE(suggested_.size(), 1);
    const QString expected =
        folder == QStringLiteral("documents") ? documents : dir_.filePath(folder);
    QCOMPARE(QFileInfo(suggested_.first()).absolutePath(), expected);
    QCOMPARE(QFileInfo(suggested_.first()).fileName(), QStringLiteral("Vantor report.pdf"));
}

// The program's own dialog answers with the bytes of a name, which need not be UTF-8; the
// page goes to the file of that very name.
void PrinterTest::PdfNameThatIsNoUtf8() {
    const QByteArray path = QFile::encodeName(dir_.path()) + "/caf\xe9.pdf";
    services_.chooseFile = [&path](QWidget*, const platform::FileRequest&) {
        return path.toStdString();
    };
    services_.answers = {platform::Answer::Yes};
    QWidget window;
    const print::ReportOutcome outcome =
        print::Print_Report(services_, &window, Fields(), SealedInSlot2(),
                            graph::ChartFlags::FromState(SealedInSlot2()));
    QCOMPARE(outcome.status, print::PrintStatus::SavedAsPdf);
    QCOMPARE(services_.boxes.size(), 1);
    struct stat info {};
    QCOMPARE(::stat(path.constData(), &info), 0);
    QVERIFY(info.st_size > 1000);
    ::unlink(path.constData());
}

QTEST_MAIN(PrinterTest)
#include "printer_test.moc"

// The designer's Print menu: Report prints the main window's fields and the current
// design and rewrites the f3 labels, leaving the screen graph alone; Form prints the
// window as shown. No printer is installed, so both go to the PDF fallback.
#include <QTemporaryDir>
#include <QTest>

#include "pdf_reading.h"
#include "platform/messages.h"
#include "print/printer.h"
#include "windows/designer/freq_graph.h"
#include "windows/designer/print_wiring.h"

using namespace vantor;

class TestPrintWiring : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void ReportPrintsCurrentDataAndRewritesTheLabels();
    void FormPrintsTheWindow();

private:
    core::DesignState state_;
    QTemporaryDir dir_;
    QString chosen_;
};

void TestPrintWiring::initTestCase() {
    QVERIFY(dir_.isValid());
    platform::SetMessageHook([](const platform::MessageRequest&) { return platform::Answer::Yes; });
    print::SetPdfFileChoiceHook([this](QWidget*, const QString&) { return chosen_; });
    state_.fs = 30;
    state_.Qts = 0.5f;
    state_.Vas = 50;
    state_.Vb(2) = 50;
    state_.BoxShown(2) = 1;
}

void TestPrintWiring::cleanup() {}

void TestPrintWiring::ReportPrintsCurrentDataAndRewritesTheLabels() {
    windows::Freq_Graph designer(state_);
    int asked = 0;
    windows::ConnectPrintCommands(designer, [&asked] {
        ++asked;
        print::ReportFields fields;
        fields.Model = QStringLiteral("W200");
        fields.fs_text = QStringLiteral("abc");
        return fields;
    });
    designer.Draw_it(2)->setChecked(true);
    designer.f3_text(1)->setText(QStringLiteral("f3 :"));
    designer.f3_text(2)->setText(QStringLiteral("f3 :"));
    designer.f3_text(5)->setText(QStringLiteral("kept"));
    designer.Graph->EnsureImage();
    const QImage before = designer.Graph->Image().copy();

    chosen_ = dir_.filePath(QStringLiteral("report.pdf"));
    designer.Print_Report->trigger();

    QCOMPARE(asked, 1);
    QCOMPARE(designer.f3_text(1)->text(), QStringLiteral("f3 : "));
    QCOMPARE(designer.f3_text(2)->text(), QStringLiteral("f3 :    42.5 Hz"));
    QCOMPARE(designer.f3_text(5)->text(), QStringLiteral("kept"));
    QCOMPARE(designer.Graph->Image(), before);

    const testing::PdfText text = testing::ReadPdfText(chosen_);
    QVERIFY2(text.ok, qPrintable(text.error));
    QCOMPARE(text.pages, 1);
    const testing::PdfWord* fs = text.Find(QStringLiteral("fs"));
    QVERIFY(fs != nullptr);
    QVERIFY(testing::Joined(text.Line(fs->yMin)).startsWith(QStringLiteral("fs : abc Hz Qts :")));
    QVERIFY(text.Find(QStringLiteral("W200")) != nullptr);
}

void TestPrintWiring::FormPrintsTheWindow() {
    windows::Freq_Graph designer(state_);
    windows::ConnectPrintCommands(designer, {});
    designer.resize(900, 700);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    chosen_ = dir_.filePath(QStringLiteral("form.pdf"));
    designer.Print_Form->trigger();
    const testing::PdfText text = testing::ReadPdfText(chosen_);
    QVERIFY2(text.ok, qPrintable(text.error));
    QCOMPARE(text.pages, 1);
    QVERIFY(text.Find(QStringLiteral("Redraw")) != nullptr);
    // The client area only: the menu bar is not part of the picture.
    QVERIFY(text.Find(QStringLiteral("Print")) == nullptr);
}

QTEST_MAIN(TestPrintWiring)
#include "test_print_wiring.moc"

// The enclosure window over a stand-in designer in a real X session with a window manager
// and no printer: the page saved as a PDF file through the real message box and the
// program's own file dialog, after which the window still has the focus; and a picture
// of the window with its access keys underlined.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "print/printer.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "windows/enclosure/enclosure_window.h"
#include "windows/export/text_file_choice.h"
#include "windows/filedialog/file_dialog.h"

using namespace vantor;
using testing::Control;

namespace {

// Runs `step` on the modal window once one is up (a message box, the file dialog).
void WhenModal(std::function<void(QWidget&)> step) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        step(*modal);
    });
    timer->start();
}

}  // namespace

class EnclosureX11Test : public QObject {
    Q_OBJECT

private slots:
    void KeepsTheFocusAfterThePageIsSaved_data();
    void KeepsTheFocusAfterThePageIsSaved();
    void PictureWithAccessKeys();
};

void EnclosureX11Test::KeepsTheFocusAfterThePageIsSaved_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Print clicked") << "click";
    QTest::newRow("Alt+P") << "Alt+P";
}

void EnclosureX11Test::KeepsTheFocusAfterThePageIsSaved() {
    QFETCH(QString, how);
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    testing::FakeServices services;
    services.ShowRealBoxes();
    // As the program does: the PDF file is named in the program's own file dialog.
    services.chooseFile = [&services](QWidget* parent, const platform::FileRequest& request) {
        return windows::ChooseTextFile(services, parent, request);
    };
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("box.pdf"));

    QMainWindow designer;
    designer.setWindowTitle(QStringLiteral("Designer"));
    designer.resize(900, 700);
    designer.show();
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    auto* form = new windows::EnclosureWindow(&designer, services);
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    auto* net = &Control<QLineEdit>(form, QStringLiteral("Net_Volume_text"));
    net->setFocus();
    net->setText(QStringLiteral("55"));
    auto* print = &Control<QPushButton>(form, QStringLiteral("Print_button"));

    // "Do you want to save the enclosure page as a PDF file instead?": Yes; then the file
    // dialog, where the name is typed and taken.
    bool asked = false;
    bool named = false;
    WhenModal([&](QWidget& box) {
        auto* question = qobject_cast<QMessageBox*>(&box);
        if (question == nullptr || question->button(QMessageBox::Yes) == nullptr) {
            box.close();
            return;
        }
        asked = true;
        WhenModal([&](QWidget& dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("FileForm"));
            Control<QLineEdit>(&dialog, QStringLiteral("TXT_TextBox")).setText(pdf);
            named = true;
            Control<QPushButton>(&dialog, QStringLiteral("BTN_Ok")).click();
        });
        question->button(QMessageBox::Yes)->click();
    });
    if (how == QLatin1String("click")) {
        print->setFocus();
        QTest::mouseClick(print, Qt::LeftButton);
    } else {
        QTRY_COMPARE(QApplication::focusWidget(), net);
        QTest::keyClick(net, Qt::Key_P, Qt::AltModifier);
    }
    QTRY_VERIFY(asked);
    QTRY_VERIFY(named);
    QTRY_VERIFY(QFileInfo(pdf).size() > 0);

    // Back in the window, on the button that printed, as after any button.
    QTRY_COMPARE(QApplication::activeWindow(), form);
    QTRY_COMPARE(QApplication::focusWidget(), print);
    QVERIFY(form->isVisible());
    delete form;
}

// The window as the user sees it with Alt held: every access key underlined, each letter
// once.
void EnclosureX11Test::PictureWithAccessKeys() {
    const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOTS");
    if (folder.isEmpty()) {
        QSKIP("VANTOR_SCREENSHOTS names no folder");
    }
    testing::FakeServices services;
    QMainWindow designer;
    designer.resize(900, 700);
    designer.show();
    auto* form = new windows::EnclosureWindow(&designer, services);
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTest::keyPress(form, Qt::Key_Alt, Qt::AltModifier);
    QTest::qWait(100);
    QDir().mkpath(folder);
    QVERIFY(form->grab().save(QDir(folder).filePath(QStringLiteral("enclosure-access-keys.png"))));
    QTest::keyRelease(form, Qt::Key_Alt, Qt::NoModifier);
    delete form;
}

QTEST_MAIN(EnclosureX11Test)
#include "enclosure_x11_test.moc"

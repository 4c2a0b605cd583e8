// The toolkit layer offscreen: twips, colours, fonts, the 3-D panel, beep and message
// box, the busy pointer and the numeric fields.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "platform/dropped_files.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"
#include "platform/pointer.h"
#include "platform/ss_panel.h"
#include "support/fake_services.h"

using namespace vantor::platform;
using vantor::testing::FakeServices;

Q_DECLARE_METATYPE(vantor::platform::Answer)
Q_DECLARE_METATYPE(vantor::platform::Buttons)
Q_DECLARE_METATYPE(vantor::platform::SSPanel::Bevel)

namespace {

int Lightness(QRgb pixel) {
    return qGray(pixel);
}

}  // namespace

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void TwipsToPixels_data() {
        QTest::addColumn<int>("twipValue");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("just under half") << 7 << 0;
        QTest::newRow("just over half") << 8 << 1;
        QTest::newRow("field inset") << 30 << 2;
        QTest::newRow("main window width") << 8955 << 597;
        QTest::newRow("main window height") << 4695 << 313;
        QTest::newRow("negative") << -15 << -1;
        QTest::newRow("negative half up") << -8 << -1;
    }
    void TwipsToPixels() {
        QFETCH(int, twipValue);
        QFETCH(int, pixels);
        QCOMPARE(twips(twipValue), pixels);
    }

    void PlaceTwipsSetsGeometry() {
        QWidget parent;
        QWidget child(&parent);
        PlaceTwips(&child, 960, 1680, 2175, 315);
        QCOMPARE(child.geometry(), QRect(64, 112, 145, 21));
    }

    void ColoursFromBgr_data() {
        QTest::addColumn<uint>("bgr");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("cyan") << 0x00FFFF00u << QColor(0, 255, 255);
        QTest::newRow("sky blue") << 0x00F0CAA6u << QColor(166, 202, 240);
        QTest::newRow("light grey") << 0x00C0C0C0u << QColor(192, 192, 192);
        QTest::newRow("red") << 0x000000FFu << QColor(255, 0, 0);
        QTest::newRow("blue") << 0x00FF0000u << QColor(0, 0, 255);
        QTest::newRow("high byte ignored") << 0x800000FFu << QColor(255, 0, 0);
    }
    void ColoursFromBgr() {
        QFETCH(uint, bgr);
        QFETCH(QColor, colour);
        QCOMPARE(FromBgr(bgr), colour);
    }

    void Palette() {
        QCOMPARE(SkyBlue(), QColor(166, 202, 240));
        QCOMPARE(LightGrey(), QColor(192, 192, 192));
        QCOMPARE(Cyan(), QColor(0, 255, 255));
        QCOMPARE(FromRgb(0xA6CAF0), SkyBlue());
    }

    void Fonts() {
        const QFont banner = ArialFont(13.5);
        QCOMPARE(banner.family(), QStringLiteral("Arial"));
        QCOMPARE(banner.pointSizeF(), 13.5);
        QVERIFY(banner.bold());
        QVERIFY(!ArialFont(9, false).bold());
    }

    void TextRoundTrip() {
        const QString text = QStringLiteral("Caf\u00e9 \u00b1 \U0001F50A");
        QCOMPARE(FromStd(ToStd(text)), text);
        QCOMPARE(ToStd(QStringLiteral("\u00b1")), std::string("\xC2\xB1"));
    }

    void SetColoursPaintsBackgroundAndText() {
        QLabel label(QStringLiteral("WWWW"));
        label.setFont(ArialFont(20));
        SetColours(&label, Cyan(), Qt::red);
        label.resize(120, 40);
        const QImage image = label.grab().toImage();
        QCOMPARE(QColor(image.pixel(118, 38)), Cyan());
        bool redText = false;
        for (int x = 0; x < image.width() && !redText; ++x) {
            for (int y = 0; y < image.height() && !redText; ++y) {
                const QColor c(image.pixel(x, y));
                redText = c.red() > 200 && c.green() < 80;
            }
        }
        QVERIFY(redText);
    }

    // The bevel: light top-left and dark bottom-right when raised, the other way round
    // when inset, as wide as asked; the inside is filled.
    void PanelBevel_data() {
        QTest::addColumn<SSPanel::Bevel>("bevel");
        QTest::addColumn<int>("width");
        QTest::newRow("raised 1") << SSPanel::Bevel::Raised << 1;
        QTest::newRow("raised 3") << SSPanel::Bevel::Raised << 3;
        QTest::newRow("inset 1") << SSPanel::Bevel::Inset << 1;
        QTest::newRow("inset 2") << SSPanel::Bevel::Inset << 2;
    }
    void PanelBevel() {
        QFETCH(SSPanel::Bevel, bevel);
        QFETCH(int, width);
        SSPanel panel(nullptr, bevel, width, Cyan());
        panel.resize(60, 30);
        QCOMPARE(panel.BevelWidth(), width);
        QCOMPARE(panel.Fill(), Cyan());
        const QImage image = panel.grab().toImage();
        const int topLeft = Lightness(image.pixel(width - 1, width - 1));
        const int bottomRight = Lightness(image.pixel(59 - (width - 1), 29 - (width - 1)));
        if (bevel == SSPanel::Bevel::Raised) {
            QVERIFY2(topLeft > bottomRight, "raised: top-left lighter");
        } else {
            QVERIFY2(topLeft < bottomRight, "inset: top-left darker");
        }
        QCOMPARE(QColor(image.pixel(width, 15)), Cyan());
        QCOMPARE(QColor(image.pixel(30, 15)), Cyan());
        QVERIFY(QColor(image.pixel(width - 1, 15)) != Cyan());
    }

    void PanelChangesBevel() {
        SSPanel panel(nullptr);
        QCOMPARE(panel.GetBevel(), SSPanel::Bevel::Raised);
        panel.SetBevel(SSPanel::Bevel::Inset);
        QCOMPARE(panel.frameShadow(), QFrame::Sunken);
        panel.SetBevelWidth(3);
        QCOMPARE(panel.frameWidth(), 3);
    }

    // The caption is drawn centred in the caption font; the children of the panel keep
    // their own font.
    void PanelCaption() {
        QWidget window;
        SSPanel panel(&window, SSPanel::Bevel::Raised, 3, LightGrey());
        auto* child = new QLabel(QStringLiteral("x"), &panel);
        child->hide();
        const QFont childFont = child->font();
        panel.resize(369, 41);
        const QImage empty = panel.grab().toImage();
        panel.SetCaption(QStringLiteral("Vantor 2.0"));
        panel.SetCaptionFont(ArialFont(13.5));
        const QImage captioned = panel.grab().toImage();
        QCOMPARE(panel.Caption(), QStringLiteral("Vantor 2.0"));
        QCOMPARE(panel.CaptionFont().pointSizeF(), 13.5);
        QCOMPARE(child->font(), childFont);

        // Dark caption pixels, balanced about the centre; none near the edges.
        int dark = 0;
        int left = captioned.width();
        int right = 0;
        for (int y = 0; y < captioned.height(); ++y) {
            for (int x = 0; x < captioned.width(); ++x) {
                if (Lightness(captioned.pixel(x, y)) < 60) {
                    ++dark;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
                QCOMPARE(QColor(empty.pixel(x, y)) == QColor(captioned.pixel(x, y)) ||
                             (x > 20 && x < 349),
                         true);
            }
        }
        QVERIFY(dark > 50);
        QVERIFY(qAbs((left + right) / 2 - 184) <= 3);
    }

    void DisplayTextBreaksLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("a b") << QStringLiteral("a b");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\nb");
        QTest::newRow("empty lines") << QStringLiteral("a\r\rb\r") << QStringLiteral("a\n\nb\n");
        QTest::newRow("LF kept") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("LF CR") << QStringLiteral("a\n\rb") << QStringLiteral("a\n\nb");
    }
    void DisplayTextBreaksLines() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(DisplayText(text), shown);
    }

    // A box made of its parts reaches the services' box as one request, with Yes the
    // default button of a question.
    void ServicesMessageAsksTheBox() {
        FakeServices services;
        services.answer = Answer::No;
        const Answer answer =
            services.Message(nullptr, QStringLiteral("Vantor"), QStringLiteral("one\rtwo"),
                             Icon::Exclamation, Buttons::YesNoCancel);
        QCOMPARE(answer, Answer::No);
        QCOMPARE(services.boxes.size(), 1);
        const MessageRequest& seen = services.boxes.front();
        QCOMPARE(seen.title, QStringLiteral("Vantor"));
        QCOMPARE(seen.text, QStringLiteral("one\rtwo"));
        QCOMPARE(seen.icon, Icon::Exclamation);
        QCOMPARE(seen.buttons, Buttons::YesNoCancel);
        QCOMPARE(seen.defaultButton, Answer::Yes);
    }

    // The real box: its buttons, its lines, and what closing it without a button gives.
    void MessageBoxAnswers_data() {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QString>("press");  // a button's text, or "escape"
        QTest::addColumn<Answer>("answer");
        QTest::newRow("ok") << Buttons::Ok << "OK" << Answer::Ok;
        QTest::newRow("ok escape") << Buttons::Ok << "escape" << Answer::Ok;
        QTest::newRow("yes") << Buttons::YesNo << "Yes" << Answer::Yes;
        QTest::newRow("no") << Buttons::YesNo << "No" << Answer::No;
        QTest::newRow("yes/no escape") << Buttons::YesNo << "escape" << Answer::No;
        QTest::newRow("cancel") << Buttons::YesNoCancel << "Cancel" << Answer::Cancel;
        QTest::newRow("no of three") << Buttons::YesNoCancel << "No" << Answer::No;
        QTest::newRow("three escape") << Buttons::YesNoCancel << "escape" << Answer::Cancel;
    }
    void MessageBoxAnswers() {
        QFETCH(Buttons, buttons);
        QFETCH(QString, press);
        QFETCH(Answer, answer);
        QString shownText;
        QString shownTitle;
        QStringList buttonTexts;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            shownText = box->text();
            shownTitle = box->windowTitle();
            for (QAbstractButton* button : box->buttons()) {
                buttonTexts << button->text().remove(QLatin1Char('&'));
            }
            if (press == QLatin1String("escape")) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                if (button->text().remove(QLatin1Char('&')) == press) {
                    button->click();
                }
            }
        });
        const Answer got =
            ShowMessageBox(nullptr, MakeMessageRequest(QStringLiteral("Title"),
                                                       QStringLiteral("line 1\rline 2\r\nline 3"),
                                                       Icon::Information, buttons));
        QCOMPARE(got, answer);
        QCOMPARE(shownTitle, QStringLiteral("Title"));
        QCOMPARE(shownText, QStringLiteral("line 1\nline 2\nline 3"));
        QCOMPARE(buttonTexts.size(), buttons == Buttons::Ok      ? 1
                                     : buttons == Buttons::YesNo ? 2
                                                                 : 3);
    }

    void BusyPointerRestoresOnEveryExit() {
        QWidget first;
        QWidget second;
        try {
            BusyPointer busy{&first, &second};
            QCOMPARE(GetPointer(&first), Pointer::Busy);
            QCOMPARE(first.cursor().shape(), Qt::WaitCursor);
            QCOMPARE(second.cursor().shape(), Qt::WaitCursor);
            busy.Restore(&second);
            QCOMPARE(GetPointer(&second), Pointer::Default);
            QCOMPARE(GetPointer(&first), Pointer::Busy);
            throw std::runtime_error("leaving early");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(GetPointer(&first), Pointer::Default);
        QCOMPARE(first.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(GetPointer(&second), Pointer::Default);
    }

    void BusyPointerOutlivesItsWindow() {
        auto* window = new QWidget;
        BusyPointer busy{window, nullptr};
        delete window;  // restoring must not touch the deleted window
    }

    void PointerShapes() {
        QWidget window;
        SetPointer(&window, Pointer::NoDrop);
        QCOMPARE(window.cursor().shape(), Qt::ForbiddenCursor);
        QCOMPARE(GetPointer(&window), Pointer::NoDrop);
        SetPointer(&window, Pointer::Default);
        QCOMPARE(GetPointer(&window), Pointer::Default);
        SetPointer(nullptr, Pointer::Busy);
    }

    // Typing into a filtered field, one key text after the other: what arrives, and how
    // many beeps.
    void NumericKeyFilter_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        auto chars = [](const QString& typed) {
            QStringList keys;
            for (QChar c : typed) {
                keys << QString(c);
            }
            return keys;
        };
        QTest::newRow("digits") << chars("0123456789") << "0123456789" << 0;
        QTest::newRow("two points") << chars("1.2.3") << "1.2.3" << 0;
        QTest::newRow("minus") << chars("-5") << "5" << 1;
        QTest::newRow("comma") << chars("1,5") << "15" << 1;
        QTest::newRow("space") << chars("4 0") << "40" << 1;
        QTest::newRow("letters") << chars("40Hz") << "40" << 2;
        QTest::newRow("plus and e") << chars("1e+3") << "13" << 2;
        QTest::newRow("plus-minus sign") << chars(QStringLiteral("\u00b12")) << "2" << 1;
        QTest::newRow("outside the basic plane")
            << QStringList{QStringLiteral("\U0001F50A"), QStringLiteral("7")} << "7" << 1;
        QTest::newRow("composed digit and letter") << QStringList{QStringLiteral("5a")} << "" << 1;
    }
    void NumericKeyFilter() {
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        FakeServices services;
        QLineEdit field;
        InstallNumericKeyFilter(&field, services);
        for (const QString& key : keys) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
            QApplication::sendEvent(&field, &press);
        }
        QCOMPARE(field.text(), text);
        QCOMPARE(services.beeps, beeps);
    }

    // Editing keys pass silently; Backspace and Enter are characters that pass.
    void NumericKeyFilterEditingKeys() {
        FakeServices services;
        QLineEdit field;
        InstallNumericKeyFilter(&field, services);
        QSignalSpy returns(&field, &QLineEdit::returnPressed);
        QTest::keyClicks(&field, "123");
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClick(&field, Qt::Key_Left);
        QTest::keyClick(&field, Qt::Key_Delete);
        QTest::keyClick(&field, Qt::Key_Home);
        QTest::keyClick(&field, Qt::Key_End);
        QTest::keyClick(&field, Qt::Key_Return);
        QTest::keyClick(&field, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(field.text(), QStringLiteral("1"));
        QCOMPARE(returns.count(), 2);
        QCOMPARE(services.beeps, 0);
    }

    // Ctrl combinations are refused like any control character, paste included, so a
    // clipboard full of digits cannot get round the filter either.
    void NumericKeyFilterRefusesControlKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("keyText");
        QTest::newRow("Ctrl+V as the keyboard sends it")
            << int(Qt::Key_V) << int(Qt::ControlModifier) << QStringLiteral("\x16");
        QTest::newRow("Ctrl+V without text")
            << int(Qt::Key_V) << int(Qt::ControlModifier) << QString();
        QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << QString();
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier)
                                << QStringLiteral("\x01");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier)
                                << QStringLiteral("\x1b");
        // The keyboard sends backspace's own code with Ctrl; the field would delete a word.
        QTest::newRow("Ctrl+Backspace as the keyboard sends it")
            << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << QStringLiteral("\b");
        QTest::newRow("Ctrl+Backspace without text")
            << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << QString();
        QTest::newRow("Ctrl+Shift+Backspace")
            << int(Qt::Key_Backspace) << int(Qt::ControlModifier | Qt::ShiftModifier)
            << QStringLiteral("\b");
        QTest::newRow("Ctrl+Enter")
            << int(Qt::Key_Return) << int(Qt::ControlModifier) << QStringLiteral("\r");
    }
    void NumericKeyFilterRefusesControlKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, keyText);
        QApplication::clipboard()->setText(QStringLiteral("987"));
        FakeServices services;
        QLineEdit field;
        InstallNumericKeyFilter(&field, services);
        field.setText(QStringLiteral("12"));
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), keyText);
        QApplication::sendEvent(&field, &press);
        QCOMPARE(field.text(), QStringLiteral("12"));
        QCOMPARE(services.beeps, 1);
    }

    // A Ctrl combination acts by the code it types: Ctrl+H types backspace's code and
    // deletes as Backspace does; Ctrl+Delete types none and is refused, so it deletes no
    // word. The caret stands where the row says, in the text «123».
    void NumericKeyFilterCtrlKeysByTheirCode_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("Ctrl+H at the end") << int(Qt::Key_H) << ctrl << "\b" << 3 << "12" << 0;
        QTest::newRow("Ctrl+H inside") << int(Qt::Key_H) << ctrl << "\b" << 1 << "23" << 0;
        QTest::newRow("Ctrl+H at the start") << int(Qt::Key_H) << ctrl << "\b" << 0 << "123" << 0;
        QTest::newRow("Ctrl+Shift+H")
            << int(Qt::Key_H) << int(Qt::ControlModifier | Qt::ShiftModifier) << "\b" << 2 << "13"
            << 0;
        QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << ctrl << "" << 0 << "123" << 1;
        QTest::newRow("Ctrl+Shift+Delete")
            << int(Qt::Key_Delete) << int(Qt::ControlModifier | Qt::ShiftModifier) << "" << 0
            << "123" << 1;
        QTest::newRow("Delete alone stays") << int(Qt::Key_Delete) << 0 << "" << 0 << "23" << 0;
        QTest::newRow("Backspace alone stays")
            << int(Qt::Key_Backspace) << 0 << "\b" << 3 << "12" << 0;
    }
    void NumericKeyFilterCtrlKeysByTheirCode() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, keyText);
        QFETCH(int, caret);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        FakeServices services;
        QLineEdit field;
        InstallNumericKeyFilter(&field, services);
        field.setText(QStringLiteral("123"));
        field.setCursorPosition(caret);
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), keyText);
        QApplication::sendEvent(&field, &press);
        QCOMPARE(field.text(), text);
        QCOMPARE(services.beeps, beeps);
    }

    // No other way in: no context menu (paste), no dropped text, no input method.
    void NumericFieldHasNoWayAroundTheFilter() {
        FakeServices services;
        QLineEdit field;
        InstallNumericKeyFilter(&field, services);
        QCOMPARE(field.contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!field.acceptDrops());
        QVERIFY(!field.testAttribute(Qt::WA_InputMethodEnabled));
    }

    void CommitRewritesField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("changes");
        QTest::newRow("already normal") << "30" << 30.0 << "30" << 0;
        QTest::newRow("leading zero added") << ".35" << 0.35 << "0.35" << 1;
        QTest::newRow("unit cut off") << "40 Hz" << 40.0 << "40" << 1;
        QTest::newRow("clamped") << "99999" << 32767.0 << "32767" << 1;
        QTest::newRow("empty") << "" << 0.0 << "0" << 1;
    }
    void CommitRewritesField() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QFETCH(int, changes);
        QLineEdit field(text);
        QSignalSpy changed(&field, &QLineEdit::textChanged);
        QCOMPARE(CommitNumericField(&field), value);
        QCOMPARE(field.text(), shown);
        QCOMPARE(changed.count(), changes);
    }

    // Ctrl+X reaches the window's menu command from a field and cuts nothing; without
    // the routing the field would cut.
    void ShortcutsReachTheMenu_data() {
        QTest::addColumn<bool>("routed");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("routed") << true << false;
        QTest::newRow("routed, numeric field") << true << true;
        QTest::newRow("not routed") << false << false;
    }
    void ShortcutsReachTheMenu() {
        QFETCH(bool, routed);
        QFETCH(bool, filtered);
        FakeServices services;
        QMainWindow window;
        auto* field = new QLineEdit(QStringLiteral("123"), &window);
        window.setCentralWidget(field);
        auto* exitAction = new QAction(QStringLiteral("E&xit"), &window);
        exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
        window.addAction(exitAction);
        if (filtered) {
            InstallNumericKeyFilter(field, services);
        }
        if (routed) {
            RouteShortcutsToMenu(field, {QKeySequence(Qt::CTRL | Qt::Key_X)});
        }
        QSignalSpy triggered(exitAction, &QAction::triggered);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        if (routed) {
            QCOMPARE(triggered.count(), 1);
            QCOMPARE(field->text(), QStringLiteral("123"));
            QCOMPARE(services.beeps, 0);
        } else {
            QCOMPARE(triggered.count(), 0);
            QCOMPARE(field->text(), QString());
        }
        // Other Ctrl keys stay with the field.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(triggered.count(), routed ? 1 : 0);
    }

    // The files a file manager drops: file: addresses of this machine, percent escapes
    // undone byte for byte (a name need not be UTF-8); the first speaker file of them.
    void DroppedFilesFromAUriList_data() {
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QByteArray>("speakerFile");
        QTest::newRow("one file") << QByteArray("file:///home/u/woofer.spk\r\n")
                                  << QList<QByteArray>{"/home/u/woofer.spk"}
                                  << QByteArray("/home/u/woofer.spk");
        QTest::newRow("escapes, not UTF-8") << QByteArray("file:///home/u/my%20caf%E9%23.SPK\r\n")
                                            << QList<QByteArray>{"/home/u/my caf\xe9#.SPK"}
                                            << QByteArray("/home/u/my caf\xe9#.SPK");
        QTest::newRow("localhost, a comment, the first speaker file")
            << QByteArray(
                   "# from the file manager\r\nfile://localhost/a/notes.txt\r\n"
                   "file:/a/one.spk\r\nfile:///a/two.spk\r\n")
            << QList<QByteArray>{"/a/notes.txt", "/a/one.spk", "/a/two.spk"}
            << QByteArray("/a/one.spk");
        QTest::newRow("another machine, the web")
            << QByteArray("file://server/a/x.spk\r\nhttps://example.invalid/x.spk\r\n")
            << QList<QByteArray>{} << QByteArray();
        QTest::newRow("no speaker file")
            << QByteArray("file:///a/x.frd\n") << QList<QByteArray>{"/a/x.frd"} << QByteArray();
    }
    void DroppedFilesFromAUriList() {
        QFETCH(QByteArray, uriList);
        QFETCH(QList<QByteArray>, files);
        QFETCH(QByteArray, speakerFile);
        QCOMPARE(vantor::platform::DroppedLocalFiles(uriList), files);
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uriList);
        QCOMPARE(QByteArray::fromStdString(vantor::platform::DroppedSpeakerFile(&data)),
                 speakerFile);
    }
};

QTEST_MAIN(PlatformTest)
#include "platform_test.moc"

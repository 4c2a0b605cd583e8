// The toolkit layer in a real X session with a window manager. Focus moves: only moves
// between two controls of the program count; menus, message boxes, dialogs set aside and
// other applications do not, and neither does the focus coming back from them. And the
// X11 selection paste with the middle button, which no offscreen test can reach.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"
#include "platform/services.h"
#include "support/fake_services.h"

using vantor::platform::FocusEvents;

namespace {

// A window with three fields, a button, a combo box and a File menu; every gain and
// loss is written to the log, by the focus registry of the window's services.
struct Window {
    vantor::testing::FakeServices services;
    QMainWindow window;
    QLineEdit* a = new QLineEdit;
    QLineEdit* b = new QLineEdit;
    QLineEdit* c = new QLineEdit;
    QComboBox* combo = new QComboBox;
    QPushButton* button = new QPushButton(QStringLiteral("&Go"));
    QMenu* file = nullptr;
    QAction* command = nullptr;
    QStringList log;

    Window() {
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        c->setObjectName(QStringLiteral("c"));
        combo->setObjectName(QStringLiteral("combo"));
        combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        button->setObjectName(QStringLiteral("button"));
        for (QWidget* w :
             {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c),
              static_cast<QWidget*>(combo), static_cast<QWidget*>(button)}) {
            layout->addWidget(w);
            Watch(w);
        }
        window.setCentralWidget(central);
        file = window.menuBar()->addMenu(QStringLiteral("&File"));
        command = file->addAction(QStringLiteral("&Command"));
        window.setGeometry(100, 100, 300, 250);
    }

    void Watch(QWidget* w) {
        FocusEvents& focus = services.Focus();
        focus.OnGainFocus(w, [this, w] { log << "gain " + w->objectName(); });
        focus.OnLoseFocus(w, [this, w] { log << "lose " + w->objectName(); });
    }

    bool Show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

bool WaitForFocus(QWidget* widget) {
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, 5000);
}

// Closes the message box or dialog that is up with Escape, once it is up.
void EscapeModalSoon() {
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QWidget* modal = QApplication::activeModalWidget();
        QTRY_VERIFY(modal->isActiveWindow());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal,
                        Qt::Key_Escape);
    });
}

QString XdoTool(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    xdotool.waitForFinished(10000);
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

}  // namespace

class X11Test : public QObject {
    Q_OBJECT

private slots:
    void MovesDeliverLossThenGain() {
        Window w;
        QVERIFY(w.Show());
        w.a->setFocus();
        QVERIFY(WaitForFocus(w.a));
        QTest::keyClick(w.a, Qt::Key_Tab);
        QVERIFY(WaitForFocus(w.b));
        QTest::mouseClick(w.c, Qt::LeftButton);
        QVERIFY(WaitForFocus(w.c));
        QTest::keyClick(w.c, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(WaitForFocus(w.b));
        QCOMPARE(w.log, QStringList({"gain a", "lose a", "gain b", "lose b", "gain c", "lose c",
                                     "gain b"}));
        QCOMPARE(w.services.Focus().Current(), w.b);
    }

    // Opening the menu by its access key or with the mouse, and closing it again or
    // running one of its commands, is no move.
    void MenusAreNoMove_data() {
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<bool>("runCommand");
        QTest::newRow("Alt+F, Escape") << false << false;
        QTest::newRow("Alt+F, command") << false << true;
        QTest::newRow("click, Escape") << true << false;
        QTest::newRow("click, command") << true << true;
    }
    void MenusAreNoMove() {
        QFETCH(bool, byMouse);
        QFETCH(bool, runCommand);
        Window w;
        QVERIFY(w.Show());
        w.a->setFocus();
        QVERIFY(WaitForFocus(w.a));
        w.log.clear();
        int commands = 0;
        QObject::connect(w.command, &QAction::triggered, [&] { ++commands; });
        if (byMouse) {
            QMenuBar* bar = w.window.menuBar();
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->actionGeometry(w.file->menuAction()).center());
        } else {
            QTest::keyClick(w.a, Qt::Key_F, Qt::AltModifier);
        }
        QTRY_VERIFY(w.file->isVisible());
        if (runCommand) {
            QTest::keyClick(w.file, Qt::Key_C);
        } else {
            QTest::keyClick(w.file, Qt::Key_Escape);
            if (!byMouse) {
                QTest::keyClick(w.window.menuBar(), Qt::Key_Escape);
            }
        }
        QTRY_VERIFY(!w.file->isVisible());
        // A menu bar left in keyboard mode lets go with one more Escape.
        if (QApplication::focusWidget() == w.window.menuBar()) {
            QTest::keyClick(w.window.menuBar(), Qt::Key_Escape);
        }
        QVERIFY(WaitForFocus(w.a));
        QCOMPARE(commands, runCommand ? 1 : 0);
        QCOMPARE(w.log, QStringList());
        // The next real move is delivered as usual.
        QTest::keyClick(w.a, Qt::Key_Tab);
        QVERIFY(WaitForFocus(w.b));
        QCOMPARE(w.log, QStringList({"lose a", "gain b"}));
    }

    void DropDownListIsNoMove() {
        Window w;
        QVERIFY(w.Show());
        w.combo->setFocus();
        QVERIFY(WaitForFocus(w.combo));
        w.log.clear();
        w.combo->showPopup();
        QTRY_VERIFY(w.combo->view()->isVisible());
        w.combo->hidePopup();
        QTRY_VERIFY(!w.combo->view()->isVisible());
        QVERIFY(WaitForFocus(w.combo));
        QCOMPARE(w.log, QStringList());
    }

    void MessageBoxIsNoMove() {
        Window w;
        QVERIFY(w.Show());
        w.b->setFocus();
        QVERIFY(WaitForFocus(w.b));
        w.log.clear();
        EscapeModalSoon();
        vantor::platform::ShowMessageBox(
            &w.window,
            vantor::platform::MakeMessageRequest(QStringLiteral("Vantor"), QStringLiteral("Text"),
                                                 vantor::platform::Icon::Information));
        QVERIFY(WaitForFocus(w.b));
        QCOMPARE(w.log, QStringList());
    }

    // Focus moves inside a dialog set aside, and coming back from it, are no moves
    // of the window below.
    void DialogSetAsideIsNoMove() {
        Window w;
        QVERIFY(w.Show());
        w.c->setFocus();
        QVERIFY(WaitForFocus(w.c));
        w.log.clear();
        QDialog dialog(&w.window);
        auto* first = new QLineEdit(&dialog);
        auto* second = new QLineEdit(&dialog);
        second->move(0, 40);
        FocusEvents::SetFocusAside(&dialog);
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(dialog.isActiveWindow());
            first->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), first);
            QTest::keyClick(first, Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), second);
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(WaitForFocus(w.c));
        QCOMPARE(w.log, QStringList());
    }

    // Another application taking the keyboard and giving it back is no move.
    void OtherApplicationIsNoMove() {
        Window w;
        QVERIFY(w.Show());
        w.a->setFocus();
        QVERIFY(WaitForFocus(w.a));
        w.log.clear();
        QProcess other;
        other.start(QStringLiteral("xlogo"),
                    {QStringLiteral("-geometry"), QStringLiteral("200x200+500+100")});
        QVERIFY(other.waitForStarted());
        const QString otherWindow = XdoTool({QStringLiteral("search"), QStringLiteral("--sync"),
                                             QStringLiteral("--class"), QStringLiteral("XLogo")});
        QVERIFY(!otherWindow.isEmpty());
        XdoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                 otherWindow.split(QLatin1Char('\n')).constFirst()});
        QTRY_VERIFY(!w.window.isActiveWindow());
        XdoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                 QString::number(w.window.winId())});
        QTRY_VERIFY(w.window.isActiveWindow());
        QVERIFY(WaitForFocus(w.a));
        other.kill();
        other.waitForFinished();
        QCOMPARE(w.log, QStringList());
        QCOMPARE(w.services.Focus().Current(), w.a);
    }

    // A loss handler that moves the focus elsewhere: the control it moved to gains the
    // focus, and the control the user was going to gains it only when really reached.
    void LossHandlerMovingFocus() {
        Window w;
        QVERIFY(w.Show());
        w.a->setFocus();
        QVERIFY(WaitForFocus(w.a));
        w.services.Focus().OnLoseFocus(w.a, [&] {
            w.log << "lose a";
            w.c->setFocus();
        });
        w.log.clear();
        QTest::keyClick(w.a, Qt::Key_Tab);
        QVERIFY(WaitForFocus(w.c));
        QCOMPARE(w.log.first(), QStringLiteral("lose a"));
        QCOMPARE(w.log.last(), QStringLiteral("gain c"));
        QCOMPARE(w.services.Focus().Current(), w.c);
    }

    // The access key of a button: with TakeFocusOnAccessKey the field is left before
    // the click, as with a mouse click; Qt alone clicks with the focus still in the field.
    void AccessKeyMovesFocusFirst_data() {
        QTest::addColumn<bool>("takeFocus");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("taking the focus") << true << QStringList{"lose a", "gain button", "click"};
        QTest::newRow("Qt alone") << false << QStringList{"click"};
    }
    void AccessKeyMovesFocusFirst() {
        QFETCH(bool, takeFocus);
        QFETCH(QStringList, log);
        Window w;
        if (takeFocus) {
            vantor::platform::TakeFocusOnAccessKey(w.button);
        }
        QObject::connect(w.button, &QPushButton::clicked, [&w] { w.log << "click"; });
        QVERIFY(w.Show());
        w.a->setFocus();
        QVERIFY(WaitForFocus(w.a));
        w.log.clear();
        QTest::keyClick(w.a, Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(w.log.contains("click"));
        QCOMPARE(w.log, log);
    }

    // The middle button pastes the X11 selection: refused in a numeric field.
    void MiddleButtonPasteRefused() {
        Window w;
        QVERIFY(w.Show());
        vantor::platform::InstallNumericKeyFilter(w.b, w.services);
        QApplication::clipboard()->setText(QStringLiteral("777"), QClipboard::Selection);
        QTRY_COMPARE(QApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("777"));
        QTest::mouseClick(w.c, Qt::MiddleButton);
        QTRY_COMPARE(w.c->text(), QStringLiteral("777"));  // an unfiltered field pastes
        QTest::mouseClick(w.b, Qt::MiddleButton);
        QCoreApplication::processEvents();
        QCOMPARE(w.b->text(), QString());
    }

    // A control that is gone delivers nothing and breaks nothing.
    void DestroyedControl() {
        Window w;
        QVERIFY(w.Show());
        w.b->setFocus();
        QVERIFY(WaitForFocus(w.b));
        delete w.b;
        w.b = nullptr;
        w.log.clear();
        w.a->setFocus();
        QVERIFY(WaitForFocus(w.a));
        QCOMPARE(w.log, QStringList({"gain a"}));
    }
};

QTEST_MAIN(X11Test)
#include "x11_test.moc"

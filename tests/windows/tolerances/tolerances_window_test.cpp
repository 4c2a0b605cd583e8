// The Tolerances window offscreen: its fields, commits on leaving and on Enter, refusals
// naming the field, the design marked changed, following New; and Driver > Tolerances in
// the main window, whose designer redraws with the band.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "core/design_state.h"
#include "platform/design_events.h"
#include "platform/pointer.h"
#include "support/designer_controls.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "support/main_window_fixture.h"
#include "windows/designer/designer_window.h"
#include "windows/main/main_window.h"
#include "windows/tolerances/tolerances_window.h"

using vantor::core::DesignState;
using vantor::core::DriverTolerances;
using vantor::windows::TolerancesWindow;

namespace {

template <typename T = QWidget>
T* Find(QObject* root, const QString& name) {
    return &vantor::testing::Control<T>(root, name);
}

struct Fixture {
    DesignState state;
    vantor::testing::FakeServices services;
    vantor::platform::DesignEvents events;
    std::unique_ptr<TolerancesWindow> window;
    std::unique_ptr<QSignalSpy> changes;

    Fixture() {
        window = std::make_unique<TolerancesWindow>(state, events, services, nullptr);
        changes = std::make_unique<QSignalSpy>(window.get(), &TolerancesWindow::tolerancesChanged);
    }
    ~Fixture() {
        changes.reset();
        window.reset();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    bool Show() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    QLineEdit* Field(const QString& name) { return Find<QLineEdit>(window.get(), name); }
    QPushButton* CloseButton() {
        return Find<QPushButton>(window.get(), QStringLiteral("Close_Button"));
    }
    void TypeInto(const QString& name, const QString& typed) {
        QLineEdit* field = Field(name);
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
    }
    // Types and leaves the field for the Close button.
    void Type(const QString& name, const QString& typed) {
        TypeInto(name, typed);
        CloseButton()->setFocus(Qt::TabFocusReason);
    }
};

}  // namespace

class TolerancesWindowTest : public QObject {
    Q_OBJECT

private slots:
    void Fields() {
        Fixture f;
        QCOMPARE(f.window->objectName(), QStringLiteral("Tolerances"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Tolerances"));
        QVERIFY(!f.window->isModal());
        const QList<QPair<QString, QString>> rows = {
            {"TolFs", u8"&fs \u00B1"}, {"TolQts", u8"&Qts \u00B1"}, {"TolVas", u8"&Vas \u00B1"}};
        QVERIFY(f.Show());
        for (const auto& [name, caption] : rows) {
            auto* label = Find<QLabel>(f.window.get(), name + "_Label");
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->buddy(), f.Field(name + "_text"));
            QCOMPARE(Find<QLabel>(f.window.get(), name + "_Unit")->text(), QStringLiteral("%"));
            QVERIFY(f.Field(name + "_text")->text().isEmpty());
            // The access key leads to the field.
            QTest::keyClick(f.window.get(), caption.at(1).toLower().toLatin1(), Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), f.Field(name + "_text"));
        }
    }

    void CommitsOnLeavingAndOnEnter() {
        Fixture f;
        QVERIFY(f.Show());
        f.Type(QStringLiteral("TolFs_text"), QStringLiteral("15"));
        QCOMPARE(f.state.tolerances, (DriverTolerances{15.0, {}, {}}));
        QVERIFY(f.state.DataChanged);
        QCOMPARE(f.changes->count(), 1);
        // Enter commits and keeps the focus in the field.
        f.TypeInto(QStringLiteral("TolVas_text"), QStringLiteral("20"));
        QTest::keyClick(f.Field(QStringLiteral("TolVas_text")), Qt::Key_Return);
        QCOMPARE(f.state.tolerances, (DriverTolerances{15.0, {}, 20.0}));
        QCOMPARE(QApplication::focusWidget(), f.Field(QStringLiteral("TolVas_text")));
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.changes->count(), 2);
        // The same value again changes nothing; an emptied field means none.
        f.state.DataChanged = false;
        f.Type(QStringLiteral("TolFs_text"), QStringLiteral("15"));
        QVERIFY(!f.state.DataChanged);
        QCOMPARE(f.changes->count(), 2);
        f.Type(QStringLiteral("TolFs_text"), QString());
        QCOMPARE(f.state.tolerances, (DriverTolerances{{}, {}, 20.0}));
        QCOMPARE(f.changes->count(), 3);
        QVERIFY(f.services.boxes.isEmpty());
    }

    void RefusalsNameTheField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("fs above 50") << "TolFs_text"
                                     << "60"
                                     << "The fs tolerance must be from 0 to 50 %.";
        QTest::newRow("Qts above 50") << "TolQts_text"
                                      << "99"
                                      << "The Qts tolerance must be from 0 to 50 %.";
        QTest::newRow("Vas above 50") << "TolVas_text"
                                      << "50.5"
                                      << "The Vas tolerance must be from 0 to 50 %.";
    }
    void RefusalsNameTheField() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Fixture f;
        f.state.tolerances = {10.0, 10.0, 10.0};
        f.window->Refresh();
        QVERIFY(f.Show());
        f.Type(field, typed);
        QCOMPARE(f.services.boxes.size(), 1);
        QCOMPARE(f.services.boxes.front().text, message);
        QCOMPARE(f.services.beeps, 1);
        // Nothing applied: the stored value is shown again, the focus back in the field.
        QCOMPARE(f.state.tolerances, (DriverTolerances{10.0, 10.0, 10.0}));
        QCOMPARE(f.Field(field)->text(), QStringLiteral("10"));
        QCOMPARE(QApplication::focusWidget(), f.Field(field));
        QCOMPARE(f.changes->count(), 0);
        QVERIFY(!f.state.DataChanged);
    }

    void FollowsADesignReplacedElsewhere() {
        Fixture f;
        QVERIFY(f.Show());
        f.Type(QStringLiteral("TolQts_text"), QStringLiteral("7.5"));
        f.state.tolerances = {};
        f.state.DataChanged = false;
        emit f.events.DesignChanged();
        QVERIFY(f.Field(QStringLiteral("TolQts_text"))->text().isEmpty());
        QVERIFY(!f.state.DataChanged);
    }

    // Driver > Tolerances opens the window; a committed tolerance redraws the designer
    // with the band and marks the design changed; New takes the tolerances away.
    void FromTheDriverMenu() {
        vantor::testing::MainWindowFixture f;
        auto* action = Find<QAction>(f.window.get(), QStringLiteral("Driver_Tolerances"));
        QCOMPARE(action->text(), QStringLiteral("&Tolerances\u2026"));
        f.state.fs = 30.0f;
        f.state.Qts = 0.4f;
        f.state.Vas = 50.0f;
        f.state.Vb(2) = 50.0f;
        f.state.BoxShown(2) = 1;
        vantor::windows::DesignerWindow* designer = f.window->EnsureDesigner();
        vantor::platform::BusyPointer busy({f.window.get()});
        designer->ShowDesign(QStringLiteral("Tolerances test"), busy);
        designer->RedrawAll();
        const QImage before = vantor::testing::designer::Graph(*designer)->Image().copy();
        action->trigger();
        auto* window = Find<TolerancesWindow>(f.window.get(), QStringLiteral("Tolerances"));
        QVERIFY(window->isVisible());
        f.state.DataChanged = false;
        auto* field = Find<QLineEdit>(window, QStringLiteral("TolVas_text"));
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(field, QStringLiteral("20"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(f.state.tolerances, (DriverTolerances{{}, {}, 20.0}));
        QVERIFY(f.state.DataChanged);
        QVERIFY(vantor::testing::designer::Graph(*designer)->Image() != before);
        // New: no tolerances, and the window shows none.
        f.state.DataChanged = false;
        f.window->New();
        QCOMPARE(f.state.tolerances, DriverTolerances{});
        QVERIFY(field->text().isEmpty());
    }
};

QTEST_MAIN(TolerancesWindowTest)
#include "tolerances_window_test.moc"

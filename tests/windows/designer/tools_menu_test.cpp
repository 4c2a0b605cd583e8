// The Tools menu on a stand-in designer: its commands and access keys, the windows they
// open over the designer, and a box put in by a tool window told by the menu.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "platform/services.h"
#include "tool_test_support.h"
#include "windows/designer/tools_menu.h"

using namespace vantor;
using testing::Control;

namespace {

QChar AccessKey(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
}

// The Tools menu added to the menu bar of `designer`.
windows::ToolsMenu* AddToolsMenu(QMainWindow& designer, core::DesignState& state,
                                 platform::Services& services,
                                 const platform::DesignEvents& events) {
    auto* tools = new windows::ToolsMenu(&designer, state, nullptr, services, events);
    designer.menuBar()->addMenu(tools);
    return tools;
}

}  // namespace

class ToolsMenuTest : public QObject {
    Q_OBJECT

private slots:
    void CommandsAndAccessKeys();
    void EachCommandOpensItsWindowOverTheDesigner();
    void PutInBoxReachesTheDesigner();

private:
    platform::Services services_ = platform::Services::System();
    platform::DesignEvents events_;
};

void ToolsMenuTest::CommandsAndAccessKeys() {
    core::DesignState state;
    QMainWindow designer;
    designer.menuBar()->addMenu(QStringLiteral("&Print"));
    QMenu* tools = AddToolsMenu(designer, state, services_, events_);
    QCOMPARE(tools->objectName(), QStringLiteral("Tools_Cmd"));
    QCOMPARE(tools->title(), QStringLiteral("&Tools"));
    // The menu bar's access keys stay distinct, and so do the commands'.
    QCOMPARE(designer.menuBar()->actions().size(), 2);
    QVERIFY(AccessKey(designer.menuBar()->actions()[0]->text()) != AccessKey(tools->title()));
    const QStringList expected{QStringLiteral("&Alignments…"), QStringLiteral("&Optimise…"),
                               QStringLiteral("&Enclosure…"),  QStringLiteral("&Port Options…"),
                               QStringLiteral("Box &Type…"),   QStringLiteral("&Filters…")};
    QStringList texts;
    QSet<QChar> keys;
    for (const QAction* action : tools->actions()) {
        texts.append(action->text());
        keys.insert(AccessKey(action->text()));
    }
    QCOMPARE(texts, expected);
    QCOMPARE(keys.size(), 6);
    QCOMPARE(tools->actions()[4]->objectName(), QStringLiteral("Tools_Box_Type"));
    QCOMPARE(tools->actions()[5]->objectName(), QStringLiteral("Tools_Filters"));
}

void ToolsMenuTest::EachCommandOpensItsWindowOverTheDesigner() {
    core::DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 50.0f;
    QMainWindow designer;
    designer.resize(600, 400);
    QMenu* tools = AddToolsMenu(designer, state, services_, events_);
    designer.show();
    const char* names[] = {"AlignmentsForm",  "OptimiseForm", "EnclosureForm",
                           "PortOptionsForm", "Box_Type",     "Filters"};
    for (int i = 0; i < 6; ++i) {
        QVERIFY(designer.findChild<QDialog*>(QLatin1String(names[i])) == nullptr);
        tools->actions()[i]->trigger();
        auto* form = designer.findChild<QDialog*>(QLatin1String(names[i]));
        QVERIFY2(form, names[i]);
        QVERIFY(form->isVisible());
        QCOMPARE(form->parentWidget(), &designer);
        QVERIFY(!form->isModal());
        // A dialog of the designer, not a tool window: a tool window's keys would reach
        // the designer's menus.
        QCOMPARE(form->windowType(), Qt::Dialog);
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        // Closed and opened again: the same window.
        form->close();
        tools->actions()[i]->trigger();
        QCOMPARE(designer.findChildren<QDialog*>(QLatin1String(names[i])).size(), 1);
        QVERIFY(form->isVisible());
    }
}

void ToolsMenuTest::PutInBoxReachesTheDesigner() {
    core::DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 50.0f;
    QMainWindow designer;
    windows::ToolsMenu* tools = AddToolsMenu(designer, state, services_, events_);
    QSignalSpy calls(tools, &windows::ToolsMenu::boxPutIn);
    tools->actions()[0]->trigger();
    auto* form = designer.findChild<QDialog*>(QStringLiteral("AlignmentsForm"));
    QVERIFY(form);
    Control<QTableWidget>(form, "Alignments_table").setCurrentCell(0, 0);  // QB3
    Control<QSpinBox>(form, "Box_number").setValue(4);
    Control<QPushButton>(form, "Put_In_Box").click();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0][0].toInt(), 4);
    QVERIFY(calls[0][1].toFloat() > 0.0f);
    QVERIFY(calls[0][2].toFloat() > 0.0f);
}

QTEST_MAIN(ToolsMenuTest)
#include "tools_menu_test.moc"

// The Tools menu on a stand-in designer: its commands and access keys, the windows they
// open over the designer, and the put-in-box hook reaching the designer.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "tool_test_support.h"
#include "windows/tools/tools_menu.h"

using namespace vantor;
using testing::Child;

namespace {

QChar AccessKey(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
}

}  // namespace

class TestToolsMenu : public QObject {
    Q_OBJECT

private slots:
    void CommandsAndAccessKeys();
    void EachCommandOpensItsWindowOverTheDesigner();
    void PutInBoxReachesTheDesigner();
};

void TestToolsMenu::CommandsAndAccessKeys() {
    core::DesignState state;
    QMainWindow designer;
    designer.menuBar()->addMenu(QStringLiteral("&Print"));
    QMenu* tools = windows::InstallToolsMenu(designer.menuBar(), &designer, state, {});
    QCOMPARE(tools->objectName(), QStringLiteral("Tools_Cmd"));
    QCOMPARE(tools->title(), QStringLiteral("&Tools"));
    // The menu bar's access keys stay distinct, and so do the commands'.
    QCOMPARE(designer.menuBar()->actions().size(), 2);
    QVERIFY(AccessKey(designer.menuBar()->actions()[0]->text()) != AccessKey(tools->title()));
    const QStringList expected{QStringLiteral("&Alignments…"), QStringLiteral("&Optimise…"),
                               QStringLiteral("&Enclosure…"), QStringLiteral("&Port Options…")};
    QStringList texts;
    QSet<QChar> keys;
    for (const QAction* action : tools->actions()) {
        texts.append(action->text());
        keys.insert(AccessKey(action->text()));
    }
    QCOMPARE(texts, expected);
    QCOMPARE(keys.size(), 4);
}

void TestToolsMenu::EachCommandOpensItsWindowOverTheDesigner() {
    core::DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 50.0f;
    QMainWindow designer;
    designer.resize(600, 400);
    QMenu* tools = windows::InstallToolsMenu(designer.menuBar(), &designer, state, {});
    designer.show();
    const char* names[] = {"AlignmentsForm", "OptimiseForm", "EnclosureForm", "PortOptionsForm"};
    for (int i = 0; i < 4; ++i) {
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

void TestToolsMenu::PutInBoxReachesTheDesigner() {
    core::DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 50.0f;
    QMainWindow designer;
    QList<std::tuple<int, float, float>> calls;
    windows::ToolsHooks hooks;
    hooks.putInBox = [&](int slot, float vb, float fb) { calls.append({slot, vb, fb}); };
    QMenu* tools = windows::InstallToolsMenu(designer.menuBar(), &designer, state, hooks);
    tools->actions()[0]->trigger();
    auto* form = designer.findChild<QDialog*>(QStringLiteral("AlignmentsForm"));
    QVERIFY(form);
    Child<QTableWidget>(form, "Alignments_table")->setCurrentCell(0, 0);  // QB3
    Child<QSpinBox>(form, "Box_number")->setValue(4);
    Child<QPushButton>(form, "Put_In_Box")->click();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(std::get<0>(calls[0]), 4);
    QVERIFY(std::get<1>(calls[0]) > 0.0f);
    QVERIFY(std::get<2>(calls[0]) > 0.0f);
}

QTEST_MAIN(TestToolsMenu)
#include "test_tools_menu.moc"

// Vantor: one design state, the main window, the event loop.
#include <QApplication>
#include <QStringList>

#include "core/design_state.h"
#include "windows/main/cabinet1.h"

namespace {

// The whole command line after the program name, taken as one path.
QString CommandLineText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(vantor::core::ProductName));

    vantor::core::DesignState state;
    state.LineBreak = vantor::core::LineBreakText;

    vantor::windows::Cabinet1 mainWindow(state, CommandLineText(QApplication::arguments()));
    mainWindow.EnsureDesigner();
    mainWindow.show();
    return QApplication::exec();
}

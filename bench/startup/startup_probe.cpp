// The program's start-up as the program runs it, up to the first paint of the startup
// window.
#include <QApplication>

#include "core/design_state.h"
#include "first_paint.h"
#include "platform/program_icons.h"
#include "platform/services.h"
#include "windows/startup/startup_window.h"

int main(int argc, char* argv[]) {
    (void)argc;
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    QApplication::setApplicationName(QString::fromUtf8(vantor::core::ProductName));

    vantor::core::DesignState state;
    vantor::platform::Services services = vantor::platform::Services::System();
    vantor::windows::StartupWindow startup(state, services, QString());
    QObject::connect(&startup, &vantor::windows::StartupWindow::firstPainted, &startup,
                     [] { QApplication::setWindowIcon(vantor::windows::ProgramIcon()); });
    FirstPaint probe(&startup);
    startup.show();
    return QApplication::exec();
}

// Vantor: one design state, the startup window that leads on to the main window, the
// event loop.
#include <dlfcn.h>

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <thread>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "platform/design_events.h"
#include "platform/pointer.h"
#include "platform/program_icons.h"
#include "platform/services.h"
#include "print/printer.h"
#include "print/report.h"
#include "windows/about/about_box.h"
#include "windows/export/text_file_choice.h"
#include "windows/main/main_window.h"
#include "windows/startup/startup_window.h"

namespace {

struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    QString path;  // empty: no file
};

// "--help" or "--version" alone print and exit; "--" first ends the options. Otherwise
// the whole command line after the program name is one path, its words joined with
// single spaces.
CommandLine ParseCommandLine(int argc, char** argv) {
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        words << QString::fromLocal8Bit(argv[i]);
    }
    CommandLine result;
    if (words.size() == 1 && words.front() == QLatin1String("--help")) {
        result.action = CommandLine::Action::Help;
    } else if (words.size() == 1 && words.front() == QLatin1String("--version")) {
        result.action = CommandLine::Action::Version;
    } else if (!words.isEmpty() && words.front() == QLatin1String("--")) {
        words.removeFirst();
    }
    result.path = words.join(QLatin1Char(' '));
    return result;
}

const char* const HelpText =
    "usage: vantor [FILE.spk]\n"
    "       vantor -- FILE\n"
    "       vantor --help | --version\n"
    "\n"
    "Vantor designs vented and sealed loudspeaker enclosures for one driver.\n"
    "With a file, the title screen goes on by itself to the speaker data window\n"
    "with that speaker file read in. The whole command line is one path: several\n"
    "words are joined with single spaces. \"--\" ends the options, for a file whose\n"
    "name starts with \"--\".\n"
    "\n"
    "  --help      print this text and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "See also vantor-cli(1).\n";

// Reads the system's font configuration through the font library the toolkit itself
// uses (already loaded with it), so that the toolkit finds it read.
void ReadFontConfiguration() {
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return;
    }
    using Init = int (*)();
    // dlsym hands back an untyped address; FcInit takes nothing and returns an int.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    if (auto init = reinterpret_cast<Init>(dlsym(library, "FcInit")); init != nullptr) {
        init();
    }
    dlclose(library);
}

}  // namespace

int main(int argc, char* argv[]) {
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.action == CommandLine::Action::Help) {
        std::fputs(HelpText, stdout);
        return 0;
    }
    if (commandLine.action == CommandLine::Action::Version) {
        std::printf("vantor %s\n", VANTOR_VERSION);
        return 0;
    }

    // The font configuration (some forty files read and the font caches mapped) is
    // needed for the title screen's first picture; it is read beside the toolkit's own
    // start (the display's connection, the input methods), not after it.
    std::thread fontSetUp(ReadFontConfiguration);
    // The toolkit sees only the program name: the words of the command line are a path,
    // never options of the toolkit.
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    fontSetUp.join();
    QApplication::setApplicationName(QString::fromUtf8(vantor::core::ProductName));
    QGuiApplication::setDesktopFileName(QStringLiteral("local.vantor.Vantor"));

    // The design and its driver details, edited by every window, and the signals that
    // tell the open windows of their changes.
    vantor::core::DesignState state;
    vantor::core::DriverDetails details;
    vantor::platform::DesignEvents designEvents;
    // What the windows ask of the system, handed to the windows made here and on by them.
    // A file is chosen (an export, a measurement, a page saved as a PDF file when no
    // printer is installed) in the program's own file dialog, like every other file it
    // reads or writes; a PDF file is suggested beside the design's speaker file.
    vantor::platform::Services services = vantor::platform::Services::System();
    services.chooseFile = [&services](QWidget* parent,
                                      const vantor::platform::FileRequest& request) {
        return vantor::windows::ChooseTextFile(services, parent, request);
    };
    services.speakerFile = [&state] { return state.CurrentFileName; };
    // The program owns every top-level window: the startup window is let go when it
    // leads on to the main window, which lives until the event loop has ended.
    std::unique_ptr<vantor::windows::MainWindow> mainWindow;
    auto startup =
        std::make_unique<vantor::windows::StartupWindow>(state, services, commandLine.path);
    vantor::windows::StartupWindow* const startupWindow = startup.get();
    using vantor::windows::StartupWindow;
    // Every window carries the program icon unless it has its own (the box designer). The
    // title screen shows its first picture without it; it is set right after, before any
    // other window is made.
    QObject::connect(startupWindow, &StartupWindow::firstPainted, startupWindow,
                     [] { QApplication::setWindowIcon(vantor::windows::ProgramIcon()); });
    QObject::connect(startupWindow, &StartupWindow::aboutRequested, startupWindow,
                     [&state, &services, startupWindow] {
                         vantor::windows::ShowAboutBox(state, services, startupWindow);
                     });
    // The main window runs its start-up (a command-line file read) as it is made, under
    // the busy pointer, and is shown once the startup window is gone.
    QObject::connect(startupWindow, &StartupWindow::mainWindowRequested, startupWindow, [&] {
        mainWindow = std::make_unique<vantor::windows::MainWindow>(state, details, services,
                                                                   designEvents, commandLine.path);
        vantor::platform::SetPointer(mainWindow.get(), vantor::platform::Pointer::Busy);
    });
    QObject::connect(startupWindow, &StartupWindow::designerRequested, startupWindow,
                     [&mainWindow] { mainWindow->EnsureDesigner(); });
    QObject::connect(
        startupWindow, &StartupWindow::finished, startupWindow, [&startup, &mainWindow] {
            startup.reset();
            mainWindow->show();
            vantor::platform::SetPointer(mainWindow.get(), vantor::platform::Pointer::Default);
        });
    QObject::connect(startupWindow, &StartupWindow::endRequested, startupWindow,
                     [] { QCoreApplication::exit(0); });
    startup->show();
    return QApplication::exec();
}

// Start-up of the real program on an X display, seen from outside the process: from the
// spawn to the first moment the program's window holds more than its background (the
// first rendering into it that leaves more than one colour, seen with the X Damage
// extension and checked with XGetImage), and to the window's mapping alone. The program
// and a bare Qt window of the same size (startup_window_floor) run in turns.
//
// Usage: bench_first_paint [ROUNDS] [--settle MS] [--program PATH] [--floor PATH]
// Without DISPLAY a private Xvfb is started (1920x1080x24, no window manager). Each run
// is ended (SIGTERM) MS milliseconds after its first paint (default 300); the peak
// memory (VmHWM) is read at the first paint and again before the end, after the work
// that follows the first paint.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Sample {
    double mapped = 0;     // ms from spawn to MapNotify of the first top-level window
    double painted = 0;    // ms from spawn to its first rendering with more than one colour
    long peakAtPaint = 0;  // KB, VmHWM read at the first paint
    long peakSettled = 0;  // KB, ru_maxrss at the end of the run
    bool ok = false;
};

// The peak resident size of a process so far, in KB (0 if it cannot be read).
long HighWaterMark(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

// True when the window's image holds more than one colour.
bool HoldsMoreThanBackground(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long first = XGetPixel(image, 0, 0);
    bool more = false;
    for (int y = 0; y < image->height && !more; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if (XGetPixel(image, x, y) != first) {
                more = true;
                break;
            }
        }
    }
    XDestroyImage(image);
    return more;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;  // windows of an ended run may be gone before their events are read
}

class Watcher {
public:
    explicit Watcher(Display* display) : display_(display) {
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
            std::fputs("bench_first_paint: the X server has no Damage extension\n", stderr);
            std::exit(0);
        }
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }

    Sample Run(const std::string& program, int settleMs) {
        Sample sample;
        Drain();
        std::vector<char> path(program.begin(), program.end());
        path.push_back('\0');
        char* argv[] = {path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const Clock::time_point start = Clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, path.data(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            return sample;
        }

        std::map<Window, Damage> damages;
        bool mapped = false;
        bool painted = false;
        const int fd = ConnectionNumber(display_);
        while (!painted && Milliseconds(start, Clock::now()) < 10000) {
            if (XPending(display_) == 0) {
                pollfd wait{fd, POLLIN, 0};
                poll(&wait, 1, 20);
                if (XPending(display_) == 0) {
                    continue;
                }
            }
            XEvent event;
            XNextEvent(display_, &event);
            const Clock::time_point now = Clock::now();
            if (event.type == CreateNotify) {
                // Watched from its creation, so no rendering into it is missed.
                damages[event.xcreatewindow.window] =
                    XDamageCreate(display_, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == MapNotify && damages.count(event.xmap.window) != 0) {
                if (!mapped) {
                    mapped = true;
                    sample.mapped = Milliseconds(start, now);
                }
                if (HoldsMoreThanBackground(display_, event.xmap.window)) {
                    painted = true;
                    sample.painted = Milliseconds(start, now);
                }
            } else if (event.type == damageEvent_ + XDamageNotify) {
                const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&event);
                XDamageSubtract(display_, damage->damage, None, None);
                if (HoldsMoreThanBackground(display_, damage->drawable)) {
                    painted = true;
                    sample.painted = Milliseconds(start, now);
                }
            }
        }
        if (painted) {
            sample.peakAtPaint = HighWaterMark(pid);
            // Let the work that follows the first paint run.
            const Clock::time_point paintedAt = Clock::now();
            while (Milliseconds(paintedAt, Clock::now()) < settleMs) {
                Drain();
                usleep(5000);
            }
            sample.peakSettled = HighWaterMark(pid);
        }
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        for (const auto& [window, damage] : damages) {
            (void)window;
            XDamageDestroy(display_, damage);
        }
        XSync(display_, False);
        Drain();
        sample.ok = painted && mapped;
        return sample;
    }

private:
    void Drain() {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    Display* display_;
    int damageEvent_ = 0;
};

// Starts a private Xvfb and returns its display name ("" if it could not be started).
std::string StartXvfb(pid_t& server) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const std::string fd = std::to_string(pipeEnds[1]);
    std::vector<std::string> words{"Xvfb", "-displayfd",   fd,          "-screen",
                                   "0",    "1920x1080x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string number;
    char c = 0;
    while (spawned == 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        number.push_back(c);
    }
    close(pipeEnds[0]);
    return number.empty() ? std::string() : ":" + number;
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::vector<double> mapped, painted;
    std::vector<long> peakAtPaint, peakSettled;
    void Add(const Sample& s) {
        mapped.push_back(s.mapped);
        painted.push_back(s.painted);
        peakAtPaint.push_back(s.peakAtPaint);
        peakSettled.push_back(s.peakSettled);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    int rounds = 20;
    int settleMs = 300;
    const std::filesystem::path here =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::string program = (here / "vantor").string();
    std::string floor = (here / "startup_window_floor").string();
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--settle" && i + 1 < argc) {
            settleMs = std::max(0, std::atoi(argv[++i]));
        } else if (word == "--program" && i + 1 < argc) {
            program = argv[++i];
        } else if (word == "--floor" && i + 1 < argc) {
            floor = argv[++i];
        } else {
            rounds = std::max(1, std::atoi(word.c_str()));
        }
    }

    // Ahead of the other work on a shared machine where that is allowed (as root); the
    // programs and the private X server inherit it.
    const bool raised = setpriority(PRIO_PROCESS, 0, -10) == 0;

    pid_t server = 0;
    if (std::getenv("DISPLAY") == nullptr) {
        const std::string display = StartXvfb(server);
        if (display.empty()) {
            std::fputs("bench_first_paint: no DISPLAY and no Xvfb to start\n", stderr);
            return 0;
        }
        setenv("DISPLAY", display.c_str(), 1);
    }
    unsetenv("QT_QPA_PLATFORM");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("bench_first_paint: cannot open the display\n", stderr);
        return 0;
    }
    XSetErrorHandler(ignoreErrors);
    Watcher watcher(display);

    // One unmeasured run of each fills the file cache.
    watcher.Run(program, 0);
    watcher.Run(floor, 0);
    Series p;
    Series f;
    for (int i = 0; i < rounds; ++i) {
        // In turns, and each first in every other round: the run that comes second in a
        // round is a little faster (about 2 % for the same program twice).
        Sample a;
        Sample b;
        if (i % 2 == 0) {
            a = watcher.Run(program, settleMs);
            b = watcher.Run(floor, settleMs);
        } else {
            b = watcher.Run(floor, settleMs);
            a = watcher.Run(program, settleMs);
        }
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "bench_first_paint: a run did not paint (%s)\n",
                         a.ok ? "floor" : "program");
            continue;
        }
        p.Add(a);
        f.Add(b);
    }
    if (p.painted.empty()) {
        return 0;
    }
    std::printf("start-up on X (display %s%s), median of %zu runs in turns\n",
                std::getenv("DISPLAY"), raised ? ", raised priority" : "", p.painted.size());
    std::printf("  %-22s %9s %9s %14s %14s\n", "", "mapped", "painted", "peak at paint",
                "peak settled");
    const auto row = [](const char* name, const Series& s) {
        std::printf("  %-22s %6.1f ms %6.1f ms %11ld KB %11ld KB\n", name, Median(s.mapped),
                    Median(s.painted), Median(s.peakAtPaint), Median(s.peakSettled));
    };
    row("vantor", p);
    row("bare Qt window (floor)", f);
    std::printf(
        "  ratio: mapped %.2f, painted %.2f, memory at paint %.2f, settled %.2f\n",
        Median(p.mapped) / Median(f.mapped), Median(p.painted) / Median(f.painted),
        static_cast<double>(Median(p.peakAtPaint)) / static_cast<double>(Median(f.peakAtPaint)),
        static_cast<double>(Median(p.peakSettled)) / static_cast<double>(Median(f.peakSettled)));
    // The machine's load drifts between rounds; the ratio within each round (the two runs
    // side by side) drifts less.
    std::vector<double> paintedRatios;
    for (std::size_t i = 0; i < p.painted.size(); ++i) {
        paintedRatios.push_back(p.painted[i] / f.painted[i]);
    }
    std::printf("  painted, median of the ratios within each round: %.2f\n", Median(paintedRatios));
    XCloseDisplay(display);
    if (server != 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    return 0;
}

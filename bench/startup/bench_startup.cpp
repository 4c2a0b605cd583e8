// Start-up time (process start to the first paint of the first window) and peak memory
// of the program's start-up against a one-label Qt Widgets program, run in turns in the
// same run. Usage: bench_startup [ROUNDS]. Without a display the offscreen platform is
// used.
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
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double milliseconds = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

// Starts the program, waits for its "painted" line and its end.
Sample RunOnce(const std::string& program) {
    Sample sample;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return sample;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char> path(program.begin(), program.end());
    path.push_back('\0');
    char* argv[] = {path.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.data(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return sample;
    }
    std::string output;
    char buffer[64];
    while (output.find("painted\n") == std::string::npos) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    const auto painted = std::chrono::steady_clock::now();
    close(pipeEnds[0]);

    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    sample.milliseconds = std::chrono::duration<double, std::milli>(painted - start).count();
    sample.peakKilobytes = usage.ru_maxrss;
    sample.ok = output.find("painted\n") != std::string::npos && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0;
    return sample;
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::filesystem::path here =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string probe = (here / "startup_probe").string();
    const std::string floor = (here / "startup_floor").string();
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }

    // One unmeasured run of each fills the file cache.
    RunOnce(probe);
    RunOnce(floor);
    std::vector<double> probeTimes;
    std::vector<double> floorTimes;
    std::vector<long> probePeaks;
    std::vector<long> floorPeaks;
    for (int i = 0; i < rounds; ++i) {
        const Sample p = RunOnce(probe);
        const Sample f = RunOnce(floor);
        if (!p.ok || !f.ok) {
            std::fprintf(stderr, "bench_startup: a run did not paint (%s)\n",
                         p.ok ? "floor" : "program");
            return 0;
        }
        probeTimes.push_back(p.milliseconds);
        floorTimes.push_back(f.milliseconds);
        probePeaks.push_back(p.peakKilobytes);
        floorPeaks.push_back(f.peakKilobytes);
    }
    const double pt = Median(probeTimes);
    const double ft = Median(floorTimes);
    const long pm = Median(probePeaks);
    const long fm = Median(floorPeaks);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("start-up to first paint, median of %d runs (platform %s)\n", rounds,
                platform != nullptr ? platform : "default");
    std::printf("  %-28s %8.1f ms  peak %7ld KB\n", "startup window (program)", pt, pm);
    std::printf("  %-28s %8.1f ms  peak %7ld KB\n", "one label (Qt floor)", ft, fm);
    std::printf("  ratio time %.2f, memory %.2f\n", pt / ft,
                static_cast<double>(pm) / static_cast<double>(fm));
    return 0;
}

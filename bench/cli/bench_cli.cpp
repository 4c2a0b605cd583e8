// Whole-process time of vantor-cli's commands, from spawn to the end of the process,
// against an empty C++ program, run in turns in the same run so that the machine's load
// weighs on all alike. Usage: bench_cli [ROUNDS] (default 40). Output goes to
// /dev/null; the files a command reads or writes live in a private temporary folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Case {
    std::string name;
    std::vector<std::string> args;  // after the program
    std::string program = VANTOR_CLI_PATH;
    std::vector<double> milliseconds;
    bool failed = false;
};

// Spawns the program with its output thrown away; the time to its end, or a negative
// value when it did not run or did not exit with 0.
double RunOnce(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

Case Command(std::string name, std::vector<std::string> args,
             std::string program = VANTOR_CLI_PATH) {
    Case c;
    c.name = std::move(name);
    c.args = std::move(args);
    c.program = std::move(program);
    return c;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    char pattern[] = "/tmp/bench-cli-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("bench_cli: mkdtemp");
        return 0;
    }
    const std::filesystem::path dir = pattern;
    const std::string spk = (dir / "woofer.spk").string();
    const std::vector<std::string> design = {"--fs",  "30",         "--qts", "0.4",
                                             "--vas", "100",        "--box", "1=50,40,show",
                                             "--box", "2=80,0,show"};
    std::vector<std::string> saveArgs = {"save",  spk,    "--model", "W300", "--re", "6.2",
                                         "--le",  "0.5",  "--bl",    "9.5",  "--sd", "214",
                                         "--qes", "0.45", "--xmax",  "6",    "--pe", "100"};
    saveArgs.insert(saveArgs.end(), design.begin(), design.end());
    if (RunOnce(VANTOR_CLI_PATH, saveArgs) < 0) {
        std::fprintf(stderr, "bench_cli: vantor-cli save did not work\n");
        std::filesystem::remove_all(dir);
        return 0;
    }

    // A batch: fifty files of the same design, with its details and without them.
    const std::string plainSpk = (dir / "plain.spk").string();
    std::vector<std::string> plainArgs = {"save", plainSpk};
    plainArgs.insert(plainArgs.end(), design.begin(), design.end());
    if (RunOnce(VANTOR_CLI_PATH, plainArgs) < 0) {
        std::fprintf(stderr, "bench_cli: vantor-cli save did not work\n");
        std::filesystem::remove_all(dir);
        return 0;
    }
    std::vector<std::string> batchPlain = {"analyse", "--format", "csv"};
    std::vector<std::string> batchDetails = batchPlain;
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        std::filesystem::copy_file(plainSpk, dir / ("plain" + n + ".spk"));
        std::filesystem::copy_file(spk, dir / ("details" + n + ".spk"));
        batchPlain.push_back((dir / ("plain" + n + ".spk")).string());
        batchDetails.push_back((dir / ("details" + n + ".spk")).string());
    }

    std::vector<Case> cases;
    cases.push_back(Command("empty C++ program (floor)", {}, CLI_FLOOR_PATH));
    cases.push_back(Command("analyse, 50 files, no details", batchPlain));
    cases.push_back(Command("analyse, 50 files, details", batchDetails));
    cases.push_back(Command("analyse", {"analyse", spk}));
    cases.push_back(Command("analyse --format text", {"analyse", "--format", "text", spk}));
    cases.push_back(Command("save", {"save", (dir / "out.spk").string(), spk}));
    cases.push_back(Command("preview", {"preview", spk}));
    cases.push_back(Command("response", {"response", spk}));
    cases.push_back(Command("export (FRD)",
                            {"export", spk, "--box", "1", "--frd", (dir / "box.frd").string()}));
    cases.push_back(Command("export (ZMA)",
                            {"export", spk, "--box", "1", "--zma", (dir / "box.zma").string()}));
    cases.push_back(Command("alignments", {"alignments", spk}));
    cases.push_back(Command("optimise", {"optimise", spk, "--max-vb", "60"}));
    cases.push_back(Command("help", {"--help"}));
    cases.push_back(Command("report (PDF)", {"report", spk, "-o", (dir / "report.pdf").string()}));
    cases.push_back(Command("graph (SVG)", {"graph", spk, "-o", (dir / "graph.svg").string()}));
    cases.push_back(Command("graph (PNG)", {"graph", spk, "-o", (dir / "graph.png").string()}));

    // One warm-up run each, then the rounds in turns.
    for (Case& c : cases) {
        c.failed = RunOnce(c.program, c.args) < 0;
    }
    for (int round = 0; round < rounds; ++round) {
        for (Case& c : cases) {
            if (c.failed) {
                continue;
            }
            const double ms = RunOnce(c.program, c.args);
            if (ms < 0) {
                c.failed = true;
            } else {
                c.milliseconds.push_back(ms);
            }
        }
    }
    std::filesystem::remove_all(dir);

    const double floor = cases.front().failed ? 0 : Median(cases.front().milliseconds);
    std::printf("vantor-cli whole-process time, median and fastest of %d runs in turns\n", rounds);
    std::printf("%-28s %10s %10s %8s\n", "command", "median ms", "min ms", "x floor");
    for (const Case& c : cases) {
        if (c.failed || c.milliseconds.empty()) {
            std::printf("%-28s %10s\n", c.name.c_str(), "failed");
            continue;
        }
        const double median = Median(c.milliseconds);
        std::printf("%-28s %10.2f %10.2f %8.2f\n", c.name.c_str(), median,
                    *std::min_element(c.milliseconds.begin(), c.milliseconds.end()),
                    floor > 0 ? median / floor : 0.0);
    }
    return 0;
}

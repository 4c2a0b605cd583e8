// Runs the built vantor-cli as a user runs it, in a scratch directory of its own: the program
// started with arguments, its stdout, stderr and exit code collected.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantor::cli {

namespace fs = std::filesystem;
using nlohmann::json;

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A scratch directory for the files of one test.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vantor-cli-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }

    // Runs vantor-cli with the arguments; stdout and stderr go to files so that a
    // large output cannot block the child.
    CliRun Cli(const std::vector<std::string>& args) const { return CliAt(VANTOR_CLI_PATH, args); }

    CliRun CliAt(const std::string& programPath, const std::vector<std::string>& args) const {
        const std::string outPath = File(".stdout");
        const std::string errPath = File(".stderr");
        const pid_t child = ::fork();
        if (child == 0) {
            if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) {
                ::_exit(127);
            }
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
                ::_exit(127);
            }
            std::vector<char*> argv;
            std::string program = programPath;
            argv.push_back(program.data());
            std::vector<std::string> copies = args;
            for (std::string& arg : copies) {
                argv.push_back(arg.data());
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        CliRun run;
        int status = 0;
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
        }
        run.out = ReadAll(outPath);
        run.err = ReadAll(errPath);
        return run;
    }

    json Analyse(const std::vector<std::string>& args) const {
        std::vector<std::string> all = {"analyse"};
        all.insert(all.end(), args.begin(), args.end());
        const CliRun run = Cli(all);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return json::parse(run.out);
    }

    fs::path dir;
    // Where the program runs; empty: the test's own working directory.
    fs::path workingDirectory;
};

}  // namespace vantor::cli

#include "cli/cli_dispatch.h"

#include <algorithm>
#include <exception>
#include <iostream>

namespace vantor::cli {

namespace {

void PrintOverview(std::ostream& out, std::span<const Command> commands) {
    out << "usage: vantor-cli COMMAND [ARGUMENTS]\n"
           "       vantor-cli help [COMMAND]\n"
           "       vantor-cli --version\n\n"
           "Commands:\n";
    // The summaries line up two blanks after the longest name of up to ten letters; a
    // longer name has its summary on the next line, so the column stays where it is.
    constexpr std::size_t LongestInColumn = 10;
    std::size_t width = 10;
    for (const Command& command : commands) {
        if (command.name.size() <= LongestInColumn) {
            width = std::max(width, command.name.size() + 2);
        }
    }
    for (const Command& command : commands) {
        std::string name(command.name);
        if (name.size() + 2 > width) {
            out << "  " << name << '\n' << std::string(width + 2, ' ') << command.summary << '\n';
            continue;
        }
        name.resize(width, ' ');
        out << "  " << name << command.summary << '\n';
    }
    out << "\nA file name of \"-\" for the output means standard output; \"--\" ends the\n"
           "options, so that a file name may start with \"-\".\n"
           "\nExit codes: 0 success, 1 rejected or unreadable file (optimise: no box meets\n"
           "the limits; alignments and optimise: no usable driver), 2 bad arguments, 3 the\n"
           "file could not be written, 4 a fault of vantor-cli itself (an internal error,\n"
           "or the drawing helper of report and graph missing or not starting).\n";
}

// A usage error: one line that names the problem, one that points to the help.
int UsageProblem(const std::string& who, const std::string& what, const std::string& help) {
    std::cerr << who << ": " << what << '\n'
              << "Try '" << help << " --help' for more information.\n";
    return ExitBadArguments;
}

const Command* FindCommand(std::span<const Command> commands, const std::string& name) {
    for (const Command& command : commands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

int Delegated(Delegate delegate, const std::vector<std::string>& args) {
    if (delegate == nullptr) {
        std::cerr << "vantor-cli " << args.front() << ": not available in this build\n";
        return ExitInternalError;
    }
    return delegate(args);
}

}  // namespace

int RunCommandLine(std::span<const Command> commands, const std::vector<std::string>& args,
                   Delegate delegate) {
    if (args.empty()) {
        return UsageProblem("vantor-cli", "no command given", "vantor-cli");
    }
    const std::string& name = args.front();
    if (name == "--version") {
        std::cout << "vantor-cli " << VANTOR_VERSION << '\n';
        return ExitSuccess;
    }
    if (name == "--help" || name == "-h" || name == "help") {
        if (name == "help" && args.size() > 1) {
            if (const Command* command = FindCommand(commands, args[1])) {
                if (command->usage == nullptr) {
                    return Delegated(delegate, {args[1], "--help"});
                }
                std::cout << command->usage();
                return ExitSuccess;
            }
            return UsageProblem("vantor-cli", "unknown command '" + args[1] + "'", "vantor-cli");
        }
        PrintOverview(std::cout, commands);
        return ExitSuccess;
    }
    const Command* command = FindCommand(commands, name);
    if (command == nullptr) {
        return UsageProblem("vantor-cli", "unknown command '" + name + "'", "vantor-cli");
    }
    if (command->run == nullptr) {
        return Delegated(delegate, args);
    }
    Arguments rest(std::vector<std::string>(args.begin() + 1, args.end()));
    if (!rest.Done() && !rest.OptionsEnded() && (rest.Peek() == "--help" || rest.Peek() == "-h")) {
        std::cout << command->usage();
        return ExitSuccess;
    }
    try {
        return command->run(rest);
    } catch (const UsageError& error) {
        const std::string who = "vantor-cli " + std::string(command->name);
        return UsageProblem(who, error.what(), who);
    } catch (const std::exception& error) {
        // Not expected on any input; reported rather than left to abort the process.
        std::cerr << "vantor-cli " << command->name << ": internal error: " << error.what() << '\n';
        return ExitInternalError;
    }
}

}  // namespace vantor::cli

// skemo-tool: a command-line driver over Skemo's libraries, for scripts, tests and benchmarks.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "tools/skemo-tool/Command.h"

namespace {

// The caller picks the stream: standard output when help was asked for, standard error after a
// usage mistake, so a script reading the output never gets usage text in place of results.
void printUsage(std::ostream& out) {
    out << "usage: skemo-tool [--verbose] COMMAND [ARGUMENTS]\n"
           "       skemo-tool help COMMAND   (or COMMAND --help): what a command does, its options and formats\n"
           "--verbose shows the libraries' own log lines; without it each failure is one line of the tool's.\n"
           "commands:\n";
    for (const skemo::tool::Command& command : skemo::tool::commands()) out << "  skemo-tool " << command.usage << '\n';
}

void printHelp(std::ostream& out, const skemo::tool::Command& command) {
    out << "usage: skemo-tool " << command.usage << "\n\n" << command.help;
}

}  // namespace

int main(int argc, char** argv) {
    // Once unsynced, C stdio output such as printf may come out of order with std::cout.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    // --verbose belongs to the tool, not to a command, so it may stand anywhere before a "--".
    const auto end = std::find(args.begin(), args.end(), "--");
    // Looked up before the erase below, which removes the evidence and invalidates both iterators.
    const bool verbose = std::find(args.begin(), end, "--verbose") != end;
    // Stopping at the first "--" keeps later words as they are: "--verbose NAME -- --verbose"
    // becomes "NAME -- --verbose".
    args.erase(std::remove(args.begin(), end, "--verbose"), end);
    skemo::tool::captureLibraryLog(verbose);

    if (args.empty()) {
        printUsage(std::cerr);
        // Status 2 marks a usage mistake here and below; requested help returns 0.
        return 2;
    }
    const std::string name = args[0];
    // All three spellings take a command name, so "-h NAME" works like "help NAME"; words after
    // that name are ignored.
    if (name == "--help" || name == "-h" || name == "help") {
        if (args.size() < 2) {
            printUsage(std::cout);
            return 0;
        }
        if (const auto* command = skemo::tool::findCommand(args[1])) {
            printHelp(std::cout, *command);
            return 0;
        }
        std::cerr << "skemo-tool: unknown command \"" << args[1] << "\"\n";
        printUsage(std::cerr);
        return 2;
    }
    const auto* command = skemo::tool::findCommand(name);
    if (command == nullptr) {
        std::cerr << "skemo-tool: unknown command \"" << name << "\"\n";
        printUsage(std::cerr);
        return 2;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // The "--" itself stays in rest, so the command receives it. In "NAME -- --help" the last word
    // is left to the command, while "NAME x --help" prints help and runs nothing.
    const auto restEnd = std::find(rest.begin(), rest.end(), "--");
    if (std::find_if(rest.begin(), restEnd, [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
        restEnd) {
        printHelp(std::cout, *command);
        return 0;
    }
    // The command's return value becomes the exit status.
    return command->run({rest, std::cin, std::cout, std::cerr});
}

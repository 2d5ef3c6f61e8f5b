// skemo-tool: a command-line driver over Skemo's libraries, for scripts, tests and benchmarks.

#include <iostream>
#include <string>
#include <vector>

#include "tools/skemo-tool/Command.h"

namespace {

void printUsage(std::ostream& out) {
    out << "usage: skemo-tool COMMAND [ARGUMENTS]\ncommands:\n";
    for (const skemo::tool::Command& command : skemo::tool::commands()) out << "  skemo-tool " << command.usage << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        printUsage(std::cerr);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(std::cout);
        return 0;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const skemo::tool::Command& command : skemo::tool::commands()) {
        if (command.name == name) return command.run({args, std::cin, std::cout, std::cerr});
    }
    std::cerr << "skemo-tool: unknown command \"" << name << "\"\n";
    printUsage(std::cerr);
    return 2;
}

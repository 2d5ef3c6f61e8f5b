#pragma once

#include <fstream>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace skemo::tool {

// What a command gets: its arguments (after the command name) and the three standard streams.
struct Invocation {
    std::span<const std::string> args;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// One command of the tool. `run` answers the exit status: 0 on success, 1 when some input was bad, 2 on a usage
// error.
struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const Invocation&);
};

// Every command, in the order `skemo-tool --help` lists them.
std::span<const Command> commands();

// Prints "skemo-tool <command>: <message>" as one line on the error stream.
void reportError(const Invocation& invocation, std::string_view command, std::string_view message);
// Reports a usage error and the command's usage line; answers 2, the usage error status.
int reportUsageError(const Invocation& invocation, std::string_view command, std::string_view message);
// The stream to read: standard input for "-", otherwise the file, opened into `file`. Null, with the error
// reported, when the file cannot be opened.
std::istream* openInput(const Invocation& invocation, std::string_view command, const std::string& path,
                        std::ifstream& file);

}  // namespace skemo::tool

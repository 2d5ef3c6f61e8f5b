#pragma once

#include <fstream>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skemo::tool {

// What a command gets: its arguments (after the command name) and the three standard streams.
struct Invocation {
    std::span<const std::string> args;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// One command of the tool. `run` answers the exit status: 0 on success, 1 when some input was bad, 2 on a usage
// error. `help` is what `--help` prints under the usage line: what the command does, its options with their
// defaults, its input and its output.
struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view help;
    int (*run)(const Invocation&);
};

// Every command, in the order `skemo-tool --help` lists them.
std::span<const Command> commands();
// The command of that name, or null.
const Command* findCommand(std::string_view name);

// The text with its control characters written as escapes (\n, \t, \x1b), so that a name echoed in a message
// keeps the message on one line.
std::string printable(std::string_view text);

// Prints "skemo-tool <command>: <message>" as one line on the error stream.
void reportError(const Invocation& invocation, std::string_view command, std::string_view message);
// Reports what failed, followed by why when the libraries said so: their first line since the command started
// (the libraries' own lines go to standard error only with --verbose).
void reportFailure(const Invocation& invocation, std::string_view command, std::string_view what);
// Reports a usage error and the command's usage line; answers 2, the usage error status.
int reportUsageError(const Invocation& invocation, std::string_view command, std::string_view message);

// Keeps the libraries' log lines for reportFailure instead of printing them, unless `verbose`.
void captureLibraryLog(bool verbose);

// An option a command takes: "--name value" and "--name=value" when it takes a value, else a plain "--name".
struct OptionSpec {
    std::string_view name;
    bool takesValue;
};

// The arguments split into the options given (the last value of each, "" for a plain flag) and the operands, in
// order. "-" is an operand (standard input), and everything after "--" is an operand too.
struct Arguments {
    std::map<std::string, std::string, std::less<>> options;
    std::vector<std::string> operands;

    bool has(std::string_view name) const { return options.find(name) != options.end(); }
    std::optional<std::string> value(std::string_view name) const;
};

// Splits the arguments by the options the command knows; answers the usage problem when they are wrong.
std::optional<std::string> parseArguments(std::span<const std::string> args, std::span<const OptionSpec> known,
                                          Arguments& parsed);

// The whole input: standard input for "-", otherwise the file. Null, with the error reported, when the file is
// missing, is a folder or cannot be read to its end.
std::optional<std::string> readInput(const Invocation& invocation, std::string_view command, const std::string& path);

// The stream to read line by line: standard input for "-", otherwise the file, opened into `file`. Null, with the
// error reported, when the file is missing or is a folder. A read that fails later shows as `bad()` on the stream.
std::istream* openInput(const Invocation& invocation, std::string_view command, const std::string& path,
                        std::ifstream& file);

// Points the libraries at the documents folder the user named. A named folder must exist, so that a mistyped
// name is reported instead of becoming a new, empty collection; without one, the standard folder is used and
// made when first needed. Answers false, with the error reported, when the named folder is not there.
bool useDocumentsFolder(const Invocation& invocation, std::string_view command,
                        const std::optional<std::string>& folder);

}  // namespace skemo::tool

/*
 * Holds the tool's command table and the helpers the commands share for looking up a command,
 * splitting arguments, opening input and reporting errors. Unless verbose, captureLibraryLog
 * installs a sink that fills a static list of lines, and reportFailure takes the first of them as
 * the reason, so the sink has to be in place before the libraries do any work that may fail.
 * parseArguments prints nothing itself: it answers a problem text that the caller hands to
 * reportUsageError. readInput is built on openInput, which already reports a path that cannot be
 * opened. useDocumentsFolder passes its choice on through the environment, so it belongs before
 * the first document call.
 */
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <ostream>

#include "platform/foundation/Log.h"
#include "tools/skemo-tool/Command.h"

namespace skemo::tool {

// Each command lives in a file of its own, <Name>Command.cpp, with its help text; adding one is two declarations
// and a table entry.
int runDocs(const Invocation&);
int runMail(const Invocation&);
int runPictures(const Invocation&);
int runRecognize(const Invocation&);
int runRender(const Invocation&);
int runRoute(const Invocation&);
int runStroke(const Invocation&);
extern const std::string_view docsHelp;
extern const std::string_view mailHelp;
extern const std::string_view picturesHelp;
extern const std::string_view recognizeHelp;
extern const std::string_view renderHelp;
extern const std::string_view routeHelp;
extern const std::string_view strokeHelp;

namespace {

// The libraries' lines of this run, kept for the reason of a failure; only the first few are worth keeping.
std::vector<std::string>& libraryLines() {
    // Shared by the log sink, which appends, and reportFailure, which reads. It is made on first
    // use, so the sink can run at any time, and it is not emptied between failures.
    static std::vector<std::string> lines;
    return lines;
}
// Bounds the memory a chatty run can take; reportFailure needs only the first line.
constexpr std::size_t kKeptLines = 16;

}  // namespace

std::span<const Command> commands() {
    // Static because the returned span, and the pointers findCommand takes from it, refer to this
    // storage after the call has ended.
    static const std::array table{
        Command{"docs",
                "docs [--documents DIR] list | create [NAME] | duplicate ID | rename ID NAME | delete ID | "
                "export ID [--audio] [--force] | import FILE | download FILE | templates | dump ID",
                docsHelp, runDocs},
        Command{"mail",
                "mail [--documents DIR] --doc ID [--formats pdf,png,jpg,smdz|none] [--audio] "
                "(--to ADDRESS | --eml FILE)",
                mailHelp, runMail},
        Command{"pictures", "pictures --out FILE.png", picturesHelp, runPictures},
        Command{"recognize", "recognize [--recognition on|off] [--mode N] [--jsonl] [FILE|-]", recognizeHelp,
                runRecognize},
        Command{"render", "render [--documents DIR] --doc ID [--size WxH] --out FILE.png|FILE.jpg|FILE.pdf", renderHelp,
                runRender},
        Command{"route", "route [FILE|-]", routeHelp, runRoute},
        Command{"stroke",
                "stroke [--documents DIR] --doc ID [--recognition on|off] [--scale S] [--position X,Y] [FILE|-]",
                strokeHelp, runStroke},
    };
    return table;
}

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid for the whole run and must not be freed.
const Command* findCommand(std::string_view name) {
    for (const Command& command : commands()) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

// Works byte by byte. Bytes from 0x80 up pass unchanged, which keeps UTF-8 names readable, and so
// does a backslash, so the result is meant for reading and not for turning back into the name.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below
        // 0x20; the unsigned value keeps it out of the control range.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Always two digits: for escape, 0x1b, the high half is 1 and the low half is 11,
            // giving \x1b.
            static const char* digits = "0123456789abcdef";
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// The message goes out as given, so a newline inside it would split the line; printable is there
// for names that may hold one.
void reportError(const Invocation& invocation, std::string_view command, std::string_view message) {
    invocation.err << "skemo-tool " << command << ": " << message << '\n';
}

// With --verbose no line is kept, so the message is just `what`. Otherwise a kept line "Error:
// disk full" turns "could not export A" into "could not export A: disk full".
void reportFailure(const Invocation& invocation, std::string_view command, std::string_view what) {
    std::string message(what);
    if (!libraryLines().empty()) {
        std::string_view reason = libraryLines().front();
        // 7 is the length of "Error: ", dropped because the message already says that something
        // failed.
        if (reason.starts_with("Error: ")) reason.remove_prefix(7);
        message += ": ";
        message += reason;
    }
    reportError(invocation, command, message);
}

// Answers the status so that a command can return the call directly. The usage line is left out
// when the command is not in the table.
int reportUsageError(const Invocation& invocation, std::string_view command, std::string_view message) {
    reportError(invocation, command, message);
    if (const Command* known = findCommand(command)) {
        invocation.err << "usage: skemo-tool " << known->usage << "   (skemo-tool help " << command << " tells more)\n";
    }
    return 2;
}

void captureLibraryLog(bool verbose) {
    if (verbose) return;
    // The line is copied into the list, since the view is only lent for the call. Lines after the
    // first 16 are dropped.
    base::setLogSink([](std::string_view line) {
        if (libraryLines().size() < kKeptLines) libraryLines().emplace_back(line);
    });
}

// Null means the option was not given, while "" means a plain flag or an empty value such as
// "--documents=". Callers rely on the difference.
std::optional<std::string> Arguments::value(std::string_view name) const {
    const auto found = options.find(name);
    if (found == options.end()) return std::nullopt;
    return found->second;
}

// Stops at the first problem, leaving in `parsed` what came before it. Options and operands may be
// mixed: "export A --force" gives the operands export and A and the option --force.
std::optional<std::string> parseArguments(std::span<const std::string> args, std::span<const OptionSpec> known,
                                          Arguments& parsed) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // This test comes before the one for "--", so a second "--" is an ordinary operand. An
        // empty argument is an operand too.
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without an equals sign the position is npos and substr takes the whole argument. The
        // dashes stay part of the name, so an OptionSpec has to include them.
        const std::string name = arg.substr(0, equals);
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& option : known) {
            if (option.name == name) spec = &option;
        }
        if (spec == nullptr) return "unknown option " + name;
        if (!spec->takesValue) {
            if (equals != std::string::npos) return name + " takes no value";
            parsed.options[name] = "";
        } else if (equals != std::string::npos) {
            // Only the first equals sign splits: "--doc=a=b" gives the value "a=b".
            parsed.options[name] = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so "--position -5,3" works;
            // advancing i keeps it from being parsed again as an option.
            parsed.options[name] = args[++i];
        } else {
            return name + " needs a value";
        }
    }
    return std::nullopt;
}

namespace {

// Why a path cannot be read as an input file, or nothing when it can be opened.
std::optional<std::string> unreadable(const std::string& path) {
    struct stat info {};
    // stat needs no read permission on the file itself, so a file that exists but may not be read
    // passes here and is caught when openInput opens it.
    if (::stat(path.c_str(), &info) != 0) return "cannot open " + path + ": " + std::strerror(errno);
    // Opening a folder as a stream can succeed on Linux and fail only at the first read, so it is
    // refused by type beforehand.
    if (S_ISDIR(info.st_mode)) return path + " is a folder, not a file";
    return std::nullopt;
}

}  // namespace

// The answer points to invocation.in or to the caller's `file`, so `file` must outlive the reading
// and the pointer is not to be deleted.
std::istream* openInput(const Invocation& invocation, std::string_view command, const std::string& path,
                        std::ifstream& file) {
    if (path == "-") return &invocation.in;
    if (const auto problem = unreadable(path)) {
        reportError(invocation, command, *problem);
        return nullptr;
    }
    file.open(path, std::ios::binary);
    if (!file) {
        reportError(invocation, command, "cannot open " + path);
        return nullptr;
    }
    return &file;
}

// An empty input gives an empty string, not null, so callers must test the optional and not the
// text.
std::optional<std::string> readInput(const Invocation& invocation, std::string_view command, const std::string& path) {
    std::ifstream file;
    std::istream* input = openInput(invocation, command, path, file);
    if (input == nullptr) return std::nullopt;
    std::string text;
    // The standard library's file buffer throws from inside the iterator on a read error, whatever the stream's
    // exception mask says; either way the input is unreadable.
    bool failed = false;
    try {
        text.assign(std::istreambuf_iterator<char>(*input), std::istreambuf_iterator<char>());
        failed = input->bad();
    } catch (const std::ios_base::failure&) {
        failed = true;
    }
    if (failed) {
        reportError(invocation, command, "cannot read " + (path == "-" ? std::string("standard input") : path));
        return std::nullopt;
    }
    return text;
}

// Without the option the environment is left alone, so a SKEMO_DOCUMENTS already set still counts;
// a named folder replaces it for this process.
bool useDocumentsFolder(const Invocation& invocation, std::string_view command,
                        const std::optional<std::string>& folder) {
    if (!folder) return true;
    struct stat info {};
    // "--documents=" arrives as an empty name and is refused like a missing folder instead of
    // falling back to the standard one.
    if (folder->empty() || ::stat(folder->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        reportError(invocation, command, "no documents folder " + *folder + " (make it first, or check the name)");
        return false;
    }
    ::setenv("SKEMO_DOCUMENTS", folder->c_str(), 1);
    return true;
}

}  // namespace skemo::tool

#include <array>
#include <ostream>

#include "tools/skemo-tool/Command.h"

namespace skemo::tool {

// Each command lives in a file of its own, <Name>Command.cpp; adding one is a declaration and a table entry.
int runDocs(const Invocation&);
int runRecognize(const Invocation&);
int runRender(const Invocation&);
int runRoute(const Invocation&);
int runStroke(const Invocation&);

namespace {

constexpr std::array kCommands{
    Command{"docs",
            "docs --documents DIR list | create [ID] | duplicate ID | rename ID NEW | delete ID | "
            "export ID [--audio] [--force] | import PATH | download PATH | templates | dump ID",
            runDocs},
    Command{"recognize", "recognize [--recognition on|off] [--mode N] [--jsonl] [FILE|-]", runRecognize},
    Command{"render", "render --documents DIR --doc ID [--size WxH] --out FILE.png|FILE.jpg", runRender},
    Command{"route", "route [FILE|-]", runRoute},
    Command{"stroke", "stroke --documents DIR --doc ID [--recognition on|off] [--scale S] [--position X,Y] [FILE|-]",
            runStroke},
};

}  // namespace

std::span<const Command> commands() { return kCommands; }

void reportError(const Invocation& invocation, std::string_view command, std::string_view message) {
    invocation.err << "skemo-tool " << command << ": " << message << '\n';
}

int reportUsageError(const Invocation& invocation, std::string_view command, std::string_view message) {
    reportError(invocation, command, message);
    for (const Command& known : commands()) {
        if (known.name == command) invocation.err << "usage: skemo-tool " << known.usage << '\n';
    }
    return 2;
}

std::istream* openInput(const Invocation& invocation, std::string_view command, const std::string& path,
                        std::ifstream& file) {
    if (path == "-") return &invocation.in;
    file.open(path, std::ios::binary);
    if (!file) {
        reportError(invocation, command, "cannot open " + path);
        return nullptr;
    }
    return &file;
}

}  // namespace skemo::tool

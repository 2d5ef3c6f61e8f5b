/*
 * Runs the tool through the shell, with files for its input and errors, so one pipe suffices and
 * neither side blocks on another.
 */
#include "tests/support/ToolRunner.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/TemporaryFolder.h"

ToolRun runTool(const std::string& arguments, const std::string& input) {
    ToolRun run;
    const TemporaryFolder folder;
    // An empty path would turn the names below into "/in" and "/err".
    if (folder.path().empty()) return run;
    const std::string in = folder / "in";
    const std::string err = folder / "err";
    // The temporary stream closes at the semicolon, so the input is complete before the tool
    // starts.
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = std::string(SKEMO_TOOL_PATH) + " " + arguments + " < '" + in + "' 2> '" + err + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    // Waits for the end, after which the error file is complete.
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream errors(err, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(errors), {});
    return run;
}

std::string toolPath() { return SKEMO_TOOL_PATH; }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\n\nb\n" gives "a", "" and "b"; empty text gives none.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

#pragma once

#include <string>
#include <vector>

// What one run of skemo-tool gave: its exit status (-1 when it did not exit normally or could not be started), and
// everything it wrote to its standard output and standard error.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the skemo-tool of this build with the arguments, which the caller quotes for the shell, and the given text
// as its standard input, and waits for it to end.
ToolRun runTool(const std::string& arguments, const std::string& input = {});

// The path of the skemo-tool of this build, for a test that starts it itself.
std::string toolPath();

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// One run of the built tool: its exit status and the lines of its two output streams.
struct ToolRun {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// A folder of one test, with the documents folder "docs" and the user defaults inside it, removed afterwards.
class ToolFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = std::filesystem::temp_directory_path() /
                ("skemo-tool-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root / "docs");
        ::setenv("SKEMO_CONFIG", (_root / "config").c_str(), 1);
        ::unsetenv("SKEMO_DOCUMENTS");
    }
    void TearDown() override { std::filesystem::remove_all(_root); }

    std::string path(const std::string& relative) const { return (_root / relative).string(); }
    // "--documents '<root>/docs'", for the commands that take it.
    std::string documents() const { return "--documents '" + path("docs") + "'"; }

    // Runs `shell` (the tool's arguments, quoted for the shell by the caller) with `input` on standard input;
    // `prefix` runs before it in the same shell (a ulimit, say).
    ToolRun run(const std::string& shell, const std::string& input = "", const std::string& prefix = "") {
        const std::string in = path("stdin"), out = path("stdout"), err = path("stderr");
        std::ofstream(in, std::ios::binary) << input;
        const std::string command = prefix + (prefix.empty() ? "" : "; ") + SKEMO_TOOL_PATH + " " + shell + " < '" +
                                    in + "' > '" + out + "' 2> '" + err + "'";
        const int raw = std::system(command.c_str());
        ToolRun result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = lines(out);
        result.err = lines(err);
        for (const auto& file : {in, out, err}) std::filesystem::remove(file);
        return result;
    }

    // Every file under the test's folder with its bytes, to show that a run changed nothing on disk.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(_root)) {
            std::string bytes;
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            files[entry.path().string()] = entry.is_directory() ? "<folder>" : bytes;
        }
        return files;
    }

private:
    static std::vector<std::string> lines(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }

    std::filesystem::path _root;
};

#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRunner.h"

// skemo-tool's lines of one run.
struct ToolLines {
    int status = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// A temporary folder holding the documents folder "docs" (the documents folder of the test as well), with the tool
// run against it.
class ToolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(_folder.path().empty());
        std::filesystem::create_directories(path("docs"));
    }

    std::string path(const std::string& relative) const { return _folder / relative; }
    // "--documents '<folder>/docs'", for the commands that take it.
    std::string documents() const { return "--documents '" + path("docs") + "'"; }

    ToolLines run(const std::string& arguments, const std::string& input = {}) const {
        const ToolRun result = runTool(arguments, input);
        return {result.status, linesOf(result.out), linesOf(result.err)};
    }

    // Every file and folder of the temporary folder with its bytes, to show that a run changed nothing on disk.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(_folder.path())) {
            std::string bytes = "<folder>";
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            files[entry.path().string()] = bytes;
        }
        return files;
    }

private:
    TemporaryDocumentsFolder _folder;
};

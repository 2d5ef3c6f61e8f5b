#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Points the documents folder at a fresh temporary folder for the length of one test.
class DocumentsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = std::filesystem::temp_directory_path() /
                ("skemo-docs-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        ::setenv("SKEMO_DOCUMENTS", _root.c_str(), 1);
        // The user defaults of every test live in one folder of their own, away from the real ones.
        static const std::string config =
            (std::filesystem::temp_directory_path() / ("skemo-config-" + std::to_string(::getpid()))).string();
        ::setenv("SKEMO_CONFIG", config.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(_root); }

    std::string root() const { return _root.string(); }
    std::string path(const std::string& relative) const { return (_root / relative).string(); }

private:
    std::filesystem::path _root;
};

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/TemporaryFolder.h"

// Points the documents folder at a fresh temporary folder for the length of one test.
class DocumentsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::make_unique<TemporaryDocumentsFolder>();
        ASSERT_FALSE(_folder->path().empty());
    }
    void TearDown() override { _folder.reset(); }

    std::string root() const { return _folder->path(); }
    std::string path(const std::string& relative) const { return *_folder / relative; }

private:
    std::unique_ptr<TemporaryDocumentsFolder> _folder;
};

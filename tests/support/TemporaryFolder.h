#pragma once

#include <string>

// A fresh folder of its own below $TMPDIR (or /tmp), removed with everything in it when the object goes. Tests and
// benchmarks make every file they write inside one, so that runs side by side never meet and nothing is left
// behind. The path is empty when the folder could not be made.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return _path; }
    // The path of an entry of the folder; `name` may hold further folders ("a/b.txt").
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// A temporary folder that is the documents folder (SKEMO_DOCUMENTS) for as long as it exists. The user defaults
// go to one private configuration folder (SKEMO_CONFIG) for the whole run, made the first time, so that nothing a
// test or benchmark does reaches the user's own documents or defaults. The variables are not put back afterwards:
// an unset documents folder would be the user's real one.
class TemporaryDocumentsFolder {
public:
    TemporaryDocumentsFolder();

    const std::string& path() const { return _folder.path(); }
    std::string operator/(const std::string& name) const { return _folder / name; }

private:
    TemporaryFolder _folder;
};

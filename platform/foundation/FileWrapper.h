#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace base {

// A tree of files held in memory: a regular file with its bytes, or a folder with named entries. It carries a
// document package in and out of an exchange file, so everything that comes from outside is checked: entry names
// must be plain single names, the tree's depth and entry count are bounded, and links are never followed or made.
class FileWrapper {
public:
    // The bounds follow what a document package can hold: a store, two pictures and an audio note for each item
    // of a large drawing. One file (a photo, a long note, a store of a couple of hundred thousand items) fits in
    // 64 MiB and a whole package in 256 MiB; anything beyond is refused before it is held twice.
    static constexpr int maximumDepth = 32;
    static constexpr std::size_t maximumEntries = 10000;
    static constexpr std::size_t maximumFileSize = std::size_t{64} << 20;
    static constexpr std::size_t maximumTotalSize = std::size_t{256} << 20;

    static std::shared_ptr<FileWrapper> regularFile(Data contents);
    static std::shared_ptr<FileWrapper> directory();
    // Reads a file or a whole folder from disk. Symbolic links and special files inside a folder are left out;
    // a tree deeper or larger than the bounds, or a file that cannot be read, gives nothing.
    static std::shared_ptr<FileWrapper> fromPath(const std::string& path);
    // Parses bytes made by serializedRepresentation(); anything malformed or out of bounds gives nothing.
    static std::shared_ptr<FileWrapper> fromSerializedRepresentation(std::span<const std::uint8_t> bytes);

    // A name that can stand for one entry inside a folder: not empty, not "." or "..", and free of "/" and NUL.
    static bool isValidEntryName(std::string_view name);

    bool isDirectory() const { return _isDirectory; }
    bool isRegularFile() const { return !_isDirectory; }
    const Data& regularFileContents() const { return _contents; }
    const std::map<std::string, std::shared_ptr<FileWrapper>, std::less<>>& fileWrappers() const { return _entries; }
    std::shared_ptr<FileWrapper> entry(std::string_view name) const;

    // Adds or replaces an entry of a folder; refused (false) for a bad name, a null entry, or when this is a file.
    bool addFileWrapper(const std::string& name, std::shared_ptr<FileWrapper> wrapper);
    bool addRegularFile(const std::string& name, Data contents);
    void removeFileWrapper(std::string_view name);

    // The tree as bytes (a binary property list with a format tag).
    std::optional<Data> serializedRepresentation() const;
    // Writes a folder's tree as a new folder at `path`, which must not exist yet, and flushes it to the disk with
    // one sync for the whole tree. On failure nothing is left at the path.
    bool writeNewFolder(const std::string& path) const;
    // Writes the tree to `path`, replacing what is there in one step: a folder is built beside it first and then
    // put in its place, so a failure leaves the old contents as they were.
    bool writeToPath(const std::string& path) const;

private:
    explicit FileWrapper(bool isDirectory) : _isDirectory(isDirectory) {}
    Value toValue() const;
    bool writeTree(const std::string& path) const;

    bool _isDirectory;
    Data _contents;
    std::map<std::string, std::shared_ptr<FileWrapper>, std::less<>> _entries;
};

}  // namespace base

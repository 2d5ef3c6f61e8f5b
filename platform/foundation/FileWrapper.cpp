/*
 * Holds a tree of files and folders in memory and converts it to and from a folder on disk or a
 * binary property list. Both readers recurse with one Budget for the whole tree, and a failure at
 * any depth makes the result null rather than a partial tree. Writing a folder builds it under a
 * temporary name beside the target and puts it in place only once it is complete, while a single
 * file goes through an atomic write.
 */
#include "platform/foundation/FileWrapper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace base {

namespace {

constexpr const char* kFormatKey = "format";
constexpr const char* kFormatTag = "skemo-file-wrapper";
constexpr const char* kVersionKey = "version";
constexpr const char* kRootKey = "root";

enum class EntryKind { File, Folder, Other };

// Uses lstat, which describes a link itself instead of what it points to, so a link counts as
// Other and is not followed. A path that cannot be examined, such as one just deleted, counts as
// Other too.
EntryKind kindOf(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return EntryKind::Other;
    if (S_ISREG(info.st_mode)) return EntryKind::File;
    if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
    return EntryKind::Other;  // links, sockets, devices
}

// What one whole read may use up. The root and each folder count as entries just as files do, and
// the entry that reaches maximumEntries exactly is still accepted.
struct Budget {
    std::size_t entries = 0;
    std::size_t bytes = 0;
    bool spend() { return ++entries <= FileWrapper::maximumEntries; }
    bool spendBytes(std::size_t size) {
        // The size is added even when the answer is false, so a refusal has to end the read, as
        // both callers do.
        bytes += size;
        return size <= FileWrapper::maximumFileSize && bytes <= FileWrapper::maximumTotalSize;
    }
};

}  // namespace

std::shared_ptr<FileWrapper> FileWrapper::regularFile(Data contents) {
    auto wrapper = std::shared_ptr<FileWrapper>(new FileWrapper(false));
    wrapper->_contents = std::move(contents);
    return wrapper;
}

std::shared_ptr<FileWrapper> FileWrapper::directory() { return std::shared_ptr<FileWrapper>(new FileWrapper(true)); }

// A name becomes one path component when the tree is written, so a slash or ".." could lead
// outside the folder, and a NUL would cut the path short for the system. Thus ".hidden" passes and
// "a/b" does not.
bool FileWrapper::isValidEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::shared_ptr<FileWrapper> FileWrapper::entry(std::string_view name) const {
    auto it = _entries.find(name);
    return it != _entries.end() ? it->second : nullptr;
}

bool FileWrapper::addFileWrapper(const std::string& name, std::shared_ptr<FileWrapper> wrapper) {
    if (!_isDirectory || !wrapper || !isValidEntryName(name)) return false;
    // Replaces any entry already held under this name.
    _entries[name] = std::move(wrapper);
    return true;
}

bool FileWrapper::addRegularFile(const std::string& name, Data contents) {
    return addFileWrapper(name, regularFile(std::move(contents)));
}

void FileWrapper::removeFileWrapper(std::string_view name) {
    auto it = _entries.find(name);
    if (it != _entries.end()) _entries.erase(it);
}

std::shared_ptr<FileWrapper> FileWrapper::fromPath(const std::string& path) {
    Budget budget;
    struct Reader {
        Budget& budget;
        std::shared_ptr<FileWrapper> read(const std::string& p, EntryKind kind, int depth) {
            // The root has depth 0, so if maximumDepth were 3, an entry three levels below the
            // root would be read and one at the fourth would fail the whole read.
            if (depth > maximumDepth || !budget.spend()) {
                log("Error: %s is too deep or holds too many files", p.c_str());
                return nullptr;
            }
            if (kind == EntryKind::File) {
                auto bytes = Files::readFile(p, maximumFileSize);
                if (bytes && !budget.spendBytes(bytes->size())) {
                    log("Error: %s makes the folder larger than the %zu bytes allowed", p.c_str(), maximumTotalSize);
                    return nullptr;
                }
                return bytes ? regularFile(std::move(*bytes)) : nullptr;
            }
            auto names = Files::contentsOfFolder(p);
            if (!names) return nullptr;
            auto folder = directory();
            for (const auto& name : *names) {
                const std::string child = Files::join(p, name);
                const EntryKind childKind = kindOf(child);
                // Entries of other kinds are passed over without being charged to the budget,
                // whereas a file or folder that cannot be read ends everything below.
                if (childKind == EntryKind::Other || !isValidEntryName(name)) continue;
                auto wrapper = read(child, childKind, depth + 1);
                if (!wrapper) return nullptr;
                folder->_entries[name] = std::move(wrapper);
            }
            return folder;
        }
    } reader{budget};
    const EntryKind kind = kindOf(path);
    if (kind == EntryKind::Other) {
        log("Error: %s is not a file or folder that can be read", path.c_str());
        return nullptr;
    }
    return reader.read(path, kind, 0);
}

// Data stands for a file and a dictionary for a folder, with no other tag; the parser in
// fromSerializedRepresentation() tells them apart by that alone.
Value FileWrapper::toValue() const {
    if (!_isDirectory) return _contents;
    Dictionary entries;
    for (const auto& [name, wrapper] : _entries) entries.emplace(name, wrapper->toValue());
    return entries;
}

std::optional<Data> FileWrapper::serializedRepresentation() const {
    Dictionary top;
    top.emplace(kFormatKey, kFormatTag);
    top.emplace(kVersionKey, 1);
    top.emplace(kRootKey, toValue());
    return PropertyList::write(top, PropertyListFormat::Binary);
}

std::shared_ptr<FileWrapper> FileWrapper::fromSerializedRepresentation(std::span<const std::uint8_t> bytes) {
    auto top = PropertyList::read(bytes);
    Dictionary* fields = top ? top->asDictionary() : nullptr;
    // The null test has to come first, since top may be empty when the bytes do not parse. The
    // version must equal 1 exactly, so a list marked 2 is refused.
    if (!fields || (*top)[kFormatKey] != Value(kFormatTag) || (*top)[kVersionKey] != Value(1) ||
        !fields->count(kRootKey)) {
        log("Error: the bytes are not a serialized file wrapper");
        return nullptr;
    }
    Budget budget;
    // The contents are moved out of the parsed list rather than copied, so a large package is held once.
    struct Parser {
        Budget& budget;
        std::shared_ptr<FileWrapper> parse(Value& node, int depth) {
            if (depth > maximumDepth || !budget.spend()) return nullptr;
            if (Data* data = node.asData()) {
                if (!budget.spendBytes(data->size())) return nullptr;
                return regularFile(std::move(*data));
            }
            Dictionary* entries = node.asDictionary();
            if (entries == nullptr) return nullptr;
            auto folder = directory();
            for (auto& [name, child] : *entries) {
                // Stricter than reading from disk: a bad name here rejects the whole tree instead
                // of being skipped.
                if (!isValidEntryName(name)) return nullptr;
                auto wrapper = parse(child, depth + 1);
                if (!wrapper) return nullptr;
                folder->_entries[name] = std::move(wrapper);
            }
            return folder;
        }
    } parser{budget};
    // The lookup cannot miss, as the root key was checked above. Parsing empties the data nodes of
    // the list, which is not used again.
    auto root = parser.parse(fields->find(kRootKey)->second, 0);
    if (!root)
        log("Error: the file wrapper holds a bad entry name, an unknown entry, too many entries or too many bytes");
    return root;
}

bool FileWrapper::writeTree(const std::string& path) const {
    // Only ever into a folder being built, which is flushed to the disk as a whole once it is complete.
    if (!_isDirectory) return Files::writeNewFile(path, _contents);
    // The folder must exist before its children are written into it. A failure part way leaves
    // what was written so far, and writeNewFolder() removes it.
    if (!Files::createFolder(path)) return false;
    for (const auto& [name, wrapper] : _entries) {
        if (!wrapper->writeTree(Files::join(path, name))) return false;
    }
    return true;
}

bool FileWrapper::writeNewFolder(const std::string& path) const {
    if (!_isDirectory) return false;
    // Refusing an occupied path also protects what is there from the cleanup below, which removes
    // the whole path when writing or flushing fails.
    if (Files::exists(path)) {
        log("Error: could not write a folder at %s: something is there already", path.c_str());
        return false;
    }
    if (!writeTree(path) || !Files::flushToDisk(path)) {
        if (Files::exists(path)) Files::remove(path);
        return false;
    }
    return true;
}

bool FileWrapper::writeToPath(const std::string& path) const {
    static std::atomic<unsigned> counter{0};
    const std::string folder = Files::deletingLastPathComponent(path);
    // The process id separates processes and the counter separates calls within one. For
    // "docs/plan", the first call in process 42 gives "docs/.plan.incoming-42-0". Lying beside the
    // target normally keeps both on one file system, which a rename requires.
    const std::string temporary =
        Files::join(folder.empty() ? "." : folder, "." + Files::lastPathComponent(path) + ".incoming-" +
                                                       std::to_string(::getpid()) + "-" + std::to_string(counter++));
    if (!_isDirectory) return Files::writeAtomically(path, _contents);
    if (!writeNewFolder(temporary)) return false;
    // Whatever stood at the path is left alone until this step, when the new folder is already
    // complete and flushed. If the replacement fails, the temporary folder is removed so that none
    // pile up.
    if (!Files::replaceFolder(path, temporary)) {
        if (Files::exists(temporary)) Files::remove(temporary);
        return false;
    }
    return true;
}

}  // namespace base

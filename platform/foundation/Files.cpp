#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/foundation/Log.h"

namespace fs = std::filesystem;

namespace base {

namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return _fd; }
    bool valid() const { return _fd >= 0; }
    // Closes now and tells whether the close succeeded; on some file systems a failed close is a failed write.
    bool close() {
        const int fd = _fd;
        _fd = -1;
        return ::close(fd) == 0;
    }

private:
    int _fd;
};

std::string_view trimmedTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// The position of the dot that starts the extension of the last component, or npos.
std::size_t extensionDot(std::string_view path) {
    path = trimmedTrailingSlashes(path);
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= start) return std::string_view::npos;
    return dot;
}

bool failed(const char* what, const std::string& path, int error) {
    log("Error: could not %s %s: %s", what, path.c_str(), std::strerror(error));
    return false;
}

bool failed(const char* what, const std::string& path, const std::error_code& error) {
    log("Error: could not %s %s: %s", what, path.c_str(), error.message().c_str());
    return false;
}

bool failed(const char* what, const std::string& from, const std::string& to, const std::error_code& error) {
    log("Error: could not %s %s to %s: %s", what, from.c_str(), to.c_str(), error.message().c_str());
    return false;
}

bool failed(const char* what, const std::string& from, const std::string& to, int error) {
    return failed(what, from, to, std::error_code(error, std::generic_category()));
}

// Makes a folder's directory entries durable, so that a rename inside it survives a crash.
void syncFolder(const std::string& folder) {
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

// The permissions a newly created file gets from this process: 0666 less the umask. The umask is read from
// /proc rather than set and restored, because setting it would race with other threads creating files.
mode_t newFileMode() {
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return static_cast<mode_t>(0666 & ~mask);
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// rename() that refuses to replace an existing destination. Where the file system cannot do that in one step,
// the check and the rename are separate, which is as good as the platform allows.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    struct stat info;
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// 0 when the path is a folder, otherwise the reason it is not.
int folderError(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

std::string Files::lastPathComponent(std::string_view path) {
    path = trimmedTrailingSlashes(path);
    if (path == "/") return "/";
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Files::pathExtension(std::string_view path) {
    const std::size_t dot = extensionDot(path);
    if (dot == std::string_view::npos) return {};
    return std::string(trimmedTrailingSlashes(path).substr(dot + 1));
}

std::string Files::deletingPathExtension(std::string_view path) {
    const std::size_t dot = extensionDot(path);
    if (dot == std::string_view::npos) return std::string(trimmedTrailingSlashes(path));
    return std::string(path.substr(0, dot));
}

std::string Files::deletingLastPathComponent(std::string_view path) {
    path = trimmedTrailingSlashes(path);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(trimmedTrailingSlashes(path.substr(0, slash)));
}

std::string Files::join(std::string_view folder, std::string_view name) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    if (folder.empty()) return std::string(name);
    if (name.empty()) return std::string(folder);
    std::string result(folder);
    if (result.back() != '/') result += '/';
    result += name;
    return result;
}

bool Files::exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool Files::isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular;
}

bool Files::isFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Files::createFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    if (error) return failed("create the folder", path, error);
    if (!isFolder(path)) return failed("create the folder", path, ENOTDIR);
    return true;
}

std::optional<std::vector<std::string>> Files::contentsOfFolder(const std::string& path) {
    std::error_code error;
    fs::directory_iterator it(path, error);
    if (error) {
        failed("list the folder", path, error);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    if (error) {
        failed("list the folder", path, error);
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool Files::copy(const std::string& from, const std::string& to) {
    struct stat info;
    if (::lstat(from.c_str(), &info) != 0) return failed("copy", from, errno);
    if (::lstat(to.c_str(), &info) == 0) return failed("copy", from, to, EEXIST);
    std::error_code error;
    // A folder copied into itself would keep finding its own copy to copy.
    const std::string source = fs::canonical(from, error).string() + "/";
    const std::string target = fs::weakly_canonical(to, error).string();
    if (!error && target.compare(0, source.size(), source) == 0) return failed("copy", from, to, EINVAL);
    error.clear();
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        // Leave nothing half-copied behind.
        std::error_code ignored;
        fs::remove_all(to, ignored);
        return failed("copy", from, to, error);
    }
    return true;
}

bool Files::move(const std::string& from, const std::string& to) {
    const int error = renameWithoutReplacing(from, to);
    if (error == 0) return true;
    if (error != EXDEV) return failed("move", from, to, error);
    // Another file system: copy everything first, and only then let go of the source.
    if (!copy(from, to)) return false;
    std::error_code removeError;
    fs::remove_all(from, removeError);
    if (removeError) return failed("remove the moved", from, removeError);
    return true;
}

bool Files::remove(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return failed("remove", path, errno);
    std::error_code error;
    fs::remove_all(path, error);
    if (error) return failed("remove", path, error);
    return true;
}

bool Files::writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string folder = deletingLastPathComponent(path);
    // The temporary name is the file's own behind a dot, shortened so that a name near the length limit still
    // leaves room for the dot and the random suffix.
    std::string temporary = join(folder, "." + lastPathComponent(path).substr(0, 200) + ".XXXXXX");
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) return failed("write", path, errno);

    // The new file keeps the permissions of the one it replaces, or gets those of any new file.
    struct stat old;
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    bool ok = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    int error = errno;
    if (ok && !fd.close()) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return failed("write", path, error);
    }
    syncFolder(folder);
    return true;
}

bool Files::writeAtomically(const std::string& path, std::string_view text) {
    return writeAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool Files::writeNewFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode()));
    if (!fd.valid()) return failed("write", path, errno);
    if (!writeAll(fd.get(), bytes) || !fd.close()) {
        const int error = errno;
        ::unlink(path.c_str());
        return failed("write", path, error);
    }
    return true;
}

bool Files::flushToDisk(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return failed("flush to the disk", path, errno);
    if (::syncfs(fd.get()) != 0) return failed("flush to the disk", path, errno);
    return true;
}

bool Files::replaceFolder(const std::string& folder, const std::string& replacement) {
    if (const int error = folderError(replacement)) return failed("replace a folder with", replacement, error);
    if (!exists(folder)) return move(replacement, folder);
    if (const int error = folderError(folder)) return failed("replace the folder", folder, error);

    if (::renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        // The old contents now sit where the replacement was.
        syncFolder(deletingLastPathComponent(folder));
        std::error_code error;
        fs::remove_all(replacement, error);
        if (error) failed("remove the replaced folder", replacement, error);
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return failed("replace the folder", folder, errno);

    // No exchange on this file system: set the old folder aside, put the new one in place, and put the old one
    // back if that fails, so there is always one complete folder under the name.
    const std::string aside = folder + ".old-" + std::to_string(::getpid());
    if (::rename(folder.c_str(), aside.c_str()) != 0) return failed("replace the folder", folder, errno);
    if (::rename(replacement.c_str(), folder.c_str()) != 0) {
        const int error = errno;
        ::rename(aside.c_str(), folder.c_str());
        return failed("replace the folder", folder, error);
    }
    std::error_code error;
    fs::remove_all(aside, error);
    if (error) failed("remove the replaced folder", aside, error);
    return true;
}

std::optional<Data> Files::readFile(const std::string& path, std::size_t maxBytes) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        failed("read", path, errno);
        return std::nullopt;
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) {
        failed("read", path, errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        failed("read", path, EISDIR);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        log("Error: could not read %s: %lld bytes is more than the %zu allowed", path.c_str(),
            static_cast<long long>(info.st_size), maxBytes);
        return std::nullopt;
    }
    // Read up to one byte past the limit, in case the file grew after fstat.
    Data bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2 + 4096));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            failed("read", path, errno);
            return std::nullopt;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes) {
        log("Error: could not read %s: it is larger than the %zu bytes allowed", path.c_str(), maxBytes);
        return std::nullopt;
    }
    bytes.resize(used);
    return bytes;
}

bool Files::setCreationDate(const std::string& folder, Date date, bool flush) {
    if (const int error = folderError(folder)) return failed("record the creation date of", folder, error);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.6f\n", date.unixTime());
    const std::string_view record(text, static_cast<std::size_t>(length));
    const std::string path = join(folder, creationRecordName);
    if (flush) return writeAtomically(path, record);
    // Still one rename, so a reader sees the old record or the new one; the caller's flush makes it durable.
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    if (!writeNewFile(temporary, std::span(reinterpret_cast<const std::uint8_t*>(record.data()), record.size())))
        return false;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failed("record the creation date of", folder, error);
    }
    return true;
}

std::optional<Date> Files::creationDate(const std::string& folder) {
    struct stat info;
    const int error = ::stat(folder.c_str(), &info) != 0 ? errno : (S_ISDIR(info.st_mode) ? 0 : ENOTDIR);
    if (error != 0) {
        failed("read the creation date of", folder, error);
        return std::nullopt;
    }
    // The record is a decimal count of seconds since 1970; anything else falls back to the folder's time.
    const std::string record = join(folder, creationRecordName);
    if (exists(record)) {
        if (const std::optional<Data> bytes = readFile(record, 64)) {
            const char* begin = reinterpret_cast<const char*>(bytes->data());
            const char* end = begin + bytes->size();
            while (end > begin && (end[-1] == '\n' || end[-1] == ' ')) --end;
            double seconds = 0;
            const auto [stop, error] = std::from_chars(begin, end, seconds);
            if (error == std::errc() && stop == end && begin != end) return Date::fromUnixTime(seconds);
        }
    }
    return Date::fromUnixTime(static_cast<double>(info.st_mtim.tv_sec) +
                              static_cast<double>(info.st_mtim.tv_nsec) / 1e9);
}

}  // namespace base

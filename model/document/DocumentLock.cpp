#include "model/document/DocumentLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace skemo {

namespace {

// The locks this process holds, by the folder's device and inode, so that a second document of the same folder
// shares the first one's lock instead of waiting for itself.
std::mutex& heldMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::pair<dev_t, ino_t>, std::weak_ptr<DocumentLock>>& held() {
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<DocumentLock>> locks;
    return locks;
}

}  // namespace

std::shared_ptr<DocumentLock> DocumentLock::acquire(const std::string& folder, std::string* error) {
    // A folder lock, not one on the store file: closing another descriptor of the store would drop the locks
    // SQLite holds on it.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "Could not open " + folder + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    ::fstat(fd, &info);
    const std::pair<dev_t, ino_t> key{info.st_dev, info.st_ino};
    std::lock_guard guard(heldMutex());
    if (auto shared = held()[key].lock()) {
        ::close(fd);
        return shared;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            if (error)
                *error = busy ? "The document is open for writing elsewhere (" + folder + ")"
                              : "Could not lock " + folder + ": " + std::strerror(errno);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::shared_ptr<DocumentLock> lock(new DocumentLock(fd));
    held()[key] = lock;
    return lock;
}

DocumentLock::~DocumentLock() { ::close(_fd); }

}  // namespace skemo

#pragma once

#include <memory>
#include <string>

namespace skemo {

// The right to write one document, held from its opening until the document object goes. It is a lock on the
// folder that holds the store (the package), so that the program and the command-line tool, or two tools, never
// write into one document at once: between reading the items and saving, another writer would hand out the same
// item IDs. Documents of one process share their lock, since they are the same writer.
class DocumentLock {
public:
    // How long an opening waits for another writer to finish before it gives up.
    static constexpr double waitSeconds = 2.0;

    // The lock of the folder, waiting a short while when another process holds it. Null, with the reason, when
    // it stays held or the folder cannot be opened.
    static std::shared_ptr<DocumentLock> acquire(const std::string& folder, std::string* error);

    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

private:
    explicit DocumentLock(int fd) : _fd(fd) {}
    int _fd;
};

}  // namespace skemo

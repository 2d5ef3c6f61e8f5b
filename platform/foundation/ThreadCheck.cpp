#include "platform/foundation/ThreadCheck.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace base {

namespace detail {

bool findIsMainThread() noexcept {
    // On Linux the process's first thread is the one whose thread ID is the process ID. Asking the kernel needs no
    // record made at start-up, so a check made during static initialisation answers right too.
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
}

}  // namespace detail

namespace {

std::string callingThread() {
    std::ostringstream thread;
    thread << std::this_thread::get_id();
    return thread.str();
}

[[noreturn]] void stop() {
    // Written straight to the standard error, unbuffered, since the process ends here.
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void threadCheckFailed(const char* function, const char* owner) noexcept {
    if (owner == nullptr) {
        std::fprintf(stderr, "skemo: thread check failed: %s ran on thread %s, off the main thread\n", function,
                     callingThread().c_str());
    } else {
        std::fprintf(stderr, "skemo: thread check failed: %s ran on thread %s, off the thread that holds %s\n",
                     function, callingThread().c_str(), owner);
    }
    stop();
}

ThreadOwner::Handover::Handover(ThreadOwner& owner)
    : _owner(owner), _previous(owner._owner.load(std::memory_order_relaxed)) {
    const std::thread::id self = std::this_thread::get_id();
    if (_previous != std::thread::id() && _previous != self) {
        std::fprintf(stderr, "skemo: thread check failed: thread %s took %s while another thread held it\n",
                     callingThread().c_str(), _owner._name);
        stop();
    }
    // The main thread taking back what it owns anyway changes nothing.
    if (_previous == std::thread::id() && isMainThread()) return;
    _owner._owner.store(self, std::memory_order_release);
}

ThreadOwner::Handover::~Handover() { _owner._owner.store(_previous, std::memory_order_release); }

}  // namespace base

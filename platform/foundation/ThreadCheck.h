#pragma once

#include <atomic>
#include <string>
#include <thread>

// Which thread may touch what. Views, layers, the open document and its items belong to the main thread; a
// document load borrows the document and its items for its length (ThreadOwner::Handover). The checks below stop
// the program with one line naming the function and the thread it wanted. They cost a thread-local read and a
// comparison, so they are compiled in whenever SKEMO_THREAD_CHECKS is set (the build sets it unless told
// otherwise, whatever the build type), independent of NDEBUG.

namespace base {

namespace detail {
bool findIsMainThread() noexcept;
// -1 until the thread first asks, then whether it is the main thread.
inline thread_local signed char mainThreadState = -1;
}  // namespace detail

// Whether the calling thread is the process's first thread, the one that runs main().
inline bool isMainThread() noexcept {
    signed char state = detail::mainThreadState;
    if (state < 0) [[unlikely]] {
        state = detail::findIsMainThread() ? 1 : 0;
        detail::mainThreadState = state;
    }
    return state != 0;
}

// Writes one line naming the function, the calling thread and where the function belongs (the main thread for no
// owner, else the thread that holds the owner's state), and aborts.
[[noreturn]] void threadCheckFailed(const char* function, const char* owner) noexcept;

// The thread that owns some state: the main thread, unless a Handover has lent it to another thread for a while.
class ThreadOwner {
public:
    // A name for the messages of failed checks ("the open document").
    explicit ThreadOwner(const char* name) : _name(name) {}
    ThreadOwner(const ThreadOwner&) = delete;
    ThreadOwner& operator=(const ThreadOwner&) = delete;

    bool isCurrent() const noexcept {
        const std::thread::id owner = _owner.load(std::memory_order_relaxed);
        return owner == std::thread::id() ? isMainThread() : owner == std::this_thread::get_id();
    }
    const char* name() const { return _name; }

    // Gives the state to the calling thread for the guard's life, and back to the thread that had it afterwards.
    // The state must be free to take: held by the main thread (which the caller must keep away from it) or by
    // the caller already; taking it from another borrower stops the program.
    class Handover {
    public:
        explicit Handover(ThreadOwner& owner);
        ~Handover();
        Handover(const Handover&) = delete;
        Handover& operator=(const Handover&) = delete;

    private:
        ThreadOwner& _owner;
        std::thread::id _previous;
    };

private:
    // No thread: the main thread.
    std::atomic<std::thread::id> _owner{};
    const char* _name;
};

}  // namespace base

#if SKEMO_THREAD_CHECKS
// Stops the program unless called on the main thread.
#define SKEMO_ASSERT_MAIN_THREAD()                                                             \
    do {                                                                                       \
        if (!::base::isMainThread()) [[unlikely]]                                              \
            ::base::threadCheckFailed(static_cast<const char*>(__PRETTY_FUNCTION__), nullptr); \
    } while (false)
// Stops the program unless called on the thread that owns the state of the ThreadOwner.
#define SKEMO_ASSERT_OWNING_THREAD(owner)                                                             \
    do {                                                                                              \
        if (!(owner).isCurrent()) [[unlikely]]                                                        \
            ::base::threadCheckFailed(static_cast<const char*>(__PRETTY_FUNCTION__), (owner).name()); \
    } while (false)
// The same, naming what ran by the text the expression gives (a std::string or a C string), which is made only
// when the check fails.
#define SKEMO_ASSERT_OWNING_THREAD_FOR(owner, what)                                 \
    do {                                                                            \
        if (!(owner).isCurrent()) [[unlikely]]                                      \
            ::base::threadCheckFailed(::std::string(what).c_str(), (owner).name()); \
    } while (false)
#else
#define SKEMO_ASSERT_MAIN_THREAD() \
    do {                           \
    } while (false)
#define SKEMO_ASSERT_OWNING_THREAD(owner) \
    do {                                  \
        (void)sizeof(owner);              \
    } while (false)
#define SKEMO_ASSERT_OWNING_THREAD_FOR(owner, what) \
    do {                                            \
        (void)sizeof(owner);                        \
    } while (false)
#endif

#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace base {

// A queue of blocks: the main queue (drained by the main run loop, one block per turn), the global concurrent
// queues by priority (blocks run on the shared thread pool, several at once), and serial queues (one block at a
// time, in order, on the pool).
class DispatchQueue {
public:
    enum class Priority { High, Default, Background };
    using Block = std::function<void()>;

    static DispatchQueue& main();
    static DispatchQueue& global(Priority priority = Priority::Default);
    static std::shared_ptr<DispatchQueue> createSerial(std::string label, Priority priority = Priority::Default);

    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // Queues the block and returns at once; from any thread.
    void async(Block block);
    const std::string& label() const { return _label; }

    // Whether the calling thread is the process's main thread.
    static bool isMainThread();
    // Runs the block on the main thread and returns when it has run: inline when already on the main thread (so
    // it cannot deadlock against itself), otherwise as a block on the main queue. The main run loop must be
    // turning for that to finish.
    static void runOnMainAndWait(const Block& block);

    // For deterministic tests: while on, the global and serial queues and the operation queues run each block
    // inline, on the thread that hands it over, before returning. The main queue is unaffected and still runs its
    // blocks in the run loop's turns, since running them inline would reorder them against what is already queued.
    static void setRunsInline(bool runsInline);
    static bool runsInline();

private:
    enum class Kind { Main, Global, Serial };
    DispatchQueue(Kind kind, Priority priority, std::string label);
    void drainSerial();

    const Kind _kind;
    const Priority _priority;
    const std::string _label;
    // Serial queues only: the blocks waiting, and whether a drain is running on the pool.
    std::mutex _mutex;
    std::deque<Block> _waiting;
    bool _draining = false;
    // Serial queues only: a drain on the pool holds the queue alive through this until it is done.
    std::weak_ptr<DispatchQueue> _self;

    static std::atomic<bool> _runsInline;
};

}  // namespace base

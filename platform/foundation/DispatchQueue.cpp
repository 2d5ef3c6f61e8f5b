/*
 * Sends each block handed to async() to the main run loop, to the shared thread pool, or to a
 * serial queue's own waiting list, which one pool task at a time empties from the front. The main
 * queue is handled before the inline switch is read, so that switch touches only the other kinds.
 * A serial queue's mutex guards its list and its draining flag together, and the two must change
 * under it.
 */
#include "platform/foundation/DispatchQueue.h"

#include <future>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadPool.h"

namespace base {

std::atomic<bool> DispatchQueue::_runsInline{false};

namespace {

ThreadPool::Lane laneFor(DispatchQueue::Priority priority) {
    switch (priority) {
        case DispatchQueue::Priority::High:
            return ThreadPool::Lane::High;
        case DispatchQueue::Priority::Background:
            return ThreadPool::Lane::Background;
        case DispatchQueue::Priority::Default:
            break;
    }
    return ThreadPool::Lane::Default;
}

}  // namespace

DispatchQueue::DispatchQueue(Kind kind, Priority priority, std::string label)
    : _kind(kind), _priority(priority), _label(std::move(label)) {}

DispatchQueue::~DispatchQueue() = default;

// The queue is allocated and never deleted, so code that runs while static objects are being
// destroyed can still reach it.
DispatchQueue& DispatchQueue::main() {
    static DispatchQueue* queue = new DispatchQueue(Kind::Main, Priority::High, "main");
    return *queue;
}

DispatchQueue& DispatchQueue::global(Priority priority) {
    static DispatchQueue* high = new DispatchQueue(Kind::Global, Priority::High, "global.high");
    static DispatchQueue* normal = new DispatchQueue(Kind::Global, Priority::Default, "global.default");
    static DispatchQueue* background = new DispatchQueue(Kind::Global, Priority::Background, "global.background");
    switch (priority) {
        case Priority::High:
            return *high;
        case Priority::Background:
            return *background;
        case Priority::Default:
            break;
    }
    return *normal;
}

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(std::string label, Priority priority) {
    std::shared_ptr<DispatchQueue> queue(new DispatchQueue(Kind::Serial, priority, std::move(label)));
    // Must be set before the first async(), which locks it to get the owning pointer that the
    // drain task captures.
    queue->_self = queue;
    return queue;
}

void DispatchQueue::async(Block block) {
    if (_kind == Kind::Main) {
        RunLoop::main().post(std::move(block));
        return;
    }
    if (_runsInline.load()) {
        block();
        return;
    }
    if (_kind == Kind::Global) {
        ThreadPool::shared().submit(laneFor(_priority), std::move(block));
        return;
    }
    std::lock_guard lock(_mutex);
    _waiting.push_back(std::move(block));
    // The running drain will take this block too: it clears the flag only under this mutex and
    // only after finding the list empty, so no block is left without a drain.
    if (_draining) return;
    _draining = true;
    ThreadPool::shared().submit(laneFor(_priority), [self = _self.lock()] { self->drainSerial(); });
}

void DispatchQueue::drainSerial() {
    for (;;) {
        Block block;
        {
            std::lock_guard lock(_mutex);
            if (_waiting.empty()) {
                _draining = false;
                return;
            }
            block = std::move(_waiting.front());
            _waiting.pop_front();
        }
        // Runs with the mutex released, so a block may call async() on its own queue; the new
        // block joins the end of the list and this loop reaches it later.
        block();
    }
}

bool DispatchQueue::isMainThread() { return RunLoop::main().isCurrent(); }

void DispatchQueue::runOnMainAndWait(const Block& block) {
    if (isMainThread()) {
        block();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // Capturing by reference works because the wait below keeps this stack frame in place while
    // the block runs.
    main().async([&block, &done] {
        block();
        done.set_value();
    });
    finished.wait();
}

void DispatchQueue::setRunsInline(bool runsInline) { _runsInline.store(runsInline); }

bool DispatchQueue::runsInline() { return _runsInline.load(); }

}  // namespace base

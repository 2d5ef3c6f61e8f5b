/*
 * Runs submitted work on a fixed set of threads that share one mutex, one condition variable and a
 * queue per lane. A submit appends to a lane and wakes one worker, which takes the front of the
 * first non-empty lane. The work is called with the mutex released, so it may submit more.
 */
#include "platform/foundation/ThreadPool.h"

#include <algorithm>

namespace base {

ThreadPool::ThreadPool(unsigned threads) {
    threads = std::max(threads, 1u);
    _workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) _workers.emplace_back([this] { workerMain(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex, so a worker that has just tested its wait condition cannot fall
        // asleep and miss the notification.
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& worker : _workers) worker.join();
}

ThreadPool& ThreadPool::shared() {
    // Never destroyed: joining at exit would hang on a worker that waits for the main thread, which has stopped
    // turning its loop by then.
    static ThreadPool* pool = new ThreadPool(std::max(2u, std::thread::hardware_concurrency()));
    return *pool;
}

void ThreadPool::submit(Lane lane, Work work) {
    {
        std::lock_guard lock(_mutex);
        _lanes[static_cast<std::size_t>(lane)].push_back(std::move(work));
    }
    _wake.notify_one();
}

void ThreadPool::workerMain() {
    for (;;) {
        Work work;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] {
                return _stopping || std::any_of(_lanes.begin(), _lanes.end(), [](const auto& l) { return !l.empty(); });
            });
            if (_stopping) return;
            for (auto& lane : _lanes) {
                if (lane.empty()) continue;
                work = std::move(lane.front());
                lane.pop_front();
                break;
            }
        }
        work();
    }
}

}  // namespace base

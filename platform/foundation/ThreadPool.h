#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

// The worker threads behind the global and serial dispatch queues and the operation queues. Work waits in one of
// three lanes; a free worker always takes from the most urgent lane that has work.
class ThreadPool {
public:
    enum class Lane { High = 0, Default = 1, Background = 2 };
    using Work = std::function<void()>;

    explicit ThreadPool(unsigned threads);
    // Lets running work finish, drops what has not started and joins the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The pool of the process, with one worker per processor (at least two), started on first use and kept
    // until the process ends.
    static ThreadPool& shared();

    void submit(Lane lane, Work work);
    unsigned size() const { return static_cast<unsigned>(_workers.size()); }

private:
    void workerMain();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::array<std::deque<Work>, 3> _lanes;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

}  // namespace base

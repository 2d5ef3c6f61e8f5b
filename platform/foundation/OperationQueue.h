#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Operation.h"

namespace base {

// Runs operations on the shared thread pool, at most maxConcurrentOperationCount at a time, in the order they were
// added.
class OperationQueue {
public:
    static constexpr int unlimited = -1;

    explicit OperationQueue(DispatchQueue::Priority priority = DispatchQueue::Priority::Default);
    // Cancels what has not started and waits for what is running.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    std::shared_ptr<Operation> addOperation(Operation::Block block);
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    // Operations added and not yet finished.
    std::size_t operationCount() const;
    // Blocks until every operation added so far has finished (or been cancelled before it started).
    void waitUntilAllOperationsAreFinished();
    // Cancels every operation: those waiting never run, those running see isCancelled().
    void cancelAllOperations();

private:
    // Starts waiting operations while there is room; called with the mutex held.
    void startWaiting(std::unique_lock<std::mutex>& lock);
    void run(const std::shared_ptr<Operation>& operation);

    const DispatchQueue::Priority _priority;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::shared_ptr<Operation>> _waiting;
    std::deque<std::shared_ptr<Operation>> _running;
    int _maxConcurrent = unlimited;
};

}  // namespace base

/*
 * Hands operations to a global dispatch queue while keeping the number in flight under a limit. An
 * added operation goes into _waiting, startWaiting moves it to _running and dispatches a block
 * that calls run, and run takes it out again and starts whatever now fits. One mutex guards both
 * lists and the limit, and _changed wakes waiters after a finish or a cancel. Operation blocks run
 * without the mutex, so a block can itself add operations.
 */
#include "platform/foundation/OperationQueue.h"

#include <algorithm>

namespace base {

OperationQueue::OperationQueue(DispatchQueue::Priority priority) : _priority(priority) {}

OperationQueue::~OperationQueue() {
    cancelAllOperations();
    waitUntilAllOperationsAreFinished();
}

std::shared_ptr<Operation> OperationQueue::addOperation(Operation::Block block) {
    auto operation = std::make_shared<Operation>(std::move(block));
    std::unique_lock lock(_mutex);
    _waiting.push_back(operation);
    startWaiting(lock);
    return operation;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    std::unique_lock lock(_mutex);
    // A count of 0 or less means unlimited. Lowering the limit stops nothing: with 5 running and a
    // new limit of 2, no operation starts until only 1 is left.
    _maxConcurrent = count < 1 ? unlimited : count;
    startWaiting(lock);
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(_mutex);
    return _maxConcurrent;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(_mutex);
    return _waiting.size() + _running.size();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _waiting.empty() && _running.empty(); });
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard lock(_mutex);
    for (const auto& operation : _waiting) {
        operation->cancel();
        // run never sees an operation dropped here, so this is where it becomes finished.
        operation->_finished.store(true);
    }
    _waiting.clear();
    // These stay in _running until run removes them. One that is dispatched but has not begun is
    // skipped by the check in run.
    for (const auto& operation : _running) operation->cancel();
    _changed.notify_all();
}

void OperationQueue::startWaiting(std::unique_lock<std::mutex>& lock) {
    while (!_waiting.empty() &&
           (_maxConcurrent == unlimited || _running.size() < static_cast<std::size_t>(_maxConcurrent))) {
        std::shared_ptr<Operation> operation = std::move(_waiting.front());
        _waiting.pop_front();
        // Counted as running before the lock is released, so that another caller meanwhile sees
        // the place as taken.
        _running.push_back(operation);
        // The queue outlives its operations (its destructor waits for them), so `this` stays valid in the block.
        lock.unlock();
        DispatchQueue::global(_priority).async([this, operation] { run(operation); });
        lock.lock();
    }
}

void OperationQueue::run(const std::shared_ptr<Operation>& operation) {
    if (!operation->isCancelled()) operation->_block(*operation);
    std::unique_lock lock(_mutex);
    // The place is freed before startWaiting counts: with a limit of 1, the size must fall to 0
    // before the next operation can start.
    _running.erase(std::find(_running.begin(), _running.end(), operation));
    operation->_finished.store(true);
    startWaiting(lock);
    // Notify before letting go of the lock: a waiting destructor may free the queue as soon as it can take it.
    _changed.notify_all();
}

}  // namespace base

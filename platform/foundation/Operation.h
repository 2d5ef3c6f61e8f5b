#pragma once

#include <atomic>
#include <functional>

namespace base {

// One unit of work of an OperationQueue. Its block receives the operation, so that long work can check
// isCancelled() and stop early.
class Operation {
public:
    using Block = std::function<void(Operation&)>;

    explicit Operation(Block block) : _block(std::move(block)) {}

    void cancel() { _cancelled.store(true); }
    bool isCancelled() const { return _cancelled.load(); }
    // Finished means it ran to the end, or was cancelled before it started.
    bool isFinished() const { return _finished.load(); }

private:
    friend class OperationQueue;

    Block _block;
    std::atomic<bool> _cancelled{false};
    std::atomic<bool> _finished{false};
};

}  // namespace base

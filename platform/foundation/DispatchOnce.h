#pragma once

#include <functional>
#include <mutex>

namespace base {

// Runs a block once for the life of the guard, however many threads ask at the same time; the callers that lose
// the race wait until the one block has finished.
class DispatchOnce {
public:
    void operator()(const std::function<void()>& block) { std::call_once(_flag, block); }

private:
    std::once_flag _flag;
};

}  // namespace base

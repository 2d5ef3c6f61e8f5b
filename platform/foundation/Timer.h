#pragma once

#include <atomic>
#include <functional>

namespace base {

class RunLoop;

// A timer scheduled on a run loop: it fires once, or every interval until it is invalidated. The loop holds it
// while it is scheduled; keeping the returned pointer is only needed to invalidate it.
class Timer {
public:
    using Callback = std::function<void(Timer&)>;

    Timer(double interval, bool repeats, Callback callback)
        : _interval(interval), _repeats(repeats), _callback(std::move(callback)) {}

    // Stops the timer for good; safe from any thread and from inside its own callback.
    void invalidate() { _valid.store(false); }
    bool isValid() const { return _valid.load(); }
    double interval() const { return _interval; }
    bool repeats() const { return _repeats; }

private:
    friend class RunLoop;

    const double _interval;
    const bool _repeats;
    Callback _callback;
    std::atomic<bool> _valid{true};
    // For delayed calls: who asked, so that the calls can be cancelled by target.
    const void* _target = nullptr;
    bool _isDelayedCall = false;
};

}  // namespace base

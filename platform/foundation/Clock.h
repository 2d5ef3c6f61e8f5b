#pragma once

namespace base {

// A source of time in seconds. Only differences mean anything: the origin is arbitrary. The run loop, its timers
// and delayed calls read time through a Clock, so that tests can replace the real one with a VirtualClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;

    // The real, monotonic clock of the machine.
    static Clock& system();
};

}  // namespace base

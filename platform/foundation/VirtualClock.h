#pragma once

#include <atomic>
#include <optional>

#include "platform/foundation/Clock.h"

namespace base {

// A clock that moves only when told to, for tests. A run loop that is given this clock attaches itself, and then
// advance() lets time pass the way it would for real: it stops at each timer and delayed call that falls due on the
// way, in time order, and lets the loop run what is due there before going on, so now() reads the due time inside
// each callback.
class VirtualClock final : public Clock {
public:
    // What a run loop offers the clock it runs on.
    class Listener {
    public:
        virtual ~Listener() = default;
        // The earliest time at which something of the loop falls due.
        virtual std::optional<double> nextDeadline() = 0;
        // Time has moved; the loop runs what is due now.
        virtual void clockDidAdvance() = 0;
    };

    explicit VirtualClock(double start = 0.0) : _now(start) {}

    double now() const override { return _now.load(); }
    // Moves time forward by the given seconds (a negative amount does nothing).
    void advance(double seconds);
    // Moves time to the given moment without letting anything run; the run loop uses it while it waits.
    void jumpTo(double time);

    void setListener(Listener* listener) { _listener = listener; }
    Listener* listener() const { return _listener; }

private:
    std::atomic<double> _now;
    Listener* _listener = nullptr;
    bool _advancing = false;
};

}  // namespace base

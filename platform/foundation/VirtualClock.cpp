#include "platform/foundation/VirtualClock.h"

#include <algorithm>

namespace base {

void VirtualClock::advance(double seconds) {
    if (!(seconds > 0)) return;
    const double target = _now.load() + seconds;
    // An advance from inside a callback only moves the hands; the outer advance is still stepping and picks up
    // whatever became due.
    if (_listener == nullptr || _advancing) {
        jumpTo(target);
        return;
    }
    _advancing = true;
    std::optional<double> lastRun;
    for (;;) {
        const std::optional<double> next = _listener->nextDeadline();
        if (!next || *next > target) break;
        const double at = std::max(*next, _now.load());
        // Something still due at a time the loop has already run at is not going to run now (the loop is busy
        // further up the stack, or lives on another thread); stepping again would never end.
        if (lastRun && at <= *lastRun) break;
        jumpTo(at);
        _listener->clockDidAdvance();
        lastRun = at;
    }
    jumpTo(target);
    _listener->clockDidAdvance();
    _advancing = false;
}

void VirtualClock::jumpTo(double time) {
    if (time > _now.load()) _now.store(time);
}

}  // namespace base

/*
 * Supplies the one process-wide clock, which reads steady_clock as seconds in a double, so its
 * time never runs backwards.
 */
#include "platform/foundation/Clock.h"

#include <chrono>

namespace base {

namespace {

class SystemClock final : public Clock {
public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

}  // namespace base

#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/VirtualClock.h"

namespace base {

// The event loop of a thread. One turn of the loop handles one event: a timer or delayed call that has fallen due
// (earliest first), or else the oldest posted event (the main queue's blocks, input from the window system).
// After each turn, and whenever the loop finds nothing to do, it runs the calls registered for the end of the
// turn; the undo manager closes its group of the event there.
//
// Events may be posted from any thread; timers, delayed calls and end-of-turn calls belong to the loop's thread.
class RunLoop final : private VirtualClock::Listener {
public:
    using Event = std::function<void()>;

    // A loop for the thread that constructs it.
    explicit RunLoop(Clock& clock = Clock::system());
    ~RunLoop() override;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The loop of the process's main thread. It lives until the process ends.
    static RunLoop& main();
    // Whether the calling thread is the loop's thread.
    bool isCurrent() const { return std::this_thread::get_id() == _thread; }

    // The clock that times this loop's timers. A VirtualClock given here lets its advance() fire them; the clock
    // must outlive its use here. Timers already scheduled keep their due times on the old clock's scale, so change
    // the clock only while nothing is scheduled (at the start of a test).
    void setClock(Clock& clock);
    Clock& clock() const { return *_clock; }

    // Queues an event for a later turn; from any thread.
    void post(Event event);

    // Schedules a timer that first fires `interval` seconds from now. A repeating timer keeps its rhythm: fires it
    // missed while the loop was busy are skipped, not made up in a burst.
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Callback callback);
    // Calls `call` once after `delay` seconds unless the calls of `target` are cancelled first.
    void performAfterDelay(const void* target, double delay, Event call);
    // Cancels every delayed call of the target that has not run yet. Timers are not affected.
    void cancelPerformRequests(const void* target);

    // Runs `call` once at the end of the current turn (or of the next, when no turn is running). Calls of one owner
    // can be withdrawn, for an owner that goes away first.
    void performAtEndOfTurn(const void* owner, Event call);
    void cancelEndOfTurn(const void* owner);

    // One turn: handles one event if one is ready, then the end of the turn. False when there was no event.
    bool runOnce();
    // Turns until no event is ready and no timer that was due when it began is left; the number of events
    // handled.
    std::size_t runUntilIdle();
    // Turns, waiting for events and timers as needed, until the condition holds or `timeout` seconds have passed
    // on the loop's clock. With a VirtualClock the waits for timers take no real time: the clock jumps to the next
    // due time; with nothing due it waits in real time for events from other threads, and the clock moves on by the
    // real seconds waited. Tells whether the condition held.
    bool runUntil(const std::function<bool()>& condition, double timeout);
    // Turns for the given seconds of the loop's clock.
    void runFor(double seconds);

private:
    struct Scheduled {
        double due;
        std::uint64_t order;
        std::shared_ptr<Timer> timer;
    };
    struct Later {
        bool operator()(const Scheduled& a, const Scheduled& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };

    void schedule(std::shared_ptr<Timer> timer, double due);
    // One turn, firing only timers due by `horizon`.
    bool turn(double horizon);
    // Takes the earliest timer due by now and by `horizon`, or failing that the oldest event; nothing when neither
    // is ready.
    bool takeWork(double horizon, std::shared_ptr<Timer>& timer, Event& event);
    void endTurn();
    std::optional<double> nextDeadlineLocked();

    std::optional<double> nextDeadline() override;
    void clockDidAdvance() override;

    std::thread::id _thread;
    Clock* _clock;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Event> _events;
    std::vector<Scheduled> _timers;  // a heap ordered by Later
    std::uint64_t _order = 0;
    std::uint64_t _generation = 0;  // counts posts and schedules, so a waiting loop sees new work
    std::vector<std::pair<const void*, Event>> _endOfTurn;
    std::deque<std::pair<const void*, Event>> _ending;  // the calls of the turn that is ending
};

}  // namespace base

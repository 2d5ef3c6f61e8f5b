#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace base {

namespace {

// Static initialisation runs on the process's main thread, before main() and before any other thread exists.
const std::thread::id processMainThread = std::this_thread::get_id();

// Repeating timers fire at most this often, so that a zero interval cannot starve the loop.
constexpr double shortestRepeat = 1e-4;

// How often an idle runUntil looks at its condition again; a condition may change on another thread.
constexpr double conditionPollInterval = 0.005;

}  // namespace

RunLoop::RunLoop(Clock& clock) : _thread(std::this_thread::get_id()), _clock(&clock) {
    if (auto* virtualClock = dynamic_cast<VirtualClock*>(_clock)) virtualClock->setListener(this);
}

RunLoop::~RunLoop() {
    if (auto* virtualClock = dynamic_cast<VirtualClock*>(_clock); virtualClock && virtualClock->listener() == this) {
        virtualClock->setListener(nullptr);
    }
}

RunLoop& RunLoop::main() {
    // Never destroyed: threads may still post to it while the process shuts down.
    static RunLoop* loop = [] {
        auto* made = new RunLoop();
        made->_thread = processMainThread;
        return made;
    }();
    return *loop;
}

void RunLoop::setClock(Clock& clock) {
    std::lock_guard lock(_mutex);
    if (auto* old = dynamic_cast<VirtualClock*>(_clock); old && old->listener() == this) old->setListener(nullptr);
    _clock = &clock;
    if (auto* virtualClock = dynamic_cast<VirtualClock*>(_clock)) virtualClock->setListener(this);
}

void RunLoop::post(Event event) {
    {
        std::lock_guard lock(_mutex);
        _events.push_back(std::move(event));
        ++_generation;
    }
    _wake.notify_all();
}

void RunLoop::schedule(std::shared_ptr<Timer> timer, double due) {
    {
        std::lock_guard lock(_mutex);
        _timers.push_back({due, _order++, std::move(timer)});
        std::push_heap(_timers.begin(), _timers.end(), Later{});
        ++_generation;
    }
    _wake.notify_all();
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Callback callback) {
    if (repeats) interval = std::max(interval, shortestRepeat);
    auto timer = std::make_shared<Timer>(std::max(interval, 0.0), repeats, std::move(callback));
    schedule(timer, _clock->now() + timer->interval());
    return timer;
}

void RunLoop::performAfterDelay(const void* target, double delay, Event call) {
    auto timer = std::make_shared<Timer>(std::max(delay, 0.0), false, [call = std::move(call)](Timer&) { call(); });
    timer->_target = target;
    timer->_isDelayedCall = true;
    schedule(timer, _clock->now() + timer->interval());
}

void RunLoop::cancelPerformRequests(const void* target) {
    std::lock_guard lock(_mutex);
    for (const Scheduled& entry : _timers) {
        if (entry.timer->_isDelayedCall && entry.timer->_target == target) entry.timer->invalidate();
    }
}

void RunLoop::performAtEndOfTurn(const void* owner, Event call) {
    std::lock_guard lock(_mutex);
    _endOfTurn.emplace_back(owner, std::move(call));
}

void RunLoop::cancelEndOfTurn(const void* owner) {
    std::lock_guard lock(_mutex);
    std::erase_if(_endOfTurn, [owner](const auto& entry) { return entry.first == owner; });
    std::erase_if(_ending, [owner](const auto& entry) { return entry.first == owner; });
}

std::optional<double> RunLoop::nextDeadlineLocked() {
    // Invalidated timers stay in the heap until they reach its top.
    while (!_timers.empty() && !_timers.front().timer->isValid()) {
        std::pop_heap(_timers.begin(), _timers.end(), Later{});
        _timers.pop_back();
    }
    if (_timers.empty()) return std::nullopt;
    return _timers.front().due;
}

std::optional<double> RunLoop::nextDeadline() {
    std::lock_guard lock(_mutex);
    return nextDeadlineLocked();
}

bool RunLoop::takeWork(double horizon, std::shared_ptr<Timer>& timer, Event& event) {
    std::lock_guard lock(_mutex);
    const double now = _clock->now();
    if (const std::optional<double> due = nextDeadlineLocked(); due && *due <= std::min(now, horizon)) {
        std::pop_heap(_timers.begin(), _timers.end(), Later{});
        Scheduled entry = std::move(_timers.back());
        _timers.pop_back();
        timer = entry.timer;
        if (timer->repeats()) {
            // The next fire keeps the rhythm of the first; any that were missed are skipped.
            double next = entry.due + timer->interval();
            if (next <= now) next += std::ceil((now - next) / timer->interval()) * timer->interval();
            if (next <= now) next = now + timer->interval();
            _timers.push_back({next, _order++, timer});
            std::push_heap(_timers.begin(), _timers.end(), Later{});
        }
        return true;
    }
    if (_events.empty()) return false;
    event = std::move(_events.front());
    _events.pop_front();
    return true;
}

void RunLoop::endTurn() {
    std::unique_lock lock(_mutex);
    // Calls registered from here on belong to the next turn. The ones of this turn are taken one at a time, so
    // that a call can still withdraw a later one (an owner destroyed by an earlier call).
    for (auto& entry : _endOfTurn) _ending.push_back(std::move(entry));
    _endOfTurn.clear();
    while (!_ending.empty()) {
        Event call = std::move(_ending.front().second);
        _ending.pop_front();
        lock.unlock();
        call();
        lock.lock();
    }
}

bool RunLoop::runOnce() { return turn(std::numeric_limits<double>::infinity()); }

bool RunLoop::turn(double horizon) {
    std::shared_ptr<Timer> timer;
    Event event;
    const bool found = takeWork(horizon, timer, event);
    if (timer) {
        if (timer->isValid()) {
            // A one-shot timer is spent once it fires, even if its callback asks about it.
            if (!timer->repeats()) timer->invalidate();
            timer->_callback(*timer);
        }
    } else if (event) {
        event();
    }
    endTurn();
    return found;
}

std::size_t RunLoop::runUntilIdle() {
    // Only timers due by now count: a repeating timer whose callback takes longer than its interval would
    // otherwise always be due again, and the loop would never be idle.
    const double horizon = _clock->now();
    std::size_t handled = 0;
    while (turn(horizon)) ++handled;
    return handled;
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeout) {
    const double deadline = _clock->now() + timeout;
    auto* virtualClock = dynamic_cast<VirtualClock*>(_clock);
    for (;;) {
        if (condition && condition()) return true;
        if (runOnce()) continue;
        const double now = _clock->now();
        if (now >= deadline) return condition && condition();

        std::unique_lock lock(_mutex);
        if (!_events.empty()) continue;
        const std::optional<double> next = nextDeadlineLocked();
        const double until = next ? std::min(*next, deadline) : deadline;
        if (virtualClock && next && *next <= deadline) {
            // Nothing to wait for in real time: the next timer is only a jump of the clock away.
            lock.unlock();
            virtualClock->jumpTo(*next);
            continue;
        }
        // Wait in real time for an event or a new timer from another thread, in short slices so that a condition
        // changed by another thread is seen soon. With a virtual clock nothing is due before `until`, and the
        // clock moves on by the slices waited.
        const double slice = std::min(until - now, conditionPollInterval);
        const std::uint64_t seen = _generation;
        const bool woken =
            _wake.wait_for(lock, std::chrono::duration<double>(slice), [&] { return _generation != seen; });
        if (!woken && virtualClock) virtualClock->jumpTo(now + slice);
    }
}

void RunLoop::runFor(double seconds) { runUntil(nullptr, seconds); }

void RunLoop::clockDidAdvance() {
    if (isCurrent())
        runUntilIdle();
    else
        _wake.notify_all();
}

}  // namespace base

#pragma once

#include <memory>
#include <utility>

namespace base {

namespace detail {

// What a connection ends: one registration with a source (a signal, an observable object, a notification centre).
// Each source keeps its registrations in its own way, so ending one is the source's business. end() may come more
// than once and after the source itself has gone, and must be safe then.
class Subscription {
public:
    virtual ~Subscription() = default;
    virtual void end() = 0;
    virtual bool active() const = 0;
};

}  // namespace detail

// The one subscription type of the platform: what connecting to a Signal, observing a key of an Observable or
// adding a notification observer gives back. While it is held, the callback is called; destroying it, or
// disconnecting it earlier, stops the calls at once, even in the middle of a delivery. It moves but does not copy,
// so a subscription has exactly one owner, and it is safe to drop after its source has gone.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::shared_ptr<detail::Subscription> subscription) : _subscription(std::move(subscription)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept = default;
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            _subscription = std::move(other._subscription);
        }
        return *this;
    }
    ~Connection() { disconnect(); }

    void disconnect() {
        if (_subscription) _subscription->end();
        _subscription.reset();
    }
    bool connected() const { return _subscription && _subscription->active(); }

private:
    std::shared_ptr<detail::Subscription> _subscription;
};

}  // namespace base

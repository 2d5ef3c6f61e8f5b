#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace base {

namespace detail {

struct SlotState {
    bool connected = true;
};

}  // namespace detail

// The subscription to a Signal: while it is held, the slot is called; destroying or disconnecting it stops the
// calls at once, even in the middle of an emit.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::shared_ptr<detail::SlotState> state) : _state(std::move(state)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept = default;
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            _state = std::move(other._state);
        }
        return *this;
    }
    ~Connection() { disconnect(); }

    void disconnect() {
        if (_state) _state->connected = false;
        _state.reset();
    }
    bool connected() const { return _state && _state->connected; }

private:
    std::shared_ptr<detail::SlotState> _state;
};

// A list of callbacks called in the order they were connected. An emit calls the slots that were connected when
// it began and are still connected when their turn comes; slots connected during an emit wait for the next one.
// Signals belong to one thread (the main thread for everything the user sees).
template <typename... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(std::function<void(Args...)> slot) {
        prune();
        auto entry = std::make_shared<Entry>();
        entry->slot = std::move(slot);
        _entries.push_back(entry);
        return Connection(std::shared_ptr<detail::SlotState>(entry, &entry->state));
    }

    void emit(Args... args) const {
        auto snapshot = _entries;
        for (const auto& entry : snapshot) {
            if (entry->state.connected) entry->slot(args...);
        }
    }

    bool empty() const {
        for (const auto& entry : _entries) {
            if (entry->state.connected) return false;
        }
        return true;
    }

private:
    struct Entry {
        detail::SlotState state;
        std::function<void(Args...)> slot;
    };

    void prune() {
        std::erase_if(_entries, [](const auto& entry) { return !entry->state.connected; });
    }

    std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace base

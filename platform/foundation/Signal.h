#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/Connection.h"

namespace base {

namespace detail {

struct SlotState final : Subscription {
    bool connected = true;
    void end() override { connected = false; }
    bool active() const override { return connected; }
};

}  // namespace detail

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

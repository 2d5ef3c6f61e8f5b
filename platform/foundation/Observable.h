#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Connection.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace base {

class Observable;

enum class ChangeKind { Setting, Insertion, Removal, Replacement };

// What an observer learns of one change. For a setting, `oldValue` and `newValue` are the whole values before and
// after. For an indexed change of an ordered list, `indexes` are the affected positions (in the list before the
// change for removals and replacements, after it for insertions) and the values are arrays of just those elements:
// `oldValue` for removals and replacements, `newValue` for insertions and replacements.
struct Change {
    ChangeKind kind = ChangeKind::Setting;
    Value oldValue;
    Value newValue;
    std::vector<std::size_t> indexes;
};

class KeyValueObserver {
public:
    virtual ~KeyValueObserver() = default;
    virtual void observeValueForKey(const std::string& key, Observable& object, const Change& change,
                                    void* context) = 0;
};

// An object whose properties announce their changes. A setter brackets its change with willChangeValueForKey and
// didChangeValueForKey; observers of that key are then called with the old and new values that valueForKey gives.
// Brackets for one key may nest; observers are told once, when the outermost one closes.
//
// Observing gives a Connection, and the observation lasts exactly as long as it: an observer keeps its connections
// beside itself, so that they end with it. A connection dropped during a notification stops the calls at once, and
// one dropped after the object has gone does nothing.
class Observable : public Object, public KeyValueSource {
public:
    Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    ~Observable() override;

    // The observer is told of every change of the key, with the context, while the connection is held. A null
    // observer gives an empty connection.
    [[nodiscard]] Connection addObserver(KeyValueObserver* observer, std::string key, void* context = nullptr);
    bool hasObservers(std::string_view key) const;

    void willChangeValueForKey(std::string_view key);
    void didChangeValueForKey(std::string_view key);
    void willChange(ChangeKind kind, std::vector<std::size_t> indexes, std::string_view key);
    void didChange(ChangeKind kind, std::vector<std::size_t> indexes, std::string_view key);

private:
    // One observation, shared by the object's list and the observer's connection. `source` is cleared when the
    // connection ends it or the object goes, whichever comes first.
    struct Registration final : detail::Subscription {
        KeyValueObserver* observer = nullptr;
        std::string key;
        void* context = nullptr;
        Observable* source = nullptr;

        void end() override;
        bool active() const override { return source != nullptr; }
    };
    struct Pending {
        std::string key;
        int depth = 0;
        ChangeKind kind = ChangeKind::Setting;
        std::vector<std::size_t> indexes;
        Value oldValue;
    };

    void drop(const Registration* registration);
    Pending* pendingFor(std::string_view key);
    void notify(const std::string& key, const Change& change);

    std::vector<std::shared_ptr<Registration>> _registrations;
    std::vector<Pending> _pending;
};

}  // namespace base

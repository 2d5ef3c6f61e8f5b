/*
 * Tells observers about changes to keyed values, which the changing code brackets with a
 * willChange and a didChange call. The first call records the old value in a pending entry for the
 * key, and the last matching close reads the new value, builds the change and passes it to notify.
 * Nothing here takes a lock, so calls on one object must not overlap between threads.
 */
#include "platform/foundation/Observable.h"

#include <algorithm>
#include <utility>

namespace base {

namespace {

// The elements of an array value at the given positions; out-of-range positions are left out.
Value elementsAt(const Value& list, const std::vector<std::size_t>& indexes) {
    Array out;
    if (const Array* array = list.asArray()) {
        for (std::size_t i : indexes) {
            if (i < array->size()) out.push_back((*array)[i]);
        }
    }
    return out;
}

}  // namespace

Observable::~Observable() {
    // Connections may still hold these registrations, and a cleared source makes their later end()
    // do nothing.
    for (auto& r : _registrations) r->source = nullptr;
}

Connection Observable::addObserver(KeyValueObserver* observer, std::string key, void* context) {
    if (observer == nullptr) return {};
    auto r = std::make_shared<Registration>();
    r->observer = observer;
    r->key = std::move(key);
    r->context = context;
    r->source = this;
    _registrations.push_back(r);
    return Connection(std::move(r));
}

void Observable::Registration::end() {
    // Clearing the source before dropping makes a second end() harmless.
    Observable* from = std::exchange(source, nullptr);
    if (from != nullptr) from->drop(this);
}

void Observable::drop(const Registration* registration) {
    std::erase_if(_registrations, [&](const auto& r) { return r.get() == registration; });
}

bool Observable::hasObservers(std::string_view key) const {
    return std::any_of(_registrations.begin(), _registrations.end(), [&](const auto& r) { return r->key == key; });
}

Observable::Pending* Observable::pendingFor(std::string_view key) {
    for (auto& p : _pending) {
        if (p.key == key) return &p;
    }
    return nullptr;
}

void Observable::willChangeValueForKey(std::string_view key) { willChange(ChangeKind::Setting, {}, key); }

void Observable::didChangeValueForKey(std::string_view key) { didChange(ChangeKind::Setting, {}, key); }

void Observable::willChange(ChangeKind kind, std::vector<std::size_t> indexes, std::string_view key) {
    if (Pending* p = pendingFor(key)) {
        // Nested brackets for one key merge into a single notification, with the kind and indexes
        // of the outermost. Two opens and two closes take the depth through 1, 2, 1 and 0, and
        // only the 0 notifies.
        ++p->depth;
        return;
    }
    Pending p;
    p.key = std::string(key);
    p.depth = 1;
    p.kind = kind;
    // Reading the old value costs a copy, so it is only taken when someone listens.
    if (hasObservers(key)) {
        Value before = valueForKey(key);
        // Indexes for a removal count positions before the change: removing index 1 from [a, b, c]
        // records [b].
        p.oldValue = kind == ChangeKind::Setting ? std::move(before) : elementsAt(before, indexes);
    }
    p.indexes = std::move(indexes);
    _pending.push_back(std::move(p));
}

void Observable::didChange(ChangeKind, std::vector<std::size_t>, std::string_view key) {
    auto it = std::find_if(_pending.begin(), _pending.end(), [&](const Pending& p) { return p.key == key; });
    if (it == _pending.end()) return;  // an unbalanced close is ignored
    if (--it->depth > 0) return;
    Pending p = std::move(*it);
    // The entry goes before observers run, so one that changes the same key again opens a fresh
    // bracket.
    _pending.erase(it);
    if (!hasObservers(p.key)) return;

    Change change;
    change.kind = p.kind;
    Value after = valueForKey(p.key);
    switch (p.kind) {
        case ChangeKind::Setting:
            change.oldValue = std::move(p.oldValue);
            change.newValue = std::move(after);
            break;
        case ChangeKind::Insertion:
            // Insertion indexes count positions after the change: x inserted at 1 into [a, b]
            // gives [a, x, b], and [x] is reported.
            change.newValue = elementsAt(after, p.indexes);
            break;
        case ChangeKind::Removal:
            change.oldValue = std::move(p.oldValue);
            break;
        case ChangeKind::Replacement:
            change.oldValue = std::move(p.oldValue);
            change.newValue = elementsAt(after, p.indexes);
            break;
    }
    change.indexes = std::move(p.indexes);
    notify(p.key, change);
}

void Observable::notify(const std::string& key, const Change& change) {
    // Observers may add or remove registrations, or drop the last reference to this object, while being told.
    auto self = weak_from_this().lock();
    // The copied pointers keep each registration alive and the loop valid when an observer alters
    // the list. Registrations added meanwhile are not in the copy and miss this change.
    std::vector<std::shared_ptr<Registration>> targets;
    for (const auto& r : _registrations) {
        if (r->key == key) targets.push_back(r);
    }
    for (const auto& r : targets) {
        if (r->active()) r->observer->observeValueForKey(key, *this, change, r->context);
    }
}

}  // namespace base

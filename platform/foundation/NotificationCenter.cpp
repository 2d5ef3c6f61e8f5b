/*
 * Keeps a list of observer entries behind one mutex and matches each posted notification against
 * it. Posting works in two steps: matching entries are copied out under the lock, then their
 * handlers run without it, so a handler may itself post, add observers or drop connections. Ending
 * a connection clears the entry's flag and takes it off the list, and a post already under way
 * reads that flag before each call.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace base {

struct NotificationCenter::Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
};

// One observer. `alive` is read and written under the registry's lock, as posts may come from any thread.
struct NotificationCenter::Entry final : detail::Subscription {
    // Weak because the registry owns its entries; a strong pointer back would keep both alive
    // forever.
    std::weak_ptr<Registry> registry;
    std::string name;
    // An object sender is held weakly, so that observing a sender does not keep it alive; other senders
    // (numbers, strings) are kept as values.
    std::weak_ptr<Object> senderObject;
    Value senderValue;
    // Kept apart from the two sender fields: once an object sender has died both look empty, and
    // without this flag the entry would start to match every sender.
    bool filtersBySender = false;
    Handler handler;
    bool alive = true;

    void end() override {
        const auto from = registry.lock();
        if (!from) return;
        std::lock_guard lock(from->mutex);
        if (!alive) return;
        alive = false;
        std::erase_if(from->entries, [&](const auto& e) { return e.get() == this; });
    }

    bool active() const override {
        const auto from = registry.lock();
        if (!from) return false;
        std::lock_guard lock(from->mutex);
        return alive;
    }
};

NotificationCenter::NotificationCenter() : _registry(std::make_shared<Registry>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

Connection NotificationCenter::addObserver(std::string name, Handler handler, Value sender) {
    auto entry = std::make_shared<Entry>();
    entry->registry = _registry;
    entry->name = std::move(name);
    if (!sender.isNil()) {
        entry->filtersBySender = true;
        if (ObjectPtr object = sender.asObject()) {
            entry->senderObject = object;
        } else {
            entry->senderValue = std::move(sender);
        }
    }
    entry->handler = std::move(handler);
    {
        std::lock_guard lock(_registry->mutex);
        _registry->entries.push_back(entry);
    }
    return Connection(std::move(entry));
}

void NotificationCenter::post(const Notification& notification) {
    Registry& registry = *_registry;
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(registry.mutex);
        for (const auto& e : registry.entries) {
            if (!e->name.empty() && e->name != notification.name) continue;
            if (e->filtersBySender) {
                if (e->senderValue.isNil()) {
                    ObjectPtr sender = e->senderObject.lock();
                    // An expired sender has to be refused first, or its null pointer would equal
                    // the null that a notification without an object gives.
                    if (!sender || sender != notification.object.asObject()) continue;
                } else if (!(e->senderValue == notification.object)) {
                    continue;
                }
            }
            targets.push_back(e);
        }
    }
    for (const auto& e : targets) {
        bool alive;
        {
            // Asked again for each entry, since an earlier handler may have ended a later one. The
            // lock is released before the handler runs because addObserver and end() take the same
            // mutex.
            std::lock_guard lock(registry.mutex);
            alive = e->alive;
        }
        if (alive) e->handler(notification);
    }
}

void NotificationCenter::post(std::string name, Value object, Dictionary userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

}  // namespace base

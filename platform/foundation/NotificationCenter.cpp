#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace base {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const void* owner, std::string name, Handler handler,
                                                          Value sender) {
    auto entry = std::make_shared<Entry>();
    entry->owner = owner;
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
    std::lock_guard lock(_mutex);
    entry->token = _nextToken++;
    _entries.push_back(entry);
    return entry->token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(_mutex);
    std::erase_if(_entries, [&](const auto& e) {
        if (e->token != token) return false;
        e->alive = false;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* owner) {
    if (owner == nullptr) return;
    std::lock_guard lock(_mutex);
    std::erase_if(_entries, [&](const auto& e) {
        if (e->owner != owner) return false;
        e->alive = false;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    if (owner == nullptr) return;
    std::lock_guard lock(_mutex);
    std::erase_if(_entries, [&](const auto& e) {
        if (e->owner != owner || e->name != name) return false;
        e->alive = false;
        return true;
    });
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(_mutex);
        for (const auto& e : _entries) {
            if (!e->name.empty() && e->name != notification.name) continue;
            if (e->filtersBySender) {
                if (e->senderValue.isNil()) {
                    ObjectPtr sender = e->senderObject.lock();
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
            std::lock_guard lock(_mutex);
            alive = e->alive;
        }
        if (alive) e->handler(notification);
    }
}

void NotificationCenter::post(std::string name, Value object, Dictionary userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

}  // namespace base

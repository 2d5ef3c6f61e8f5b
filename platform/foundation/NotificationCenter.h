#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace base {

struct Notification {
    std::string name;
    // The sender, or a payload such as a progress number or the array of selected items.
    Value object;
    Dictionary userInfo;
};

// Named broadcasts. A post delivers synchronously, on the posting thread, to every observer registered for that
// name (an observer with an empty name receives every notification) whose sender filter is nil or equal to the
// notification's object. An observer whose sender has gone away hears nothing more. Observers removed while a post
// is under way are not called after their removal.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // `owner` groups registrations so that removeObserver(owner) drops them all; it may be null.
    Token addObserver(const void* owner, std::string name, Handler handler, Value sender = {});
    void removeObserver(Token token);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);

    void post(const Notification& notification);
    void post(std::string name, Value object = {}, Dictionary userInfo = {});

private:
    struct Entry {
        Token token = 0;
        const void* owner = nullptr;
        std::string name;
        // An object sender is held weakly, so that observing a sender does not keep it alive; other senders
        // (numbers, strings) are kept as values.
        std::weak_ptr<Object> senderObject;
        Value senderValue;
        bool filtersBySender = false;
        Handler handler;
        bool alive = true;
    };

    std::mutex _mutex;
    std::vector<std::shared_ptr<Entry>> _entries;
    Token _nextToken = 1;
};

}  // namespace base

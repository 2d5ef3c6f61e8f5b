#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Connection.h"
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
// notification's object. An observer whose sender has gone away hears nothing more.
//
// Adding an observer gives a Connection, and the observer is called for as long as it is held. Connections may be
// dropped on any thread, during a post (the observer is not called after that; a call already running on another
// thread finishes) and after the centre itself has gone.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    [[nodiscard]] Connection addObserver(std::string name, Handler handler, Value sender = {});

    void post(const Notification& notification);
    void post(std::string name, Value object = {}, Dictionary userInfo = {});

private:
    struct Registry;
    struct Entry;

    // Held by the centre and weakly by every connection, so that a connection outliving the centre finds nothing
    // to remove.
    std::shared_ptr<Registry> _registry;
};

}  // namespace base

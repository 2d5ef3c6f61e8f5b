#pragma once

#include "platform/foundation/NotificationCenter.h"

namespace base {

// Posts the notification from the main thread, in a later turn of the main run loop, so that observers always run
// there whatever thread reports. The post is queued even when called on the main thread: posting at once would
// overtake the posts that other threads have already queued. Posts made by one thread arrive in the order made.
// A null centre means the default one.
void postOnMainQueue(Notification notification, NotificationCenter* center = nullptr);

}  // namespace base

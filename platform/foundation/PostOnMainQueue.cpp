/*
 * Hands the notification to the main queue in a block that owns it; the centre is captured by
 * pointer, so it must outlive that block.
 */
#include "platform/foundation/PostOnMainQueue.h"

#include "platform/foundation/DispatchQueue.h"

namespace base {

void postOnMainQueue(Notification notification, NotificationCenter* center) {
    if (center == nullptr) center = &NotificationCenter::defaultCenter();
    DispatchQueue::main().async([center, notification = std::move(notification)] { center->post(notification); });
}

}  // namespace base

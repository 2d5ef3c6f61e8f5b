/*
 * Wraps a progress value in a notification and queues it for the main thread; both entry points
 * end in the same post.
 */
#include "controls/progress/ZNProgressReport.h"

#include "platform/foundation/PostOnMainQueue.h"

namespace skemo {

void ZNProgressReport::notifyWithProgress(float progress) {
    base::postOnMainQueue(base::Notification{ProgressTickNotification, base::Value(progress), {}});
}

void ZNProgressReport::notifyWithProgressAndMessage(float progress, const std::string&) {
    notifyWithProgress(progress);
}

}  // namespace skemo

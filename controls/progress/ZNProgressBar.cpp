/*
 * Posts progress values to the main queue as notifications; the variant with a message drops the
 * text and sends the number alone.
 */
#include "controls/progress/ZNProgressBar.h"

#include "platform/foundation/PostOnMainQueue.h"

namespace skemo {

void ZNProgressBar::notifyWithProgress(float progress) {
    base::postOnMainQueue(base::Notification{ProgressTickNotification, base::Value(progress), {}});
}

void ZNProgressBar::notifyWithProgressAndMessage(float progress, const std::string&) { notifyWithProgress(progress); }

}  // namespace skemo

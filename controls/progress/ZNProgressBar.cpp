#include "controls/progress/ZNProgressBar.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

namespace skemo {

void ZNProgressBar::notifyWithProgress(float progress) {
    base::DispatchQueue::main().async([progress] {
        base::NotificationCenter::defaultCenter().post(ProgressTickNotification, base::Value(progress));
    });
}

void ZNProgressBar::notifyWithProgressAndMessage(float progress, const std::string&) { notifyWithProgress(progress); }

}  // namespace skemo

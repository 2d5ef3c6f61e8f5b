#pragma once

#include <string>

namespace skemo {

// Posted on the main thread with a number (the progress, 0 to 1 by convention) as its object and no user info.
inline constexpr const char* ProgressTickNotification = "ProgressTickNotification";

// The program's one way of reporting progress from any thread: the class operations capture the value and hand
// the posting to the main queue, so receivers always run on the main thread, once per call, in the order of the
// calls made from one thread. The progress bar view (controls/ZNProgressBar.h) offers them as its own; they live
// apart here because the document store, far below the views, reports through them.
class ZNProgressReport {
public:
    static void notifyWithProgress(float progress);
    // The message is accepted for the callers' sake but not carried.
    static void notifyWithProgressAndMessage(float progress, const std::string& message);
};

}  // namespace skemo

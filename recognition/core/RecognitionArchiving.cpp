/*
 * Ties class names in keyed archives to the createWithCoder functions that rebuild the objects, in
 * one pass per process.
 */
#include "recognition/core/RecognitionArchiving.h"

#include <mutex>

#include "platform/foundation/KeyedUnarchiver.h"
#include "recognition/core/ZNCurve.h"
#include "recognition/core/ZNLine.h"
#include "recognition/core/ZNPointsArray.h"
#include "recognition/core/ZNSegment.h"

namespace skemo {

void registerRecognitionArchiveClasses() {
    static std::once_flag once;
    // Threads that call at the same time wait here until all four registrations are done; if one
    // throws, the flag stays unset and the next call starts again from the first.
    std::call_once(once, [] {
        using base::KeyedUnarchiver;
        KeyedUnarchiver::registerClass("ZNPointsArray", {}, [](KeyedUnarchiver& c) -> base::ObjectPtr {
            return ZNPointsArray::createWithCoder(c);
        });
        KeyedUnarchiver::registerClass(
            "ZNSegment", {}, [](KeyedUnarchiver& c) -> base::ObjectPtr { return ZNSegment::createWithCoder(c); });
        // The braces name ZNSegment as the base, which lets a ZNLine stand in for one.
        KeyedUnarchiver::registerClass(
            "ZNLine", {"ZNSegment"}, [](KeyedUnarchiver& c) -> base::ObjectPtr { return ZNLine::createWithCoder(c); });
        KeyedUnarchiver::registerClass("ZNCurve", {"ZNSegment"}, [](KeyedUnarchiver& c) -> base::ObjectPtr {
            return ZNCurve::createWithCoder(c);
        });
    });
}

}  // namespace skemo

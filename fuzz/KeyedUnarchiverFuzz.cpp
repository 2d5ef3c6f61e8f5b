// Keyed archives as the stores hold them for archived attributes: every class that an attribute may hold is
// registered and allowed, and whatever the bytes, decoding answers a value or nothing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/ModelArchiving.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"
#include "recognition/core/RecognitionArchiving.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    base::setLogSink([](std::string_view) {});
    skemo::registerModelValueClasses();
    skemo::registerRecognitionArchiveClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::string_view allowed[] = {"Color",         "ZNStyle",   "ZNGradient", "ZNShadow",
                                                   "ZNPointsArray", "ZNSegment", "ZNLine",     "ZNCurve"};
    (void)base::KeyedUnarchiver::unarchivedValue(std::span(data, size), base::AllowedClasses(allowed));
    return 0;
}

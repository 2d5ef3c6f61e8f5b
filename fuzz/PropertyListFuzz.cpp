// Binary and XML property lists from outside: whatever the bytes, reading answers a value or nothing and never
// crashes, hangs or grows without bound. A list that reads is written back in both forms and, where the binary
// writer takes it, read again.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace {

bool isBinary(const std::uint8_t* data, std::size_t size) { return size >= 6 && std::memcmp(data, "bplist", 6) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    base::setLogSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each target keeps to its own reader, so that its corpus and coverage stay on it.
    if (isBinary(data, size) != SKEMO_FUZZ_BINARY) return -1;
    const std::optional<base::Value> value = base::PropertyList::read(std::span(data, size));
    if (!value) return 0;
    (void)base::PropertyList::write(*value, base::PropertyListFormat::Xml);
    if (const std::optional<base::Data> again = base::PropertyList::write(*value, base::PropertyListFormat::Binary)) {
        (void)base::PropertyList::read(*again);
    }
    return 0;
}

// Exchange files as import takes them: inflated under the cap (or taken as they are when they do not inflate),
// parsed as a serialized file wrapper, and a wrapper that parses written out as a package and removed again.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/Log.h"

namespace {

std::string& scratch() {
    static std::string folder = "/tmp/skemo-fuzz-exchange-" + std::to_string(::getpid());
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    base::setLogSink([](std::string_view) {});
    base::Files::createFolder(scratch());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // The same cap as import's, kept small here so that one input cannot take the whole run.
    const auto inflated = base::Gzip::decompress(bytes, 8u << 20, base::Gzip::Uncompressed::PassThrough);
    const auto wrapper =
        base::FileWrapper::fromSerializedRepresentation(inflated ? *inflated : base::Data(bytes.begin(), bytes.end()));
    if (!wrapper || !wrapper->isDirectory()) return 0;
    const std::string package = base::Files::join(scratch(), "In.smp");
    if (wrapper->writeToPath(package)) base::Files::remove(package);
    return 0;
}

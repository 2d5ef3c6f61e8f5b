// A store file from outside, opened as a document's store and its items woken, as opening a downloaded document
// does. Whatever the bytes, opening answers a document or nothing, and reading its items never crashes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>

#include "model/ZNShapeModelObject.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace {

const std::string& documents() {
    // A memory-backed folder where there is one: the store's disk syncs would otherwise take most of the time.
    static const std::string folder = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                      "/skemo-fuzz-store-" + std::to_string(::getpid());
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    base::setLogSink([](std::string_view) {});
    ::setenv("SKEMO_DOCUMENTS", documents().c_str(), 1);
    if (std::getenv("SKEMO_RESOURCES") == nullptr) ::setenv("SKEMO_RESOURCES", SKEMO_FUZZ_RESOURCES, 1);
    base::Files::createFolder(documents());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string package = base::Files::join(documents(), ".data/F.smp");
    base::Files::createFolder(base::Files::join(documents(), ".data"));
    base::Files::createFolder(package);
    {
        std::ofstream out(base::Files::join(package, "data.smd"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return 0;
    }
    if (auto document = skemo::SMDocument::documentWithID("F")) {
        (void)document->selectModelsWithTypeName(skemo::ZNShapeModelObject::entityName);
    }
    base::Files::remove(package);
    return 0;
}

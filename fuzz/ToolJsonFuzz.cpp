// The JSON readers of skemo-tool, run as the tool runs them with the input on standard input: the stroke reader
// of "recognize" (SKEMO_FUZZ_COMMAND "recognize") and the item and connection reader of "route".

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/foundation/Log.h"
#include "tools/skemo-tool/Command.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    base::setLogSink([](std::string_view) {});
    skemo::tool::captureLibraryLog(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const skemo::tool::Command* command = skemo::tool::findCommand(SKEMO_FUZZ_COMMAND);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    const std::string args[] = {"-"};
    (void)command->run(skemo::tool::Invocation{args, in, out, err});
    return 0;
}

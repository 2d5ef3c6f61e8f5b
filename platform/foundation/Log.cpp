#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace base {

void logv(const char* format, std::va_list args) {
    std::va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return;
    std::string line(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    // One line per call, even from several threads at once.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "skemo: %s\n", line.c_str());
}

void log(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

}  // namespace base

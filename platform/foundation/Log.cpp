/*
 * Turns a printf-style call into one finished string and hands it, under a single mutex, to the
 * installed sink or to standard error.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace base {

namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::string_view)>& logSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

}  // namespace

void setLogSink(std::function<void(std::string_view line)> sink) {
    std::lock_guard lock(logMutex());
    logSink() = std::move(sink);
}

void logv(const char* format, std::va_list args) {
    // Formatting walks the arguments twice, first to measure and then to write, and a va_list is
    // good for one walk.
    std::va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return;
    std::string line(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    // One line per call, even from several threads at once.
    std::lock_guard lock(logMutex());
    // The mutex is held here and is not recursive, so a sink must neither log nor call setLogSink.
    if (logSink()) {
        logSink()(line);
    } else {
        std::fprintf(stderr, "skemo: %s\n", line.c_str());
    }
}

void log(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    logv(format, args);
    va_end(args);
}

}  // namespace base

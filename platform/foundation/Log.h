#pragma once

#include <cstdarg>

namespace base {

// Writes one line to standard error, printf-style. There are no levels and no log file: internal failures are
// reported as a single line each ("Error: could not open the store").
[[gnu::format(printf, 1, 2)]] void log(const char* format, ...);
void logv(const char* format, std::va_list args);

}  // namespace base

#pragma once

#include <cstdarg>
#include <functional>
#include <string_view>

namespace base {

// Writes one line to standard error, printf-style. There are no levels and no log file: internal failures are
// reported as a single line each ("Error: could not open the store").
[[gnu::format(printf, 1, 2)]] void log(const char* format, ...);
void logv(const char* format, std::va_list args);

// Sends every later line to `sink` instead of standard error (the line comes without the "skemo: " prefix and
// without its newline); an empty sink sends them to standard error again. A command-line program that answers
// with one line of its own keeps the library's lines this way and shows them only when asked. The sink is called
// under the log's lock, one line at a time, from whichever thread logs.
void setLogSink(std::function<void(std::string_view line)> sink);

}  // namespace base

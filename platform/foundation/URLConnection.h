#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace base {

// The answer to one HTTP request. `status` is 0 when no answer came (no connection, a time-out, a refused
// address, an answer larger than allowed); `error` then says why in one line.
struct URLResponse {
    long status = 0;
    Data body;
    std::string error;

    bool answered() const { return status != 0; }
    bool ok() const { return status >= 200 && status < 300; }
};

// HTTP GET through libcurl. Only http and https addresses are fetched (redirects included), an answer is cut off
// and refused once it passes `maxBytes`, and every request has a time-out, so nothing from outside can make a
// request run long, reach other schemes or fill memory.
class URLConnection {
public:
    struct Request {
        std::string url;
        double timeout = 60.0;
        std::size_t maxBytes = 8u << 20;
    };

    // Blocks the calling thread until the answer or the time-out; never call it on the main thread.
    static URLResponse fetch(const Request& request);
    // Fetches on a worker thread and hands the answer to `completion` on the main queue. Cancelling (or
    // dropping the handle) keeps the completion from being called; the transfer itself ends at its time-out.
    class Handle {
    public:
        void cancel();
        bool isCancelled() const;

    private:
        friend class URLConnection;
        std::shared_ptr<std::atomic<bool>> _cancelled = std::make_shared<std::atomic<bool>>(false);
    };
    static std::shared_ptr<Handle> start(const Request& request, std::function<void(const URLResponse&)> completion);

    // Whether an address is one this connection fetches: http or https with a host.
    static bool isWebAddress(const std::string& url);
};

}  // namespace base

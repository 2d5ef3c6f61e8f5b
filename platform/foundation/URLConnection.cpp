/*
 * Fetches a web address into memory with libcurl and reports failures as text in the response. The
 * blocking fetch checks the address, sets up a new curl handle and lets a callback append each
 * piece to the response body. The asynchronous start makes two queue hops around it, a global
 * queue for the transfer and the main queue for the answer, with a shared flag and a weak handle
 * carrying cancellation across.
 */
#include "platform/foundation/URLConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UniqueHandle.h"

namespace base {

namespace {

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    Data* body;
    std::size_t limit;
    bool overflowed = false;
};

// A piece is kept whole or not at all. With a limit of 100 and 90 bytes held, a piece of 10 fits
// and one of 11 is refused.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* context) {
    auto* sink = static_cast<Sink*>(context);
    const std::size_t bytes = size * count;
    if (sink->body->size() + bytes > sink->limit) {
        sink->overflowed = true;
        return 0;  // ends the transfer
    }
    sink->body->insert(sink->body->end(), data, data + bytes);
    return bytes;
}

}  // namespace

bool URLConnection::isWebAddress(const std::string& url) {
    std::string scheme;
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return false;
    const std::size_t hostStart = colon + 3;
    return hostStart < url.size() && url[hostStart] != '/' && url.find_first_of(" \t\r\n") == std::string::npos;
}

URLResponse URLConnection::fetch(const Request& request) {
    URLResponse response;
    if (!isWebAddress(request.url)) {
        response.error = "not an http or https address";
        return response;
    }
    initialiseOnce();
    const base::UniqueHandle<CURL, curl_easy_cleanup> curl(curl_easy_init());
    if (!curl) {
        response.error = "could not start a request";
        return response;
    }
    Sink sink{&response.body, request.maxBytes};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout * 1000.0));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(request.timeout, 15.0) * 1000.0));
    // Refuses early when the server declares its length; the limit in the sink covers answers of
    // undeclared length.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Skemo/2.1");
    const CURLcode result = curl_easy_perform(c);
    // The partial body is dropped and the status stays 0. An HTTP error such as 404 is still a
    // completed transfer, so it returns below with its status and body.
    if (result != CURLE_OK) {
        response.body.clear();
        response.error = sink.overflowed ? "the answer is larger than allowed" : curl_easy_strerror(result);
        return response;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

void URLConnection::Handle::cancel() { _cancelled->store(true); }
bool URLConnection::Handle::isCancelled() const { return _cancelled->load(); }

std::shared_ptr<URLConnection::Handle> URLConnection::start(const Request& request,
                                                            std::function<void(const URLResponse&)> completion) {
    auto handle = std::make_shared<Handle>();
    // Held weakly, so that the queued work does not keep the handle alive and dropping it counts
    // as cancelling.
    std::weak_ptr<Handle> weak = handle;
    auto cancelled = handle->_cancelled;
    DispatchQueue::global().async([request, completion = std::move(completion), weak, cancelled] {
        auto response = std::make_shared<URLResponse>(fetch(request));
        DispatchQueue::main().async([completion, weak, cancelled, response] {
            if (cancelled->load() || weak.expired()) return;
            if (completion) completion(*response);
        });
    });
    return handle;
}

}  // namespace base

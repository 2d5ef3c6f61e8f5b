/*
 * Tests whether a host accepts a TCP connection and reports changes of the answer. start queues
 * the blocking canConnect on the global queue, then passes the result to the main queue, where it
 * is compared with the stored state and handed to the listener. Both jobs reach the monitor's data
 * through weak pointers to Shared, so neither depends on the monitor still existing. hostAndPortOf
 * and describe are helpers that touch no shared state.
 */
#include "platform/services/ConnectivityMonitor.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UniqueHandle.h"

namespace services {

// The lock guards listener and state. host, port and timeout are written only in the constructor,
// before any check can start, so the worker reads them without it.
struct ConnectivityMonitor::Shared {
    std::string host;
    int port;
    double timeout;
    std::mutex lock;
    Listener listener;
    State state = State::Unknown;
};

ConnectivityMonitor::ConnectivityMonitor(std::string host, int port, double timeout)
    : _shared(std::make_shared<Shared>()) {
    _shared->host = std::move(host);
    _shared->port = port;
    _shared->timeout = timeout;
}

ConnectivityMonitor::~ConnectivityMonitor() {
    // A check still under way finds no listener and tells nobody.
    std::lock_guard<std::mutex> hold(_shared->lock);
    _shared->listener = nullptr;
}

void ConnectivityMonitor::setListener(Listener listener) {
    std::lock_guard<std::mutex> hold(_shared->lock);
    _shared->listener = std::move(listener);
}

ConnectivityMonitor::State ConnectivityMonitor::state() const {
    std::lock_guard<std::mutex> hold(_shared->lock);
    return _shared->state;
}

void ConnectivityMonitor::start() {
    // The jobs hold a weak pointer instead of `this`: once the monitor and any running check have
    // let go of Shared, a queued job finds nothing and returns.
    std::weak_ptr<Shared> weak = _shared;
    base::DispatchQueue::global().async([weak] {
        auto shared = weak.lock();
        if (!shared) return;
        // No lock is held during this wait, so state() and setListener() do not stall behind a
        // slow connection.
        const State now =
            canConnect(shared->host, shared->port, shared->timeout) ? State::Reachable : State::NotReachable;
        base::DispatchQueue::main().async([weak, now] {
            auto alive = weak.lock();
            if (!alive) return;
            Listener tell;
            {
                std::lock_guard<std::mutex> hold(alive->lock);
                // An unchanged answer is not reported. The first check to finish gets past this
                // line, since Unknown equals neither result.
                if (alive->state == now) return;
                alive->state = now;
                // The listener is copied under the lock but called after its release, so it may
                // call state() or setListener() without deadlocking on this non-recursive mutex.
                tell = alive->listener;
            }
            if (tell) tell(now);
        });
    });
}

bool ConnectivityMonitor::canConnect(const std::string& host, int port, double timeout) {
    if (host.empty() || port <= 0 || port > 65535) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr) return false;
    const base::UniqueHandle<addrinfo, freeaddrinfo> addresses(found);
    // All addresses share one deadline: with a time-out of 5 seconds, a first address that takes 3
    // leaves 2 for the next.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
        // On a non-blocking socket connect returns at once, usually with EINPROGRESS, and the poll
        // below bounds the wait.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        bool connected = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        if (!connected && errno == EINPROGRESS) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait{fd, POLLOUT, 0};
            // The check for time left also keeps a negative number from poll, which would take it
            // as a wait without end.
            if (left.count() > 0 && ::poll(&wait, 1, static_cast<int>(left.count())) == 1) {
                // A writable socket only means that the attempt has ended. SO_ERROR tells how: 0
                // for a connection, an error code for a refusal, say.
                int error = 0;
                socklen_t length = sizeof error;
                connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            }
        }
        ::close(fd);
        if (connected) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    return false;
}

// The outputs may be written even when the answer is false, so callers should use them only after
// true.
bool ConnectivityMonitor::hostAndPortOf(const std::string& url, std::string& host, int& port) {
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return false;
    std::string rest = url.substr(colon + 3);
    // The path, query and fragment go first, so that an '@' or ':' inside them is not taken for
    // part of the host.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    port = scheme == "https" ? 443 : 80;
    // A bracketed host contains colons of its own, so its brackets are matched before a port is
    // looked for.
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos) return false;
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() == ':') port = std::atoi(rest.c_str() + 1);
    } else if (const std::size_t p = rest.rfind(':'); p != std::string::npos) {
        host = rest.substr(0, p);
        // atoi gives 0 for an empty or non-numeric port, which the range check at the end turns
        // into false.
        port = std::atoi(rest.c_str() + p + 1);
    } else {
        host = rest;
    }
    return !host.empty() && port > 0 && port <= 65535;
}

std::string ConnectivityMonitor::describe(State state) {
    switch (state) {
        case State::NotReachable:
            return "Access Not Available";
        case State::Reachable:
            return "Reachable WiFi";
        default:
            return "";
    }
}

}  // namespace services

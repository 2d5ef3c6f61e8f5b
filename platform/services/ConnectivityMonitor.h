#pragma once

#include <functional>
#include <memory>
#include <string>

namespace services {

// Whether the network reaches a host: a TCP connection to it, made off the main thread and given up after a
// time-out. The monitor checks when started and again whenever asked, and tells its listener on the main queue
// when the answer changes.
class ConnectivityMonitor {
public:
    enum class State { Unknown, NotReachable, Reachable };
    using Listener = std::function<void(State)>;

    ConnectivityMonitor(std::string host, int port, double timeout = 5.0);
    ~ConnectivityMonitor();
    ConnectivityMonitor(const ConnectivityMonitor&) = delete;
    ConnectivityMonitor& operator=(const ConnectivityMonitor&) = delete;

    void setListener(Listener listener);
    // Checks on a worker thread; the listener hears of a change on the main queue.
    void start();
    State state() const;

    // Blocks the calling thread for at most `timeout` seconds; never call it on the main thread.
    static bool canConnect(const std::string& host, int port, double timeout);
    // The host and port of an http or https address (80 or 443 unless it names one); false for any other address.
    static bool hostAndPortOf(const std::string& url, std::string& host, int& port);
    // The one log line for a state, as the news client writes it.
    static std::string describe(State state);

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
};

}  // namespace services

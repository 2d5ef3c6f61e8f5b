#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP server on 127.0.0.1 for the tests of the program's web clients: it answers GET requests from a
// table of paths (with or without their query) on a thread of its own, one connection at a time, and keeps the
// request lines it saw. It stops when dropped; `stop()` also makes later connections fail as an unreachable host
// would.
class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:PORT" followed by the path.
    std::string url(const std::string& path) const;

    // The answer for a path, matched first with its query, then without it; a path with no answer gets 404.
    void answer(const std::string& path, Answer answer);
    void answer(const std::string& path, std::function<Answer()> make);
    // The request targets seen so far (path and query), in order.
    std::vector<std::string> requests() const;
    std::size_t countOf(const std::string& target) const;
    void stop();

private:
    void serve();
    void handle(int client);

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _running{true};
    mutable std::mutex _lock;
    std::map<std::string, std::function<Answer()>> _answers;
    std::vector<std::string> _requests;
    std::thread _thread;
};

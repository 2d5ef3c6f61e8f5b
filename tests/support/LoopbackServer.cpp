/*
 * Answers HTTP requests on a background thread from a table that tests may change while it runs.
 * Each connection carries one request: its head is read, the target is recorded and looked up, and
 * the reply is sent before the connection closes. The lock guards the table and the record, which
 * both threads use.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "tests/support/LoopbackListener.h"

LoopbackServer::LoopbackServer() {
    _listener = openLoopbackListener(_port);
    _thread = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stop();
    if (_thread.joinable()) _thread.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void LoopbackServer::answer(const std::string& path, Answer fixed) {
    // Wrapped as a function, so the table holds one kind of entry.
    answer(path, std::function<Answer()>([fixed] { return fixed; }));
}

void LoopbackServer::answer(const std::string& path, std::function<Answer()> make) {
    std::lock_guard<std::mutex> hold(_lock);
    _answers[path] = std::move(make);
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _requests;
}

std::size_t LoopbackServer::countOf(const std::string& target) const {
    // requests() takes the lock itself and returns a copy, so it must not be held here.
    const auto seen = requests();
    return static_cast<std::size_t>(std::count(seen.begin(), seen.end(), target));
}

void LoopbackServer::stop() {
    // Only the first call gets past this. The destructor calls stop() again, and a second close
    // could hit a descriptor number reused meanwhile.
    if (!_running.exchange(false)) return;
    // Closing the listener refuses every later connection, as a server that went away does.
    ::shutdown(_listener, SHUT_RDWR);
    ::close(_listener);
}

void LoopbackServer::serve() {
    serveLoopbackConnections(_listener, _running, [this](int client) { handle(client); });
}

void LoopbackServer::handle(int client) {
    std::string request;
    char buffer[4096];
    // Reads up to the empty line after the headers, or about 64 KiB; a request body is not waited
    // for.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd wait{client, POLLIN, 0};
        if (::poll(&wait, 1, 2000) <= 0) return;
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    const std::size_t space = request.find(' ');
    // In "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, which gives the target "/a?x=1".
    const std::size_t end = request.find(' ', space + 1);
    if (space == std::string::npos || end == std::string::npos) return;
    const std::string target = request.substr(space + 1, end - space - 1);
    std::function<Answer()> make;
    {
        std::lock_guard<std::mutex> hold(_lock);
        // Recorded before the lookup, so requests answered with 404 count too.
        _requests.push_back(target);
        auto found = _answers.find(target);
        if (found == _answers.end()) found = _answers.find(target.substr(0, target.find('?')));
        if (found != _answers.end()) make = found->second;
    }
    // Called with the lock released, so an answer function may itself call requests() or answer()
    // without a deadlock.
    const Answer reply = make ? make() : Answer{404, "not found"};
    const std::string head =
        "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\nContent-Type: " + reply.contentType +
        "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    const std::string whole = head + reply.body;
    std::size_t sent = 0;
    while (sent < whole.size()) {
        // send may take only part of the data, so the loop continues from what was accepted.
        const ssize_t n = ::send(client, whole.data() + sent, whole.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
}

/*
 * Plays the receiving side of an SMTP dialogue. The constructor opens the listener and starts a
 * thread that serves clients one after another, choosing each reply by the first four letters of
 * the command. A message grows over MAIL, RCPT and DATA and is stored under the lock, from where
 * messages() copies it out to the test's thread.
 */
#include "tests/support/LoopbackSMTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

#include "tests/support/LoopbackListener.h"

namespace {

void sendLine(int client, const std::string& line) {
    const std::string text = line + "\r\n";
    ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
}

// Reads one CRLF-ended line into `line`; false when the peer went away or stayed silent.
bool readLine(int client, std::string& pending, std::string& line) {
    char buffer[8192];
    for (;;) {
        // One recv may bring several lines, so the rest waits in `pending` for the next call:
        // "a\r\nb" gives "a" and keeps "b".
        const auto end = pending.find("\r\n");
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 2);
            return true;
        }
        pollfd wait{client, POLLIN, 0};
        if (::poll(&wait, 1, 5000) <= 0) return false;
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string upper(std::string text) {
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string addressIn(const std::string& line) {
    const auto open = line.find('<');
    const auto close = line.rfind('>');
    // "MAIL FROM:<a@b> SIZE=10" gives "a@b"; "<>" and a line without brackets both give an empty
    // address.
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    return line.substr(open + 1, close - open - 1);
}

}  // namespace

LoopbackSMTPServer::LoopbackSMTPServer() {
    _listener = openLoopbackListener(_port);
    _thread = std::thread([this] { serve(); });
}

LoopbackSMTPServer::~LoopbackSMTPServer() {
    // The loop tests this flag between connections and polls for at most 50 ms, so the join below
    // waits for that or for the client in hand.
    _running = false;
    ::shutdown(_listener, SHUT_RDWR);
    ::close(_listener);
    if (_thread.joinable()) _thread.join();
}

std::vector<LoopbackSMTPServer::Received> LoopbackSMTPServer::messages() const {
    std::lock_guard<std::mutex> hold(_lock);
    return _messages;
}

void LoopbackSMTPServer::serve() {
    serveLoopbackConnections(_listener, _running, [this](int client) { handle(client); });
}

void LoopbackSMTPServer::handle(int client) {
    std::string pending, line;
    Received message;
    sendLine(client, "220 127.0.0.1 ESMTP test sink");
    while (readLine(client, pending, line)) {
        const std::string verb = upper(line.substr(0, 4));
        if (verb == "EHLO") {
            // The hyphen after the code announces a further line; the space in the next reply
            // marks the last.
            sendLine(client, "250-127.0.0.1");
            sendLine(client, "250 AUTH PLAIN LOGIN");
        } else if (verb == "HELO") {
            sendLine(client, "250 127.0.0.1");
        } else if (verb == "AUTH") {
            sendLine(client, "235 accepted");
        } else if (verb == "MAIL") {
            // Starts afresh, so a second mail on one connection inherits no recipients or data.
            message = {};
            message.from = addressIn(line);
            sendLine(client, "250 sender ok");
        } else if (verb == "RCPT") {
            if (_refuse.load()) {
                sendLine(client, "550 no such user");
            } else {
                message.to.push_back(addressIn(line));
                sendLine(client, "250 recipient ok");
            }
        } else if (verb == "DATA") {
            sendLine(client, "354 go ahead");
            while (readLine(client, pending, line) && line != ".") {
                // The end test above comes before this removal, so a stuffed ".." becomes a "." of
                // text and does not end the message.
                if (!line.empty() && line[0] == '.') line.erase(0, 1);
                message.data += line + "\r\n";
            }
            {
                // Stored before the reply goes out, so a client that has read "250 queued" can
                // rely on finding the message.
                std::lock_guard<std::mutex> hold(_lock);
                _messages.push_back(message);
            }
            sendLine(client, "250 queued");
        } else if (verb == "QUIT") {
            sendLine(client, "221 bye");
            return;
        } else {
            sendLine(client, "250 ok");
        }
    }
}

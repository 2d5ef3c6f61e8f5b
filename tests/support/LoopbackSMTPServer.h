#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small SMTP sink on 127.0.0.1 for the mail tests: it speaks the plain protocol (no TLS, any login accepted),
// one connection at a time on a thread of its own, and keeps each message it was given with its envelope. With
// `refuseRecipients` it answers every RCPT with 550, as a server does that will not take the mail.
class LoopbackSMTPServer {
public:
    struct Received {
        std::string from;
        std::vector<std::string> to;
        std::string data;  // the message as sent, dots unstuffed, ending at the last CRLF
    };

    LoopbackSMTPServer();
    ~LoopbackSMTPServer();
    LoopbackSMTPServer(const LoopbackSMTPServer&) = delete;
    LoopbackSMTPServer& operator=(const LoopbackSMTPServer&) = delete;

    int port() const { return _port; }
    std::vector<Received> messages() const;
    void setRefuseRecipients(bool refuse) { _refuse = refuse; }

private:
    void serve();
    void handle(int client);

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _running{true};
    std::atomic<bool> _refuse{false};
    mutable std::mutex _lock;
    std::vector<Received> _messages;
    std::thread _thread;
};

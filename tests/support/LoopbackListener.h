#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>

// The listening socket that the loopback test servers share: bound to 127.0.0.1 on a port the system picks.
inline int openLoopbackListener(int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

// Takes connections one at a time until `running` turns false, handing each to `handle` and closing it after.
inline void serveLoopbackConnections(int listener, const std::atomic<bool>& running,
                                     const std::function<void(int)>& handle) {
    while (running.load()) {
        pollfd wait{listener, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0) continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        handle(client);
        ::close(client);
    }
}

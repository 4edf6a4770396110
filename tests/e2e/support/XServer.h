// An X server of the test's own (Xvfb on a free display number), optionally
// with the openbox window manager running, made the DISPLAY of this process
// and of what it starts until it is destroyed.
#pragma once

#include <sys/types.h>

#include <string>

class XServer {
public:
    // Waits until the server takes connections, and the window manager (when
    // asked for) has announced itself on the root window. ready() tells.
    explicit XServer(bool withWindowManager);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ready() const { return isReady; }
    const std::string& display() const { return name; }
    // The server's process, for a test that ends it as a crash would; reaped on destruction.
    pid_t serverPid() const { return server; }

private:
    pid_t server = -1;
    pid_t manager = -1;
    std::string name;
    std::string previous;
    bool hadPrevious = false;
    bool isReady = false;
};

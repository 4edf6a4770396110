/*
 * Starts Xvfb and, on request, openbox as child processes, and points DISPLAY at the new server
 * while the object lives. The constructor learns the display number through a pipe and exports it
 * before forking the manager, so that openbox inherits it. It then polls the root window until a
 * manager has announced itself; an early return leaves ready() false. The destructor ends the
 * manager before the server and puts the earlier DISPLAY back.
 */
#include "XServer.h"

#include "ViewerProcess.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {
void stop(pid_t pid)
{
    // The -1 of a process that was never started must not reach kill, which takes it as every
    // process it may signal.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 5000)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

bool managerAnnounced(const std::string& display)
{
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr)
        return false;
    // True means look up only: None comes back while no client has created the atom, so no manager
    // can have announced itself yet.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, AnyPropertyType, &type, &format, &count,
                               &remaining, &data) == Success)
            found = count == 1;
        if (data != nullptr)
            XFree(data);
    }
    XCloseDisplay(d);
    return found;
}
}  // namespace

XServer::XServer(bool withWindowManager)
{
    if (const char* current = std::getenv("DISPLAY")) {
        previous = current;
        hadPrevious = true;
    }
    // -displayfd: the server picks a free number and writes it once it takes connections
    int fds[2];
    if (pipe(fds) != 0)
        return;
    server = fork();
    if (server == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy still open, read would see no end of file if the server died before
    // writing its number.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return;
    name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);

    if (withWindowManager) {
        // a busy server can turn openbox's first connection away, and openbox
        // then ends at once: it is started again until it announces itself
        const auto startManager = [] {
            const pid_t pid = fork();
            if (pid == 0) {
                execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
                _exit(127);
            }
            return pid;
        };
        manager = startManager();
        const bool announced = waitUntil(
            [&] {
                int status = 0;
                if (manager > 0 && waitpid(manager, &status, WNOHANG) == manager)
                    manager = startManager();
                return managerAnnounced(name);
            },
            20000);
        if (!announced)
            return;
    }
    isReady = true;
}

XServer::~XServer()
{
    stop(manager);
    stop(server);
    if (hadPrevious)
        setenv("DISPLAY", previous.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

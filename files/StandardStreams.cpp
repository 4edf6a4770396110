#include "StandardStreams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {
unsigned closedAtStart = 0;  // bit n: descriptor n
}

void openStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // the lowest free number is this one, as those below it are open by now
        const int opened = open("/dev/null", O_RDWR | O_NOCTTY);
        if (opened < 0)
            continue;
        if (opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
        closedAtStart |= 1u << fd;
    }
}

bool standardStreamWasClosed(int fd)
{
    return fd >= STDIN_FILENO && fd <= STDERR_FILENO && (closedAtStart & (1u << fd)) != 0;
}

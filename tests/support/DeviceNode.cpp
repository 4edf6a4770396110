/*
 * Makes a character device node and opens it once to prove it can be written to; an empty string
 * means success.
 */
#include "DeviceNode.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

std::string makeMemoryDevice(const std::string& path, unsigned minor)
{
    if (geteuid() != 0)
        return "making a device node takes root";
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
        return std::string("mknod failed: ") + std::strerror(errno);
    // a nodev mount keeps the node but refuses to open it
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        // The text is built before unlink, which may overwrite errno.
        const std::string reason = std::string("the device node cannot be opened: ") + std::strerror(errno);
        unlink(path.c_str());
        return reason;
    }
    close(fd);
    return {};
}

#include "Output.h"

#include "AtomicFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace knotexport {

namespace {

std::string cannotWrite(const std::string& target, int error)
{
    return "cannot write '" + target + "': " + std::strerror(error);
}

}  // namespace

bool writeOutput(const std::string& target, std::string_view bytes, std::string& error)
{
    if (target == "-") {
        if (writeFully(STDOUT_FILENO, bytes))
            return true;
        error = std::string("cannot write to standard output: ") + std::strerror(errno);
        return false;
    }

    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        bool ok = fd >= 0 && writeFully(fd, bytes);
        int reason = errno;
        if (fd >= 0 && close(fd) != 0 && ok) {
            ok = false;
            reason = errno;
        }
        if (!ok)
            error = cannotWrite(target, reason);
        return ok;
    }

    AtomicFile file;
    if (file.open(target, true) && file.write(bytes) && file.commit())
        return true;
    error = file.error();
    return false;
}

}  // namespace knotexport

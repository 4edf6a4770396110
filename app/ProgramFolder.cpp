/*
 * Reads the link the kernel keeps to the running program and cuts the file name off its target.
 */
#include "ProgramFolder.h"

#include <climits>

#include <unistd.h>

std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink truncates silently, so a completely filled buffer counts as failure too.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return {};
    const std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : program.substr(0, slash);
}

/*
 * Replaces a file by filling a temporary one beside it and renaming that over the destination. The
 * path is open, any number of writes, then commit; a failed step goes through fail, which records
 * the message and discards the temporary file. A signal handler can also remove that file, using a
 * path kept in file-level state shared by the whole process. That state changes only while the
 * cleanup signals are blocked, so the handler does not see it half written.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int cleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file a signal handler removes; set and cleared with those signals blocked.
char pendingPath[PATH_MAX + 1];
volatile sig_atomic_t pending = 0;
struct sigaction previousActions[std::size(cleanupSignals)];

extern "C" void removePendingAndDie(int signalNumber)
{
    if (pending)
        unlink(pendingPath);
    // the default action again, so the parent sees the process ended by this signal
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    // The signal is blocked while its own handler runs, so this one stays pending and ends the
    // process once the handler returns.
    raise(signalNumber);
}

class SignalsBlocked {
public:
    SignalsBlocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : cleanupSignals)
            sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &saved);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &saved, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t saved;
};

bool registerPending(const std::string& path)
{
    // A path of exactly PATH_MAX characters still fits, as the buffer has one more byte for the
    // terminator. On refusal, open carries on without signal cleanup.
    if (pending || path.size() > PATH_MAX)
        return false;
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    pending = 1;
    struct sigaction action {};
    action.sa_handler = removePendingAndDie;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(cleanupSignals); ++i) {
        sigaction(cleanupSignals[i], &action, &previousActions[i]);
        // a signal the caller ignores (nohup) stays ignored
        if (previousActions[i].sa_handler == SIG_IGN)
            sigaction(cleanupSignals[i], &previousActions[i], nullptr);
    }
    return true;
}

void unregisterPending()
{
    for (std::size_t i = 0; i < std::size(cleanupSignals); ++i)
        sigaction(cleanupSignals[i], &previousActions[i], nullptr);
    pending = 0;
}

mode_t newFileMode()
{
    // The umask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // result is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string cannotWrite(const std::string& target, int error)
{
    return "cannot write '" + target + "': " + std::strerror(error);
}

}  // namespace

bool writeFully(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // After a short write the rest follows: if 4 of 10 bytes were taken, the next call offers
        // 6 from offset 4.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(int error)
{
    message = cannotWrite(target, error);
    discard();
    return false;
}

bool AtomicFile::open(const std::string& name, bool removeOnSignal)
{
    discard();
    target = name;
    destination = name;
    message.clear();

    mode_t mode = newFileMode();
    struct stat existing {};
    if (stat(name.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail(EISDIR);
        mode = existing.st_mode & 07777;
        struct stat link {};
        if (lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            if (char* real = realpath(name.c_str(), nullptr)) {
                destination = real;
                std::free(real);
            }
    }

    std::string pattern = destination + ".XXXXXX";
    {
        // A signal arriving between creation and registration would leave the file behind, so it
        // is held until both are done.
        SignalsBlocked blocked;
        fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
        temporary = pattern;
        registered = removeOnSignal && registerPending(temporary);
    }
    // mkostemp creates the file with mode 0600, and fchmod sets the wanted bits regardless of the
    // umask.
    if (fchmod(fd, mode) != 0)
        return fail(errno);
    return true;
}

bool AtomicFile::write(std::string_view bytes)
{
    // A failure closes the descriptor, so later calls stop here and the first error message is
    // kept.
    if (fd < 0)
        return false;
    if (!writeFully(fd, bytes))
        return fail(errno);
    return true;
}

bool AtomicFile::commit()
{
    if (fd < 0)
        return false;
    if (fsync(fd) != 0)
        return fail(errno);
    const int closing = close(fd);
    // Cleared even when close fails, so that discard does not close the same number again.
    fd = -1;
    if (closing != 0)
        return fail(errno);
    if (std::rename(temporary.c_str(), destination.c_str()) != 0)
        return fail(errno);
    temporary.clear();
    if (registered) {
        SignalsBlocked blocked;
        unregisterPending();
        registered = false;
    }
    return true;
}

void AtomicFile::discard()
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    if (!temporary.empty()) {
        const int saved = errno;
        unlink(temporary.c_str());
        errno = saved;
        temporary.clear();
    }
    if (registered) {
        SignalsBlocked blocked;
        unregisterPending();
        registered = false;
    }
}

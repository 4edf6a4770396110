// A file replaced only by complete contents: the bytes go to a temporary file
// beside the target (same directory, so the rename stays on one file system),
// which is synced, closed and renamed over the target. A failed write leaves
// the old file as it was and no temporary file behind.
#pragma once

#include <string>
#include <string_view>

class AtomicFile {
public:
    AtomicFile() = default;
    // Removes the temporary file unless commit succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates "<target>.XXXXXX", where a symbolic link's target is the file replaced
    // (the link stays), with the replaced file's mode or, for a new file, 0666 less the
    // umask. With removeOnSignal (for programs, not libraries: it takes over the
    // handlers), SIGINT, SIGTERM and SIGHUP remove it until commit or discard before
    // they end the process; one such file at a time.
    bool open(const std::string& target, bool removeOnSignal = false);
    bool write(std::string_view bytes);
    // Syncs, closes and renames; on failure the temporary file is removed.
    bool commit();
    void discard();

    const std::string& temporaryPath() const { return temporary; }
    // "cannot write 'FILE': reason" after a failure.
    const std::string& error() const { return message; }

private:
    bool fail(int error);

    std::string target;       // as the caller named it, for messages
    std::string destination;  // what the rename replaces
    std::string temporary;
    std::string message;
    int fd = -1;
    bool registered = false;  // the signal handlers know the temporary file
};

// Writes all of `bytes` to `fd` through short writes and interruptions; false, with
// errno set, on a real failure.
bool writeFully(int fd, std::string_view bytes);

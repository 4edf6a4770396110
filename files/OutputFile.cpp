#include "OutputFile.h"

#include "FatalSignals.h"
#include "StandardStreams.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char temporaryMark = '.';
constexpr int randomLetters = 6;  // as mkstemp's XXXXXX

std::string cannotWrite(const std::string& target, const std::string& reason)
{
    return "cannot write '" + target + "': " + reason;
}

// Writes all of `bytes` through short writes and interruptions; false, with errno set, on a real failure.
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
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[randomLetters];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // no entropy yet: O_EXCL still keeps two writers apart, the name need only differ
        static unsigned counter = 0;
        unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761u ^ static_cast<unsigned long>(std::time(nullptr)) ^ ++counter;
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005ul + 1442695040888963407ul;
            b ^= static_cast<unsigned char>(mix >> 33);
        }
    }
    std::string suffix(1, temporaryMark);
    for (unsigned char b : bytes)
        suffix += letters[b % (sizeof letters - 1)];
    return suffix;
}

// "<name>.XXXXXX" beside `destination`, its last component cut (at a UTF-8 character
// boundary) so that the temporary name is legal wherever the target's name is.
std::string temporaryName(const std::string& destination)
{
    const std::size_t slash = destination.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string folder = destination.substr(0, nameStart);
    std::string name = destination.substr(nameStart);
    const std::size_t room = NAME_MAX - 1 - randomLetters;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return folder + name + randomSuffix();
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

OutputFile::~OutputFile() { abort(); }

bool OutputFile::fail(int error) { return fail(std::string(std::strerror(error))); }

bool OutputFile::fail(const std::string& reason)
{
    why = reason;
    message = standardOutput ? "cannot write to standard output: " + reason : cannotWrite(target, reason);
    abort();
    return false;
}

bool OutputFile::open(const std::string& name, bool dashIsStandardOutput)
{
    abort();
    target = name;
    destination.clear();
    message.clear();
    why.clear();
    noReplace = false;
    standardOutput = dashIsStandardOutput && name == "-";
    if (standardOutput) {
        // closed at start and since filled with /dev/null: the bytes would go nowhere
        if (standardStreamWasClosed(STDOUT_FILENO))
            return fail(EBADF);
        fd = STDOUT_FILENO;
        return true;
    }
    if (name.empty())
        return fail(ENOENT);

    struct stat existing {};
    if (stat(name.c_str(), &existing) != 0) {
        if (errno != ENOENT)
            return fail(errno);
        struct stat link {};
        if (lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return fail("it is a symbolic link to a file that does not exist");
        return openTemporary(name, nullptr);
    }
    if (S_ISDIR(existing.st_mode))
        return fail(EISDIR);
    if (!S_ISREG(existing.st_mode))
        return openInPlace();

    // Refused where a plain write would be, root's powers included; the kernel's
    // check also applies its rules for following links in shared folders.
    if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(errno);
    std::string replaced = name;
    struct stat link {};
    if (lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* real = realpath(name.c_str(), nullptr);
        if (real == nullptr)
            return fail(errno);
        replaced = real;
        std::free(real);
        // the file found by name must be the one that was checked
        struct stat found {};
        if (stat(replaced.c_str(), &found) != 0)
            return fail(errno);
        if (found.st_dev != existing.st_dev || found.st_ino != existing.st_ino)
            return fail("the symbolic link changed while it was being followed");
    }
    return openTemporary(replaced, &existing);
}

bool OutputFile::openNew(const std::string& name)
{
    abort();
    target = name;
    destination.clear();
    message.clear();
    why.clear();
    standardOutput = false;
    noReplace = true;
    if (name.empty())
        return fail(ENOENT);
    // a dangling link counts as taken: writing through it is what planted links aim at
    if (struct stat existing {}; lstat(name.c_str(), &existing) == 0)
        return fail(EEXIST);
    else if (errno != ENOENT)
        return fail(errno);
    return openTemporary(name, nullptr);
}

// The temporary file takes the name only while it is free, atomically.
bool OutputFile::placeWithoutReplacing()
{
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // a file system without the flag: a hard link is refused as well when the name is taken
    if (link(temporary.c_str(), destination.c_str()) != 0)
        return false;
    unlink(temporary.c_str());
    return true;
}

bool OutputFile::openInPlace()
{
    // no O_CREAT, no O_TRUNC: a node is written as it is, and nothing new appears
    fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
        // became a regular file since it was looked at: written in place it could be left half new
        close(fd);
        fd = -1;
        return fail("the file changed while it was being opened");
    }
    return true;
}

bool OutputFile::openTemporary(const std::string& replaced, const struct stat* old)
{
    destination = replaced;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryName(destination);
        FatalSignalsBlocked blocked;
        // 0666: the kernel takes off the umask (or applies the folder's default ACL)
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporary = candidate;
            slot = rememberTemporaryFile(temporary.c_str());
            break;
        }
        if (errno == EACCES || errno == EPERM) {
            // the file may well be writable: it is its folder that takes no new file
            const int error = errno;
            fail(error);
            message = "cannot write in the folder '" + folderOf(destination) + "' for '" + target + "': " + why;
            return false;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    if (fd < 0)
        return fail(EEXIST);
    if (old != nullptr) {
        // owner first: a change of owner clears the set-id bits that fchmod then restores
        if (fchown(fd, old->st_uid, old->st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
            // not allowed to give the file away: it stays the writer's, as with a plain copy
        }
        if (fchmod(fd, old->st_mode & 07777) != 0)
            return fail(errno);
    }
    return true;
}

bool OutputFile::write(std::string_view bytes)
{
    if (fd < 0)
        return false;
    if (!writeFully(fd, bytes))
        return fail(errno);
    return true;
}

bool OutputFile::commit()
{
    if (fd < 0)
        return false;
    if (standardOutput) {
        fd = -1;
        return true;
    }
    if (temporary.empty()) {
        const int closing = close(fd);
        fd = -1;
        return closing == 0 || fail(errno);
    }
    if (fsync(fd) != 0)
        return fail(errno);
    const int closing = close(fd);
    fd = -1;
    if (closing != 0)
        return fail(errno);
    {
        FatalSignalsBlocked blocked;
        const bool placed = noReplace ? placeWithoutReplacing()
                                      : std::rename(temporary.c_str(), destination.c_str()) == 0;
        if (!placed)
            return fail(errno);
        forgetTemporary();
    }
    // the rename itself outlives a crash only once the folder is synced; the data is safe already
    const int folder = ::open(folderOf(destination).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

void OutputFile::forgetTemporary()
{
    forgetTemporaryFile(slot);
    slot = -1;
    temporary.clear();
}

void OutputFile::abort()
{
    const int saved = errno;
    if (fd >= 0 && !standardOutput)
        close(fd);
    fd = -1;
    if (!temporary.empty()) {
        FatalSignalsBlocked blocked;
        unlink(temporary.c_str());
        forgetTemporary();
    }
    errno = saved;
}

bool writeWholeFile(const std::string& target, std::string_view bytes, std::string& error)
{
    OutputFile file;
    if (file.open(target, true) && file.write(bytes) && file.commit())
        return true;
    error = file.error();
    return false;
}

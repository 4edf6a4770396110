// OutputFile: a file written whole, the one way every program of the project writes.
//
// What happens depends on what the target is when it is opened:
// - a regular file, or a symbolic link to one: the bytes go to a temporary file
//   beside the file replaced (same folder, so the rename stays on one file
//   system), which commit syncs and renames over it. A reader never sees a part;
//   a failure or abort leaves the old file as it was and no temporary file. The
//   replaced file's mode is kept, and its owner and group where the process may
//   set them; a link stays a link and its file is the one replaced. Other hard
//   links to the old file keep the old content.
// - a new file: the same, created 0666 less the umask (the kernel applies it).
// - anything else that exists (a device, a FIFO, /dev/stdout) and standard
//   output: written in place, there being nothing to replace. Standard output
//   that was closed when the program started (see StandardStreams.h) is refused
//   as a closed descriptor is.
// Refused, as a plain write would be: a folder, a file the process may not write,
// a symbolic link to a missing file (there is no folder to put a temporary file
// in beside a file that is not there; create the file first or name it).
//
// One object writes one file from one thread; the signal cleanup of
// FatalSignals.h knows up to eight temporary files at once.
#pragma once

#include <string>
#include <string_view>

class OutputFile {
public:
    OutputFile() = default;
    // Aborts unless commit succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Prepares `target` for writing; with dashIsStandardOutput, "-" means standard output.
    bool open(const std::string& target, bool dashIsStandardOutput = false);
    // Prepares a new file `target` that nothing may be replaced by: refused ("File exists") when
    // anything is there, now or at the commit, which puts the file in place only if the name is
    // still free. For saves that must never lose an earlier file.
    bool openNew(const std::string& target);
    bool write(std::string_view bytes);
    // Makes the written bytes the target's content; after a failure nothing of them shows.
    bool commit();
    // Drops what was written: the temporary file goes, the old file stays.
    void abort();

    // Empty while the bytes go straight to the target.
    const std::string& temporaryPath() const { return temporary; }
    // "cannot write 'FILE': reason" (or "cannot write to standard output: reason") after a failure;
    // "cannot write in the folder 'DIR' for 'FILE': reason" when the folder refuses the temporary file.
    const std::string& error() const { return message; }
    // The reason alone: the system's ("No such file or directory") or this writer's own.
    const std::string& reason() const { return why; }

private:
    bool fail(int error);
    bool fail(const std::string& reason);
    bool openInPlace();
    bool placeWithoutReplacing();
    bool openTemporary(const std::string& replaced, const struct stat* old);  // old: null for a new file
    void forgetTemporary();

    std::string target;       // as the caller named it, for messages
    std::string destination;  // what the rename replaces
    std::string temporary;
    std::string message;
    std::string why;
    int fd = -1;
    int slot = -1;            // the signal cleanup's record of the temporary file
    bool standardOutput = false;
    bool noReplace = false;
};

// Writes `bytes` as the whole content of `target` through an OutputFile ("-" is standard
// output); `error` gets the one-line message on failure.
bool writeWholeFile(const std::string& target, std::string_view bytes, std::string& error);

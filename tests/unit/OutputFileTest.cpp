// OutputFile against every kind of target a user can name, each with what is on
// disk afterwards (and what a reader received); then modes, owners, permissions,
// long names, and the signals that interrupt a write.
#include "Files.h"
#include "DeviceNode.h"
#include "FatalSignals.h"
#include "OutputFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Serves as both a user id and a group id in the chown, setgid and setuid calls below.
constexpr uid_t nobody = 65534;

// Does not follow a link, so a symbolic link reports its own type. The result carries the file
// type bits as well as the permissions, hence the S_IFREG | 0640 in comparisons; a path that
// cannot be examined gives 0, which matches no real file.
mode_t modeOf(const fs::path& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// The writer's whole path, in two writes as a streaming encoder would make them.
bool writeInParts(const std::string& target, std::string& error)
{
    OutputFile file;
    // The chain stops at the first step that fails, so nothing is committed after a failed write,
    // and the error read next belongs to that step.
    const bool ok = file.open(target) && file.write("new ") && file.write("bytes") && file.commit();
    error = file.error();
    return ok;
}

class TargetFolder : public ::testing::Test {
public:
    void TearDown() override
    {
        // The FIFO test joins its reader itself; this serves a test that ended before doing so.
        // Destroying a std::thread that is still joinable would terminate the whole test program.
        if (reader.joinable()) {
            // a reader still waiting for a writer is let go
            const int fd = open(path("fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            // Opening the write end and closing it at once wakes the reader and gives it end of
            // file, so the join below can return.
            if (fd >= 0)
                close(fd);
            reader.join();
        }
    }
    std::string path(const std::string& name) const { return temp.at(name); }

    // Must stay declared before dir, which is initialised from it.
    TempDir temp{"output-file-test"};
    const fs::path dir = temp.path();
    std::thread reader;
    // The reader thread fills this, so it may be read only after that thread has been joined.
    std::string received;  // what the reader of a FIFO got
};

// ---------------------------------------------------------------------------
// What each kind of target becomes.

struct TargetKind {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::string target;                              // in the test's folder
    std::function<void(TargetFolder&)> prepare;      // may GTEST_SKIP
    // Only the tail of the message: the test puts "cannot write '<target>': " in front and
    // compares the whole text.
    std::string reason;                              // empty: written
    // Runs after a refusal as well as after a success, since a refused target must also be left as
    // it was.
    std::function<void(TargetFolder&)> onDisk;
};

class TargetKinds : public TargetFolder, public ::testing::WithParamInterface<TargetKind> {};

fs::path at(TargetFolder& t, const std::string& name) { return t.dir / name; }

// GTEST_SKIP returns from this helper only; the test body has to ask IsSkipped() before it goes
// on.
void makeDevice(TargetFolder& t, const std::string& name, unsigned minor)
{
    if (const std::string why = makeMemoryDevice(at(t, name).string(), minor); !why.empty())
        GTEST_SKIP() << why;
}

// The device number is compared too, so another node put in its place would be noticed, and the
// listing shows that no temporary file was left beside it.
void expectDevice(TargetFolder& t, const std::string& name, unsigned minor)
{
    struct stat st {};
    ASSERT_EQ(lstat(at(t, name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the node is still a device";
    EXPECT_EQ(st.st_rdev, makedev(1, minor));
    EXPECT_EQ(listDirectory(t.dir), std::vector<std::string>{name});
}

// 255 bytes is the usual limit for one name on Linux, so a temporary name made by lengthening this
// one could not be created. The 249-byte name leaves room for just six more. Both strings must be
// defined above the table, which copies them during start-up in order of definition.
const std::string longName(255, 'n');
const std::string nearlyLongName(249, 'm');

const TargetKind targetKinds[] = {
    {"NewFile", "out", [](TargetFolder&) {}, "",
     [](TargetFolder& t) {
         EXPECT_EQ(readFile(at(t, "out")), "new bytes");
         EXPECT_EQ(listDirectory(t.dir), std::vector<std::string>{"out"});
     }},
    {"RegularFileKeepsItsMode", "out",
     [](TargetFolder& t) {
         writeFile(at(t, "out"), "old");
         // chmod ignores the umask, so the mode is exactly 0640. A file newly made under the
         // common umask 022 would have 0644, which tells a kept mode from a fresh one.
         chmod(at(t, "out").c_str(), 0640);
     },
     "",
     [](TargetFolder& t) {
         EXPECT_EQ(readFile(at(t, "out")), "new bytes");
         EXPECT_EQ(modeOf(at(t, "out")), S_IFREG | 0640);
         EXPECT_EQ(listDirectory(t.dir), std::vector<std::string>{"out"});
     }},
    {"SymbolicLinkToAFile", "link",
     [](TargetFolder& t) {
         fs::create_directory(at(t, "real"));
         writeFile(at(t, "real/file"), "old");
         // The link's text is relative, so it resolves against the folder holding the link, not
         // the working directory.
         fs::create_symlink("real/file", at(t, "link"));
     },
     "",
     [](TargetFolder& t) {
         // Renaming a new file over the link itself would turn it into a regular file and leave
         // real/file with its old contents.
         EXPECT_TRUE(fs::is_symlink(at(t, "link")));
         EXPECT_EQ(fs::read_symlink(at(t, "link")), "real/file");
         EXPECT_EQ(readFile(at(t, "real/file")), "new bytes");
         EXPECT_EQ(listDirectory(at(t, "real")), std::vector<std::string>{"file"});
     }},
    {"DanglingSymbolicLinkIsRefused", "link", [](TargetFolder& t) { fs::create_symlink("missing", at(t, "link")); },
     "it is a symbolic link to a file that does not exist",
     [](TargetFolder& t) {
         EXPECT_EQ(fs::read_symlink(at(t, "link")), "missing");
         // With the link as the only entry, neither the missing file nor a temporary one was
         // created.
         EXPECT_EQ(listDirectory(t.dir), std::vector<std::string>{"link"});
     }},
    {"FifoWithAReader", "fifo",
     [](TargetFolder& t) {
         ASSERT_EQ(mkfifo(at(t, "fifo").c_str(), 0600), 0);
         // Opening a FIFO for reading blocks until a writer opens it, so the reader needs its own
         // thread. It holds the fixture by reference, which is sound because the thread is joined
         // before the fixture goes.
         t.reader = std::thread([&t, path = at(t, "fifo")] {
             t.received = readFile(path);
         });
     },
     "",
     [](TargetFolder& t) {
         // The join returns once the writer has closed its end and the reader has seen end of
         // file; only then is received complete.
         t.reader.join();
         EXPECT_EQ(t.received, "new bytes");
         EXPECT_TRUE(S_ISFIFO(modeOf(at(t, "fifo"))));
         EXPECT_EQ(listDirectory(t.dir), std::vector<std::string>{"fifo"});
     }},
    {"SocketIsRefusedAsByOpen", "socket",
     [](TargetFolder& t) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string name = at(t, "socket").string();
         // The path needs a terminating null as well, so a name exactly as long as sun_path is
         // already too long.
         if (name.size() >= sizeof address.sun_path)
             GTEST_SKIP() << "the temporary folder's path is too long for a socket";
         std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
         ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         // The socket's name stays in the folder after the close. Opening it as a file fails with
         // ENXIO, whose text is the reason expected below.
         close(s);
     },
     "No such device or address",
     [](TargetFolder& t) {
         EXPECT_TRUE(S_ISSOCK(modeOf(at(t, "socket"))));
         EXPECT_EQ(listDirectory(t.dir), std::vector<std::string>{"socket"});
     }},
    {"FolderIsRefused", "sub", [](TargetFolder& t) { fs::create_directory(at(t, "sub")); }, "Is a directory",
     [](TargetFolder& t) { EXPECT_TRUE(fs::is_empty(at(t, "sub"))); }},
    {"MissingFolder", "missing/out", [](TargetFolder&) {}, "No such file or directory",
     [](TargetFolder& t) { EXPECT_TRUE(fs::is_empty(t.dir)); }},
    {"NullDevice", "null", [](TargetFolder& t) { makeDevice(t, "null", kNullDeviceMinor); }, "",
     [](TargetFolder& t) { expectDevice(t, "null", kNullDeviceMinor); }},
    {"FullDevice", "full", [](TargetFolder& t) { makeDevice(t, "full", kFullDeviceMinor); }, "No space left on device",
     [](TargetFolder& t) { expectDevice(t, "full", kFullDeviceMinor); }},
    {"OtherUsersFileKeepsOwnerAndGroup", "theirs",
     [](TargetFolder& t) {
         if (geteuid() != 0)
             GTEST_SKIP() << "giving a file to another user needs root";
         writeFile(at(t, "theirs"), "old");
         ASSERT_EQ(chown(at(t, "theirs").c_str(), nobody, nobody), 0);
         chmod(at(t, "theirs").c_str(), 0664);
     },
     "",
     [](TargetFolder& t) {
         struct stat st {};
         ASSERT_EQ(stat(at(t, "theirs").c_str(), &st), 0);
         EXPECT_EQ(st.st_uid, nobody);
         EXPECT_EQ(st.st_gid, nobody);
         // The mask drops the file type and keeps the permission, set-id and sticky bits. The
         // group's write bit in 0664 would be missing from a file simply created under umask 022.
         EXPECT_EQ(st.st_mode & 07777, 0664u);
         EXPECT_EQ(readFile(at(t, "theirs")), "new bytes");
     }},
    {"NameOf255Bytes", longName, [](TargetFolder&) {}, "",
     [](TargetFolder& t) {
         EXPECT_EQ(readFile(at(t, longName)), "new bytes");
         EXPECT_EQ(listDirectory(t.dir), std::vector<std::string>{longName});
     }},
    {"ExistingNameOf249Bytes", nearlyLongName, [](TargetFolder& t) { writeFile(at(t, nearlyLongName), "old"); }, "",
     [](TargetFolder& t) {
         EXPECT_EQ(readFile(at(t, nearlyLongName)), "new bytes");
         EXPECT_EQ(listDirectory(t.dir), std::vector<std::string>{nearlyLongName});
     }},
};

// GoogleTest finds this by argument type and prints the row's name in place of the raw bytes of
// the struct.
void PrintTo(const TargetKind& c, std::ostream* out) { *out << c.name; }

TEST_P(TargetKinds, BecomeWhatAPlainWriteWouldMakeOfThemWithoutAPartialFile)
{
    const TargetKind& kind = GetParam();
    kind.prepare(*this);
    // A skip or failed ASSERT inside prepare has returned only from that lambda, so the test must
    // stop here itself.
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::string target = path(kind.target);
    std::string error;
    const bool ok = writeInParts(target, error);
    if (kind.reason.empty())
        EXPECT_TRUE(ok) << error;
    else
        EXPECT_EQ(error, "cannot write '" + target + "': " + kind.reason);
    kind.onDisk(*this);
}

INSTANTIATE_TEST_SUITE_P(Table, TargetKinds, ::testing::ValuesIn(targetKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// /dev/stdout is a link to /proc/self/fd/1; the same made in the test's folder for a pipe of its own.
TEST_F(TargetFolder, LinkToAPipeWritesIntoThePipe)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The link names a descriptor of this very process, so it leads to the pipe only while
    // pipeEnds[1] is open.
    fs::create_symlink("/proc/self/fd/" + std::to_string(pipeEnds[1]), path("stdout"));
    std::string error;
    EXPECT_TRUE(writeInParts(path("stdout"), error)) << error;
    // With the write end closed, a read from an empty pipe returns 0 and fails the check instead
    // of blocking for good.
    close(pipeEnds[1]);
    char buffer[64] = {};
    // Both writes wait in the pipe's buffer, 4 + 5 = 9 bytes, so one thread can write first and
    // read later.
    EXPECT_EQ(read(pipeEnds[0], buffer, sizeof buffer), 9);
    EXPECT_STREQ(buffer, "new bytes");
    close(pipeEnds[0]);
    EXPECT_TRUE(fs::is_symlink(path("stdout")));
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"stdout"});
}

TEST_F(TargetFolder, DashIsStandardOutputOnlyWhenAsked)
{
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    OutputFile file;
    // The working directory belongs to the whole process. EXPECT rather than ASSERT lets a failure
    // still reach the line that restores it.
    EXPECT_TRUE(file.open("-") && file.write("x") && file.commit()) << "a file named -";
    fs::current_path(before);
    EXPECT_EQ(readFile(path("-")), "x");
}

// ---------------------------------------------------------------------------
// Permissions: as a plain write would decide, never by trying (which could truncate).

// Runs `body` as user nobody in a child when root; its exit status.
int asNobody(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(126);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be flushed twice. Only the status gets back; variables the body changes
        // are the child's copies.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus its number, such as 139 for SIGSEGV (11), apart
    // from the body's own 0, 1 and 77.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(TargetFolder, ReadOnlyFileIsRefusedUnlessTheWriterMayWriteIt)
{
    writeFile(path("readonly"), "old");
    ASSERT_EQ(chmod(path("readonly").c_str(), 0444), 0);
    const std::string refusal = "cannot write '" + path("readonly") + "': Permission denied";
    std::string error;
    // Root passes permission checks whatever the mode, so the refusal shows directly only for an
    // ordinary user; as root it takes a child running as nobody.
    if (geteuid() != 0) {
        EXPECT_FALSE(writeInParts(path("readonly"), error));
        EXPECT_EQ(error, refusal);
        EXPECT_EQ(readFile(path("readonly")), "old");
        return;
    }

    // root may write it, so it is replaced, and keeps its mode
    EXPECT_TRUE(writeInParts(path("readonly"), error)) << error;
    EXPECT_EQ(readFile(path("readonly")), "new bytes");
    EXPECT_EQ(modeOf(path("readonly")), S_IFREG | 0444);

    // nobody owns the file and the folder, so only the file's mode stands in the way
    writeFile(path("readonly"), "old");
    ASSERT_EQ(chown(path("readonly").c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown(dir.c_str(), nobody, nobody), 0);
    const int status = asNobody([&] {
        // 77 reports that the folder cannot be used by nobody, for instance because a parent
        // folder is closed to that user. The parent process turns it into a skip, which a child
        // could not report.
        if (access(dir.c_str(), W_OK | X_OK) != 0)
            return 77;
        std::string childError;
        return !writeInParts(path("readonly"), childError) && childError == refusal ? 0 : 1;
    });
    if (status == 77)
        GTEST_SKIP() << "nobody cannot reach the temporary folder " << dir;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(path("readonly")), "old");
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"readonly"});
}

TEST_F(TargetFolder, NewFilesTakeTheUmask)
{
    for (const mode_t mask : {022, 027, 0, 077}) {
        // The mask appears in decimal, so 022 gives new-18; a separate name per round makes each
        // file a new one.
        const std::string target = path("new-" + std::to_string(mask));
        const mode_t previous = umask(mask);
        std::string error;
        const bool ok = writeWholeFile(target, "x", error);
        // Restored before the ASSERT, which could otherwise return with the changed umask still in
        // force for later tests.
        umask(previous);
        ASSERT_TRUE(ok) << error;
        // For example, 0666 & ~027 is 0640, and mask 0 leaves 0666.
        EXPECT_EQ(modeOf(target), S_IFREG | (0666 & ~mask)) << "umask " << mask;
    }
}

TEST_F(TargetFolder, NothingShowsBeforeTheCommitAndAnAbortLeavesTheOldFile)
{
    writeFile(path("target"), "old contents");
    {
        // The inner block ends without a commit, so the destructor has to remove the temporary
        // file before the listing below.
        OutputFile file;
        ASSERT_TRUE(file.open(path("target"))) << file.error();
        ASSERT_TRUE(file.write("half of the new"));
        EXPECT_EQ(fs::path(file.temporaryPath()).parent_path(), dir) << "beside the target, for the rename";
        EXPECT_EQ(readFile(path("target")), "old contents");
    }
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"target"});
    EXPECT_EQ(readFile(path("target")), "old contents");
}

// ---------------------------------------------------------------------------
// Signals: the temporary file goes with the process, and the old file stays.

class SignalCleanup : public TargetFolder, public ::testing::WithParamInterface<int> {};

// Two files half written, as a format with two files makes them, then the signal.
void killedWhileWriting(const std::string& first, const std::string& second, int signalNumber)
{
    // SIGQUIT, SIGABRT and SIGXCPU dump core by default; a limit of zero keeps such files from
    // being written.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    removeTemporaryFilesOnFatalSignals();
    OutputFile one;
    OutputFile two;
    if (one.open(first) && one.write("partial") && two.open(second) && two.write("partial"))
        raise(signalNumber);
    // Reached only if a write failed or the signal did not end the process. Exit code 0 then fails
    // the KilledBySignal check.
    std::_Exit(0);
}

TEST_P(SignalCleanup, RemovesEveryTemporaryFileAndEndsByTheSignal)
{
    const int signalNumber = GetParam();
    writeFile(path("first"), "old");
    // The body runs in a child process, where death by signal runs no destructors, so only the
    // signal handling can have removed the two temporary files. The empty pattern accepts whatever
    // is printed.
    EXPECT_EXIT(killedWhileWriting(path("first"), path("second"), signalNumber),
                ::testing::KilledBySignal(signalNumber), "");
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"first"}) << strsignal(signalNumber);
    EXPECT_EQ(readFile(path("first")), "old");
}

INSTANTIATE_TEST_SUITE_P(Fatal, SignalCleanup,
                         ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1,
                                           SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN + 3),
                         [](const auto& info) { return "signal" + std::to_string(info.param); });

// Exits 3 after the write, having printed its error.
void writePastTheFileSizeLimit(const std::string& target)
{
    // Ignored before the clean-up is installed, as nohup does. If installing it replaced that
    // setting, the raise below would end the child and the exit code would not be 3.
    signal(SIGHUP, SIG_IGN);
    removeTemporaryFilesOnFatalSignals();
    raise(SIGHUP);
    // Half of the 8192 bytes fit. A write beyond the limit raises SIGXFSZ, which kills by default,
    // so the error is seen only if the process outlives that signal.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    if (!writeWholeFile(target, std::string(8192, 'b'), error))
        std::fprintf(stderr, "%s\n", error.c_str());
    // _Exit flushes no buffers, but stderr is unbuffered, so the message has already reached the
    // parent.
    std::_Exit(3);
}

TEST_F(TargetFolder, IgnoredSignalsStayIgnoredAndAFileSizeLimitIsAnError)
{
    EXPECT_EXIT(writePastTheFileSizeLimit(path("big")), ::testing::ExitedWithCode(3),
                "cannot write '.*/big': File too large");
    // Neither the target nor the half-written temporary file may remain.
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace

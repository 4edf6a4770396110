/*
 * Starts a program with fork and exec, applies its settings between the two, and turns its end
 * into a shell-style status. The constructor returns in the parent at once; the forked copy goes
 * on to redirect output, set limits and environment, and become the program, exiting with 126 when
 * a checked setup step fails. running() and wait() share the cached status, so the process is
 * reaped once. run() adds temporary capture files around a Child, and runTool() adds a check for
 * status 127.
 */
#include "Process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {
constexpr uid_t kNobody = 65534;

// Exit code 3 stays 3, while death by SIGKILL (9) gives 128 + 9 = 137.
int shellStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }
}  // namespace

Child::Child(const std::string& program, const std::vector<std::string>& args, const ChildSettings& settings)
    : outPath(settings.stdoutPath), errPath(settings.stderrPath)
{
    // the checkout may live below a folder closed to others (root's home is
    // 0700): the unprivileged child runs a copy from its own open folder
    const bool dropToNobody = settings.asNobody && geteuid() == 0;
    std::string runnable = program;
    if (dropToNobody) {
        copyDir = std::make_unique<TempDir>("knot-test-program");
        const fs::path copy = copyDir->path() / fs::path(program).filename();
        fs::copy_file(program, copy);
        fs::permissions(copyDir->path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        runnable = copy.string();
    }
    // The default is the name as given, not the path of the copy, so the program sees the same
    // argv[0] either way.
    const std::string argv0 = settings.argv0.empty() ? program : settings.argv0;
    std::vector<char*> argv{const_cast<char*>(argv0.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // A failed fork leaves pid at -1, which wait() reports as -1. Below this the child must leave
    // through exec or _exit, never by returning into the test's code.
    pid = fork();
    if (pid != 0)
        return;
    // Opened before chdir, so relative output paths start from the tests' folder, not workDir. The
    // dup2 copies lack O_CLOEXEC and survive the exec.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
        chdir(settings.workDir.c_str()) != 0)
        _exit(126);
    if (settings.umask)
        umask(*settings.umask);
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0)
        _exit(126);
    if (settings.fileSizeLimit != RLIM_INFINITY) {
        // An ignored signal stays ignored across exec.
        if (settings.ignoreFileSizeSignal)
            signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{settings.fileSizeLimit, settings.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(126);
    }
    if (settings.addressSpaceLimit != RLIM_INFINITY) {
        const rlimit limit{settings.addressSpaceLimit, settings.addressSpaceLimit};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(126);
    }
    if (settings.display && settings.display->empty())
        unsetenv("DISPLAY");
    else if (settings.display)
        setenv("DISPLAY", settings.display->c_str(), 1);
    for (const auto& [name, value] : settings.environment)
        setenv(name.c_str(), value.c_str(), 1);
    for (const int fd : settings.closedDescriptors)
        close(fd);
    // The user goes last: after setuid the process could no longer change its groups. The steps
    // above still run as root.
    if (dropToNobody && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
        _exit(126);
    // Returns only on failure, hence the 127 a shell gives for a command not found.
    execvp(runnable.c_str(), argv.data());
    _exit(127);
}

Child::~Child()
{
    if (running())
        kill(pid, SIGKILL);
    wait();
}

bool Child::running()
{
    if (status || pid < 0)
        return false;
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) != pid)
        return true;
    status = shellStatus(raw);
    return false;
}

int Child::wait()
{
    if (!status && pid > 0) {
        int raw = 0;
        status = waitpid(pid, &raw, 0) == pid ? shellStatus(raw) : -1;
    }
    return status.value_or(-1);
}

RunResult run(const std::string& program, const std::vector<std::string>& args, ChildSettings settings)
{
    // Declared before the child, so destroyed after it: the files outlast the process writing
    // them.
    const TempDir capture("knot-test-run");
    const bool readOut = settings.stdoutPath.empty(), readErr = settings.stderrPath.empty();
    if (readOut)
        settings.stdoutPath = capture.path() / "out";
    if (readErr)
        settings.stderrPath = capture.path() / "err";
    RunResult result;
    Child child(program, args, settings);
    result.status = child.wait();
    if (readOut)
        result.out = child.out();
    if (readErr)
        result.err = child.err();
    return result;
}

RunResult runTool(const std::string& tool, const std::string& package, const std::vector<std::string>& args,
                  const fs::path& workDir)
{
    ChildSettings settings;
    settings.workDir = workDir;
    const RunResult r = run(tool, args, settings);
    EXPECT_NE(r.status, 127) << tool << " is not installed (Debian package " << package << ")";
    return r;
}

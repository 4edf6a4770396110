// Both tools as a user meets their output: a signal in the middle of a save
// (delivered by strace exactly when the temporary file is synced, so no timing
// decides the case) removes the temporary file, leaves the old file and ends
// the process by that signal; a file size limit is a reported error; knot-render
// writes to standard output and device nodes, and names a bad path at once.
#include "DeviceNode.h"
#include "Png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string exportProgram = KNOT_BUILD_DIR "/knot-export";
const std::string renderProgram = KNOT_BUILD_DIR "/knot-render";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> listDirectory(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ToolRun {
    int status = -1;  // the exit status, or 128 + n for signal n, as a shell shows it
    std::string out;
    std::string err;
};

struct Limits {
    rlim_t fileSize = RLIM_INFINITY;
    bool withDisplay = true;
};

class ToolOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "output-e2e.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        logs = pattern;
        dir = logs / "work";
        fs::create_directory(dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(logs, ignored);
    }

    // Runs argv in `dir`, without a shell; no core files, whatever the signal.
    ToolRun run(const std::vector<std::string>& args, const Limits& limits = {})
    {
        const fs::path outPath = logs / "stdout";
        const fs::path errPath = logs / "stderr";
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
                chdir(dir.c_str()) != 0)
                _exit(126);
            const rlimit noCore{0, 0};
            const rlimit fileSize{limits.fileSize, limits.fileSize};
            if (setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
                _exit(126);
            if (!limits.withDisplay)
                unsetenv("DISPLAY");
            execvp(argv[0], argv.data());
            _exit(127);
        }
        ToolRun result;
        int raw = 0;
        if (pid > 0 && waitpid(pid, &raw, 0) == pid)
            result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        result.out = readFile(outPath);
        result.err = readFile(errPath);
        return result;
    }

    // The tool under strace, which sends `signal` when the tool first syncs a file: the
    // temporary file is then complete and not yet renamed.
    ToolRun runInterruptedAtTheSync(std::vector<std::string> tool, const char* signal)
    {
        const std::vector<std::string> tracer = {
            "strace", "-qq", "-o", (logs / "strace.log").string(), "-e", "trace=fsync",
            "-e", std::string("inject=fsync:signal=") + signal + ":when=1"};
        tool.insert(tool.begin(), tracer.begin(), tracer.end());
        return run(tool);
    }

    fs::path logs;  // outside the working folder: the runs' output and strace's log
    fs::path dir;   // the working folder, holding only what the tools write
};

struct SignalCase {
    const char* name;  // as strace names it
    int number;
};

const SignalCase signalCases[] = {
    {"SIGINT", SIGINT},   {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},   {"SIGQUIT", SIGQUIT},
    {"SIGXCPU", SIGXCPU}, {"SIGPIPE", SIGPIPE}, {"SIGUSR1", SIGUSR1}, {"SIGALRM", SIGALRM},
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class ExportInterrupted : public ToolOutput, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(ExportInterrupted, LeavesTheOldFileAndNoTemporaryAndEndsByTheSignal)
{
    writeFile(dir / "knot.obj", "old contents");
    const ToolRun r = runInterruptedAtTheSync({exportProgram, "-o", "knot.obj"}, GetParam().name);
    EXPECT_EQ(r.status, 128 + GetParam().number) << r.err << readFile(logs / "strace.log");
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"knot.obj"});
    EXPECT_EQ(readFile(dir / "knot.obj"), "old contents");
}

INSTANTIATE_TEST_SUITE_P(Signals, ExportInterrupted, ::testing::ValuesIn(signalCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RenderInterrupted : public ToolOutput, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(RenderInterrupted, LeavesTheOldFileAndNoTemporaryAndEndsByTheSignal)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "knot-render needs an X server";
    writeFile(dir / "out.png", "an older picture");
    const ToolRun r = runInterruptedAtTheSync({renderProgram, "--size", "64x64", "-o", "out.png"}, GetParam().name);
    EXPECT_EQ(r.status, 128 + GetParam().number) << r.err << readFile(logs / "strace.log");
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"out.png"});
    EXPECT_EQ(readFile(dir / "out.png"), "an older picture");
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderInterrupted,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGQUIT", SIGQUIT}),
                         [](const auto& info) { return std::string(info.param.name); });

// The signal's default action would end the tool and leave the temporary file.
TEST_F(ToolOutput, FileSizeLimitIsReportedAndCleanedUp)
{
    writeFile(dir / "knot.obj", "old contents");
    Limits limits;
    limits.fileSize = 100 * 1024;
    const ToolRun r = run({exportProgram, "-o", "knot.obj"}, limits);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "knot-export: cannot write 'knot.obj': File too large\n");
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"knot.obj"});
    EXPECT_EQ(readFile(dir / "knot.obj"), "old contents");
}

TEST_F(ToolOutput, RenderNamesABadOutputBeforeItNeedsTheDisplay)
{
    Limits noDisplay;
    noDisplay.withDisplay = false;
    const ToolRun r = run({renderProgram, "-o", "no/such/dir/out.png"}, noDisplay);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "knot-render: cannot write 'no/such/dir/out.png': No such file or directory\n");
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ToolOutput, RenderWritesThePictureToStandardOutput)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "knot-render needs an X server";
    const ToolRun r = run({renderProgram, "--size", "32x16", "-o", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_empty(dir)) << "no file named -";
    Png image;
    ASSERT_TRUE(image.read((logs / "stdout").c_str())) << image.getMessage();
    EXPECT_EQ(image.getWidth(), 32);
    EXPECT_EQ(image.getHeight(), 16);
}

TEST_F(ToolOutput, RenderWritesIntoADeviceNodeAndLeavesIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "knot-render needs an X server";
    if (const std::string why = makeMemoryDevice((dir / "mynull").string(), kNullDeviceMinor); !why.empty())
        GTEST_SKIP() << why;
    const ToolRun r = run({renderProgram, "--size", "8x8", "-o", "mynull"});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(lstat((dir / "mynull").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, kNullDeviceMinor));
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"mynull"});
}

}  // namespace

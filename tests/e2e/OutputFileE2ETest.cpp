// Both tools as a user meets their output: a signal in the middle of a save
// (delivered by strace exactly when the temporary file is synced, so no timing
// decides the case) removes the temporary file, leaves the old file and ends
// the process by that signal; a file size limit is a reported error; knot-render
// writes to standard output and device nodes, and names a bad path at once.
#include "DeviceNode.h"
#include "Files.h"
#include "Png.h"
#include "Process.h"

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

struct Limits {
    rlim_t fileSize = RLIM_INFINITY;
    bool withDisplay = true;
};

class ToolOutput : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directory(dir); }

    // Runs argv in `dir`; its standard output lands in logs/stdout.
    RunResult run(const std::vector<std::string>& args, const Limits& limits = {})
    {
        ChildSettings settings;
        settings.workDir = dir;
        settings.stdoutPath = logs / "stdout";
        settings.fileSizeLimit = limits.fileSize;
        if (!limits.withDisplay)
            settings.display = "";
        return ::run(args.front(), {args.begin() + 1, args.end()}, settings);
    }

    // The tool under strace, which sends `signal` when the tool first syncs a file: the
    // temporary file is then complete and not yet renamed.
    RunResult runInterruptedAtTheSync(std::vector<std::string> tool, const char* signal)
    {
        const std::vector<std::string> tracer = {
            "strace", "-qq", "-o", (logs / "strace.log").string(), "-e", "trace=fsync",
            "-e", std::string("inject=fsync:signal=") + signal + ":when=1"};
        tool.insert(tool.begin(), tracer.begin(), tracer.end());
        return run(tool);
    }

    TempDir temp{"output-e2e"};
    const fs::path logs = temp.path();  // outside the working folder: the runs' output and strace's log
    const fs::path dir = logs / "work";  // the working folder, holding only what the tools write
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
    const RunResult r = runInterruptedAtTheSync({exportProgram, "-o", "knot.obj"}, GetParam().name);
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
    const RunResult r = runInterruptedAtTheSync({renderProgram, "--size", "64x64", "-o", "out.png"}, GetParam().name);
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
    const RunResult r = run({exportProgram, "-o", "knot.obj"}, limits);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "knot-export: cannot write 'knot.obj': File too large\n");
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"knot.obj"});
    EXPECT_EQ(readFile(dir / "knot.obj"), "old contents");
}

TEST_F(ToolOutput, RenderNamesABadOutputBeforeItNeedsTheDisplay)
{
    Limits noDisplay;
    noDisplay.withDisplay = false;
    const RunResult r = run({renderProgram, "-o", "no/such/dir/out.png"}, noDisplay);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "knot-render: cannot write 'no/such/dir/out.png': No such file or directory\n");
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ToolOutput, RenderWritesThePictureToStandardOutput)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "knot-render needs an X server";
    const RunResult r = run({renderProgram, "--size", "32x16", "-o", "-"});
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
    const RunResult r = run({renderProgram, "--size", "8x8", "-o", "mynull"});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(lstat((dir / "mynull").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, kNullDeviceMinor));
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"mynull"});
}

}  // namespace

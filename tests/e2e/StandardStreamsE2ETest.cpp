// Every program started with one of its standard descriptors closed (>&-, 2>&-,
// <&-): the number must not go to the first file or socket it opens, so the
// file written is the very one of a run with every stream open, GL driver
// messages (LIBGL_DEBUG=verbose) never land in it, and -o - with a closed
// standard output is refused at once with one line. And make-grid-texture's
// own command line.
#include "Files.h"
#include "Pixels.h"
#include "Process.h"
#include "ViewerProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kDeadlineMs = 60000;

struct ClosedStream {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    int closed;          // the descriptor the program starts without
    int status;
    std::string err;     // its standard error, when that is open
    const char* output;  // the file it writes, compared with an open-stream run's; nullptr: none
};

void PrintTo(const ClosedStream& c, std::ostream* out) { *out << c.name; }

const std::string badDescriptor = ": cannot write to standard output: Bad file descriptor\n";

const ClosedStream closedStreams[] = {
    {"RenderStdout", "knot-render", {"--size", "64x64", "-o", "out.png"}, STDOUT_FILENO, 0, "", "out.png"},
    {"RenderStderr", "knot-render", {"--size", "64x64", "-o", "out.png"}, STDERR_FILENO, 0, "", "out.png"},
    {"RenderStdin", "knot-render", {"--size", "64x64", "-o", "out.png"}, STDIN_FILENO, 0, "", "out.png"},
    {"RenderDashStdout", "knot-render", {"--size", "64x64", "-o", "-"}, STDOUT_FILENO, 1, "knot-render" + badDescriptor,
     nullptr},
    {"ExportStdout", "knot-export", {"--sides", "1", "-o", "knot.obj"}, STDOUT_FILENO, 0,
     "knot-export: warning: --sides 1 is below the minimum; using 2\n"
     "knot-export: warning: the tube has two sides: it is a flat ribbon with no inside, not a solid; use --sides 3 or "
     "more\n",
     "knot.obj"},
    {"ExportStderr", "knot-export", {"--sides", "1", "-o", "knot.obj"}, STDERR_FILENO, 0, "", "knot.obj"},
    {"ExportDashStdout", "knot-export", {"-o", "-"}, STDOUT_FILENO, 1, "knot-export" + badDescriptor, nullptr},
    {"ExportHelpStdout", "knot-export", {"--help"}, STDOUT_FILENO, 1, "knot-export" + badDescriptor, nullptr},
    {"RenderHelpStdout", "knot-render", {"--help"}, STDOUT_FILENO, 1, "knot-render" + badDescriptor, nullptr},
    {"ViewerHelpStdout", "knot-viewer", {"--help"}, STDOUT_FILENO, 1, "knot-viewer" + badDescriptor, nullptr},
    {"ViewerVersionStdout", "knot-viewer", {"--version"}, STDOUT_FILENO, 1, "knot-viewer" + badDescriptor, nullptr},
    {"GridStdout", "make-grid-texture", {"grid.png"}, STDOUT_FILENO, 0, "", "grid.png"},
    {"GridStderr", "make-grid-texture", {"grid.png"}, STDERR_FILENO, 0, "", "grid.png"},
};

struct Outcome {
    int status = -1;  // -1: still running at the deadline, then killed
    std::string err;
    std::optional<std::string> file;
};

// Standard error without the lines that LIBGL_DEBUG adds.
std::string withoutDriverLines(const std::string& err)
{
    std::string ours;
    for (std::size_t at = 0; at < err.size();) {
        const std::size_t end = std::min(err.find('\n', at), err.size() - 1) + 1;
        if (err.compare(at, 6, "libGL:") != 0)
            ours += err.substr(at, end - at);
        at = end;
    }
    return ours;
}

Outcome runIn(const fs::path& dir, const ClosedStream& c, std::vector<int> closed)
{
    ChildSettings settings;
    settings.workDir = dir;
    settings.stdoutPath = dir / "stdout";
    settings.stderrPath = dir / "stderr";
    // the driver says what it loads, on standard error, wherever that now is
    settings.environment = {{"LIBGL_DEBUG", "verbose"}};
    settings.closedDescriptors = std::move(closed);
    Child child(buildDir() + "/" + c.program, c.args, settings);
    Outcome outcome;
    if (waitUntil([&] { return !child.running(); }, kDeadlineMs))
        outcome.status = child.wait();
    outcome.err = child.err();
    if (c.output != nullptr && fs::exists(dir / c.output))
        outcome.file = readFile(dir / c.output);
    return outcome;
}

class ClosedStandardStreams : public ::testing::TestWithParam<ClosedStream> {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the end-to-end tier needs an X server";
    }
};

TEST_P(ClosedStandardStreams, TakeNothingOfTheOutputAndDashIsRefused)
{
    const ClosedStream& c = GetParam();
    const TempDir closedDir("knot-closed"), openDir("knot-open");
    const Outcome closed = runIn(closedDir.path(), c, {c.closed});
    ASSERT_NE(closed.status, -1) << "still running after " << kDeadlineMs << " ms";
    EXPECT_EQ(closed.status, c.status) << closed.err;
    if (c.closed != STDERR_FILENO) {
        EXPECT_EQ(withoutDriverLines(closed.err), c.err) << "all of it: " << closed.err;
    }
    if (c.output == nullptr)
        return;
    const Outcome open = runIn(openDir.path(), c, {});
    ASSERT_EQ(open.status, 0) << open.err;
    ASSERT_TRUE(open.file.has_value());
    ASSERT_TRUE(closed.file.has_value()) << "no " << c.output;
    EXPECT_EQ(closed.file->size(), open.file->size());
    EXPECT_TRUE(*closed.file == *open.file) << c.output << " differs from the run with every stream open";
    if (fs::path(c.output).extension() == ".png") {
        EXPECT_EQ(closed.file->substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedStandardStreams, ::testing::ValuesIn(closedStreams),
                         [](const auto& info) { return std::string(info.param.name); });

// The viewer started without standard output or error (and the driver talking):
// had the X connection taken either number, a report or a driver message would
// go into it and break the connection. It draws, answers keys and ends with 0.
TEST(ClosedStandardStreamsViewer, DrawsAnswersKeysAndEndsWithZero)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    for (const bool closeStdout : {true, false}) {
        SCOPED_TRACE(closeStdout ? "stdout closed" : "stderr closed");
        ViewerStreams streams;
        streams.closeStdout = closeStdout;
        streams.closeStderr = !closeStdout;
        streams.environment = {{"LIBGL_DEBUG", "verbose"}};
        const std::string title = std::string("knot-closed-") + (closeStdout ? "out" : "err");
        ViewerProcess viewer(buildDir() + "/knot-viewer", buildDir(), title, {}, streams);
        const Screenshot first = viewer.captureWhen([](const Screenshot& s) {
            return countPixelsInRows(s.rgba, s.width, 0, 30, shade::whiteLow, shade::whiteHigh) > 50;
        });
        viewer.xdotool("key t");
        const Screenshot noTorus =
            viewer.captureWhen([&](const Screenshot& s) { return differingPixels(s, first) > 5000; });
        EXPECT_GT(differingPixels(noTorus, first), 5000) << "the torus key went unanswered";
        // a report written after the X connection was made: it must not go into it
        viewer.resize(640, 560);
        const Screenshot smaller = viewer.captureWhen([](const Screenshot& s) { return s.width == 640; });
        EXPECT_EQ(smaller.height, 560);
        ASSERT_TRUE(viewer.running());
        viewer.xdotool("key Escape");
        EXPECT_EQ(viewer.waitForExit(), 0);
    }
}

// --help prints the usage and draws nothing; an unknown option is refused in one line.
TEST(GridTextureCommandLine, HelpAndUnknownOptions)
{
    const TempDir dir("knot-grid-options");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string outStart, err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: make-grid-texture OUTPUT.png\n", ""},
        {{"-h"}, 0, "Usage: make-grid-texture OUTPUT.png\n", ""},
        {{"--size"}, 2, "", "make-grid-texture: unknown option '--size' (see --help)\n"},
        {{"-x"}, 2, "", "make-grid-texture: unknown option '-x' (see --help)\n"},
        {{}, 1, "", "usage: make-grid-texture OUTPUT.png\n"},
    };
    for (const Case& c : cases) {
        ChildSettings settings;
        settings.workDir = dir.path();
        const RunResult r = run(buildDir() + "/make-grid-texture", c.args, settings);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart) << shown;
        EXPECT_EQ(c.outStart.empty(), r.out.empty()) << shown;
        EXPECT_EQ(r.err, c.err) << shown;
        EXPECT_TRUE(fs::is_empty(dir.path())) << shown << " wrote a file";
    }
    // a name that starts with '-' is given after --
    ChildSettings settings;
    settings.workDir = dir.path();
    const RunResult named = run(buildDir() + "/make-grid-texture", {"--", "-grid.png"}, settings);
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(readFile(dir.path() / "-grid.png"), readFile(fs::path(buildDir()) / "grid4096x512.png"));
}

}  // namespace

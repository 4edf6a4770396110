// The viewer and knot-render against a hostile texture file (a FIFO, sparse
// giant files, a header that claims gigapixels, an image wider than GL takes),
// and the viewer's life when its window is destroyed by another client or its
// console reader goes away.
#include "Files.h"
#include "Pixels.h"
#include "ViewerProcess.h"

#include "Png.h"

#include <gtest/gtest.h>

#include <lodepng.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

constexpr std::size_t knotReportLines = 15;
constexpr std::size_t resizeReportLines = 5;
// The viewer's peak with its own texture is about 100 MiB (more under ASan);
// each hostile file here would take gigabytes if its claims were believed.
constexpr long memoryBoundKb = 768 * 1024;

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void writeBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes smallPng()
{
    Bytes png;
    const Bytes rgba(6 * 4 * 4, 128);
    lodepng::encode(png, rgba, 6, 4);
    return png;
}

// A small PNG whose header claims 65535 x 65535 pixels.
Bytes claimingGigapixels()
{
    Bytes png = smallPng();
    unsigned char* ihdr = lodepng_chunk_find(png.data() + 8, png.data() + png.size(), "IHDR");
    unsigned char* data = lodepng_chunk_data(ihdr);
    data[0] = data[4] = 0;
    data[1] = data[5] = 0;
    data[2] = data[6] = 0xff;
    data[3] = data[7] = 0xff;
    lodepng_chunk_generate_crc(ihdr);
    return png;
}

// A valid image wider than the largest texture of any GL here (llvmpipe: 16384).
void makeTooWide(const fs::path& f)
{
    const Bytes row(20000 * 4, 200);
    Png png;
    ASSERT_TRUE(png.save(f.c_str(), 20000, 1, 4, row.data())) << png.getMessage();
}

// The texture file in `dir`, made hostile in one way.
struct HostileTexture {
    const char* name;
    void (*make)(const fs::path& file);
    int renderStatus = 1;  // knot-render's: 2 for a file that is no PNG at all, a bad argument
};

void PrintTo(const HostileTexture& t, std::ostream* out) { *out << t.name; }

const HostileTexture hostileTextures[] = {
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
    {"SparsePngOf40Gigabytes",
     [](const fs::path& f) {
         writeBytes(f, smallPng());
         fs::resize_file(f, std::uintmax_t{40} << 30);
     }},
    {"SparseNonPngOf3Gigabytes",
     [](const fs::path& f) {
         writeBytes(f, {});
         fs::resize_file(f, std::uintmax_t{3} << 30);
     },
     2},
    {"HeaderClaims65535Square",
     [](const fs::path& f) {
         writeBytes(f, claimingGigapixels());
         fs::resize_file(f, 4 << 20);
     }},
    {"WiderThanAnyTexture", makeTooWide},
};

// Scans /proc for the test's own child running the viewer (the harness forks it directly).
pid_t childViewerPid()
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid())
            return static_cast<pid_t>(std::stol(name));
    }
    return -1;
}

long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Pixels whose channels spread widely: the texture's hues, red markers aside.
class HostileTextures : public ::testing::TestWithParam<HostileTexture> {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the end-to-end tier needs an X server";
    }
    TempDir dir{"knot-hostile"};
};

// The hostile file in the working folder is refused without being read whole, its reason said
// once, and the search goes on to the grid beside the program, which the viewer then shows.
TEST_P(HostileTextures, ViewerPassesOverItWithBoundedMemoryAndTakesTheNext)
{
    GetParam().make(dir.path() / "grid4096x512.png");
    if (HasFatalFailure())
        return;
    const std::string title = "knot-hostile-" + std::string(GetParam().name);
    ViewerStreams streams;
    streams.stderrPath = (dir.path() / "stderr.txt").string();
    ViewerProcess viewer(buildDir() + "/knot-viewer", dir.path().string(), title, {}, streams);
    ASSERT_TRUE(viewer.waitForLines(knotReportLines + resizeReportLines)) << "no first resize report";
    // the image report of the grid beside the program follows the knot's report
    EXPECT_EQ(viewer.lines()[knotReportLines], "===== Png =====");
    EXPECT_EQ(viewer.countLines("===== Png ====="), 1u);

    const pid_t pid = childViewerPid();
    ASSERT_GT(pid, 0);
    const long peak = peakResidentKb(pid);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, memoryBoundKb) << "peak resident memory in KiB";

    // space shows the grid that was found next
    viewer.xdotool("key space");
    const Screenshot shown = viewer.captureWhen([](const Screenshot& s) { return countColourful(s.rgba) > 1000; });
    EXPECT_GT(countColourful(shown.rgba), 1000) << "the grid beside the program is not shown";

    viewer.xdotool("key Escape");
    EXPECT_EQ(viewer.waitForExit(), 0);
    const std::string said = readFile(dir.path() / "stderr.txt");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // read and refused, or read and too large for the GL: either way the file and its reason
    EXPECT_TRUE(said.starts_with("knot-viewer: cannot load the texture 'grid4096x512.png': ") ||
                said.starts_with("knot-viewer: cannot use the texture 'grid4096x512.png': "))
        << said;
}

TEST_P(HostileTextures, KnotRenderFailsWithOneLineAndWritesNothing)
{
    const fs::path texture = dir.path() / "texture.png";
    GetParam().make(texture);
    if (HasFatalFailure())
        return;
    const fs::path out = dir.path() / "out.png";
    int status = -1;
    const std::string printed =
        runCommand("cd " + quoted(dir.path().string()) + " && timeout 60 " + quoted(buildDir() + "/knot-render") +
                       " --size 64x64 --texture-file " + quoted(texture.string()) + " -o " + quoted(out.string()) +
                       " 2>&1",
                   &status);
    EXPECT_EQ(status, GetParam().renderStatus) << printed;
    const std::string prefix = "knot-render: cannot load the texture '" + texture.string() + "': ";
    EXPECT_EQ(printed.rfind(prefix, 0), 0u) << printed;
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one line: " << printed;
    EXPECT_EQ(printed.find("GL error"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileTextures, ::testing::ValuesIn(hostileTextures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileTextureReasons, KnotRenderNamesTheGlLimitForAnImageTooWide)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    TempDir dir{"knot-hostile"};
    const fs::path texture = dir.path() / "wide.png";
    makeTooWide(texture);
    int status = -1;
    const std::string printed = runCommand(quoted(buildDir() + "/knot-render") + " --size 64x64 --texture-file " +
                                               quoted(texture.string()) + " -o " +
                                               quoted((dir.path() / "out.png").string()) + " 2>&1",
                                           &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(printed.find("': its 20000x1 pixels exceed this GL's largest texture ("), std::string::npos) << printed;
}

// ---------------------------------------------------------------------------
// The viewer's life

class ViewerLife : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the end-to-end tier needs an X server"; }
};

TEST_F(ViewerLife, WindowDestroyedByAnotherClientEndsWithStatusZero)
{
    ViewerProcess viewer(buildDir() + "/knot-viewer", buildDir(), "knot-life-destroyed");
    ASSERT_TRUE(viewer.waitForLines(knotReportLines + 6 + resizeReportLines));
    int status = -1;
    runXCommand("xdotool windowclose " + viewer.window(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(viewer.waitForExit(), 0);
}

// Hidden is not gone: an unmapped window (as when iconified) keeps the viewer running.
TEST_F(ViewerLife, UnmappedWindowKeepsRunning)
{
    ViewerProcess viewer(buildDir() + "/knot-viewer", buildDir(), "knot-life-unmapped");
    const std::size_t started = knotReportLines + 6 + resizeReportLines;
    ASSERT_TRUE(viewer.waitForLines(started));
    const std::string id = viewer.window();
    int status = -1;
    runXCommand("xdotool windowunmap --sync " + id + " windowmap --sync " + id + " windowsize " + id + " 600 500",
                &status);
    ASSERT_EQ(status, 0);
    // the resize is handled after the unmap, so its report shows the viewer lived through it
    const auto until = Clock::now() + std::chrono::seconds(15);
    while (viewer.countLines("window resized: 600 x 500") == 0 && viewer.running() && Clock::now() < until)
        viewer.waitForLines(viewer.lines().size() + 1, 100);
    EXPECT_EQ(viewer.countLines("window resized: 600 x 500"), 1u);
    ASSERT_TRUE(viewer.running());
    viewer.xdotool("key Escape");
    EXPECT_EQ(viewer.waitForExit(), 0);
}

// knot-viewer | head -3: head takes three lines of the knot's report and
// exits; every later report meets a closed pipe.
TEST_F(ViewerLife, ClosedStdoutDoesNotEndTheViewer)
{
    const std::string title = "knot-life-head";
    int toHead[2];
    int fromHead[2];
    ASSERT_EQ(pipe(toHead), 0);
    ASSERT_EQ(pipe(fromHead), 0);
    const pid_t viewer = fork();
    if (viewer == 0) {
        dup2(toHead[1], STDOUT_FILENO);
        for (const int fd : {toHead[0], toHead[1], fromHead[0], fromHead[1]})
            close(fd);
        const std::string program = buildDir() + "/knot-viewer";
        if (chdir(buildDir().c_str()) != 0)
            _exit(126);
        execl(program.c_str(), title.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const pid_t head = fork();
    if (head == 0) {
        dup2(toHead[0], STDIN_FILENO);
        dup2(fromHead[1], STDOUT_FILENO);
        for (const int fd : {toHead[0], toHead[1], fromHead[0], fromHead[1]})
            close(fd);
        execlp("head", "head", "-3", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (const int fd : {toHead[0], toHead[1], fromHead[1]})
        close(fd);
    std::string headOutput;
    char chunk[256];
    for (ssize_t n = 0; (n = read(fromHead[0], chunk, sizeof chunk)) > 0;)
        headOutput.append(chunk, static_cast<std::size_t>(n));
    close(fromHead[0]);
    int raw = 0;
    ASSERT_EQ(waitpid(head, &raw, 0), head);
    EXPECT_EQ(headOutput, "===== TrefoilKnot =====\n  Major Radius: 1\n  Minor Radius: 0.5\n");

    // head is gone; a resize now makes the viewer write its report into the closed pipe
    auto viewerStatus = [&](int timeoutMs) {
        const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        int waited = 0;
        do {
            if (waitpid(viewer, &waited, WNOHANG) == viewer)
                return WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (Clock::now() < until);
        return -1;
    };
    std::string id;
    for (auto until = Clock::now() + std::chrono::seconds(15); id.empty() && Clock::now() < until;) {
        const std::string found = runCommand("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
        id = found.substr(0, found.find('\n'));
        if (id.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(id.empty()) << "no window; the viewer ended with " << viewerStatus(0);
    int status = -1;
    runXCommand("xdotool windowsize --sync " + id + " 500 400", &status);

    // the overlay reaches the top edge of the smaller window only once the
    // reshape, and so its report, has run
    const std::string shotFile = (fs::temp_directory_path() / ("knot-life-" + std::to_string(getpid()) + ".png")).string();
    int overlayPixels = 0;
    for (auto until = Clock::now() + std::chrono::seconds(15); overlayPixels < 50 && Clock::now() < until;) {
        runCommand("import -window " + id + " png32:" + quoted(shotFile) + " 2>/dev/null", &status);
        Png shot;
        if (status == 0 && shot.read(shotFile.c_str()) && shot.getWidth() == 500) {
            const std::vector<unsigned char> rgba(shot.getPixels(), shot.getPixels() + shot.getDataSize());
            overlayPixels = countPixelsInRows(rgba, 500, 0, 30, shade::whiteLow, shade::whiteHigh);
        }
        if (overlayPixels < 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::remove(shotFile.c_str());
    EXPECT_GE(overlayPixels, 50) << "the reshape did not show";
    EXPECT_EQ(viewerStatus(0), -1) << "the viewer ended after its reader went away";

    runXCommand("xdotool mousemove --window " + id + " 200 200 key Escape", &status);
    EXPECT_EQ(viewerStatus(10000), 0);
    if (waitpid(viewer, &raw, WNOHANG) == 0) {
        kill(viewer, SIGKILL);
        waitpid(viewer, &raw, 0);
    }
}

// The largest window X takes, twice a side what llvmpipe draws: the report gives its real
// size, the window is then shrunk to what the GL takes, and the viewer lives on.
TEST_F(ViewerLife, TheLargestXWindowIsReportedThenShrunkToWhatTheGlDraws)
{
    ViewerProcess viewer(buildDir() + "/knot-viewer", buildDir(), "knot-life-largest");
    ASSERT_TRUE(viewer.waitForLines(knotReportLines + 6 + resizeReportLines));
    viewer.resize(32767, 32767);
    const std::size_t huge = viewer.lines().size();
    ASSERT_TRUE(viewer.waitForLines(huge + 2 * resizeReportLines, 30000)) << "no report after the resize";
    EXPECT_EQ(viewer.lines()[huge], "window resized: 32767 x 32767");
    const std::string& shrunk = viewer.lines()[huge + resizeReportLines];
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(shrunk.c_str(), "window resized: %d x %d", &width, &height), 2) << shrunk;
    EXPECT_EQ(width, height);
    EXPECT_GE(width, 4096);
    EXPECT_LT(width, 32767);
    ASSERT_TRUE(viewer.running()) << "ended with " << viewer.waitForExit(0);
    viewer.resize(640, 480);
    EXPECT_EQ(viewer.captureWhen([](const Screenshot& s) { return s.width == 640; }).height, 480);
    viewer.xdotool("key Escape");
    EXPECT_EQ(viewer.waitForExit(), 0);
}

// knot-viewer | sleep 600: a pipe that nobody reads, already full when the viewer
// starts (one page, filled by the test), so its very first report meets it. The
// window draws and answers keys all the same; the reports wait for a reader, and
// one that comes late gets exactly the bytes a reader from the start would have.
class FullStdoutPipe : public ViewerLife {
protected:
    void SetUp() override
    {
        ViewerLife::SetUp();
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        ASSERT_GT(fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const std::string chunk(512, 'f');
        for (ssize_t n = 0; (n = write(fds[1], chunk.data(), chunk.size())) > 0;)
            filled += static_cast<std::size_t>(n);
        // the viewer gets a blocking pipe, as a shell gives it
        fcntl(fds[1], F_SETFL, 0);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        streams.stdoutFd = fds[1];
        streams.stderrPath = dir.at("stderr");
    }
    void TearDown() override
    {
        for (const int fd : fds)
            close(fd);
    }
    std::string readPipe()
    {
        std::string bytes;
        char chunk[4096];
        for (ssize_t n = 0; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, static_cast<std::size_t>(n));
        return bytes;
    }
    // Waits for the overlay, then hides the torus and waits for the frame that shows it.
    static void drawsAndAnswersKeys(ViewerProcess& viewer)
    {
        const Screenshot first = viewer.captureWhen([](const Screenshot& s) {
            return countPixelsInRows(s.rgba, s.width, 0, 30, shade::whiteLow, shade::whiteHigh) > 50;
        });
        EXPECT_GT(countPixelsInRows(first.rgba, first.width, 0, 30, shade::whiteLow, shade::whiteHigh), 50)
            << "no frame drawn";
        viewer.xdotool("key t");
        const Screenshot noTorus =
            viewer.captureWhen([&](const Screenshot& s) { return differingPixels(s, first) > 5000; });
        EXPECT_GT(differingPixels(noTorus, first), 5000) << "the torus key went unanswered";
    }

    int fds[2] = {-1, -1};
    std::size_t filled = 0;
    TempDir dir{"knot-full-pipe"};
    ViewerStreams streams;
};

TEST_F(FullStdoutPipe, NeverReadTheViewerDrawsAndEscapeEndsItWithZero)
{
    ViewerProcess viewer(buildDir() + "/knot-viewer", buildDir(), "knot-life-full-pipe", {}, streams);
    drawsAndAnswersKeys(viewer);
    viewer.resize(600, 500);
    EXPECT_EQ(viewer.captureWhen([](const Screenshot& s) { return s.width == 600; }).height, 500);
    viewer.xdotool("key Escape");
    EXPECT_EQ(viewer.waitForExit(), 0);
    EXPECT_EQ(readPipe(), std::string(filled, 'f')) << "nothing of the viewer's fitted in";
    const std::string err = readFile(dir.path() / "stderr");
    const std::string prefix = "knot-viewer: standard output was not read: ";
    EXPECT_EQ(err.rfind(prefix, 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    // the knot's report, the image's and two resize reports: about 700 bytes, each one counted
    const std::size_t dropped = std::strtoul(err.c_str() + std::min(prefix.size(), err.size()), nullptr, 10);
    EXPECT_GT(dropped, 600u) << err;
    EXPECT_EQ(err.substr(err.find(' ', prefix.size())), " bytes of reports were dropped\n");
}

TEST_F(FullStdoutPipe, AReaderThatComesLateGetsEveryReportAsWritten)
{
    ViewerProcess reference(buildDir() + "/knot-viewer", buildDir(), "knot-life-reference");
    ASSERT_TRUE(reference.waitForLines(knotReportLines + 6 + resizeReportLines));
    reference.xdotool("key Escape");
    ASSERT_EQ(reference.waitForExit(), 0);

    ViewerProcess viewer(buildDir() + "/knot-viewer", buildDir(), "knot-life-late-reader", {}, streams);
    drawsAndAnswersKeys(viewer);
    std::string expected;
    for (const std::string& line : reference.lines())
        expected += line + "\n";
    std::string got;
    waitUntil([&] {
        got += readPipe();
        return got.size() >= filled + expected.size();
    });
    EXPECT_EQ(got, std::string(filled, 'f') + expected);
    viewer.xdotool("key Escape");
    EXPECT_EQ(viewer.waitForExit(), 0);
    EXPECT_EQ(readFile(dir.path() / "stderr"), "") << "nothing was dropped";
}

}  // namespace

// The built knot-render in a real X server: what it refuses and how, what the
// pictures it writes show, that a failure leaves the output file alone, and
// that it never shows a window.
#include "Files.h"
#include "Pixels.h"
#include "Png.h"
#include "Process.h"
#include "ViewerProcess.h"

#include <gtest/gtest.h>
// after gtest, whose templates use names that Xlib defines as macros
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string program = buildDir() + "/knot-render";
const std::string texture = buildDir() + "/grid4096x512.png";

// The settings of a knot-render run: its output goes to files in `logDir`, and
// DISPLAY is the tests' own unless `display` names another ("" for none).
ChildSettings renderSettings(const fs::path& workDir, const fs::path& logDir, std::optional<std::string> display)
{
    ChildSettings settings;
    settings.workDir = workDir;
    settings.stdoutPath = logDir / "stdout.txt";
    settings.stderrPath = logDir / "stderr.txt";
    settings.argv0 = "knot-render";
    settings.display = std::move(display);
    return settings;
}

// A started knot-render.
class Render : public Child {
public:
    Render(const std::vector<std::string>& args, const fs::path& workDir, const fs::path& logDir,
           std::optional<std::string> display = {})
        : Child(program, args, renderSettings(workDir, logDir, std::move(display)))
    {
    }
};

using Picture = Screenshot;

int countGrey(const Picture& p, int floor)
{
    int count = 0;
    for (int row = 0; row < p.height; ++row)
        for (int x = 0; x < p.width; ++x)
            count += isGrey(pixelAt(p.rgba, p.width, x, row), floor) ? 1 : 0;
    return count;
}

// Where the overlay's white text lies in rows [first, last) of its 160 left-most columns.
std::vector<bool> textMask(const Picture& p, int first, int last)
{
    std::vector<bool> mask;
    for (int row = first; row < last; ++row)
        for (int x = 0; x < 160; ++x) {
            const Rgba c = pixelAt(p.rgba, p.width, x, row);
            mask.push_back(c.r > 200 && c.g > 200 && c.b > 200);
        }
    return mask;
}

int whiteInRows(const Picture& p, int first, int last)
{
    return countPixelsInRows(p.rgba, p.width, first, last, shade::whiteLow, shade::whiteHigh);
}

int textPixels(const std::vector<bool>& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), true)); }

class KnotRenderE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the end-to-end tier needs an X server";
        fs::create_directories(dir);
        fs::create_directories(logs);
    }

    // Renders into dir/name with the given options and expects a silent success, but for the
    // warning of a tube that passes through itself (a knot of 5 leaves or more).
    Picture render(std::vector<std::string> args, const std::string& name = "out.png")
    {
        const fs::path file = dir / name;
        args.insert(args.end(), {"-o", file.string()});
        Render run(args, dir, logs);
        const int status = run.wait();
        EXPECT_EQ(status, 0) << run.err();
        if (!run.err().starts_with("knot-render: warning: the tube passes through itself: ")) {
            EXPECT_EQ(run.err(), "");
        }
        EXPECT_EQ(run.out(), "") << "nothing on standard output, the texture's report included";
        Png image;
        EXPECT_TRUE(image.read(file.c_str())) << image.getMessage();
        return {image.getWidth(), image.getHeight(),
                std::vector<unsigned char>(image.getPixels(), image.getPixels() + image.getDataSize())};
    }

    TempDir temp{"knot-render-e2e"};
    const fs::path dir = temp.path() / "work";  // the working directory of every run, empty at the start
    const fs::path logs = temp.path() / "logs";  // the runs' standard output and error
};

struct BadRun {
    const char* what;
    std::vector<std::string> args;  // "OUT" stands for a path in the test's directory
    int status;
    std::string message;  // expected within the one error line
    std::optional<std::string> display = {};  // as renderSettings takes it
};

TEST_F(KnotRenderE2E, RefusesBadRunsWithOneErrorLineAndWritesNothing)
{
    fs::create_directories(dir / "a-directory");
    const std::string notPng = (logs / "not-a.png").string();
    std::ofstream(notPng) << "plain text, no PNG signature";
    const std::vector<BadRun> cases = {
        // the parser's own cases are unit tests; these rows show its line reaches stderr with status 2
        {"unknown option", {"--frobnicate", "-o", "OUT"}, 2, "unknown option '--frobnicate' (see --help)"},
        {"no output at all", {"--path"}, 2, "no output file: give -o FILE"},
        {"size without height", {"--size", "800", "-o", "OUT"}, 2, "--size: '800' is not WIDTHxHEIGHT"},
        {"size beyond the GL's limit", {"--size", "100000x10", "-o", "OUT"}, 2, "beyond this GL's limit"},
        {"leaves above 10", {"--leaves=11", "-o", "OUT"}, 2, "--leaves: '11' is out of range (2..10)"},
        {"pitch NaN", {"--pitch", "nan", "-o", "OUT"}, 2, "--pitch: 'nan' is not a finite number"},
        {"no texture in the working directory", {"--texture", "-o", "OUT"}, 1,
         "cannot load the texture 'grid4096x512.png': Failed to open the PNG file to read. (No such file or directory)"},
        {"texture not a PNG", {"--texture-file", notPng, "-o", "OUT"}, 2,
         "cannot load the texture '" + notPng + "': Failed to decode PNG file [code:27]. (not a PNG file)"},
        {"output directory missing", {"-o", "no/such/dir/out.png"}, 1,
         "cannot write 'no/such/dir/out.png': No such file or directory"},
        {"output is a directory", {"-o", "a-directory"}, 1, "cannot write 'a-directory': Is a directory"},
        {"more sectors than 32-bit vertex numbers reach",
         {"--shape", "torus-knot", "--sectors", "2000000000", "-o", "OUT"}, 2,
         "2000000000 sectors by 18 sides is too large a mesh for 32-bit vertex numbers"},
        {"more sides than 32-bit vertex numbers reach", {"--shape", "torus-knot", "--sides", "100000000", "-o", "OUT"},
         2, "180 sectors by 100000000 sides is too large a mesh for 32-bit vertex numbers"},
        {"no DISPLAY", {"-o", "OUT"}, 1, "no X display: DISPLAY is not set", ""},
        {"unreachable display", {"-o", "OUT"}, 1, "cannot open the X display ':4711'", ":4711"},
    };
    for (const BadRun& bad : cases) {
        SCOPED_TRACE(bad.what);
        std::vector<std::string> args = bad.args;
        std::replace(args.begin(), args.end(), std::string("OUT"), (dir / "out.png").string());
        Render run(args, dir, logs, bad.display);
        EXPECT_EQ(run.wait(), bad.status);
        const std::string err = run.err();
        EXPECT_EQ(err.rfind("knot-render: ", 0), 0u) << err;
        EXPECT_NE(err.find(bad.message), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(run.out(), "");
        EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"a-directory"}) << "no file, no temporary left behind";
    }
}

TEST_F(KnotRenderE2E, HelpAndVersionGoToStandardOutput)
{
    for (const char* option : {"--help", "-h"}) {
        Render run({option}, dir, logs);
        EXPECT_EQ(run.wait(), 0);
        EXPECT_EQ(run.out().rfind("Usage: knot-render ", 0), 0u);
        for (const char* documented : {"--size WxH", "--leaves N", "--path", "--texture", "--texture-file",
                                       "--no-torus", "--draw MODE", "--yaw", "--pitch", "--distance", "-o"})
            EXPECT_NE(run.out().find(documented), std::string::npos) << documented;
        EXPECT_EQ(run.err(), "");
    }
    Render version({"--version"}, dir, logs);
    EXPECT_EQ(version.wait(), 0);
    EXPECT_EQ(version.out(), "knot-render " + projectVersion() + "\n");
    EXPECT_TRUE(listDirectory(dir).empty());
}

TEST_F(KnotRenderE2E, AnExistingOutputStaysIntactWhenTheRunFails)
{
    const fs::path file = dir / "keep.png";
    const std::string before = "an older picture, byte for byte";
    std::ofstream(file) << before;
    const std::vector<std::vector<std::string>> failing = {
        {"--leaves", "12"},                 // refused while reading the command line
        {"--size", "100000x100000"},        // refused once the GL's limit is known
        {"--texture-file", "missing.png"},  // fails after the offscreen target exists
    };
    for (auto args : failing) {
        args.insert(args.end(), {"-o", file.string()});
        Render run(args, dir, logs);
        EXPECT_NE(run.wait(), 0) << args.front();
        EXPECT_EQ(readFile(file), before) << args.front();
    }
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"keep.png"});

    const Picture replaced = render({}, "keep.png");
    EXPECT_EQ(replaced.width, 800) << "a run that succeeds does replace it";
}

TEST_F(KnotRenderE2E, DefaultPictureShowsTubeMarkersTorusAndOverlay)
{
    const Picture p = render({});
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 800);
    EXPECT_GT(countPixels(p.rgba, shade::redLow, shade::redHigh), 40) << "red ring markers";
    EXPECT_GT(countGrey(p, 150), 40000) << "the lit grey tube";
    EXPECT_GT(countPixels(p.rgba, shade::blackLow, shade::blackHigh), 10000) << "black edges and background";
    // rows are written top first: the value lines at the top; the viewer's key hint at the
    // bottom tells a window's user which key to press, so a still has none
    EXPECT_GT(textPixels(textMask(p, 0, 110)), 1000) << "overlay lines at the top";
    EXPECT_EQ(textPixels(textMask(p, 690, 800)), 0) << "no key hint at the bottom";
    EXPECT_LT(countColourful(p.rgba), 1000) << "untextured";
    for (std::size_t i = 3; i < p.rgba.size(); i += 4)
        ASSERT_EQ(p.rgba[i], 255) << "opaque everywhere, the cleared background too";
}

// A torus knot and a curve file drawn in the knot's place, with their markers and their own
// value lines (no key hint: key N does nothing to them); a bad curve file draws nothing.
TEST_F(KnotRenderE2E, TorusKnotsAndCurvesTakeTheKnotsPlace)
{
    const Picture knot = render({"--shape", "torus-knot", "--p", "3", "--q", "5"}, "knot.png");
    const Picture curve = render({"--shape", "curve", "--curve-file", KNOT_FIXTURES_DIR "/curve-wavy-ring.txt",
                                  "--distance", "7", "--no-torus"},
                                 "curve.png");
    for (const Picture* p : {&knot, &curve}) {
        EXPECT_GT(countPixels(p->rgba, shade::redLow, shade::redHigh), 40) << "red ring markers";
        EXPECT_GT(countGrey(*p, 150), 20000) << "the lit grey tube";
        EXPECT_GT(textPixels(textMask(*p, 0, 70)), 500) << "value lines at the top";
        EXPECT_EQ(whiteInRows(*p, 785, 800), 0) << "no key hint";
    }
    EXPECT_NE(knot.rgba, curve.rgba);

    std::ofstream(dir / "bad.txt") << "0 0 0\n1 0 0\n";
    Render run({"--shape", "curve", "--curve-file", (dir / "bad.txt").string(), "-o", (dir / "out.png").string()}, dir,
               logs);
    EXPECT_EQ(run.wait(), 2);
    EXPECT_EQ(run.err(), "knot-render: " + (dir / "bad.txt").string() +
                             ":2: only 2 distinct points, a closed curve needs at least 4\n");
    EXPECT_EQ(listDirectory(dir), (std::vector<std::string>{"bad.txt", "curve.png", "knot.png"}));
}

// A tube that is no sound solid is still drawn, as the viewer draws it, with the same reason
// knot-export gives for refusing it.
TEST_F(KnotRenderE2E, AnUnsoundTubeIsDrawnWithTheExportsReasonAsAWarning)
{
    const struct {
        std::vector<std::string> args;
        std::string reason;
        int exportStatus;
        std::string exportErr;  // knot-export's whole stderr for the same values as an stl file
    } cases[] = {
        {{"--shape", "torus-knot", "--tube", "1.5"},
         "the tube folds over itself: the path bends with a radius of 0.8 at sample 18, within the tube's radius 1.5; "
         "use --tube 0.76 or thinner",
         2,
         "knot-export: the tube folds over itself: the path bends with a radius of 0.8 at sample 18, within the tube's "
         "radius 1.5; use --tube 0.76 or thinner\n"},
        {{"--shape", "torus-knot", "--sides", "2"},
         "the tube has two sides: it is a flat ribbon with no inside, not a solid; use --sides 3 or more", 2,
         "knot-export: the tube has two sides: it is a flat ribbon with no inside, not a solid (stl files hold solids "
         "only); use --sides 3 or more\n"},
        {{"--leaves", "5"},
         "the tube passes through itself: parts of its path come within 0.312 of each other (near samples 62 and 81), "
         "less than the tube's thickness 0.4; --tube 0.155 or thinner clears it",
         0,
         "knot-export: warning: the tube passes through itself: parts of its path come within 0.312 of each other "
         "(near samples 62 and 81), less than the tube's thickness 0.4; --tube 0.155 or thinner clears it, or --union "
         "writes it as one solid\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", (dir / "k.png").string()});
        Render run(args, dir, logs);
        EXPECT_EQ(run.wait(), 0) << run.err();
        EXPECT_EQ(run.err(), "knot-render: warning: " + c.reason + "\n");
        Png image;
        EXPECT_TRUE(image.read((dir / "k.png").c_str())) << image.getMessage();

        std::vector<std::string> exportArgs = c.args;
        exportArgs.insert(exportArgs.end(), {"-o", (dir / "k.stl").string()});
        Child exported(KNOT_BUILD_DIR "/knot-export", exportArgs, renderSettings(dir, logs, {}));
        EXPECT_EQ(exported.wait(), c.exportStatus);
        EXPECT_EQ(exported.err(), c.exportErr);
        fs::remove(dir / "k.png");
        fs::remove(dir / "k.stl");
    }
}

// A value the shape raises or ignores, and a shape sampled too coarsely, are said by knot-render
// in knot-export's own words, line for line.
TEST_F(KnotRenderE2E, ChangedValuesAreWarnedOfInTheExportsWords)
{
    const std::vector<std::string> cases[] = {
        {"--major", "0"},
        {"--minor", "-1", "--tube", "-0.1"},
        {"--sectors", "0"},
        {"--sectors", "17", "--sides", "1"},
        {"--shape", "torus-knot", "--p", "2", "--q", "5", "--sectors", "36"},
    };
    for (const std::vector<std::string>& values : cases) {
        std::vector<std::string> args = values;
        args.insert(args.end(), {"--size", "64x64", "-o", (dir / "k.png").string()});
        Render run(args, dir, logs);
        EXPECT_EQ(run.wait(), 0) << run.err();
        // read before knot-export runs: both programs' streams go to the same log files
        const std::string rendered = run.err();
        std::vector<std::string> exportArgs = values;
        exportArgs.insert(exportArgs.end(), {"-o", (dir / "k.obj").string()});
        Child exported(KNOT_BUILD_DIR "/knot-export", exportArgs, renderSettings(dir, logs, {}));
        EXPECT_EQ(exported.wait(), 0);
        std::string expected = exported.err();
        for (std::size_t at = 0; (at = expected.find("knot-export: ", at)) != std::string::npos;)
            expected.replace(at, 13, "knot-render: ");
        EXPECT_FALSE(expected.empty()) << values.front();
        EXPECT_EQ(rendered, expected) << values.front();
        fs::remove(dir / "k.png");
        fs::remove(dir / "k.obj");
    }
}

// A sample count the GL has not is raised to the next one it has, and said (llvmpipe: 1 and 4).
TEST_F(KnotRenderE2E, ASampleCountTheGlHasNotIsSaid)
{
    for (const char* asked : {"2", "3"}) {
        Render run({"--samples", asked, "--size", "64x64", "-o", (dir / "s.png").string()}, dir, logs);
        EXPECT_EQ(run.wait(), 0) << run.err();
        std::smatch given;
        const std::string err = run.err();
        ASSERT_TRUE(std::regex_match(err, given, std::regex("knot-render: warning: --samples " + std::string(asked) +
                                                            " gives ([0-9]+) samples a pixel: the next count this "
                                                            "GL draws with\n")))
            << err;
        EXPECT_GT(std::stoi(given[1]), std::stoi(asked));
    }
    Render four({"--samples", "4", "--size", "64x64", "-o", (dir / "s.png").string()}, dir, logs);
    EXPECT_EQ(four.wait(), 0);
    EXPECT_EQ(four.err(), "");
}

// The value lines lie on the background itself: on a light one they are dark, so they show.
TEST_F(KnotRenderE2E, TheValueLinesShowOnALightBackground)
{
    // the 50 left-most columns of the eight lines' rows hold text and nothing of the scene
    const auto darkText = [](const Picture& p) {
        int count = 0;
        for (int row = 0; row < 104; ++row)
            for (int x = 0; x < 50; ++x) {
                const Rgba c = pixelAt(p.rgba, p.width, x, row);
                count += c.r < 60 && c.g < 60 && c.b < 60 ? 1 : 0;
            }
        return count;
    };
    const Picture white = render({"--background", "white", "--no-torus", "--size", "400x300"}, "white.png");
    EXPECT_GT(darkText(white), 150) << "the lines are drawn dark on white";
    const Picture black = render({"--no-torus", "--size", "400x300"}, "black.png");
    EXPECT_GT(whiteInRows(black, 0, 104), 150) << "and white on the viewer's black, as before";
}

TEST_F(KnotRenderE2E, SceneOptionsChangeWhatIsDrawn)
{
    const Picture standard = render({}, "standard.png");

    const Picture path = render({"--path"}, "path.png");
    EXPECT_GT(countPixels(path.rgba, shade::orangeLow, shade::orangeHigh), 1500) << "the orange path";
    EXPECT_EQ(countPixels(path.rgba, shade::redLow, shade::redHigh), 0) << "no markers with the path";
    EXPECT_LT(countGrey(path, 150), countGrey(standard, 150) / 4) << "no tube with the path";

    const Picture noTorus = render({"--no-torus"}, "no-torus.png");
    EXPECT_GT(differingPixels(standard, noTorus), 20000);
    EXPECT_LT(countLit(noTorus.rgba), countLit(standard.rgba) - 20000) << "the torus is gone";

    const Picture lines = render({"--draw", "line"}, "lines.png");
    // outlines leave most of the area the filled tube and torus covered dark
    EXPECT_LT(countLit(lines.rgba), countLit(standard.rgba) / 2);
    EXPECT_GT(countLit(lines.rgba), 5000);
    EXPECT_GT(whiteInRows(lines, 0, 110), 200) << "the overlay is not drawn as outlines";

    const Picture points = render({"--draw=point"}, "points.png");
    EXPECT_LT(countLit(points.rgba), countLit(lines.rgba)) << "vertices cover less than outlines";
    EXPECT_GT(countPixels(points.rgba, shade::redLow, shade::redHigh), 40) << "markers stay";

    const Picture fill = render({"--draw", "fill"}, "fill.png");
    EXPECT_LT(differingPixels(standard, fill), 50) << "fill is the default";

    const Picture textured = render({"--texture-file", texture}, "textured.png");
    EXPECT_GT(countColourful(textured.rgba), 20000) << "the grid's hues on the tube";

    const Picture leaves = render({"--leaves", "5"}, "leaves.png");
    EXPECT_GT(differingPixels(standard, leaves), 10000) << "another knot";
    EXPECT_NE(textMask(standard, 40, 56), textMask(leaves, 40, 56)) << "the overlay's N Count line";
    EXPECT_EQ(textMask(standard, 0, 40), textMask(leaves, 0, 40)) << "the radii lines stay";
}

TEST_F(KnotRenderE2E, TextureIsReadFromTheWorkingDirectoryByDefault)
{
    fs::copy_file(texture, dir / "grid4096x512.png");
    const Picture textured = render({"--texture"});
    EXPECT_GT(countColourful(textured.rgba), 20000);
}

TEST_F(KnotRenderE2E, CameraOptionsMoveTheCamera)
{
    const Picture standard = render({}, "standard.png");
    const Picture far = render({"--distance", "15"}, "far.png");
    EXPECT_LT(countLit(far.rgba), countLit(standard.rgba) / 4) << "the scene shrinks with distance";
    EXPECT_GT(countLit(far.rgba), 1000);

    const Picture turned = render({"--yaw", "90"}, "yaw.png");
    const Picture tilted = render({"--pitch=-60"}, "pitch.png");
    EXPECT_GT(differingPixels(standard, turned), 20000);
    EXPECT_GT(differingPixels(standard, tilted), 20000);
    EXPECT_GT(differingPixels(turned, tilted), 20000) << "yaw and pitch turn about different axes";

    const Picture fullTurn = render({"--yaw", "360", "--pitch", "-360"}, "full-turn.png");
    EXPECT_LT(differingPixels(standard, fullTurn), 200) << "a full turn comes back";
}

TEST_F(KnotRenderE2E, SizeSetsTheImageAndTheOverlayFollowsIt)
{
    const Picture wide = render({"--size", "640x360"});
    ASSERT_EQ(wide.width, 640);
    ASSERT_EQ(wide.height, 360);
    EXPECT_GT(textPixels(textMask(wide, 0, 110)), 1000) << "overlay anchored to the top edge";
    EXPECT_EQ(textPixels(textMask(wide, 250, 360)), 0) << "no key hint in a still";
    EXPECT_GT(countPixels(wide.rgba, shade::redLow, shade::redHigh), 20);
    // the projection follows the aspect: the round torus stays round, as wide as it is high
    int top = wide.height, bottom = -1, right = -1;
    for (int row = 0; row < 345; ++row)
        for (int x = 170; x < wide.width; ++x)
            if (pixelAt(wide.rgba, wide.width, x, row).r > 20) {
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                right = std::max(right, x);
            }
    const double halfWidth = right - wide.width / 2.0;
    const double halfHeight = (bottom - top) / 2.0;
    EXPECT_NEAR(halfWidth / halfHeight, 1.0, 0.1) << "half width " << halfWidth << ", half height " << halfHeight;

    const Picture tiny = render({"--size=1x1"}, "tiny.png");
    EXPECT_EQ(tiny.width, 1);
    EXPECT_EQ(tiny.height, 1);
}

// Records which top-level windows are mapped and unmapped while it lives.
class MapWatcher {
public:
    MapWatcher() : display(XOpenDisplay(nullptr))
    {
        if (display == nullptr)
            return;
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        XSync(display, False);
    }
    ~MapWatcher()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    void poll()
    {
        using Clock = std::chrono::steady_clock;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify)
                ++created;
            else if (event.type == MapNotify)
                mappedAt.emplace_back(event.xmap.window, Clock::now());
            else if (event.type == UnmapNotify && !event.xunmap.send_event)
                unmappedAt.emplace_back(event.xunmap.window, Clock::now());
        }
    }

    Display* display;
    int created = 0;
    std::vector<std::pair<Window, std::chrono::steady_clock::time_point>> mappedAt, unmappedAt;
};

TEST_F(KnotRenderE2E, NeverShowsAWindowWhileItRenders)
{
    MapWatcher watcher;
    ASSERT_NE(watcher.display, nullptr);
    // big enough to keep it busy for a while after its window exists
    Render run({"--size", "4000x4000", "--texture-file", texture, "-o", (dir / "big.png").string()}, dir, logs);

    // the watcher sees every window the render creates and maps however quickly
    // it ends; searches that happen to run while it renders must find nothing viewable
    std::string visible;
    while (run.running()) {
        watcher.poll();
        visible += runCommand("xdotool search --onlyvisible --name '^knot-render$' 2>/dev/null");
    }
    watcher.poll();
    EXPECT_EQ(run.wait(), 0) << run.err();
    EXPECT_GE(watcher.created, 1) << "its window exists";
    EXPECT_TRUE(watcher.mappedAt.empty()) << "a window was mapped";
    EXPECT_EQ(visible, "") << "but is not viewable";
}

}  // namespace

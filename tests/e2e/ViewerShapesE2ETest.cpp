// The viewer's shapes beyond its trefoil, in a real X server: what its options
// and new keys show (each key's picture is the picture of the option it stands
// for), the key help, the camera keys and the wheel, the texture's places, and
// the saves, checked by the readers and the tools that must agree with them.
#include "Files.h"
#include "Pixels.h"
#include "Png.h"
#include "Process.h"
#include "ViewerProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The build paths are string literals joined at compile time, so these names work whatever folder
// a test gives its viewer as working folder.
const std::string viewerProgram = KNOT_BUILD_DIR "/knot-viewer";
const std::string curveFile = KNOT_FIXTURES_DIR "/curve-wavy-ring.txt";
const std::string validatorScript = KNOT_SOURCE_DIR "/tests/peers/validate-gltf.mjs";

// the value lines and the lines of the shape in use, five of each at most, and the hint row
constexpr int textRows = 13 * 14;
// Rows at the foot of the window left out of a comparison with a rendered still. With 800 rows,
// and textRows being 182, rows 182 to 783 are compared.
constexpr int hintRows = 16;

// Copies the pixels out of the reader, so the result outlives it. A file that cannot be read gives
// a default Screenshot, which is why callers assert the size before they compare pixels.
Screenshot fromPng(const std::string& path)
{
    Png png;
    Screenshot shot;
    if (!png.read(path.c_str()))
        return shot;
    shot.width = png.getWidth();
    shot.height = png.getHeight();
    shot.rgba.assign(png.getPixels(), png.getPixels() + png.getDataSize());
    return shot;
}

class ViewerShapes : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no viewer is launched
    // without a display.
    void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the end-to-end tier needs an X server"; }

    // Starts the viewer with `args` in `workDir` and waits for a frame that shows its scene.
    std::unique_ptr<ViewerProcess> start(const std::vector<std::string>& args, const std::string& workDir = buildDir(),
                                         const std::string& program = viewerProgram)
    {
        // Each run gets its own stderr file, numbered by `runs`, so a second viewer in one test
        // does not truncate the first one's messages.
        ViewerStreams streams;
        streams.stderrPath = temp.at("stderr-" + std::to_string(++runs) + ".txt");
        lastStderr = streams.stderrPath;
        auto viewer = std::make_unique<ViewerProcess>(program, workDir, title, args, streams);
        // countLines sees only lines already read from the pipe, so every try has to drain first.
        const bool reported = waitUntil([&] {
            viewer->drain(20);
            return viewer->countLines("client window size: 800x800") > 0;
        });
        // ASSERT macros need a function that returns void. These checks therefore only record the
        // failure, and the viewer is still handed back.
        EXPECT_TRUE(reported) << "no resize report";
        // 40000 lit pixels are a sixteenth of the 800x800 window. The settled frame becomes the
        // baseline that the tests measure changes against.
        first = viewer->captureWhen([](const Screenshot& shot) { return countLit(shot.rgba) > 40000; });
        EXPECT_GT(countLit(first.rgba), 40000) << "no frame with the tube and the torus";
        return viewer;
    }

    // Ends the viewer as a user does and requires a clean exit. Read `lastStderr` for a final
    // verdict only after this, when the program can write no more. The reference is reset, so the
    // caller's pointer is empty afterwards.
    void close(std::unique_ptr<ViewerProcess>& viewer)
    {
        viewer->xdotool("key Escape");
        EXPECT_EQ(viewer->waitForExit(), 0);
        viewer.reset();
    }

    // Waits for the printed line that starts with `prefix` and returns it.
    std::string lineStarting(ViewerProcess& viewer, const std::string& prefix)
    {
        // Stays empty if no such line comes before the timeout, so the caller's comparison fails
        // with an empty string. If several lines match, the last one wins.
        std::string found;
        waitUntil([&] {
            viewer.drain(20);
            for (const std::string& line : viewer.lines())
                if (line.rfind(prefix, 0) == 0)
                    found = line;
            return !found.empty();
        });
        return found;
    }

    // The printed line of `tool` beside the viewer, however its path is quoted: the line whose
    // first word, as a shell reads it, is the tool's path.
    std::string commandOf(ViewerProcess& viewer, const std::string& tool)
    {
        const std::string program = buildDir() + "/" + tool;
        std::string found;
        waitUntil([&] {
            viewer.drain(20);
            for (const std::string& line : viewer.lines()) {
                if (line.find(tool + " ") == std::string::npos && line.find(tool + "' ") == std::string::npos)
                    continue;
                const RunResult word = run("/bin/sh", {"-c", "eval \"set -- $1\" && printf %s \"$1\"", "sh", line});
                if (word.status == 0 && word.out == program)
                    found = line;
            }
            return !found.empty();
        });
        return found;
    }

    TempDir temp{"knot-viewer-shapes"};
    // The process id keeps windows of test programs running side by side apart. Viewers within one
    // test share the title, and the window is found by it, so one must be closed before the next
    // starts.
    const std::string title = "knot-viewer-shapes-" + std::to_string(::getpid());
    Screenshot first;
    std::string lastStderr;
    int runs = 0;
};

// --- every new key: its picture is the one the option it stands for gives --------------------

struct KeyCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> startArgs;
    std::string keys;  // xdotool key names
    // The options whose first frame must equal the frame after the keys; empty stands for the
    // plain start.
    std::vector<std::string> sameAsArgs;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the fixture's own.
class ShapeKeys : public ViewerShapes, public ::testing::WithParamInterface<KeyCase> {};

// Runs two viewers in turn: one is changed by the key, the other is started with the matching
// options. The overlay is part of the comparison, so a key that changes the shape but not its
// printed values fails too.
TEST_P(ShapeKeys, ShowWhatTheirOptionShowsFromTheNextFrame)
{
    const KeyCase& c = GetParam();
    auto viewer = start(c.startArgs);
    // A copy is needed because the second start() overwrites `first`.
    const Screenshot before = first;
    viewer->xdotool("key " + c.keys);
    const Screenshot changed =
        viewer->captureWhen([&](const Screenshot& shot) { return differingPixels(shot, before) > 300; });
    // Without this check a key that does nothing could pass whenever the two option sets happen to
    // look alike.
    ASSERT_GT(differingPixels(changed, before), 300) << "the key changed nothing";
    close(viewer);

    auto reference = start(c.sameAsArgs);
    // `first` is now the reference viewer's frame. The bound of 40 pixels lies well under the 300
    // that count as a change.
    EXPECT_LT(differingPixels(changed, first), 40) << "the key's picture, overlay and counts included, "
                                                      "is not the option's";
    close(reference);
}

// Each row is start options, key, equivalent options. One press moves the sides by one: 19 and 17
// lie either side of the default, and a start at 19 with one press down must give the default
// picture again, overlay included. The k key goes from the default knot to the torus knot, and
// from the curve round to the default knot. A new key needs a row here whose change exceeds 300
// pixels.
INSTANTIATE_TEST_SUITE_P(
    Keys, ShapeKeys,
    ::testing::Values(KeyCase{"MoreSides", {}, "bracketright", {"--sides", "19"}},
                      KeyCase{"FewerSides", {}, "bracketleft", {"--sides", "17"}},
                      KeyCase{"MoreSectors", {}, "period", {"--sectors", "108"}},
                      KeyCase{"FewerSectors", {}, "comma", {"--sectors", "72"}},
                      KeyCase{"ThickerTube", {}, "plus", {"--tube", "0.21"}},
                      KeyCase{"ThinnerTube", {}, "minus", {"--tube", "0.19"}},
                      KeyCase{"Smooth", {}, "s", {"--smooth"}},
                      KeyCase{"TubeMode", {"--tube", "0.3"}, "m", {"--tube", "0.3", "--tube-mode", "transform"}},
                      KeyCase{"NextKind", {}, "k", {"--shape", "torus-knot"}},
                      KeyCase{"NextTorusKnot", {"--shape", "torus-knot"}, "n", {"--shape", "torus-knot", "--p", "2", "--q", "5"}},
                      KeyCase{"CurveThenTheTrefoil", {"--shape", "curve", "--curve-file", curveFile}, "k", {}},
                      KeyCase{"BackToThePlainTrefoilOverlay", {"--sides", "19"}, "bracketleft", {}},
                      KeyCase{"CurveSides", {"--shape", "curve", "--curve-file", curveFile}, "bracketright",
                              {"--shape", "curve", "--curve-file", curveFile, "--sides", "19"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the upper end of the tube range and the overlay's warning. The warning is looked for as
// white text around rows 159 to 172, the thirteenth line at 13 pixels a line, so a line added
// above it moves these rows.
TEST_F(ViewerShapes, KeysStopAtTheirLimitsAndTheOverlayNamesTheFault)
{
    // a tube as thick as the keys go folds at the trefoil's tight bends: shown, with a line saying so
    auto viewer = start({"--tube", "0.95"});
    // rfind with position 0 matches only at the start of the text, so this is a prefix test. The
    // warning must be the first thing on stderr.
    EXPECT_EQ(readFile(lastStderr).rfind("knot-viewer: warning: the tube folds over itself", 0), 0u)
        << readFile(lastStderr);
    // One press adds 0.01, as the ThickerTube case shows. Eight presses from 0.95 would reach
    // 1.03, so the last ones run into the limit.
    viewer->xdotool("key plus plus plus plus plus plus plus plus");
    const Screenshot most = viewer->captureWhen([&](const Screenshot& shot) { return differingPixels(shot, first) > 300; });
    close(viewer);
    auto reference = start({"--tube", "1"});
    // `first` now belongs to the viewer started at exactly 1, so equal pictures mean the keys went
    // no further.
    EXPECT_LT(differingPixels(most, first), 40) << "+ stops at 1";
    // value lines 1..8, then the shape, shading, tube mode and draw mode; line 13 is the fault
    EXPECT_GT(countPixelsInRows(first.rgba, first.width, 13 * 12 + 3, 13 * 13 + 3, shade::whiteLow, shade::whiteHigh), 150)
        << "no fault line";
    close(reference);
}

TEST_F(ViewerShapes, NewLinesStayReadableOverALightTubeInASmallWindow)
{
    // Many leaves and a thick smooth tube put bright surface behind the text once the window is
    // small.
    auto small = start({"--leaves", "10", "--smooth", "--tube", "0.3"});
    small->resize(260, 260);
    ASSERT_TRUE(waitUntil([&] {
        small->drain(20);
        return small->countLines("client window size: 260x260") > 0;
    }));
    // The lit bound is lower than in start() because 260x260 has only 67600 pixels.
    const Screenshot shot = small->captureWhen([](const Screenshot& s) { return countLit(s.rgba) > 8000; });
    // behind the lines of the shape in use (9 to 12) every pixel is the text's white or the backing's dark
    int light = 0;
    int text = 0;
    // Rows 106 to 155 and the first 136 columns, 6800 pixels in all, are sorted into text, dark
    // backing and anything lighter.
    for (int row = 13 * 8 + 2; row < 13 * 12; ++row)
        for (int x = 0; x < 17 * 8; ++x) {
            const Rgba p = pixelAt(shot.rgba, shot.width, x, row);
            const bool white = p.r > 200 && p.g > 200 && p.b > 200;
            text += white;
            // A pixel that is not white but has a channel above 90 is too bright for the backing.
            // Up to 19 such pixels are tolerated.
            light += !white && (p.r > 90 || p.g > 90 || p.b > 90);
        }
    EXPECT_GT(text, 200) << "the lines are there";
    EXPECT_LT(light, 20) << "the tube shows through the backing";
    // keys go to the window under the pointer, which the harness puts beyond so small a window
    small->closeWindow();
    EXPECT_EQ(small->waitForExit(), 0);
}

// --- the camera and the help ---------------------------------------------------------------------

TEST_F(ViewerShapes, WheelZoomsRResetsAndTheHelpComesAndGoes)
{
    auto viewer = start({});
    // The zoom is judged against this start's own count, as a closer scene covers more of the
    // window.
    const int litBefore = countLit(first.rgba);
    viewer->xdotool("click 4 click 4");  // X button 4 is GLUT's 3: the wheel towards the scene
    const Screenshot closer = viewer->captureWhen([&](const Screenshot& s) { return countLit(s.rgba) > litBefore + 20000; });
    EXPECT_GT(countLit(closer.rgba), litBefore + 20000) << "the wheel did not bring the scene closer";
    // xdotool() first puts the pointer at 400,400, so this is a drag of 70 pixels right and 30
    // down. R then has more to undo than the zoom.
    viewer->xdotool("mousedown 1 mousemove --window " + viewer->window() + " 470 430 mouseup 1");
    viewer->xdotool("key r");
    const Screenshot reset = viewer->captureWhen([&](const Screenshot& s) { return differingPixels(s, first) < 40; });
    EXPECT_LT(differingPixels(reset, first), 40) << "R gives the first camera back";

    // the help: a box of white text in the middle, gone again on the next press, by each of its keys
    const auto middleText = [](const Screenshot& s) {
        return countPixelsInRows(s.rgba, s.width, 300, 500, shade::whiteLow, shade::whiteHigh);
    };
    // The scene may have white pixels of its own in these rows, so the help is measured as an
    // increase over this count.
    const int quiet = middleText(first);
    for (const std::string key : {"h", "question", "F1"}) {
        viewer->xdotool("key " + key);
        const Screenshot help = viewer->captureWhen([&](const Screenshot& s) { return middleText(s) > quiet + 1500; });
        EXPECT_GT(middleText(help), quiet + 1500) << key << " showed no help";
        // The same key must also take the help away, and the frame must return to the first one,
        // so nothing else may have changed meanwhile.
        viewer->xdotool("key " + key);
        const Screenshot gone = viewer->captureWhen([&](const Screenshot& s) { return differingPixels(s, first) < 40; });
        EXPECT_LT(differingPixels(gone, first), 40) << key << " left the help on";
    }
    close(viewer);
    // Read after the exit, so it covers the whole session: none of the keys may have caused a
    // warning.
    EXPECT_EQ(readFile(lastStderr), "");
}

// --- options without a display ---------------------------------------------------------------------

TEST_F(ViewerShapes, HelpVersionAndBadOptionsNeedNoDisplay)
{
    ChildSettings noDisplay;
    // The working folder is the temporary one, so the bare name bad.txt given below resolves
    // there.
    noDisplay.workDir = temp.path();
    noDisplay.display = "";
    const RunResult help = run(viewerProgram, {"--help"}, noDisplay);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Usage: knot-viewer", 0), 0u) << help.out;
    EXPECT_EQ(help.out.find("TrefoilKnot"), std::string::npos) << "the knot's report is not printed";
    for (const char* key : {"--shape", "--leaves", "--p", "--curve-file", "--tube", "--sectors", "--sides", "--smooth",
                            "--tube-mode", "--texture", "--version"})
        EXPECT_NE(help.out.find(key), std::string::npos) << key;
    EXPECT_EQ(help.err, "");
    const RunResult version = run(viewerProgram, {"--version"}, noDisplay);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "knot-viewer " + projectVersion() + "\n");

    writeFile(temp.path() / "bad.txt", "0 0 0\n1 x 0\n");
    // Each entry pairs options with the complete stderr text. Any change of wording, or a second
    // message, fails the test.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } bad[] = {
        {{"--sides", "many"}, "knot-viewer: --sides: 'many' is not an integer\n"},
        {{"--shape", "torus"}, "knot-viewer: --shape: 'torus' is not one of knot, torus-knot, curve\n"},
        {{"-display", ":0", "--q", "4"},
         "knot-viewer: option '--q' does not apply to the knot; it belongs to --shape torus-knot\n"},
        {{"--shape", "curve", "--curve-file", "bad.txt"}, "knot-viewer: bad.txt:2: 'x' is not a number\n"},
    };
    for (const auto& c : bad) {
        const RunResult r = run(viewerProgram, c.args, noDisplay);
        // Bad options end with status 2, and stdout stays empty, so the options are checked before
        // any report is printed.
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.err, c.line);
        EXPECT_EQ(r.out, "") << "nothing is printed, the knot's report neither";
    }
}

// --- the texture's places ------------------------------------------------------------------------

TEST_F(ViewerShapes, TextureIsFoundBesideTheProgramOrNamedOrSaidMissing)
{
    // A working folder without a texture leaves only the program's own folder, or a named file, to
    // supply one.
    const fs::path empty = temp.path() / "empty";
    fs::create_directory(empty);
    {
        auto viewer = start({}, empty.string());
        EXPECT_EQ(viewer->countLines("Width: 4096 pixels"), 1u) << "the texture beside the program";
        close(viewer);
        EXPECT_EQ(readFile(lastStderr), "");
    }
    {
        // a program with nothing beside it
        const fs::path alone = temp.path() / "alone";
        fs::create_directory(alone);
        // Only the program is copied, so the search beside it fails as well.
        fs::copy_file(viewerProgram, alone / "knot-viewer");
        auto viewer = start({}, empty.string(), (alone / "knot-viewer").string());
        EXPECT_EQ(viewer->countLines("===== Png ====="), 0u);
        close(viewer);
        // The message names resolved folders, so canonical() is needed in case the temporary path
        // goes through a symbolic link.
        EXPECT_EQ(readFile(lastStderr), "knot-viewer: no texture: grid4096x512.png is neither in the working folder " +
                                            fs::canonical(empty).string() + " nor beside the program in " +
                                            fs::canonical(alone).string() + "; running untextured\n");
    }
    {
        // a texture of the test's own: a plain green image colours the tube
        std::vector<unsigned char> green(64 * 32 * 4);
        // Four bytes a pixel, zeroed by the vector: only green and alpha need setting.
        for (std::size_t i = 0; i < green.size(); i += 4) {
            green[i + 1] = 220;
            green[i + 3] = 255;
        }
        Png png;
        ASSERT_TRUE(png.save(temp.at("green.png").c_str(), 64, 32, 4, green.data()));
        auto viewer = start({"--texture", temp.at("green.png")}, empty.string());
        EXPECT_EQ(viewer->countLines("Width: 64 pixels"), 1u);
        viewer->xdotool("key space");
        // Shading darkens the image's 220 green, so any green above 120 counts while red and blue
        // stay under 60.
        const auto greenish = [](const Screenshot& s) {
            int n = 0;
            for (std::size_t i = 0; i + 3 < s.rgba.size(); i += 4)
                n += s.rgba[i + 1] > 120 && s.rgba[i] < 60 && s.rgba[i + 2] < 60;
            return n;
        };
        const Screenshot textured = viewer->captureWhen([&](const Screenshot& s) { return greenish(s) > 20000; });
        EXPECT_GT(greenish(textured), 20000);
        close(viewer);
    }
}

// --- the saves ---------------------------------------------------------------------------------------

TEST_F(ViewerShapes, PictureSaveIsTheWindowsPixelsAndNeverReplacesAFile)
{
    const fs::path work = temp.path() / "work";
    fs::create_directory(work);
    // Takes the first number, so the save has to move on to 0002 and leave this text alone.
    writeFile(work / "knot-0001.png", "an earlier picture");
    auto viewer = start({"--shape", "torus-knot", "--p", "3", "--q", "5"}, work.string());
    viewer->xdotool("key i");
    // The printed line is the signal that the save is done; the file is read only after it.
    EXPECT_EQ(lineStarting(*viewer, "saved "), "saved knot-0002.png");
    const Screenshot window = viewer->capture();
    const Screenshot saved = fromPng((work / "knot-0002.png").string());
    // A wrong size must stop here, since a pixel comparison of different sizes says nothing about
    // the content.
    ASSERT_EQ(saved.width, 800);
    ASSERT_EQ(saved.height, 800);
    EXPECT_LT(differingPixels(saved, window, 8), 10) << "the saved picture is not what the window shows";
    viewer->xdotool("key i");
    EXPECT_TRUE(waitUntil([&] { viewer->drain(20); return viewer->countLines("saved knot-0003.png") == 1; }));
    close(viewer);
    EXPECT_EQ(readFile(work / "knot-0001.png"), "an earlier picture");
    // The exact list also shows that no temporary file is left behind by a save.
    EXPECT_EQ(listDirectory(work), (std::vector<std::string>{"knot-0001.png", "knot-0002.png", "knot-0003.png"}));
}

// Presses that come faster than frames are each a picture of their own.
TEST_F(ViewerShapes, EveryPressOfIIsAPictureHoweverFastTheyCome)
{
    const fs::path work = temp.path() / "work";
    fs::create_directory(work);
    auto viewer = start({}, work.string());
    viewer->xdotool("key --delay 10 i i i i i");
    const auto saved = [&] {
        std::size_t count = 0;
        for (int k = 1; k <= 5; ++k)
            count += viewer->countLines("saved knot-000" + std::to_string(k) + ".png");
        return count;
    };
    EXPECT_TRUE(waitUntil([&] { viewer->drain(20); return saved() == 5; })) << saved() << " of 5 saved";
    close(viewer);
    EXPECT_EQ(listDirectory(work), (std::vector<std::string>{"knot-0001.png", "knot-0002.png", "knot-0003.png",
                                                             "knot-0004.png", "knot-0005.png"}));
}

// A save cut short by SIGTERM, SIGINT, SIGHUP or SIGQUIT leaves no temporary file: the viewer
// takes those signals to the files' clean-up (whose own tests show it removes them) from the start.
TEST_F(ViewerShapes, TheFatalSignalsGoToTheSavesCleanUp)
{
    auto viewer = start({});
    std::ifstream status("/proc/" + std::to_string(viewer->processId()) + "/status");
    std::string line, caught;
    while (std::getline(status, line))
        if (line.starts_with("SigCgt:"))
            caught = line.substr(7);
    ASSERT_FALSE(caught.empty());
    const unsigned long long mask = std::stoull(caught, nullptr, 16);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
        EXPECT_NE(mask & (1ull << (signal - 1)), 0u) << "signal " << signal << " is not caught";
    close(viewer);
}

// X's standard -geometry, which --help names, gives the window its size and place.
TEST_F(ViewerShapes, GeometryGivesTheWindowItsSizeAndPlace)
{
    ViewerStreams streams;
    streams.stderrPath = temp.at("stderr-geometry.txt");
    ViewerProcess viewer(viewerProgram, buildDir(), title, {"-geometry", "400x300+50+60"}, streams);
    EXPECT_TRUE(waitUntil([&] { viewer.drain(20); return viewer.countLines("client window size: 400x300") > 0; }))
        << "no report of a 400 x 300 window";
    EXPECT_EQ(viewer.countLines("client window size: 800x800"), 0u);
    // the pointer inside the small window, for the key to reach it
    viewer.xdotool("mousemove --window " + viewer.window() + " 200 150 key Escape");
    EXPECT_EQ(viewer.waitForExit(), 0);
}

TEST_F(ViewerShapes, MeshSaveIsOneSolidForTheSlicerAndTheWebAndTheCommandsMakeItAgain)
{
    const fs::path work = temp.path() / "work";
    fs::create_directory(work);
    writeFile(work / "knot-0001.3mf", "an earlier mesh");
    auto viewer = start({"--shape", "torus-knot", "--p", "3", "--q", "5"}, work.string());
    viewer->xdotool("key bracketright key s");
    viewer->captureWhen([&](const Screenshot& s) { return differingPixels(s, first) > 300; });
    viewer->xdotool("mousedown 1 mousemove --window " + viewer->window() + " 430 420 mouseup 1");
    const Screenshot shown = viewer->captureWhen([&](const Screenshot& s) { return differingPixels(s, first) > 3000; });
    viewer->xdotool("key e key c");
    EXPECT_EQ(lineStarting(*viewer, "saved "), "saved knot-0002.3mf and knot-0002.glb");
    const std::string exportLine = commandOf(*viewer, "knot-export");
    const std::string renderLine = commandOf(*viewer, "knot-render");
    ASSERT_FALSE(exportLine.empty());
    ASSERT_FALSE(renderLine.empty());
    close(viewer);
    EXPECT_EQ(readFile(work / "knot-0001.3mf"), "an earlier mesh");
    EXPECT_NE(exportLine.find("--sides 19 --smooth"), std::string::npos) << exportLine;

    ChildSettings here;
    here.workDir = work;
    const RunResult info = run("prusa-slicer", {"--info", "knot-0002.3mf"}, here);
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("manifold = yes"), std::string::npos) << info.out;
    EXPECT_TRUE(std::regex_search(info.out, std::regex("number_of_parts = +1\n"))) << info.out;
    const RunResult validated = run("node", {validatorScript, (work / "knot-0002.glb").string()}, here);
    EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
    EXPECT_TRUE(std::regex_search(validated.out, std::regex("\"numErrors\": *0\\b"))) << validated.out;
    EXPECT_TRUE(std::regex_search(validated.out, std::regex("\"numWarnings\": *0\\b"))) << validated.out;

    // the printed commands, run as a user runs them, give the same bytes and the same picture
    const auto swapOutput = [](std::string line, const std::string& from, const std::string& to) {
        const std::size_t at = line.rfind(" -o " + from);
        return at == std::string::npos ? line : line.replace(at, 4 + from.size(), " -o " + to);
    };
    for (const std::string format : {"3mf", "glb"}) {
        const RunResult r = run("/bin/sh", {"-c", swapOutput(exportLine, "knot.3mf", "again." + format)}, here);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(readFile(work / ("again." + format)) == readFile(work / ("knot-0002." + format))) << format;
    }
    // at one sample a pixel, as the window draws: the command's own default smooths the edges
    const RunResult render =
        run("/bin/sh", {"-c", swapOutput(renderLine, "knot.png", "again.png") + " --samples 1"}, here);
    ASSERT_EQ(render.status, 0) << render.err;
    const Screenshot again = fromPng((work / "again.png").string());
    ASSERT_EQ(again.width, shown.width);
    // the still has no lines of the shape in use and no hint: the rows between are compared
    EXPECT_LT(differingPixels(again, shown, 24, textRows, shown.height - hintRows), 40);
    EXPECT_GT(differingPixels(again, first, 24, textRows, shown.height - hintRows), 3000) << "the camera was left out";
}

}  // namespace

// The viewer's own command line, its shape keys, the commands it prints and
// the files it saves, without a window: the parts that decide what a key or an
// option does, checked against the tools that must agree with them.
#include "BuiltShape.h"
#include "Export.h"
#include "Files.h"
#include "MeshSave.h"
#include "OutputFile.h"
#include "OverlayText.h"
#include "ReproducingCommands.h"
#include "SaveNames.h"
#include "ShapeMeshFile.h"
#include "ShapeKeys.h"
#include "ShownShape.h"
#include "TextureSearch.h"
#include "TorusKnotCurve.h"
#include "TubeSoundness.h"
#include "ViewerOptions.h"
#include "Scene.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Lets a test write a command line as a braced list, without the program's name. The words are
// views of literals, so nothing they point at goes away.
ViewerCommandLine parse(std::vector<std::string_view> args) { return parseViewerCommandLine(args); }

// --- options -----------------------------------------------------------------------------------

TEST(ViewerOptions, GoodLinesFillTheRecordOfTheNamedShape)
{
    const ViewerCommandLine knot = parse({"--leaves", "5", "--tube", "0.3", "--smooth", "--sides", "7"});
    // Later checks read the options, which mean nothing if the line was refused; the error is
    // printed instead.
    ASSERT_EQ(knot.action, ViewerCommandLine::Action::Run) << knot.error;
    // The line names no shape, so this also pins the default kind.
    EXPECT_EQ(knot.options.shape.kind, ShapeKind::Knot);
    EXPECT_EQ(knot.options.shape.knot.leafCount, 5);
    EXPECT_FLOAT_EQ(knot.options.shape.knot.tube.tubeRadius, 0.3f);
    EXPECT_TRUE(knot.options.shape.knot.tube.smooth);
    EXPECT_EQ(knot.options.shape.knot.tube.sideCount, 7);

    // Covers the values given as the next word and, in --major=1.5, the value joined to its
    // option.
    const ViewerCommandLine torusKnot =
        parse({"--shape", "torus-knot", "--p", "3", "--q", "5", "--major=1.5", "--tube-mode", "transform", "--texture", "t.png"});
    ASSERT_EQ(torusKnot.action, ViewerCommandLine::Action::Run) << torusKnot.error;
    EXPECT_EQ(torusKnot.options.shape.torusKnot.p, 3);
    EXPECT_EQ(torusKnot.options.shape.torusKnot.q, 5);
    EXPECT_FLOAT_EQ(torusKnot.options.shape.torusKnot.majorRadius, 1.5f);
    // Modes are words on the command line and numbers in the record: transform is 1.
    EXPECT_EQ(torusKnot.options.shape.torusKnot.tube.tubeMode, 1);
    EXPECT_EQ(torusKnot.options.textureFile, "t.png");

    EXPECT_EQ(parse({"--help"}).action, ViewerCommandLine::Action::Help);
    EXPECT_EQ(parse({"-h", "--bogus"}).action, ViewerCommandLine::Action::Help) << "help wins over what follows";
    EXPECT_EQ(parse({"--version"}).action, ViewerCommandLine::Action::Version);
}

// A line that must be refused, with the exact message. A changed word in the message fails the
// test, which keeps the wording shared with the tools.
struct BadLine {
    std::vector<std::string_view> args;
    const char* error;
};

// An empty fixture whose one task is to hand a row to the test body.
class ViewerBadOptions : public ::testing::TestWithParam<BadLine> {};

TEST_P(ViewerBadOptions, FailWithTheToolsWording)
{
    const ViewerCommandLine r = parse(GetParam().args);
    EXPECT_EQ(r.action, ViewerCommandLine::Action::Error);
    EXPECT_EQ(r.error, GetParam().error);
}

// The rows run from an unknown option through bad values to options of another shape and a missing
// value. In the --leaves row for the curve, 4 is in range and the curve file is given, so the
// mismatch with the shape is what gets reported. 11 is the first number past the range 2..10, and
// 3x shows that a number followed by other characters is refused whole.
INSTANTIATE_TEST_SUITE_P(
    Lines, ViewerBadOptions,
    ::testing::Values(BadLine{{"--bogus"}, "unknown option '--bogus' (see --help)"},
                      BadLine{{"--shape", "torus"}, "--shape: 'torus' is not one of knot, torus-knot, curve"},
                      BadLine{{"--leaves", "11"}, "--leaves: '11' is out of range (2..10)"},
                      BadLine{{"--sides", "3x"}, "--sides: '3x' is not an integer"},
                      BadLine{{"--p", "3"}, "option '--p' does not apply to the knot; it belongs to --shape torus-knot"},
                      BadLine{{"--shape", "curve", "--leaves", "4", "--curve-file", "c.txt"},
                              "option '--leaves' does not apply to the curve; it belongs to --shape knot"},
                      BadLine{{"--shape", "curve"}, "the curve needs its points: give --curve-file FILE"},
                      BadLine{{"--shape", "torus-knot", "--p", "2", "--q", "4"},
                              "torus knot T(2, 4): p and q must be coprime (both are divisible by 2; this would be a "
                              "link of 2 curves)"},
                      BadLine{{"--tube"}, "option '--tube' needs a value"}));

TEST(ViewerOptions, GlutsOwnOptionsArePassedOverAsGlutInitTakesThem)
{
    // Two of these options carry a value and four do not. The viewer's own words stand between and
    // after them, so a filter that skipped one word too many or too few would show.
    const char* argv[] = {"knot-viewer", "-display", ":9", "--leaves", "4", "-geometry", "300x300", "-iconic",
                          "-sync", "-direct", "-gldebug", "--smooth"};
    const std::vector<std::string_view> left = withoutGlutOptions(static_cast<int>(std::size(argv)), argv);
    EXPECT_EQ(left, (std::vector<std::string_view>{"--leaves", "4", "--smooth"}));
}

// --- keys --------------------------------------------------------------------------------------

TEST(ShapeKeys, TorusKnotStepsAreSingleKnotsInOrderAndWrap)
{
    // A set drops repeats, so its size tells whether the table holds a pair twice.
    std::set<std::pair<int, int>> seen;
    for (const auto& [p, q] : shapekeys::kTorusKnotSteps) {
        // An empty error means that p and q are accepted as one closed knot, not a link of several
        // curves.
        EXPECT_EQ(torusKnotError(p, q), "") << p << ", " << q;
        EXPECT_GE(p, 2) << "T(1, q) is no knot";
        seen.insert({p, q});
    }
    // Equal sizes mean no pair occurs twice; a repeat would send the key back to the earlier entry
    // and never past it.
    EXPECT_EQ(seen.size(), std::size(shapekeys::kTorusKnotSteps));
    // N from each entry gives the next, from the last the first, from a pair off the table the next one above it
    const auto& steps = shapekeys::kTorusKnotSteps;
    // The bound is written k + 1 so that steps[k + 1] stays inside the table; the last entry is
    // checked on its own below.
    for (std::size_t k = 0; k + 1 < std::size(steps); ++k)
        EXPECT_EQ(shapekeys::nextTorusKnot(steps[k].first, steps[k].second), steps[k + 1]);
    EXPECT_EQ(shapekeys::nextTorusKnot(steps[std::size(steps) - 1].first, steps[std::size(steps) - 1].second), steps[0]);
    EXPECT_EQ(shapekeys::nextTorusKnot(3, 2), (std::pair{2, 5})) << "(3 + 2, 3) lies after T(2, 3)'s (5, 2)";
    // 7 + 11 is 18, beyond the sums in the table, so there is no next entry and the key starts
    // again at the first.
    EXPECT_EQ(shapekeys::nextTorusKnot(7, 11), steps[0]);
}

// One key press: the step function, its direction of +1 or -1, and the tube before and after. The
// step is a plain function pointer, so sectors, sides and radius share one test body.
struct StepCase {
    const char* name;
    void (*step)(TubeParameters&, int);
    int direction;
    TubeParameters from;
    TubeParameters expected;
};

// Carries no state; the tube is copied from the row for each run.
class ShapeKeySteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ShapeKeySteps, MoveByTheirStrideAndStopAtTheirLimits)
{
    // A copy, because the step changes the tube in place and the row is constant.
    TubeParameters tube = GetParam().from;
    GetParam().step(tube, GetParam().direction);
    // All three fields are compared whichever key is tested, so a step that also touched a
    // neighbouring value is caught.
    EXPECT_EQ(tube.sectorCount, GetParam().expected.sectorCount);
    EXPECT_EQ(tube.sideCount, GetParam().expected.sideCount);
    // Exact equality is meant here: the step must give the very float written in the row, not one
    // a rounding error away.
    EXPECT_EQ(tube.tubeRadius, GetParam().expected.tubeRadius);
}

using namespace shapekeys;
// The numbers in braces are radius, sectors and sides. Sectors move along multiples of 18: from 90
// up to 108 or down to 72, while 100 lies between two multiples and goes to 108 or 90, not to 118
// or 82. A count of 9000, which an option may set, is brought down to the limit even by the key
// that goes up. The function at the end names the tests by their row, so the names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Steps, ShapeKeySteps,
    ::testing::Values(StepCase{"SectorsUp", stepSectors, +1, {0.2f, 90, 18}, {0.2f, 108, 18}},
                      StepCase{"SectorsDown", stepSectors, -1, {0.2f, 90, 18}, {0.2f, 72, 18}},
                      StepCase{"SectorsOffTheStrideUp", stepSectors, +1, {0.2f, 100, 18}, {0.2f, 108, 18}},
                      StepCase{"SectorsOffTheStrideDown", stepSectors, -1, {0.2f, 100, 18}, {0.2f, 90, 18}},
                      StepCase{"SectorsStopAtTheMost", stepSectors, +1, {0.2f, kMostSectors, 18}, {0.2f, kMostSectors, 18}},
                      StepCase{"SectorsFromAnOptionBeyondComeDown", stepSectors, +1, {0.2f, 9000, 18}, {0.2f, kMostSectors, 18}},
                      StepCase{"SectorsStopAtTheFewest", stepSectors, -1, {0.2f, 18, 18}, {0.2f, kFewestSectors, 18}},
                      StepCase{"SidesUp", stepSides, +1, {0.2f, 90, 18}, {0.2f, 90, 19}},
                      StepCase{"SidesStopAtTheMost", stepSides, +1, {0.2f, 90, kMostSides}, {0.2f, 90, kMostSides}},
                      StepCase{"SidesStopAtThree", stepSides, -1, {0.2f, 90, 3}, {0.2f, 90, 3}},
                      StepCase{"TubeUp", stepTubeRadius, +1, {0.2f, 90, 18}, {0.21f, 90, 18}},
                      StepCase{"TubeDown", stepTubeRadius, -1, {0.15f, 90, 18}, {0.14f, 90, 18}},
                      StepCase{"TubeStopsAtAHair", stepTubeRadius, -1, {0.01f, 90, 18}, {0.01f, 90, 18}},
                      StepCase{"TubeStopsAtOne", stepTubeRadius, +1, {1.0f, 90, 18}, {1.0f, 90, 18}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeKeys, EveryRadiusTheKeysReachReadsBackAsItsOwnDecimal)
{
    // the printed commands give the radius as text; it must be the float the keys made
    TubeParameters tube{0.01f};
    // k counts hundredths alongside the tube, which starts at 0.01 and takes one step per round.
    // The comparison comes before the step, so both speak of the same radius.
    for (int k = kThinnestTubeHundredths; k < kThickestTubeHundredths; ++k) {
        char text[16];
        // Built from whole numbers, so the text carries no rounding: k = 7 gives 0.07 and k = 20
        // gives 0.20.
        std::snprintf(text, sizeof text, "%d.%02d", k / 100, k % 100);
        float parsed = 0.0f;
        // from_chars gives the nearest float and ignores the locale, so a decimal comma in the
        // environment cannot change the result.
        std::from_chars(text, text + std::char_traits<char>::length(text), parsed);
        // Adding 0.01f again and again would drift from these values in the last bits, and then a
        // printed command would build a slightly different mesh.
        EXPECT_EQ(tube.tubeRadius, parsed) << text;
        stepTubeRadius(tube, +1);
    }
}

// The flag tells whether there is a curve to show. Without one the cycle has two kinds, with one
// it has three, and both end at the knot again.
TEST(ShapeKeys, KindsCycleThroughTheCurveOnlyWhenThereIsOne)
{
    EXPECT_EQ(nextKind(ShapeKind::Knot, false), ShapeKind::TorusKnot);
    EXPECT_EQ(nextKind(ShapeKind::TorusKnot, false), ShapeKind::Knot);
    EXPECT_EQ(nextKind(ShapeKind::TorusKnot, true), ShapeKind::Curve);
    EXPECT_EQ(nextKind(ShapeKind::Curve, true), ShapeKind::Knot);
}

// --- the overlay's lines of the shape in use ---------------------------------------------------

TEST(ShapeOverlay, NamesTheShapeItsBuildsAndItsFault)
{
    ShapeParameters shape;
    shape.kind = ShapeKind::TorusKnot;
    shape.torusKnot.p = 3;
    shape.torusKnot.q = 5;
    shape.torusKnot.tube.smooth = true;
    // Just the reason is handed to the overlay; the fault and the fix fill up the record.
    TubeSoundness folded{TubeFault::TightBend, "the tube is thicker than its path's tightest bend", TubeFix::None};
    // An empty reason leaves out the line about the solid, and the torus knot is named without a
    // count of points.
    EXPECT_EQ(overlaytext::inUseLines(shape, 0, 1, false, ""),
              (std::vector<std::string>{"Shape: torus knot T(3, 5)", "Shading: smooth", "Tube Mode: Project",
                                        "Draw Mode: outlines"}));
    shape.kind = ShapeKind::Curve;
    // The folders are there to be dropped: the overlay shows the file's last name, ring.txt.
    shape.curve.file = "/some/folder/ring.txt";
    shape.curve.tube.tubeMode = 1;
    // Here the reason is given, so a fifth line follows with the text unchanged after its lead.
    // The true flag turns the draw line to path, although the draw mode is 0.
    EXPECT_EQ(overlaytext::inUseLines(shape, 16, 0, true, folded.reason),
              (std::vector<std::string>{"Shape: curve ring.txt, 16 points", "Shading: flat", "Tube Mode: Transform",
                                        "Draw Mode: path",
                                        "Not a sound solid: the tube is thicker than its path's tightest bend"}));
}

TEST(ShapeOverlay, OnlyTheTrefoilWithItsOwnValuesIsPlain)
{
    ShapeParameters shape;
    EXPECT_TRUE(overlaytext::isPlainTrefoil(shape));
    // The number of leaves does not count as a change, so this shape serves as the base for the
    // changes below.
    shape.knot.leafCount = 10;
    EXPECT_TRUE(overlaytext::isPlainTrefoil(shape)) << "key N keeps the overlay as it was";
    // Each function makes a single change. Lambdas without captures turn into plain function
    // pointers, so they fit in one vector.
    for (const auto& change : std::vector<void (*)(ShapeParameters&)>{
             [](ShapeParameters& s) { s.knot.tube.sideCount = 19; },
             [](ShapeParameters& s) { s.knot.tube.sectorCount = 108; },
             [](ShapeParameters& s) { s.knot.tube.tubeRadius = 0.21f; },
             [](ShapeParameters& s) { s.knot.tube.smooth = true; },
             [](ShapeParameters& s) { s.knot.tube.tubeMode = 1; },
             [](ShapeParameters& s) { s.knot.majorRadius = 1.5f; },
             [](ShapeParameters& s) { s.kind = ShapeKind::TorusKnot; }}) {
        // Every change starts from a new copy; otherwise the first one would make the later checks
        // pass whatever they did.
        ShapeParameters changed = shape;
        change(changed);
        EXPECT_FALSE(overlaytext::isPlainTrefoil(changed));
    }
}

// --- the printed commands, read back by the tools' own parsers ----------------------------------

std::vector<std::string> shellSplit(const std::string& line)
{
    // as a POSIX shell splits words of plain characters, single quotes and backslash escapes
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Set by an opening quote, so that '' counts as a word although it adds no characters.
    bool any = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside single quotes nothing but the closing quote is special; a backslash there is
            // an ordinary character, as in the shell.
            if (c == '\'')
                quoted = false;
            else
                word += c;
        } else if (c == '\'') {
            quoted = true;
            // The word is not ended by a quote, so quoted and plain pieces that touch run
            // together: 'it'\''s' is read as it, then the escaped quote, then s, and gives it's.
            any = true;
        } else if (c == '\\' && i + 1 < line.size()) {
            // Takes the next character as it is and steps past it, so an escaped space or quote
            // does not end or open anything. A backslash at the very end of the line has no
            // partner and falls through to the plain characters.
            word += line[++i];
        } else if (c == ' ') {
            // Several spaces in a row push nothing, since by then the word is empty and no quote
            // was seen.
            if (any || !word.empty())
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    // The last word has no space after it, so it is pushed here.
    if (any || !word.empty())
        words.push_back(word);
    return words;
}

TEST(ReproducingCommands, ShellWordsReadBackAsThemselves)
{
    // The words are picked for what a shell would change: a space would split, a quote would open,
    // $HOME would be replaced and an empty word would vanish.
    for (const std::string word : {"plain-0.5", "with space", "it's", "", "$HOME", "a'b c'd"})
        EXPECT_EQ(shellSplit(shellWord(word)), std::vector<std::string>{word}) << shellWord(word);
}

TEST(ReproducingCommands, TheExportCommandParsesBackToTheSameShapeAndBytes)
{
    ShapeParameters shape;
    shape.kind = ShapeKind::TorusKnot;
    shape.torusKnot.p = 3;
    shape.torusKnot.q = 4;
    // Values away from the defaults, so that an option left out of the command would show up as a
    // different mesh.
    shape.torusKnot.tube = {0.17f, 72, 7, true, 3, 1};
    // The program's path holds a space and must be quoted to come back as one word.
    const std::vector<std::string> words = shellSplit(exportCommand("/a b/knot-export", shape, "out.glb"));
    ASSERT_EQ(words.front(), "/a b/knot-export");
    // The views point into words, which therefore has to stay alive and unchanged while they are
    // used. The program's name is left out, as the parser expects.
    const std::vector<std::string_view> args(words.begin() + 1, words.end());
    const knotexport::ParseResult parsed = knotexport::parseArguments(args);
    ASSERT_EQ(parsed.action, knotexport::Action::Run) << parsed.error;
    EXPECT_EQ(parsed.options.output, "out.glb");
    const knotexport::Exported exported = knotexport::exportMesh(parsed.options);
    // Checked first, so that a failed export is reported as such and not as a difference in bytes.
    ASSERT_EQ(exported.error, "");
    std::string error;
    // The full round: shape to command, command to options, options to bytes, against the viewer's
    // own save of the first shape.
    EXPECT_EQ(meshFileBytes(shape, "glb", error), exported.bytes) << error;
    // Also compares the values each side really built with, described in words, which tells more
    // than unequal bytes when the two part.
    EXPECT_EQ(meshfiles::describeShape(exported.used), meshfiles::describeShape(BuiltShape(shape).used()));
}

TEST(ReproducingCommands, TheRenderCommandCarriesTheViewAndTheCamera)
{
    ViewerState view;
    view.windowWidth = 640;
    view.windowHeight = 480;
    // Draw mode 2 comes out as the word point.
    view.drawMode = 2;
    view.showPath = true;
    view.showTorus = false;
    view.showTexture = true;
    view.textureId = 1;
    // The names cross over: angle X becomes --pitch and angle Y becomes --yaw, and the command
    // gives the yaw first.
    view.cameraAngleX = -12.5f;
    // 0.1 has no exact float, so this checks that the short decimal is printed and not a long tail
    // of digits.
    view.cameraAngleY = 0.1f;
    view.cameraDistance = 7.25f;
    const std::string line = renderCommand("knot-render", ShapeParameters{}, view, "/t/grid.png", "k.png");
    // The shape's values are spelled out though they are the defaults, so the command does not
    // lean on what the tool would assume. The line is compared whole, so the order of the options
    // is fixed too.
    EXPECT_EQ(line, "knot-render --size 640x480 --shape knot --leaves 3 --major 1 --minor 0.5 --tube 0.2 --sectors 90 "
                    "--sides 18 --flat --tube-mode project --draw point --path --texture-file /t/grid.png --no-torus "
                    "--yaw 0.1 --pitch -12.5 --distance 7.25 -o k.png");
}

// --- saving ------------------------------------------------------------------------------------

TEST(SaveNames, TheFirstNumberFreeForEveryExtensionOfTheSave)
{
    // A new empty folder, so the first answer must be number 0001.
    const TempDir dir("knot-save-names");
    const std::string folder = dir.path().string();
    EXPECT_EQ(nextFreeStem(folder, {".png"}), "knot-0001");
    writeFile(dir.path() / "knot-0001.png", "x");
    writeFile(dir.path() / "knot-0002.3mf", "x");
    fs::create_symlink("nowhere", dir.path() / "knot-0003.glb");
    // The .3mf at 0002 does not stand in the way of a .png.
    EXPECT_EQ(nextFreeStem(folder, {".png"}), "knot-0002");
    EXPECT_EQ(nextFreeStem(folder, {".3mf", ".glb"}), "knot-0001");
    // This closes 0001 for the pair of extensions although the .3mf of that number is still free:
    // both files of one save must share a stem.
    writeFile(dir.path() / "knot-0001.glb", "x");
    EXPECT_EQ(nextFreeStem(folder, {".3mf", ".glb"}), "knot-0004") << "a dangling link takes its name too";
}

TEST(OutputFileNew, NeverReplacesWhatIsThereNowOrAtTheCommit)
{
    const TempDir dir("knot-open-new");
    const fs::path old = dir.path() / "old.png";
    writeFile(old, "old");
    // Used again through all the steps below, so each failure must leave it ready for the next
    // open.
    OutputFile file;
    EXPECT_FALSE(file.openNew(old.string()));
    EXPECT_EQ(file.error(), "cannot write '" + old.string() + "': File exists");
    fs::create_symlink("missing", dir.path() / "link.png");
    // The link leads nowhere, so a test for the target would call the name free; the name itself
    // is what must not exist.
    EXPECT_FALSE(file.openNew(dir.at("link.png")));

    // a file that appears while the save is written stays as it is
    const fs::path late = dir.path() / "late.png";
    ASSERT_TRUE(file.openNew(late.string()));
    ASSERT_TRUE(file.write("new"));
    // Written between the open and the commit, so the look at the open can no longer help and the
    // commit must refuse by itself.
    writeFile(late, "theirs");
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(readFile(late), "theirs");
    EXPECT_EQ(listDirectory(dir.path()), (std::vector<std::string>{"late.png", "link.png", "old.png"}))
        << "no temporary file is left";

    // A good save with the same object shows that the earlier failures have left nothing behind in
    // it.
    ASSERT_TRUE(file.openNew(dir.at("fresh.png")));
    ASSERT_TRUE(file.write("new"));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(readFile(dir.path() / "fresh.png"), "new");
}

TEST(MeshSave, TheViewersFilesAreKnotExportsBytesForEveryKind)
{
    ShapeParameters knot;
    knot.knot.leafCount = 5;
    knot.knot.tube.sideCount = 9;
    ShapeParameters torusKnot;
    torusKnot.kind = ShapeKind::TorusKnot;
    torusKnot.torusKnot.tube.smooth = true;
    ShapeParameters curve;
    curve.kind = ShapeKind::Curve;
    curve.curve.file = std::string(KNOT_FIXTURES_DIR) + "/curve-wavy-ring.txt";
    // Each shape differs from the defaults in its own way, and goes through both formats before
    // the next one.
    for (const ShapeParameters& shape : {knot, torusKnot, curve})
        for (const std::string format : {"3mf", "glb"}) {
            knotexport::Options options;
            options.shape = shape;
            options.format = format == "3mf" ? meshfiles::Format::ThreeMf : meshfiles::Format::Glb;
            const knotexport::Exported exported = knotexport::exportMesh(options);
            std::string error;
            const std::string bytes = meshFileBytes(shape, format, error);
            EXPECT_EQ(error, "");
            EXPECT_FALSE(bytes.empty());
            // Equality is tested as a truth value because printing two binary files on a failure
            // would help nobody.
            EXPECT_TRUE(bytes == exported.bytes) << shapeKindName(shape.kind) << " " << format;
        }
}

TEST(MeshSave, AShapeThatIsNoSolidIsNotSaved)
{
    ShapeParameters folded;
    // Radius 1 against the knot's own radii of 1 and 0.5 makes the tube run into itself.
    folded.knot.tube.tubeRadius = 1.0f;
    std::string error;
    EXPECT_EQ(meshFileBytes(folded, "3mf", error), "");
    // Tests the start of the message alone; the reason that follows may change without breaking
    // this.
    EXPECT_EQ(error.rfind("the mesh is not saved: ", 0), 0u) << error;
}

// --- the texture's place ------------------------------------------------------------------------

// Runs `check` with the working folder at `dir`, then goes back.
template <typename Check>
void inFolder(const fs::path& dir, Check check)
{
    // The working folder belongs to the whole process, so it is noted here and put back for the
    // tests that follow. A failed ASSERT in the check returns from the lambda alone, so the way
    // back is still taken.
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    check();
    fs::current_path(before);
}

TEST(TextureSearch, WorkingFolderFirstThenBesideTheProgramElseSaysWhere)
{
    // Both folders are made outside the check, so they are removed after the working folder has
    // gone back to where it was.
    const TempDir work("knot-texture-work");
    const TempDir program("knot-texture-program");
    const std::string w = work.path().string();
    const std::string p = program.path().string();
    inFolder(work.path(), [&] {
        const TextureChoice none = chooseTexture(w, p);
        EXPECT_EQ(none.file, "");
        EXPECT_EQ(none.notFound, "no texture: grid4096x512.png is neither in the working folder " + w +
                                     " nor beside the program in " + p + "; running untextured");
        // With the program started from its own folder the two places are one, and the message
        // names it once.
        EXPECT_EQ(chooseTexture(w, w).notFound,
                  "no texture: grid4096x512.png is not in the working folder " + w + "; running untextured");
        writeFile(program.path() / kTextureName, "png");
        // Found beside the program, the file is given with its folder, since the bare name would
        // be looked for in the working folder.
        EXPECT_EQ(chooseTexture(w, p).file, p + "/" + kTextureName);
        // anything at the name in the working folder is taken, to be refused as it is
        ASSERT_EQ(mkfifo(kTextureName, 0600), 0);
        // The pipe wins over the good file beside the program and is given by its bare name. The
        // search must not open it to look, as opening a pipe to read waits until someone writes.
        EXPECT_EQ(chooseTexture(w, p).file, kTextureName);
    });
}

}  // namespace

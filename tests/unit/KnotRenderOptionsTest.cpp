// knot-render's command line without GL or a display: what each option sets,
// and the one line for each bad command line.
#include "../../tools/knot-render/Options.h"

// knot-export's parser, whose shape options knot-render takes alike
#include "../../tools/knot-export/Options.h"

#include "Files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

// Runs the render parser on the words after the program name. The vector is taken by value because
// a name is put in front of it, and it is gone once the result is returned. The characters the
// pointers lead to belong to the caller: string literals in most tests, strings held by a table in
// others.
CommandLine parse(std::vector<const char*> args)
{
    // The parser gets an argv as main() would, whose first entry is the program's name. Without
    // this word the first option under test would stand in that place.
    args.insert(args.begin(), "knot-render");
    // The count covers the inserted name, so {"-o", "out.png"} arrives as three entries. No null
    // pointer follows the last one, so the count is what ends the array.
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(RenderCommandLine, DefaultsAreTheViewersStart)
{
    const CommandLine c = parse({"-o", "out.png"});
    // ASSERT ends the test here if the line was refused, since the fields below would then say
    // nothing about the defaults. The parser's own message is printed as the reason.
    ASSERT_EQ(c.action, CommandLine::Action::Run) << c.error;
    const RenderOptions& o = c.options;
    EXPECT_EQ(o.outputFile, "out.png");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 800);
    EXPECT_EQ(o.shape.kind, ShapeKind::Knot);
    EXPECT_EQ(o.shape.knot.leafCount, 3);
    EXPECT_FALSE(o.showPath);
    EXPECT_FALSE(o.showTexture);
    EXPECT_EQ(o.textureFile, "grid4096x512.png");
    EXPECT_TRUE(torusShown(o));
    EXPECT_EQ(o.drawMode, DrawMode::Fill);
    EXPECT_EQ(o.yaw, 0.0f);
    EXPECT_EQ(o.pitch, 0.0f);
    // The field reads as false while no --distance was given. That keeps "not given" apart from a
    // typed 5, which matters because a given distance switches the framing off.
    EXPECT_FALSE(o.distance) << "the viewer's 5, unless the shape is framed to fit";
    EXPECT_FALSE(framedToFit(o)) << "the viewer's knot keeps the viewer's camera";
    EXPECT_TRUE(o.showOverlay);
    EXPECT_TRUE(o.showEdges);
    EXPECT_TRUE(o.showMarkers);
    EXPECT_FALSE(o.background.transparent);
    EXPECT_EQ(o.samples, 4);
    EXPECT_EQ(o.turntableFrames, 0);
}

TEST(RenderCommandLine, EveryOptionSetsItsField)
{
    // The line mixes the ways to give a value: as the next word, after an equals sign, and joined
    // to the short option as in -oout.png. "-30" after --yaw has to be taken as its value although
    // it begins with a dash. 10 leaves is the upper end of the accepted range.
    const CommandLine c = parse({"--size", "640x360", "--leaves=10", "--path", "--texture-file", "t.png", "--no-torus",
                                 "--draw", "point", "--yaw", "-30", "--pitch=45.5", "--distance", "2.5", "-oout.png"});
    ASSERT_EQ(c.action, CommandLine::Action::Run) << c.error;
    const RenderOptions& o = c.options;
    EXPECT_EQ(o.outputFile, "out.png");
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.shape.knot.leafCount, 10);
    EXPECT_TRUE(o.showPath);
    // --texture is not on the line, so this flag can only have come from --texture-file.
    EXPECT_TRUE(o.showTexture) << "--texture-file implies --texture";
    EXPECT_EQ(o.textureFile, "t.png");
    EXPECT_FALSE(torusShown(o));
    EXPECT_EQ(o.drawMode, DrawMode::Point);
    EXPECT_EQ(o.yaw, -30.0f);
    EXPECT_EQ(o.pitch, 45.5f);
    EXPECT_EQ(o.distance, 2.5f);

    EXPECT_TRUE(parse({"--texture", "-o", "a"}).options.showTexture);
    // 2 leaves and a 1x1 picture are the smallest values the ranges in the error table below leave
    // open.
    EXPECT_EQ(parse({"--draw=line", "--leaves", "2", "--size=1x1", "-o", "a"}).options.drawMode, DrawMode::Line);
}

TEST(RenderCommandLine, HelpAndVersionWinOverWhatFollows)
{
    // --bogus would be an unknown option, but parsing has its answer at --help and does not report
    // it. None of the first three lines names an output file either, so that check must not come
    // before help and version.
    EXPECT_EQ(parse({"--help", "--bogus"}).action, CommandLine::Action::Help);
    EXPECT_EQ(parse({"-h"}).action, CommandLine::Action::Help);
    // The 4 is a good value read before --version. The 99 after it lies outside 2..10 and would be
    // an error if it were still looked at.
    EXPECT_EQ(parse({"--leaves", "4", "--version", "--leaves", "99"}).action, CommandLine::Action::Version);
    // The text is joined from adjacent literals when compiled, so KNOT_VERSION has to be a string
    // literal. A new version number then needs no change here.
    EXPECT_EQ(std::string(versionText()), "knot-render " KNOT_VERSION "\n");
    // rfind with start position 0 can match at the very beginning or not at all, so this asks
    // whether the help starts with the usage line. The rest of the help may change freely.
    EXPECT_EQ(std::string(helpText()).rfind("Usage: knot-render [OPTION]... -o FILE\n", 0), 0u);
}

// One refused command line, without the program name, which parse() adds.
struct BadLine {
    std::vector<const char*> args;
    // Compared in full, so a reworded message in the parser has to be changed here as well.
    const char* message;
};

// Each row becomes a test of its own. Some rows probe a limit from just outside: 1 and 11 leaves
// for 2..10, 65 samples for 1..64, 16384 pixels for WebP's 16383. "0x100" is a width of 0 and a
// height of 100, not a hexadecimal number. In "--fit x" the x is a stray argument, as --fit takes
// no value. T(6, 9) is refused because 3 divides both numbers, which gives 3 separate curves.
// "--format jpg" with x.jpg is reported as a bad format, not as a bad file name.
const BadLine badLines[] = {
    {{"--frobnicate", "-o", "a"}, "unknown option '--frobnicate' (see --help)"},
    {{"-x", "-o", "a"}, "unknown option '-x' (see --help)"},
    {{"-o", "a", "--size"}, "option '--size' needs a value"},
    {{"-o"}, "option '-o' needs a value"},
    {{"--path"}, "no output file: give -o FILE, or -o - for standard output"},
    {{"--output=", "--path"}, "--output: the file name is empty"},
    {{"--path=yes", "-o", "a"}, "option '--path' takes no value"},
    {{"-o", "a", "extra.png"}, "unexpected argument 'extra.png'"},
    {{"--size", "800", "-o", "a"}, "--size: '800' is not WIDTHxHEIGHT with two integers of at least 1"},
    {{"--size=640x360px", "-o", "a"}, "--size: '640x360px' is not WIDTHxHEIGHT with two integers of at least 1"},
    {{"--size", "0x100", "-o", "a"}, "--size: '0x100' is not WIDTHxHEIGHT with two integers of at least 1"},
    {{"--size", "100x-5", "-o", "a"}, "--size: '100x-5' is not WIDTHxHEIGHT with two integers of at least 1"},
    {{"--size=", "-o", "a"}, "--size: '' is not WIDTHxHEIGHT with two integers of at least 1"},
    {{"--size", "99999999999x10", "-o", "a"}, "--size: '99999999999x10' is out of range"},
    {{"--size", "10x99999999999", "-o", "a"}, "--size: '10x99999999999' is out of range"},
    {{"--leaves", "3x", "-o", "a"}, "--leaves: '3x' is not an integer"},
    {{"--leaves=", "-o", "a"}, "--leaves: '' is not an integer"},
    {{"--leaves", "2.5", "-o", "a"}, "--leaves: '2.5' is not an integer"},
    {{"--leaves", "1", "-o", "a"}, "--leaves: '1' is out of range (2..10)"},
    {{"--leaves=11", "-o", "a"}, "--leaves: '11' is out of range (2..10)"},
    {{"--yaw", "3x", "-o", "a"}, "--yaw: '3x' is not a number"},
    {{"--yaw=", "-o", "a"}, "--yaw: '' is not a number"},
    {{"--pitch", " 10", "-o", "a"}, "--pitch: ' 10' is not a number"},
    {{"--pitch", "nan", "-o", "a"}, "--pitch: 'nan' is not a finite number"},
    {{"--distance=inf", "-o", "a"}, "--distance: 'inf' is not a finite number"},
    {{"--distance", "1e999", "-o", "a"}, "--distance: '1e999' is out of range"},
    {{"--draw", "wire", "-o", "a"}, "--draw: 'wire' is not one of fill, line, point"},
    {{"--texture-file=", "-o", "a"}, "--texture-file: the file name is empty"},
    {{"--shape", "torus", "-o", "a"}, "--shape: 'torus' is not one of knot, torus-knot, curve"},
    {{"--p", "3", "-o", "a"}, "option '--p' does not apply to the knot; it belongs to --shape torus-knot"},
    {{"--curve-file", "c.txt", "-o", "a"}, "option '--curve-file' does not apply to the knot; it belongs to --shape curve"},
    {{"--samples", "0", "-o", "a"}, "--samples: '0' is out of range (1..64)"},
    {{"--samples=65", "-o", "a"}, "--samples: '65' is out of range (1..64)"},
    {{"--samples", "four", "-o", "a"}, "--samples: 'four' is not an integer"},
    {{"--background", "red", "-o", "a"},
     "--background: 'red' is not a colour: #rrggbb, #rgb, black, white, grey or transparent"},
    {{"--background", "#12345g", "-o", "a"},
     "--background: '#12345g' is not a colour: #rrggbb, #rgb, black, white, grey or transparent"},
    {{"--background=", "-o", "a"}, "--background: '' is not a colour: #rrggbb, #rgb, black, white, grey or transparent"},
    {{"--size", "16384x64", "-o", "wide.webp"},
     "--size: a WebP picture is at most 16383 pixels a side, and 16384x64 is more; give a smaller --size, or -o "
     "NAME.png for a PNG"},
    {{"--size", "64x20000", "--turntable", "4", "-o", "tall.WEBP"},
     "--size: a WebP picture is at most 16383 pixels a side, and 64x20000 is more; give a smaller --size, or -o "
     "NAME.png for a PNG"},
    {{"-o", "x.jpg"}, "-o 'x.jpg': knot-render writes png and webp, not '.jpg'; name the file .png or .webp, or give "
                      "--format png or webp"},
    {{"-o", "dir.d/x.TIFF"}, "-o 'dir.d/x.TIFF': knot-render writes png and webp, not '.TIFF'; name the file .png or "
                             ".webp, or give --format png or webp"},
    {{"--format", "jpg", "-o", "x.jpg"}, "--format: 'jpg' is not one of png, webp"},
    {{"--distance", "-5", "-o", "a"},
     "--distance: -5 puts the camera at or behind the scene's centre; give a positive distance (the viewer's is 5)"},
    {{"--distance=0", "-o", "a"},
     "--distance: 0 puts the camera at or behind the scene's centre; give a positive distance (the viewer's is 5)"},
    {{"--distance", "1e9", "-o", "a"},
     "--distance: 1e+09 puts the scene beyond what the camera sees (1000); give a smaller distance, or --fit"},
    {{"--turntable", "0", "-o", "a.webp"}, "--turntable: '0' is out of range (1..3600)"},
    {{"--turntable", "3601", "-o", "a.webp"}, "--turntable: '3601' is out of range (1..3600)"},
    {{"--turntable", "2.5", "-o", "a.webp"}, "--turntable: '2.5' is not an integer"},
    {{"--turntable", "36", "-o", "turn.png"},
     "--turntable: -o 'turn.png' has no frame number; give -o NAME.webp or -o NAME-%03d.png"},
    {{"--turntable", "36", "-o", "-"},
     "--turntable: standard output takes one picture; give -o NAME.webp or -o NAME-%03d.png"},
    {{"--turntable", "36", "-o", "f-%03d-%d.png"}, "--output: 'f-%03d-%d.png' has a conversion other than one %d"},
    {{"--turntable", "36", "-o", "f-%s.png"}, "--output: 'f-%s.png' has a conversion other than one %d"},
    {{"--no-edges=yes", "-o", "a"}, "option '--no-edges' takes no value"},
    {{"--fit", "x", "-o", "a"}, "unexpected argument 'x'"},
    {{"--shape=torus-knot", "--leaves", "4", "-o", "a"}, "option '--leaves' does not apply to the torus knot; it belongs to --shape knot"},
    {{"--shape=curve", "--curve-file", "c.txt", "--q", "5", "-o", "a"}, "option '--q' does not apply to the curve; it belongs to --shape torus-knot"},
    {{"--shape=torus-knot", "--p", "6", "--q", "9", "-o", "a"},
     "torus knot T(6, 9): p and q must be coprime (both are divisible by 3; this would be a link of 3 curves)"},
    {{"--shape=curve", "-o", "a"}, "the curve needs its points: give --curve-file FILE"},
    {{"--shape=torus-knot", "--tube-mode", "twist", "-o", "a"}, "--tube-mode: 'twist' is not one of project, transform"},
};

TEST(RenderCommandLine, TorusKnotAndCurveOptionsSetTheTube)
{
    const CommandLine c = parse({"--shape", "torus-knot", "--p", "3", "--q", "5", "--major", "2", "--minor=0.5",
                                 "--tube", "0.2", "--sectors", "300", "--sides", "12", "--smooth", "--tube-mode",
                                 "transform", "--up", "x", "-o", "a"});
    ASSERT_EQ(c.action, CommandLine::Action::Run) << c.error;
    const TorusKnotParameters& k = c.options.shape.torusKnot;
    // The tube settings sit inside the record of the chosen shape: here the torus knot's, further
    // down the curve's.
    const TubeParameters& t = k.tube;
    EXPECT_EQ(c.options.shape.kind, ShapeKind::TorusKnot);
    EXPECT_EQ(k.p, 3);
    EXPECT_EQ(k.q, 5);
    EXPECT_EQ(k.majorRadius, 2.0f);
    EXPECT_EQ(k.minorRadius, 0.5f);
    EXPECT_EQ(t.tubeRadius, 0.2f);
    EXPECT_EQ(t.sectorCount, 300);
    EXPECT_EQ(t.sideCount, 12);
    EXPECT_EQ(t.smooth, true);
    // The words are stored as numbers: "transform" becomes 1 here, and "x" for --up becomes 1 in
    // the next check.
    EXPECT_EQ(t.tubeMode, 1);
    EXPECT_EQ(t.upAxis, 1);
    // The test creates no ring.txt. Parsing records the name and does not depend on the curve's
    // points being readable.
    const CommandLine curve = parse({"--shape=curve", "--curve-file", "ring.txt", "--flat", "-o", "a"});
    ASSERT_EQ(curve.action, CommandLine::Action::Run) << curve.error;
    EXPECT_EQ(curve.options.shape.kind, ShapeKind::Curve);
    EXPECT_EQ(curve.options.shape.curve.file, "ring.txt");
    EXPECT_EQ(curve.options.shape.curve.tube.smooth, false);
}

TEST(RenderCommandLine, PictureOptionsSetTheirFields)
{
    // The output name needs its %03d: with --turntable, a plain PNG name such as turn.png is
    // refused because 36 frames cannot share it.
    const CommandLine c = parse({"--no-overlay", "--no-edges", "--no-markers", "--background", "#336699", "--samples",
                                 "1", "--fit", "--turntable", "36", "-o", "frame-%03d.png"});
    ASSERT_EQ(c.action, CommandLine::Action::Run) << c.error;
    const RenderOptions& o = c.options;
    EXPECT_FALSE(o.showOverlay);
    EXPECT_FALSE(o.showEdges);
    EXPECT_FALSE(o.showMarkers);
    // Colour channels are scaled from 0..255 to 0..1: 0x33 is 51, and 51 / 255 is 0.2. Index 0 is
    // red and index 2 is blue, where 0x99 is 153 and gives 0.6. The comparison allows for float
    // rounding.
    EXPECT_FLOAT_EQ(o.background.rgba[0], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(o.background.rgba[2], 0x99 / 255.0f);
    EXPECT_EQ(o.samples, 1);
    // The knot is not framed to fit by default, so this result comes from --fit.
    EXPECT_TRUE(framedToFit(o));
    EXPECT_EQ(o.turntableFrames, 36);
    EXPECT_TRUE(o.frames.numbered());
    // %03d pads the number with zeros to three digits, so 7 becomes 007.
    EXPECT_EQ(o.frames.name(7), "frame-007.png");
    // A WebP name needs no frame number for a turntable. The odd capitals show that the extension
    // is matched without regard to case.
    EXPECT_EQ(parse({"--turntable", "4", "-o", "spin.WebP"}).action, CommandLine::Action::Run) << "any case";
    // The name follows printf's rule that %% stands for one percent sign. It does not count as a
    // second conversion, so one %d is left and frame 3 is named 100%-3.png.
    EXPECT_EQ(parse({"--turntable", "4", "-o", "100%%-%d.png"}).options.frames.name(3), "100%-3.png");
}

// --fit is the torus knot's and the curve's default, and --distance wins over it
TEST(RenderCommandLine, FramingAndTheTorusFollowTheShape)
{
    // Each row holds the options and the two answers expected from framedToFit() and torusShown().
    // With both --torus and --no-torus the later one wins, as the last two rows show. The curve is
    // the one shape here whose torus is hidden unless asked for.
    const struct {
        std::vector<const char*> args;
        bool fit;
        bool torus;
    } cases[] = {
        {{}, false, true},
        {{"--fit"}, true, true},
        {{"--fit", "--distance", "9"}, false, true},
        {{"--shape", "torus-knot"}, true, true},
        {{"--shape", "torus-knot", "--distance", "5"}, false, true},
        {{"--shape", "curve", "--curve-file", "c.txt"}, true, false},
        {{"--shape", "curve", "--curve-file", "c.txt", "--torus"}, true, true},
        {{"--no-torus", "--torus"}, false, true},
        {{"--torus", "--no-torus"}, false, false},
    };
    for (const auto& row : cases) {
        std::vector<const char*> args = row.args;
        // The output file is added to a copy, since a line without -o is refused. The row keeps
        // its own words for the failure text.
        args.insert(args.end(), {"-o", "a"});
        const CommandLine c = parse(args);
        ASSERT_EQ(c.action, CommandLine::Action::Run) << c.error;
        // The rows share one test, so the printed options tell which of them failed.
        EXPECT_EQ(framedToFit(c.options), row.fit) << ::testing::PrintToString(row.args);
        EXPECT_EQ(torusShown(c.options), row.torus) << ::testing::PrintToString(row.args);
    }
}

// What knot-export takes for the knot, the torus knot or the curve, knot-render takes into the
// same record, and what it refuses knot-render refuses (N keeps the viewer's 2..10).
TEST(RenderCommandLine, ShapeOptionsMeanWhatTheyMeanToTheExport)
{
    // The table does not say which lines are good: the export parser's verdict is the expected
    // result. A new row therefore needs nothing but its options. Leaf counts should stay within
    // 2..10, where the two tools are meant to agree.
    const std::vector<std::vector<const char*>> lines = {
        {"--smooth"},
        {"--flat", "--sectors", "200", "--sides", "7"},
        {"--tube", "0.3", "--major", "1.5", "--minor", "0.25", "--leaves", "5"},
        {"--up", "y", "--tube-mode", "transform"},
        {"--sectors", "5"},
        {"--tube", "-1"},
        {"--up", "w"},
        {"--tube-mode", "twist"},
        {"--sides", "x"},
        {"--shape", "torus-knot", "--p", "3", "--q", "5", "--major", "2", "--smooth", "--up", "x"},
        {"--shape", "torus-knot", "--p", "4", "--q", "6"},
        {"--shape", "torus-knot", "--leaves", "4"},
        {"--shape", "curve", "--curve-file", "ring.txt", "--tube", "0.05", "--sectors", "400"},
        {"--shape", "curve", "--curve-file", "ring.txt", "--major", "2"},
        {"--shape", "curve"},
        {"--curve-file", "ring.txt"},
        {"--p", "3"},
    };
    for (const std::vector<const char*>& line : lines) {
        // Adds the line under test to failure messages raised until the end of this pass of the
        // loop.
        SCOPED_TRACE(::testing::PrintToString(line));
        std::vector<const char*> args = line;
        // a name each tool takes, as an obj the export and, by --format, a png the render
        args.insert(args.end(), {"-o", "a.obj"});
        // The render needs --format because .obj is not a picture's extension and would be refused
        // by name, which would hide the verdict on the shape options. The export gets the line
        // without it.
        std::vector<const char*> renderArgs = args;
        renderArgs.insert(renderArgs.end(), {"--format", "png"});
        const CommandLine render = parse(renderArgs);
        // Unlike parseCommandLine, this parser is given the options alone, with no program name in
        // front. The views point at the table's literals, which outlive the call.
        const knotexport::ParseResult exported =
            knotexport::parseArguments(std::vector<std::string_view>(args.begin(), args.end()));
        // The two tools have separate Action types, so each is first reduced to "would run" and
        // the answers are compared. Two refusals count as agreement here.
        ASSERT_EQ(render.action == CommandLine::Action::Run, exported.action == knotexport::Action::Run)
            << render.error << " / " << exported.error;
        // For a line both refuse, the messages have to match word for word. There are no finished
        // options to compare, so the loop goes on to the next line.
        if (exported.action != knotexport::Action::Run) {
            EXPECT_EQ(render.error, exported.error);
            continue;
        }
        const ShapeParameters& a = render.options.shape;
        const ShapeParameters& b = exported.options.shape;
        EXPECT_EQ(a.kind, b.kind);
        const TubeParameters* ta = a.tubeParameters();
        const TubeParameters* tb = b.tubeParameters();
        // Both pointers are followed below, so a null one has to end the test here.
        ASSERT_TRUE(ta && tb);
        EXPECT_EQ(ta->tubeRadius, tb->tubeRadius);
        EXPECT_EQ(ta->sectorCount, tb->sectorCount);
        EXPECT_EQ(ta->sideCount, tb->sideCount);
        EXPECT_EQ(ta->smooth, tb->smooth);
        EXPECT_EQ(ta->upAxis, tb->upAxis);
        EXPECT_EQ(ta->tubeMode, tb->tubeMode);
        // The fields of the knot, the torus knot and the curve are compared whichever shape was
        // chosen. For the shapes not chosen this holds the two tools to the same defaults.
        EXPECT_EQ(a.knot.majorRadius, b.knot.majorRadius);
        EXPECT_EQ(a.knot.minorRadius, b.knot.minorRadius);
        EXPECT_EQ(a.knot.leafCount, b.knot.leafCount);
        EXPECT_EQ(a.torusKnot.p, b.torusKnot.p);
        EXPECT_EQ(a.torusKnot.q, b.torusKnot.q);
        EXPECT_EQ(a.torusKnot.majorRadius, b.torusKnot.majorRadius);
        EXPECT_EQ(a.curve.file, b.curve.file);
    }
}

// googletest finds this function by its name and the parameter's type, so it has to stay in the
// namespace of BadLine. Failures then show the command line, such as '-o' 'a' '--size', instead of
// the bytes of the struct.
void PrintTo(const BadLine& c, std::ostream* out)
{
    for (const char* arg : c.args)
        *out << "'" << arg << "' ";
}

// Empty on purpose: it ties the type of a table row to the name that TEST_P and the instantiation
// below share.
class RenderCommandLineErrors : public ::testing::TestWithParam<BadLine> {};

// Runs once for each row of badLines, so one failing row does not keep the others from being
// checked.
TEST_P(RenderCommandLineErrors, OneLineForTheFirstFault)
{
    const CommandLine c = parse(GetParam().args);
    EXPECT_EQ(c.action, CommandLine::Action::Error);
    EXPECT_EQ(c.error, GetParam().message);
}

// The tests are numbered by their place in the table, from 0. A row put in the middle shifts the
// numbers of those after it, which matters to anyone who filters tests by name.
INSTANTIATE_TEST_SUITE_P(Table, RenderCommandLineErrors, ::testing::ValuesIn(badLines));

}  // namespace

namespace {

// An output that is one of the inputs would be the input's end: both tools refuse it before
// any work, by the file and not its name (another spelling, a link), and only an input in use.
TEST(OutputIsInput, BothToolsRefuseToWriteOverTheirOwnInputs)
{
    const TempDir dir("output-is-input");
    // These paths are given both as input and as output below.
    const std::string curve = dir.at("ring.obj");
    const std::string texture = dir.at("tex.glb");
    // The files have to exist, because two spellings can be recognised as one file only when there
    // is a file to compare.
    writeFile(curve, "0 0 0\n1 0 0\n1 1 0\n0 1 0\n");
    // The content is no picture. The refusal has to come from comparing the files, before anything
    // is decoded.
    writeFile(texture, "not read");
    // A second name for the same file, which a comparison of the path texts would miss. The call
    // throws if the link cannot be made, and that fails the test.
    std::filesystem::create_symlink(curve, dir.at("link.obj"));
    // Builds the expected message with the output as it was typed. For the link it names link.obj,
    // not the ring.obj it leads to.
    const auto message = [](const std::string& output, const char* option) {
        return "the output '" + output + "' is the " + option + " itself; writing it would destroy it: give another -o";
    };
    // The words are owned strings because the paths are put together at run time. Both loops below
    // pass views or pointers into them, so the table has to outlive the parsing.
    struct Case {
        std::vector<std::string> args;
        std::string expected;  // empty: accepted
    };
    // This file is never created. An output that does not exist yet cannot be one of the inputs
    // and must be accepted.
    const std::string other = dir.at("other.obj");
    // The curve is written over by its own name, through the link and through a "./" spelling,
    // then the texture by its own name. The last two rows are accepted: a different file, and "-",
    // which is standard output and no file at all.
    const Case exportCases[] = {
        {{"--shape", "curve", "--curve-file", curve, "-o", curve}, message(curve, "--curve-file")},
        {{"--shape", "curve", "--curve-file", curve, "-o", dir.at("link.obj")}, message(dir.at("link.obj"), "--curve-file")},
        {{"--shape", "curve", "--curve-file", curve, "-o", dir.at("./ring.obj")}, message(dir.at("./ring.obj"), "--curve-file")},
        {{"--texture-file", texture, "-o", texture}, message(texture, "--texture-file")},
        {{"--shape", "curve", "--curve-file", curve, "-o", other}, ""},
        {{"--shape", "curve", "--curve-file", curve, "-o", "-"}, ""},
    };
    for (const Case& c : exportCases) {
        const std::vector<std::string_view> args(c.args.begin(), c.args.end());
        const knotexport::ParseResult parsed = knotexport::parseArguments(args);
        // The last word is the value of -o in each row, so it serves as the label of a failure.
        EXPECT_EQ(parsed.error, c.expected) << c.args.back();
    }
    // The render needs a texture whose name it would also take as an output, and it writes png and
    // webp. With tex.glb the name itself would be a reason to refuse.
    const std::string picture = dir.at("tex.png");
    writeFile(picture, "not read");
    // The first row needs --format png to get past the .obj name. The last one gives --curve-file
    // before --shape curve and is still accepted, so whether an option fits the shape can be
    // judged only after the whole line is read.
    const Case renderCases[] = {
        {{"--shape", "curve", "--curve-file", curve, "--format", "png", "-o", curve}, message(curve, "--curve-file")},
        {{"--texture-file", picture, "-o", picture}, message(picture, "--texture-file")},
        {{"--curve-file", curve, "--shape", "curve", "-o", dir.at("other.png")}, ""},
    };
    for (const Case& c : renderCases) {
        // The pointers stay valid through the call because c refers to the table's row and is not
        // a copy.
        std::vector<const char*> args;
        for (const std::string& arg : c.args)
            args.push_back(arg.c_str());
        EXPECT_EQ(parse(args).error, c.expected) << c.args.back();
    }
}

}  // namespace

namespace {

// Within the wheel's range nothing is said; beyond it the picture is made, with what may be wrong.
TEST(RenderDistance, OutsideTheWheelsRangeIsAWarning)
{
    // Parses a full line with the given distance and returns the warning's text. The warning is
    // worked out from the parsed options and is separate from the parser's errors, so these lines
    // are still accepted ones.
    const auto warning = [](const char* distance) {
        return distanceWarning(parse({"--distance", distance, "-o", "a.png"}).options);
    };
    EXPECT_EQ(distanceWarning(parse({"-o", "a.png"}).options), "");
    // 1.5 and 100 are the two ends of the range, and both still count as inside it.
    EXPECT_EQ(warning("1.5"), "");
    EXPECT_EQ(warning("100"), "");
    EXPECT_EQ(warning("0.5"),
              "--distance 0.5 lies outside the viewer's wheel range (1.5 to 100): the near plane may cut the scene");
    // 200 is past the wheel's 100 but short of the 1000 the camera sees, so it earns a warning
    // where 1e9 in the error table is refused.
    EXPECT_EQ(warning("200"),
              "--distance 200 lies outside the viewer's wheel range (1.5 to 100): the scene may be a few pixels across");
}

}  // namespace

namespace {

// The picture's kind: --format, else the name's extension in any case; a name without one is png.
TEST(RenderFormat, TheFormatOptionOrTheExtensionDecides)
{
    const auto format = [](std::vector<const char*> args) {
        const CommandLine c = parse(args);
        // EXPECT is needed here: ASSERT leaves the function with a plain return, which does not
        // compile in a lambda that returns a value.
        EXPECT_EQ(c.error, "");
        return pictureFormat(c.options);
    };
    EXPECT_EQ(format({"-o", "a.png"}), PictureFormat::Png);
    EXPECT_EQ(format({"-o", "A.WebP"}), PictureFormat::Webp);
    EXPECT_EQ(format({"-o", "picture"}), PictureFormat::Png);
    // The dot belongs to the directory, so the name itself has no extension. Searching the whole
    // path for the last dot would find ".d/picture".
    EXPECT_EQ(format({"-o", "dir.d/picture"}), PictureFormat::Png);
    // A dot at the start of a name does not begin an extension, so this counts as a name without
    // one.
    EXPECT_EQ(format({"-o", ".hidden"}), PictureFormat::Png);
    EXPECT_EQ(format({"-o", "-"}), PictureFormat::Png);
    // By its name alone x.jpg is refused. With --format given, the extension is not consulted, and
    // in the next line the option wins even over an extension the tool knows.
    EXPECT_EQ(format({"--format", "webp", "-o", "x.jpg"}), PictureFormat::Webp);
    EXPECT_EQ(format({"--format", "png", "-o", "x.webp"}), PictureFormat::Png);
}

}  // namespace

// knot-export's parts without the program: strict numbers, the command line,
// the warnings for values the shapes adjust, the encoders read back against
// the shapes' own arrays. The file output is OutputFile's (tests/unit/OutputFileTest.cpp).
#include "Bytes.h"
#include "ByteSink.h"
#include "ClosedMesh.h"
#include "AvailableMemory.h"
#include "Export.h"
#include "MeshBudget.h"
#include "TubeSoundness.h"
#include "MeshWriters.h"
#include "ObjFile.h"
#include "Options.h"

#include "CurveFromFile.h"
#include "CurveTube.h"
#include "IndexedMesh.h"
#include "Torus.h"
#include "TorusKnotCurve.h"
#include "TrefoilKnot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <signal.h>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace knotexport;
using namespace meshfiles;

namespace {

// Lets a test write its arguments as a braced list. The views point at string literals or at
// strings the caller keeps, so nothing is copied here.
ParseResult parse(std::initializer_list<std::string_view> args) { return parseArguments(args); }

// A mesh given array by array, for shapes no builder makes (degenerate, tiny).
struct FixtureMesh {
    // Each vertex takes three floats in vertices, three in normals and two in texCoords, so four
    // vertices need 12, 12 and 8 entries.
    std::vector<float> vertices, normals, texCoords;
    // Three entries make a triangle, and vertices are counted from 0.
    std::vector<std::uint32_t> indices;
    MeshArrays arrays() const { return {vertices, normals, texCoords, indices}; }
};

// Encodes a fixture without going through the command line. The check inside does not stop the
// caller, so after a failed write the test goes on with whatever text reached the sink.
std::string stlOf(const FixtureMesh& mesh, const std::string& comment)
{
    StringSink sink;
    EXPECT_TRUE(writeStl(MeshView::asBuilt(mesh.arrays()), {comment, 1.0f}, sink));
    return sink.text;
}

// OBJ faces count vertices from 1 while the shapes' index arrays count from 0, so expected faces
// are the indices shifted: 0, 1, 2 becomes 1, 2, 3.
std::vector<std::uint32_t> plusOne(const std::vector<std::uint32_t>& indices)
{
    std::vector<std::uint32_t> result;
    for (std::uint32_t i : indices)
        result.push_back(i + 1);
    return result;
}

// The knot is built on the first call and then shared by reference. Its arguments spell out the
// command line's defaults: radii 1, 0.5 and 0.2, 3 leaves, 90 sectors, 18 sides, flat, up axis 3
// (z) and tube mode 0 (project).
const TrefoilKnot& viewerKnot()
{
    static const TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 90, 18, false, 3, 0);
    return knot;
}

}  // namespace

// ---------------------------------------------------------------------------
// The command line.

TEST(CommandLine, DefaultsAreTheViewersShapesWithNothingGiven)
{
    const ParseResult r = parse({"-o", "knot.obj"});
    ASSERT_EQ(r.action, Action::Run) << r.error;
    const ShapeParameters& s = r.options.shape;
    EXPECT_EQ(s.kind, ShapeKind::Knot);
    // Two checks with different aims: this one ties the parser's defaults to those of a fresh
    // ShapeParameters, and the next pins their values, so changing a default in both places
    // together still fails.
    EXPECT_EQ(describe(s), describe(ShapeParameters{}));
    EXPECT_EQ(describe(s), "knot major=1 minor=0.5 tube=0.2 leaves=3 sectors=90 sides=18 flat up=z project");
    // A default must not count as given, because the warnings tested further down speak only of
    // values the user typed.
    for (const char* name : {"major", "minor", "tube", "leaves", "sectors", "sides", "smooth", "tube-mode", "up"})
        EXPECT_FALSE(r.options.given.has(name)) << name;
    // The format stays empty after parsing; resolvedFormat works it out later from the output
    // name.
    EXPECT_FALSE(r.options.format);
    EXPECT_EQ(r.options.output, "knot.obj");
}

TEST(CommandLine, AttachedAndSeparateValuesMeanTheSame)
{
    // Both lists set the same options to values other than the defaults, so an option that was
    // dropped in either spelling would show. The second also uses the long name --output in place
    // of -o.
    const ParseResult separate =
        parse({"--shape", "knot", "--major", "2", "--minor", "0.75", "--tube", "0.1", "--leaves", "5", "--sectors",
               "120", "--sides", "7", "--smooth", "--tube-mode", "transform", "--up", "y", "--format", "stl", "-o",
               "a.stl"});
    const ParseResult attached =
        parse({"--shape=knot", "--major=2", "--minor=0.75", "--tube=0.1", "--leaves=5", "--sectors=120", "--sides=7",
               "--smooth", "--tube-mode=transform", "--up=y", "--format=stl", "--output=a.stl"});
    for (const ParseResult* r : {&separate, &attached}) {
        ASSERT_EQ(r->action, Action::Run) << r->error;
        const Options& o = r->options;
        const TrefoilKnotParameters& k = o.shape.knot;
        EXPECT_EQ(k.majorRadius, 2.0f);
        // Besides the parsed number the parser keeps the text as typed, here "2" rather than a
        // reformatted 2.0, and messages can quote it.
        EXPECT_EQ(*o.given.text("major"), "2");
        EXPECT_EQ(k.minorRadius, 0.75f);
        EXPECT_EQ(k.tube.tubeRadius, 0.1f);
        EXPECT_EQ(k.leafCount, 5);
        EXPECT_EQ(k.tube.sectorCount, 120);
        EXPECT_EQ(k.tube.sideCount, 7);
        EXPECT_EQ(k.tube.smooth, true);
        EXPECT_EQ(k.tube.tubeMode, 1);
        // The axis is stored as a number: y is 2 here, and z is 3 in the next test.
        EXPECT_EQ(k.tube.upAxis, 2);
        EXPECT_EQ(o.format, Format::Stl);
        EXPECT_EQ(o.output, "a.stl");
    }
}

TEST(CommandLine, LaterValuesWinAndNegativeValuesAreValues)
{
    // "-oa" is the short option with its value attached, later replaced by "-o b". After an option
    // that takes a value, "-1" and "-3" are read as that value and not as unknown options.
    const ParseResult r = parse({"--flat", "--smooth", "--flat", "--up", "x", "--up=z", "-oa", "-o", "b", "--major",
                                 "-1", "--sides", "-3"});
    ASSERT_EQ(r.action, Action::Run) << r.error;
    EXPECT_EQ(r.options.shape.knot.tube.smooth, false);
    EXPECT_EQ(r.options.shape.knot.tube.upAxis, 3);
    EXPECT_EQ(r.options.output, "b");
    EXPECT_EQ(r.options.shape.knot.majorRadius, -1.0f);
    // The parser keeps -3 as it stands. Raising it to a usable count, and warning about it, comes
    // with the export, so a negative count is no parse error.
    EXPECT_EQ(r.options.shape.knot.tube.sideCount, -3);
}

TEST(CommandLine, HelpAndVersionStopTheParse)
{
    // Parsing goes from left to right and ends at --help, so the unknown option behind it is not
    // reached. In the next line --version likewise hides the bad value "x".
    EXPECT_EQ(parse({"--help", "--bogus"}).action, Action::Help);
    EXPECT_EQ(parse({"--sides", "4", "--version", "--sides", "x"}).action, Action::Version);
    // an error before them still counts
    EXPECT_EQ(parse({"--bogus", "--help"}).action, Action::Error);
    // and a value is a value, even when it looks like an option
    EXPECT_EQ(parse({"--sides", "--help"}).error, "--sides: '--help' is not an integer");
    // The option -o takes whatever follows as its file name, even "--help", so the output gets
    // that name and no help is asked for.
    EXPECT_EQ(parse({"-o", "--help"}).options.output, "--help");
}

// A command line that must be refused, with the exact text of the one message expected for it.
struct UsageError {
    std::vector<std::string_view> args;
    const char* message;
};

const UsageError usageErrors[] = {
    {{"--bogus", "-o", "a"}, "unknown option '--bogus' (see --help)"},
    {{"--bogus=3", "-o", "a"}, "unknown option '--bogus' (see --help)"},
    {{"-x", "-o", "a"}, "unknown option '-x' (see --help)"},
    {{"-h", "-o", "a"}, "unknown option '-h' (see --help)"},
    {{"--maj", "1", "-o", "a"}, "unknown option '--maj' (see --help)"},
    {{"-o", "a", "--sides"}, "option '--sides' needs a value"},
    {{"-o"}, "option '-o' needs a value"},
    {{"--smooth=yes", "-o", "a"}, "option '--smooth' takes no value"},
    {{"--help=1"}, "option '--help' takes no value"},
    {{"--sides", "3x", "-o", "a"}, "--sides: '3x' is not an integer"},
    {{"--sides=", "-o", "a"}, "--sides: '' is not an integer"},
    {{"--leaves", " 3", "-o", "a"}, "--leaves: ' 3' is not an integer"},
    {{"--sectors", "2147483648", "-o", "a"}, "--sectors: '2147483648' is out of range"},
    {{"--major", "1,5", "-o", "a"}, "--major: '1,5' is not a number"},
    {{"--minor", "nan", "-o", "a"}, "--minor: 'nan' is not a finite number"},
    {{"--tube", "inf", "-o", "a"}, "--tube: 'inf' is not a finite number"},
    {{"--major", "1e40", "-o", "a"}, "--major: '1e40' is out of range"},
    {{"--shape", "cube", "-o", "a"}, "--shape: 'cube' is not one of knot, torus, torus-knot, curve"},
    {{"--format", "OBJ", "-o", "a"}, "--format: 'OBJ' is not one of obj, ply, ply-ascii, stl, glb, gltf, 3mf"},
    {{"--up", "w", "-o", "a"}, "--up: 'w' is not one of x, y, z"},
    {{"--tube-mode", "1", "-o", "a"}, "--tube-mode: '1' is not one of project, transform"},
    {{"--tube", "0.1", "--shape", "torus", "-o", "a"}, "option '--tube' does not apply to the torus"},
    {{"--shape=torus", "--leaves", "4", "-o", "a"}, "option '--leaves' does not apply to the torus; it belongs to --shape knot"},
    {{"--shape=torus", "--tube-mode", "project", "-o", "a"}, "option '--tube-mode' does not apply to the torus"},
    {{"--p", "3", "-o", "a"}, "option '--p' does not apply to the knot; it belongs to --shape torus-knot"},
    {{"--shape=torus", "--q", "5", "-o", "a"}, "option '--q' does not apply to the torus; it belongs to --shape torus-knot"},
    {{"--shape=curve", "--curve-file", "c.txt", "--major", "2", "-o", "a"}, "option '--major' does not apply to the curve"},
    {{"--shape=torus-knot", "--leaves", "4", "-o", "a"}, "option '--leaves' does not apply to the torus knot; it belongs to --shape knot"},
    {{"--shape=torus-knot", "--curve-file", "c.txt", "-o", "a"}, "option '--curve-file' does not apply to the torus knot; it belongs to --shape curve"},
    {{"--shape=torus-knot", "--p", "2", "--q", "4", "-o", "a"},
     "torus knot T(2, 4): p and q must be coprime (both are divisible by 2; this would be a link of 2 curves)"},
    {{"--shape=torus-knot", "--q", "0", "-o", "a"}, "torus knot T(2, 0): p and q must be at least 1"},
    {{"--shape=torus-knot", "--p", "x", "-o", "a"}, "--p: 'x' is not an integer"},
    {{"--shape=curve", "-o", "a"}, "the curve needs its points: give --curve-file FILE"},
    {{"--shape=curve", "--curve-file=", "-o", "a"}, "--curve-file: the file name is empty"},
    {{"--sides", "4"}, "no output file: give -o FILE, or -o - for standard output"},
    {{"-o", ""}, "-o: the file name is empty"},
    {{"--output="}, "--output: the file name is empty"},
    {{"-o", "a", "b"}, "unexpected argument 'b'"},
    {{"-o", "a", "-"}, "unexpected argument '-'"},
    {{"-o", "a", "--", "--sides"}, "unexpected argument '--sides'"},
    {{"-o", "knot.fbx"},
     "the extension '.fbx' names no format knot-export writes (.obj, .ply, .stl, .glb, .gltf, .3mf); "
     "give --format obj, ply, ply-ascii, stl, glb, gltf or 3mf"},
    {{"-o", "dir/knot."},
     "the extension '.' names no format knot-export writes (.obj, .ply, .stl, .glb, .gltf, .3mf); "
     "give --format obj, ply, ply-ascii, stl, glb, gltf or 3mf"},
    {{"--scale", "0", "-o", "a"}, "--scale: '0' is not a positive number"},
    {{"--size=-80", "-o", "a"}, "--size: '-80' is not a positive number"},
    {{"--size", "80", "--scale", "2", "-o", "a"}, "options '--scale' and '--size' do not go together"},
    {{"--texture-file", "grid.png", "-o", "a.obj"}, "options '--texture' and '--texture-file' apply to glb and gltf only"},
    {{"--texture", "-o", "a.obj"}, "options '--texture' and '--texture-file' apply to glb and gltf only"},
    {{"--texture-file=", "-o", "a.glb"}, "--texture-file: the file name is empty"},
    {{"--texture", "grid.png", "-o", "a.glb"}, "unexpected argument 'grid.png'"},
    {{"--texture=grid.png", "-o", "a.glb"}, "option '--texture' takes no value"},
    {{"--as-built=yes", "-o", "a"}, "option '--as-built' takes no value"},
};

// Joins the arguments for failure output, each in quotes so that empty ones and blanks stay
// visible: {"-o", ""} becomes '-o' ''. After the first argument the text holds at least two
// quotes, so testing it for empty picks the separator correctly.
std::string joined(const std::vector<std::string_view>& args)
{
    std::string text;
    for (std::string_view arg : args)
        text += (text.empty() ? "'" : " '") + std::string(arg) + "'";
    return text;
}

// GoogleTest finds PrintTo through the parameter's type and calls it to describe a row, so it must
// stay in the same namespace as UsageError. Without it a failure would show the raw bytes of the
// struct.
void PrintTo(const UsageError& c, std::ostream* out) { *out << joined(c.args); }

// Adds nothing to the base; TEST_P needs a class of its own that carries the parameter type.
class CommandLineErrors : public ::testing::TestWithParam<UsageError> {};

// The message is compared whole, so a second complaint appended to the first would fail the row as
// well.
TEST_P(CommandLineErrors, OneMessageForTheFirstFault)
{
    const ParseResult r = parseArguments(GetParam().args);
    EXPECT_EQ(r.action, Action::Error);
    EXPECT_EQ(r.error, GetParam().message);
}

// Runs the test once for each row. Rows are numbered from 0 in the test names, so inserting one
// renumbers those behind it.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineErrors, ::testing::ValuesIn(usageErrors));

TEST(CommandLine, FormatFollowsTheExtensionUnlessGiven)
{
    // Case does not matter in an extension, and only a dot inside the file's own name starts one:
    // "dir.v2/knot", ".knot" and "stl" have none and fall back to OBJ, as does standard output. A
    // given --format wins over the name, even over ".fbx", which would be an error by itself.
    const std::pair<std::vector<std::string_view>, Format> cases[] = {
        {{"-o", "a.obj"}, Format::Obj},       {{"-o", "a.ply"}, Format::Ply},
        {{"-o", "A.PLY"}, Format::Ply},       {{"-o", "a.Stl"}, Format::Stl},
        {{"-o", "a.3MF"}, Format::ThreeMf},   {{"-o", "-"}, Format::Obj},
        {{"-o", "a.glb"}, Format::Glb},       {{"-o", "a.gltf"}, Format::Gltf},
        {{"-o", "dir.v2/knot"}, Format::Obj}, {{"-o", ".knot"}, Format::Obj},
        {{"-o", "a.fbx", "--format", "stl"}, Format::Stl},
        {{"-o", "stl"}, Format::Obj},         {{"-o", "a.stl", "--format", "ply-ascii"}, Format::PlyAscii},
        {{"-o", "a.ply", "--format=obj"}, Format::Obj},
    };
    for (const auto& [args, format] : cases) {
        const ParseResult r = parseArguments(args);
        ASSERT_EQ(r.action, Action::Run) << r.error;
        // The output name is the second argument in each row, so args[1] labels the failure.
        EXPECT_EQ(resolvedFormat(r.options), format) << args[1];
    }
}

// ---------------------------------------------------------------------------
// Values the shapes adjust: a warning names the value that is used, and only
// given values that really change are mentioned.

struct AdjustmentCase {
    std::vector<std::string_view> args;
    std::vector<std::string> warnings;
};

// Warnings follow the shape's order, not the order typed: "--sectors 5 --leaves 0" reports the
// leaves first. They quote the typed text, so "-0" stays "-0". A value equal to its minimum passes
// silently, and minimums depend on the shape: 18 sectors for the knot but 3 for the torus and the
// torus knot.
const AdjustmentCase adjustmentCases[] = {
    {{}, {}},
    {{"--sides", "2", "--sectors", "18", "--leaves", "2"}, {}},
    {{"--sides", "1"}, {"--sides 1 is below the minimum; using 2"}},
    {{"--sectors", "5", "--leaves", "0"},
     {"--leaves 0 is below the minimum; using 2", "--sectors 5 is below the minimum; using 18"}},
    {{"--major", "0", "--minor", "-0.5", "--tube", "-0"},
     {"--major 0 is not positive; using 1", "--minor -0.5 is not positive; using 0.5",
      "--tube -0 is not positive; using 0.2"}},
    {{"--shape", "torus", "--sectors", "2", "--sides", "-4", "--major", "-2"},
     {"--major -2 is not positive; using 1", "--sectors 2 is below the minimum; using 3",
      "--sides -4 is below the minimum; using 2"}},
    {{"--shape", "torus", "--sectors", "3", "--sides", "2"}, {}},
    {{"--shape", "torus-knot", "--sectors", "1", "--major", "0", "--tube", "-1", "--tube-mode", "transform"},
     {"--major 0 is not positive; using 1", "--tube -1 is not positive; using 0.15",
      "--sectors 1 is below the minimum; using 3"}},
    {{"--shape", "torus-knot", "--sectors", "3", "--sides", "2", "--p", "3", "--q", "2"}, {}},
};

void PrintTo(const AdjustmentCase& c, std::ostream* out) { *out << joined(c.args); }

class Adjustments : public ::testing::TestWithParam<AdjustmentCase> {};

TEST_P(Adjustments, WarningsNameTheValueUsed)
{
    std::vector<std::string_view> args = GetParam().args;
    // The parser insists on an output, so one is added to each row. The mesh comes back as bytes
    // in the result, so naming standard output prints nothing here.
    args.insert(args.end(), {"-o", "-"});
    const ParseResult r = parseArguments(args);
    ASSERT_EQ(r.action, Action::Run) << r.error;
    EXPECT_EQ(exportMesh(r.options).warnings, GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(Table, Adjustments, ::testing::ValuesIn(adjustmentCases));

// Each sector and side pair gives two triangles, hence 6 index entries, and the number of entries
// must not exceed 4294967295. The check works from the counts alone, so these huge meshes are not
// built.
TEST(MeshSize, RejectedOnlyWhenIndicesWouldPassThirtyTwoBits)
{
    // 6 * 18 * 39768215 = 4294967220 entries fit; one side more does not
    ShapeParameters fits;
    fits.knot.tube.sideCount = 39768215;
    fits.knot.tube.sectorCount = 5;  // raised to 18 by the knot, and so counted
    EXPECT_EQ(meshSizeError(fits), "");
    fits.knot.tube.sideCount = 39768216;
    // One side more gives 6 * 18 * 39768216 = 4294967328 entries. The message names 18 sectors,
    // the count really used, and not the 5 that was set.
    EXPECT_EQ(meshSizeError(fits), "18 sectors by 39768216 sides is too large a mesh for 32-bit vertex numbers");

    ShapeParameters torus;
    torus.kind = ShapeKind::Torus;
    torus.torus.sectorCount = 3;
    torus.torus.sideCount = 238609294;  // 6 * 3 * that = 4294967292
    EXPECT_EQ(meshSizeError(torus), "");
    // With both counts at the largest int the product is about 2.8e19, more than an unsigned
    // 64-bit number holds, and the size must still be refused.
    torus.torus.sideCount = std::numeric_limits<int>::max();
    torus.torus.sectorCount = std::numeric_limits<int>::max();
    EXPECT_NE(meshSizeError(torus), "");

    // a curve's samples are counted after the samplers' minimum of 3
    ShapeParameters curve;
    curve.kind = ShapeKind::TorusKnot;
    curve.torusKnot.tube.sectorCount = 1;
    curve.torusKnot.tube.sideCount = 238609294;
    EXPECT_EQ(meshSizeError(curve), "");
    // 6 * 3 * 238609295 is 4294967310, just past the limit, whereas one side less gave 4294967292
    // and was accepted.
    curve.torusKnot.tube.sideCount = 238609295;
    EXPECT_EQ(meshSizeError(curve), "3 sectors by 238609295 sides is too large a mesh for 32-bit vertex numbers");
}

// ---------------------------------------------------------------------------
// Encoders, read back against the shapes' arrays bit for bit.

TEST(Floats, NineDigitsReadBackToTheSameBits)
{
    // Nine significant digits are enough to tell any two floats apart. The list takes in both
    // zeros, the smallest and largest magnitudes and the float right after 1, where one digit
    // fewer could read back as a neighbour.
    const float values[] = {0.0f, -0.0f, 1.0f, 0.1f, 0.2f, 1.0f / 3.0f, -1.29999995f, 6.2831855f,
                            std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), std::nextafter(1.0f, 2.0f), 123456789.0f, 1e-30f};
    for (float value : values) {
        const std::string text = formatFloat(value);
        // Bits are compared rather than values because -0.0f equals 0.0f as a number, so a lost
        // sign would go unnoticed.
        EXPECT_EQ(bitsOf(readFloat(text)), bitsOf(value)) << text;
        std::string digits;
        // Counts significant digits only: the exponent is cut off first, or the whole text is used
        // if there is none, then point and sign are left out. "0.200000003" gives 0200000003, and
        // dropping the leading zero leaves nine. For zero nothing is left, which also passes.
        for (char c : text.substr(0, text.find('e')))
            if (c >= '0' && c <= '9')
                digits += c;
        digits.erase(0, digits.find_first_not_of('0'));
        EXPECT_LE(digits.size(), 9u) << text;
    }
    EXPECT_EQ(formatFloat(0.2f), "0.200000003");
    EXPECT_EQ(formatFloat(1.0f), "1");
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct ShapeCase {
    const char* name;
    std::vector<std::string_view> args;
};

// The rows cover flat and smooth shading, both tube modes and all three up axes. Only the knot and
// the torus may appear here, since referenceFor builds a knot for any kind that is not the torus.
const ShapeCase shapeCases[] = {
    {"ViewerKnot", {}},
    {"SmoothTransformKnotUpX", {"--smooth", "--tube-mode", "transform", "--up", "x", "--leaves", "5"}},
    {"ViewerTorus", {"--shape", "torus"}},
    {"FlatTorusUpY", {"--shape", "torus", "--flat", "--up", "y", "--sectors", "7", "--sides", "3"}},
};

// The shape built straight from the classes with the values the options name.
struct Reference {
    std::vector<float> vertices, normals, texCoords;
    std::vector<std::uint32_t> indices;
};

Reference referenceFor(const Options& o)
{
    // The shape handed in is a temporary that is gone after the return statement, so its four
    // arrays are copied into a Reference that owns them.
    auto copy = [](const IndexedMesh& m) {
        return Reference{m.getVertices(), m.getNormals(), m.getTexCoords(), m.getIndices()};
    };
    // the classes' own constructors, not the record's, so that both ways are held to one mesh
    const ShapeParameters& s = o.shape;
    if (s.kind == ShapeKind::Torus)
        return copy(Torus(s.torus.majorRadius, s.torus.minorRadius, s.torus.sectorCount, s.torus.sideCount,
                          s.torus.smooth, s.torus.upAxis));
    const TubeParameters& t = s.knot.tube;
    // The constructor takes the up axis before the tube mode. Both are plain numbers, so swapping
    // them would compile and build a different knot.
    return copy(TrefoilKnot(s.knot.majorRadius, s.knot.minorRadius, t.tubeRadius, s.knot.leafCount, t.sectorCount,
                            t.sideCount, t.smooth, t.upAxis, t.tubeMode));
}

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

// Each test encodes one shape in one format, decodes the bytes and compares them with the arrays
// of a mesh built separately. GoogleTest makes a new fixture object for each test, so no reference
// carries over from one to the next.
class Encoders : public ::testing::TestWithParam<ShapeCase> {
protected:
    // What the program writes for these options in `format`, and the mesh it must hold.
    std::string exported(const char* format)
    {
        std::vector<std::string_view> args = GetParam().args;
        // With --as-built the file must hold the builder's own vertices in their own order, which
        // is what makes a comparison array by array possible.
        args.insert(args.end(), {"--as-built", "--format", format, "-o", "-"});
        const ParseResult r = parseArguments(args);
        EXPECT_EQ(r.action, Action::Run) << r.error;
        // Filling the reference is a side effect that the rest of each test depends on: until
        // exported has run, vertexCount and triangleCount are 0.
        reference = referenceFor(r.options);
        return exportMesh(r.options).bytes;
    }
    // Three floats make a vertex, and in the next line three indices make a triangle.
    std::size_t vertexCount() const { return reference.vertices.size() / 3; }
    std::size_t triangleCount() const { return reference.indices.size() / 3; }

    Reference reference;
};

TEST_P(Encoders, ObjHoldsTheShapesArraysBitForBit)
{
    const ObjContents obj = parseObj(exported("obj"));
    // Without this, an export and a reference that were both empty would compare equal and the
    // test would prove nothing.
    ASSERT_GT(vertexCount(), 0u);
    EXPECT_EQ(bitsOf(obj.v), bitsOf(reference.vertices));
    EXPECT_EQ(bitsOf(obj.vt), bitsOf(reference.texCoords));
    EXPECT_EQ(bitsOf(obj.vn), bitsOf(reference.normals));
    EXPECT_EQ(obj.faces, triangleCount());
    // One index list serves positions, texture coordinates and normals, so the three numbers at
    // each corner of an OBJ face must be the same.
    const std::vector<std::uint32_t> expected = plusOne(reference.indices);
    EXPECT_EQ(obj.faceV, expected);
    EXPECT_EQ(obj.faceVt, expected);
    EXPECT_EQ(obj.faceVn, expected);
    // The text after << is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(obj.unknownLines.empty()) << obj.unknownLines.front();
}

// Spells out the header in full. It also fixes the record sizes used below: eight floats make a
// vertex of 32 bytes, and one count byte with three 4-byte indices makes a face of 13.
std::string plyHeader(const char* format, std::size_t vertices, std::size_t faces, const std::string& comment)
{
    return std::string("ply\nformat ") + format + " 1.0\ncomment " + comment + "\nelement vertex " +
           std::to_string(vertices) +
           "\nproperty float x\nproperty float y\nproperty float z\nproperty float nx\nproperty float ny\n"
           "property float nz\nproperty float s\nproperty float t\nelement face " +
           std::to_string(faces) + "\nproperty list uchar uint vertex_indices\nend_header\n";
}

// Takes the comment from the file itself, so the header comparison checks everything around it
// without repeating its wording. The 8 is the length of "comment " with its blank.
std::string commentLine(const std::string& bytes, std::size_t headerStart)
{
    const std::size_t at = bytes.find("comment ", headerStart) + 8;
    return bytes.substr(at, bytes.find('\n', at) - at);
}

TEST_P(Encoders, BinaryPlyHeaderSizeAndRecords)
{
    const std::string ply = exported("ply");
    const std::string header =
        plyHeader("binary_little_endian", vertexCount(), triangleCount(), commentLine(ply, 0));
    ASSERT_EQ(ply.substr(0, header.size()), header);
    // The size is checked before any record is read, so the offsets below stay inside the data and
    // nothing may follow the last face. The viewer's knot has 6480 vertices, which take 207360
    // bytes.
    ASSERT_EQ(ply.size(), header.size() + 32 * vertexCount() + 13 * triangleCount());

    std::vector<float> v, vn, vt;
    std::size_t at = header.size();
    // Within a record the position starts at byte 0, the normal at 12 and the texture coordinates
    // at 24 and 28. The same offset runs on into the faces, which follow without a gap.
    for (std::size_t k = 0; k < vertexCount(); ++k, at += 32) {
        for (int c = 0; c < 3; ++c) {
            v.push_back(littleFloat(ply, at + 4 * c));
            vn.push_back(littleFloat(ply, at + 12 + 4 * c));
        }
        vt.push_back(littleFloat(ply, at + 24));
        vt.push_back(littleFloat(ply, at + 28));
    }
    std::vector<std::uint32_t> indices;
    for (std::size_t f = 0; f < triangleCount(); ++f, at += 13) {
        // The byte in front of the indices is the corner count. If it were not 3, the fixed step
        // of 13 would no longer fit, so the test stops here.
        ASSERT_EQ(ply[at], 3) << "face " << f;
        for (int c = 0; c < 3; ++c)
            indices.push_back(little32(ply, at + 1 + 4 * c));
    }
    EXPECT_EQ(bitsOf(v), bitsOf(reference.vertices));
    EXPECT_EQ(bitsOf(vn), bitsOf(reference.normals));
    EXPECT_EQ(bitsOf(vt), bitsOf(reference.texCoords));
    EXPECT_EQ(indices, reference.indices);
}

TEST_P(Encoders, AsciiPlyReadsBackToTheSameArrays)
{
    const std::string ply = exported("ply-ascii");
    const std::string header = plyHeader("ascii", vertexCount(), triangleCount(), commentLine(ply, 0));
    ASSERT_EQ(ply.substr(0, header.size()), header);
    // Reading word by word skips blanks and line breaks alike, so the order of the numbers is
    // checked but not how they are spread over lines.
    std::istringstream in(ply.substr(header.size()));
    std::vector<float> v, vn, vt;
    std::string word;
    for (std::size_t k = 0; k < vertexCount(); ++k) {
        // Columns 0 to 2 go to the positions, 3 to 5 to the normals, and 6 and 7 to the texture
        // coordinates, as the header declares them.
        for (int c = 0; c < 8; ++c) {
            ASSERT_TRUE(in >> word);
            (c < 3 ? v : c < 6 ? vn : vt).push_back(readFloat(word));
        }
    }
    std::vector<std::uint32_t> indices;
    for (std::size_t f = 0; f < triangleCount(); ++f) {
        unsigned count = 0, a = 0, b = 0, c = 0;
        ASSERT_TRUE(in >> count >> a >> b >> c);
        EXPECT_EQ(count, 3u);
        indices.insert(indices.end(), {a, b, c});
    }
    // After the last face no word may be left, which catches surplus records that the counted
    // loops would not see.
    EXPECT_FALSE(in >> word) << "trailing data: " << word;
    EXPECT_EQ(bitsOf(v), bitsOf(reference.vertices));
    EXPECT_EQ(bitsOf(vn), bitsOf(reference.normals));
    EXPECT_EQ(bitsOf(vt), bitsOf(reference.texCoords));
    EXPECT_EQ(indices, reference.indices);
}

// Binary STL has an 80-byte header, a 4-byte triangle count and then 50 bytes for each triangle:
// 12 for the normal, 36 for the corners and 2 at the end. It has no shared vertices, so each
// corner is looked up through the reference's indices.
TEST_P(Encoders, StlTrianglesCarryTheCornersAndOutwardUnitNormals)
{
    const std::string stl = exported("stl");
    ASSERT_EQ(stl.size(), 84 + 50 * triangleCount());
    // Readers commonly take a file that begins with "solid" for the text form of STL, so the
    // binary header must not start that way.
    EXPECT_NE(stl.substr(0, 5), "solid");
    EXPECT_EQ(stl[79], '\0') << "the header text ends inside the header";
    EXPECT_EQ(little32(stl, 80), triangleCount());
    for (std::size_t f = 0; f < triangleCount(); ++f) {
        const std::size_t at = 84 + 50 * f;
        // The sum gathers the vertex normals of the three corners as an outward direction to hold
        // the facet normal against. Only its sign in the dot product matters, so it is not scaled
        // to length 1.
        float n[3], sum[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c)
            n[c] = littleFloat(stl, at + 4 * c);
        for (int corner = 0; corner < 3; ++corner) {
            const std::uint32_t k = reference.indices[3 * f + corner];
            for (int c = 0; c < 3; ++c) {
                // The 12 steps over the facet normal. For the z of the last corner the offset is
                // 12 + 24 + 8 = 44, and its four bytes end where the two closing bytes begin at
                // 48.
                ASSERT_EQ(bitsOf(littleFloat(stl, at + 12 + 12 * corner + 4 * c)),
                          bitsOf(reference.vertices[3 * k + c]))
                    << "triangle " << f << " corner " << corner;
                sum[c] += reference.normals[3 * k + c];
            }
        }
        ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-6f) << "triangle " << f;
        // the winding, and so the facet normal, agrees with the shape's outward vertex normals
        ASSERT_GT(n[0] * sum[0] + n[1] * sum[1] + n[2] * sum[2], 0.0f) << "triangle " << f;
        // These two bytes are STL's attribute count, which must be zero.
        ASSERT_EQ(stl[at + 48], '\0');
        ASSERT_EQ(stl[at + 49], '\0');
    }
}

// The generator puts the shape's name in the test name in place of a row number, as in ViewerKnot.
INSTANTIATE_TEST_SUITE_P(Shapes, Encoders, ::testing::ValuesIn(shapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the default command line against a knot built with literal values, while the encoder
// tests take theirs from the parsed options. A parser default that went wrong would slip past
// those but not past this.
TEST(ProgramPath, ViewerKnotObjIsTheViewersKnot)
{
    const ParseResult r = parse({"--as-built", "-o", "-"});
    const Exported e = exportMesh(r.options);
    const ObjContents obj = parseObj(e.bytes);
    const TrefoilKnot& knot = viewerKnot();
    // 6480 is 90 * 18 * 4: with flat shading each four-sided face has its own corners and shares
    // none.
    ASSERT_EQ(knot.getVertexCount(), 6480u);
    EXPECT_EQ(bitsOf(obj.v), bitsOf(knot.getVertices()));
    EXPECT_EQ(bitsOf(obj.vt), bitsOf(knot.getTexCoords()));
    EXPECT_EQ(bitsOf(obj.vn), bitsOf(knot.getNormals()));
    EXPECT_EQ(obj.faceV, plusOne(knot.getIndices()));
    // The first line of the OBJ is the comment naming the shape and its values, so a file tells
    // how it was made.
    EXPECT_EQ(e.bytes.substr(0, e.bytes.find('\n')),
              "# knot-export knot major=1 minor=0.5 tube=0.2 leaves=3 sectors=90 sides=18 flat up=z project");
}

// A torus knot's and a curve file's OBJ is the CurveTube those values build, named in its comment.
TEST(ProgramPath, TorusKnotsAndCurvesAreTheirTubes)
{
    // Kept in a named string because the arguments below hold only a view of it, which must stay
    // valid until the export has read the file.
    const std::string curveFile = KNOT_FIXTURES_DIR "/curve-wavy-ring.txt";
    // The expected curve is sampled here by calling the curve functions directly. Its sample count
    // must match the sectors the options give: 180 where none are typed, 300 in the second row.
    const struct {
        std::vector<std::string_view> args;
        CurveSamples curve;
        float tube;
        const char* comment;
    } cases[] = {
        {{"--shape", "torus-knot"}, torusKnotCurve(2, 3, 1.0f, 0.4f, 180).samples, 0.15f,
         "# knot-export torus-knot p=2 q=3 major=1 minor=0.4 tube=0.15 sectors=180 sides=18 flat up=z project"},
        {{"--shape", "torus-knot", "--p", "3", "--q", "5", "--major", "2", "--minor", "0.5", "--sectors", "300"},
         torusKnotCurve(3, 5, 2.0f, 0.5f, 300).samples, 0.15f,
         "# knot-export torus-knot p=3 q=5 major=2 minor=0.5 tube=0.15 sectors=300 sides=18 flat up=z project"},
        {{"--shape", "curve", "--curve-file", curveFile, "--tube", "0.1"}, curveFromFile(curveFile, 180).samples, 0.1f,
         "# knot-export curve tube=0.1 sectors=180 sides=18 flat up=z project"},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> args = c.args;
        args.insert(args.end(), {"--as-built", "-o", "-"});
        const Exported e = exportMesh(parseArguments(args).options);
        ASSERT_EQ(e.error, "");
        // The samples already carry the sector count, so the tube needs only its radius, 18 sides,
        // flat shading, up axis 3 and mode 0, the defaults that none of the rows changes.
        const CurveTube tube(c.curve, c.tube, 18, false, 3, 0);
        const ObjContents obj = parseObj(e.bytes);
        EXPECT_EQ(bitsOf(obj.v), bitsOf(tube.getVertices()));
        EXPECT_EQ(bitsOf(obj.vn), bitsOf(tube.getNormals()));
        EXPECT_EQ(obj.faceV, plusOne(tube.getIndices()));
        EXPECT_EQ(e.bytes.substr(0, e.bytes.find('\n')), c.comment);
    }
}

TEST(StlNormals, DegenerateIsZeroAndSmallModelsKeepTheirNormals)
{
    // The three points lie on one line along x, so the edges are parallel and their cross product
    // is zero. A zero normal is expected instead of a division by zero length.
    const float a[] = {1, 2, 3}, b[] = {2, 2, 3}, c[] = {3, 2, 3};
    EXPECT_EQ(facetNormal(a, b, c), (std::array<float, 3>{0, 0, 0})) << "collinear";
    EXPECT_EQ(facetNormal(a, a, c), (std::array<float, 3>{0, 0, 0})) << "two corners equal";

    // a 1e-4 triangle: its cross product lies far below the 1e-6 cut-off of the shapes' faceNormal
    const float p[] = {0, 0, 0}, q[] = {1e-4f, 0, 0}, r[] = {0, 1e-4f, 0};
    EXPECT_EQ(facetNormal(p, q, r), (std::array<float, 3>{0, 0, 1}));
    // Swapping two corners reverses the winding, and with it the sign of the normal.
    EXPECT_EQ(facetNormal(p, r, q), (std::array<float, 3>{0, 0, -1})) << "clockwise faces the other way";

    // Two triangles: a tiny valid one in the xy plane, and one whose three corners are all vertex
    // 3 at (5, 5, 5), so it has no area.
    FixtureMesh mesh{{0, 0, 0, 1e-4f, 0, 0, 0, 1e-4f, 0, 5, 5, 5},
                     {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
                     {0, 0, 1, 0, 0, 1, 1, 1},
                     {0, 1, 2, 3, 3, 3}};
    const std::string stl = stlOf(mesh, "test");
    ASSERT_EQ(stl.size(), 84u + 100u);
    // The length 5 makes the comparison include the zero byte after "test"; built from the literal
    // alone, the string would end before it.
    EXPECT_EQ(stl.substr(0, 5), std::string("test\0", 5));
    // little-endian whatever the host: 1.0f is 00 00 80 3f
    EXPECT_EQ(stl.substr(84 + 8, 4), std::string("\x00\x00\x80\x3f", 4));
    // The second triangle starts at 84 + 50 = 134, and its normal must be zero in all three parts.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(littleFloat(stl, 134 + 4 * c), 0.0f) << "degenerate facet";
    // The corners follow 12 bytes after the normal. The triangle without area is still written
    // with its real position and not dropped, so the count in the header stays right.
    EXPECT_EQ(littleFloat(stl, 134 + 12), 5.0f);
}

TEST(StlHeader, LongCommentIsCutAndStaysTerminated)
{
    // A mesh without triangles is still a complete file: 80 bytes of header and a count of zero,
    // 84 in all.
    FixtureMesh mesh;
    const std::string stl = stlOf(mesh, std::string(200, 'k'));
    ASSERT_EQ(stl.size(), 84u);
    // Of the 200 characters 79 fit, because the last of the header's 80 bytes is kept for the
    // closing zero.
    EXPECT_EQ(stl.substr(0, 79), std::string(79, 'k'));
    EXPECT_EQ(stl[79], '\0');
    EXPECT_EQ(little32(stl, 80), 0u);
}

// ---------------------------------------------------------------------------
// Meshes refused after the build: folded tubes and coordinates that overflow.

struct RefusedMesh {
    std::vector<std::string_view> args;
    const char* message;
};

// The advice shared by the folded rows of refusedMeshes, which the test appends so that the table
// holds only the reason.
const char* const foldFix = "; use more --sectors or --tube-mode transform";

// The rows on size pass the parser, as 3e38 still fits a float, and fail only once coordinates are
// computed from them. Where two sizes are given, 2e19 and 1e30, the message blames the larger.
// With 42 leaves the ring points are not even numbers, so no distance can be named.
const RefusedMesh refusedMeshes[] = {
    // Project mode near half the sectors: rings carried onto nearly reversed planes
    {{"--leaves", "35"}, "the tube folds over itself: ring points lie up to 3.6 tube radii from the path (at most 2.0)"},
    {{"--leaves", "44"}, "the tube folds over itself: ring points lie up to 3880 tube radii from the path (at most 2.0)"},
    {{"--leaves", "46", "--smooth"},
     "the tube folds over itself: ring points lie up to 14617 tube radii from the path (at most 2.0)"},
    {{"--leaves", "47", "--up", "x"},
     "the tube folds over itself: ring points lie up to 1.75e+06 tube radii from the path (at most 2.0)"},
    {{"--leaves", "42"}, "the tube folds over itself: its ring points are not finite numbers"},
    {{"--major", "3e38"}, "--major 3e38 is too large: the mesh's coordinates overflow single precision"},
    {{"--tube", "1e30"}, "--tube 1e30 is too large: the mesh's coordinates overflow single precision"},
    {{"--major", "2e19", "--minor=1e30"}, "--minor 1e30 is too large: the mesh's coordinates overflow single precision"},
};

void PrintTo(const RefusedMesh& c, std::ostream* out) { *out << joined(c.args); }

class RefusedMeshes : public ::testing::TestWithParam<RefusedMesh> {};

// A refusal must leave the bytes empty as well as set the error, so that no part of a bad mesh can
// be taken for a result.
TEST_P(RefusedMeshes, OneLineWithTheReasonAndNoBytes)
{
    std::vector<std::string_view> args = GetParam().args;
    args.insert(args.end(), {"-o", "-"});
    const Exported e = exportMesh(parseArguments(args).options);
    EXPECT_TRUE(e.bytes.empty());
    const std::string message = GetParam().message;
    // The advice about sectors and tube mode belongs to folded tubes only; a size that overflows
    // is reported without it.
    const bool folded = message.starts_with("the tube folds");
    EXPECT_EQ(e.error, folded ? message + foldFix : message);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedMeshes, ::testing::ValuesIn(refusedMeshes));

// Round rings that cross their neighbours inside a bend tighter than the tube, which the
// stray cannot see: every tube, the trefoil's included, in either mode. The curve itself makes
// these bends, so the advice is the largest tube that fits, not more sectors.
const RefusedMesh tightBends[] = {
    {{"--shape", "torus-knot", "--tube", "0.9"},
     "the tube folds over itself: the path bends with a radius of 0.8 at sample 18, within the tube's radius 0.9"
     "; use --tube 0.76 or thinner"},
    {{"--shape", "torus-knot", "--tube", "0.9", "--tube-mode", "transform", "--smooth"},
     "the tube folds over itself: the path bends with a radius of 0.8 at sample 18, within the tube's radius 0.9"
     "; use --tube 0.76 or thinner"},
    {{"--leaves", "2", "--tube", "0.6", "--tube-mode", "transform"},
     "the tube folds over itself: the path bends with a radius of 0.5 at sample 8, within the tube's radius 0.6"
     "; use --tube 0.45 or thinner"},
};

class TightBends : public ::testing::TestWithParam<RefusedMesh> {};

// The whole line is compared, including the largest tube that fits, so foldFix is not added here.
// The first two rows expect the same text, as the bend lies in the path and does not depend on
// tube mode or shading.
TEST_P(TightBends, AreRefusedAsFoldedWithTheBendAndTheRadius)
{
    std::vector<std::string_view> args = GetParam().args;
    args.insert(args.end(), {"-o", "-"});
    const Exported e = exportMesh(parseArguments(args).options);
    EXPECT_TRUE(e.bytes.empty());
    EXPECT_EQ(e.error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Table, TightBends, ::testing::ValuesIn(tightBends));

// Every knot the viewer shows stays round within a few per cent, far inside the bound.
TEST(RingRadius, ViewerKnotsExportWithAWideMargin)
{
    // Keeps the largest ring radius over 36 knots: 2 to 10 leaves, each in both tube modes and
    // both shadings. It is measured in tube radii, so an exactly round ring gives 1.
    double worst = 0.0;
    for (int leaves = 2; leaves <= 10; ++leaves)
        for (int mode : {0, 1})
            for (bool smooth : {false, true}) {
                const TrefoilKnot knot(1.0f, 0.5f, 0.2f, leaves, 90, 18, smooth, 3, mode);
                worst = std::max(worst, largestRingRadius(knot));
            }
    // A lower limit as well, because a measurement that wrongly returned 0 would pass the upper
    // one.
    EXPECT_GE(worst, 1.0);
    EXPECT_LT(worst, 1.06) << "the bound of " << kMaxRingRadius << " leaves room to spare";

    // These stand next to the refused rows. With 47 leaves the knot passes in transform mode, or
    // in project mode once the sectors are doubled to 180. A major radius of 3e38 overflows for
    // the knot but not for the torus.
    for (auto args : {std::initializer_list<std::string_view>{"--leaves", "10", "-o", "-"},
                      std::initializer_list<std::string_view>{"--leaves", "47", "--tube-mode", "transform", "-o", "-"},
                      std::initializer_list<std::string_view>{"--leaves", "47", "--sectors", "180", "-o", "-"},
                      std::initializer_list<std::string_view>{"--shape", "torus", "--major", "3e38", "-o", "-"}}) {
        const Exported e = exportMesh(parse(args).options);
        EXPECT_EQ(e.error, "") << *args.begin();
        EXPECT_FALSE(e.bytes.empty());
    }
}

TEST(RingRadius, FindsTheRingOfEveryVertexInBothBuilds)
{
    // a round tube of any radius: every ring point lies one tube radius from its sample
    for (bool smooth : {false, true})
        for (float tube : {0.01f, 0.2f, 3.0f}) {
            // A tube of radius 3 around a knot of radius 1 overlaps itself heavily and still
            // measures 1, because each ring point is compared only with its own sample. Finding
            // such overlaps is left to other checks. Smooth and flat builds lay out their vertices
            // differently, so both are tried.
            const TrefoilKnot knot(1.0f, 0.5f, tube, 3, 18, 4, smooth, 2, 1);
            EXPECT_NEAR(largestRingRadius(knot), 1.0, 1e-5) << "smooth " << smooth << " tube " << tube;
        }
}

// ---------------------------------------------------------------------------
// Memory: a job the machine cannot hold is refused before it is built.

TEST(MemoryEstimate, GrowsWithTheMeshNotTheFormat)
{
    // Only the shape part of the options is passed on, so the output name and its format can have
    // no influence on the estimate.
    const auto needed = [](std::initializer_list<std::string_view> args) {
        return memoryNeeded(parse(args).options.shape);
    };
    const std::uint64_t viewerKnot = needed({"-o", "k.obj"});
    // The bounds are loose on purpose: at least 64 bytes for each of the 6480 vertices, and under
    // 64 MiB in all. The estimate may be tuned between them without touching the test.
    EXPECT_GT(viewerKnot, 64u * 6480u);
    EXPECT_LT(viewerKnot, std::uint64_t{64} << 20) << "the viewer's knot needs a few megabytes";
    // Ten times the sectors must add at least nine times the part of the estimate above 32 MiB. A
    // fixed share that does not grow with the mesh may therefore be up to 32 MiB.
    EXPECT_GE(needed({"--sectors", "900", "-o", "k.obj"}), viewerKnot + 9 * (viewerKnot - (32u << 20)));
    // streamed: no format holds its file whole
    for (const char* file : {"k.stl", "k.ply", "k.glb", "k.gltf", "k.3mf"})
        EXPECT_EQ(needed({"-o", file}), viewerKnot) << file;
    EXPECT_LT(needed({"--smooth", "-o", "k.obj"}), viewerKnot) << "a smooth tube shares its ring points";
    // One sector is raised to 18 when the knot is built, so the estimate must count 18 too or it
    // would come out too low.
    EXPECT_EQ(needed({"--sectors", "1", "-o", "k.obj"}), needed({"--sectors", "18", "-o", "k.obj"}))
        << "counts as the shape raises them";
}

TEST(MemoryEstimate, RefusalNamesTheNeedAndWhatIsAvailable)
{
    const ShapeParameters big = parse({"--sectors", "700000", "--sides", "1000", "-o", "k.obj"}).options.shape;
    const std::uint64_t needed = memoryNeeded(big);
    EXPECT_GT(needed, std::uint64_t{100} * 1000 * 1000 * 1000) << "beyond a hundred gigabytes";
    // Having exactly the memory needed is enough; only less than that is refused.
    EXPECT_EQ(memoryError(big, needed), "");
    EXPECT_EQ(memoryError(big, std::nullopt), "") << "unknown memory refuses nothing";
    // Amounts are given in decimal gigabytes, and large ones without decimals: 20400000000 bytes
    // read as 20 GB. Below, 500000000 bytes read as 0.5 GB.
    const std::string message = memoryError(big, 20'400'000'000);
    EXPECT_TRUE(message.starts_with("700000 sectors by 1000 sides needs about ")) << message;
    EXPECT_TRUE(message.ends_with(" GB of memory, 20 GB available")) << message;
    // The default torus is small enough for 3.5 GB, so a known limit by itself refuses nothing.
    EXPECT_EQ(memoryError(parse({"--shape", "torus", "-o", "t.ply"}).options.shape, 3'500'000'000), "");
    EXPECT_EQ(memoryError(parse({"--sectors", "20000", "--sides", "100", "-o", "t.ply"}).options.shape, 500'000'000),
              "20000 sectors by 100 sides needs about 0.8 GB of memory, 0.5 GB available");
}

TEST(MemoryEstimate, ReadsMemAvailableFromMeminfoText)
{
    // The kernel's kB is 1024 bytes, so the figure is multiplied by that. Zero is a real answer
    // and differs from an empty result, which stands for unknown. The name must match in full, the
    // value must be a number and the unit must be kB, or the result is unknown.
    const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
        {"MemTotal:       24680656 kB\nMemFree:  100 kB\nMemAvailable:   22859032 kB\n", 22859032ull * 1024},
        {"MemAvailable: 0 kB\n", 0},
        {"MemTotal:       24680656 kB\nMemFree:  100 kB\n", std::nullopt},
        {"XMemAvailable: 5 kB\n", std::nullopt},
        {"MemAvailable: lots\n", std::nullopt},
        {"MemAvailable: 5 MB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(memAvailable(text), expected) << text;
}

namespace {

// The remedy names a --tube the option takes: a path that comes close names the clearing tube,
// one that meets itself (or so nearly that no float tube clears) says no tube clears it.
TEST(SoundnessAdvice, TheClearingTubeNamedIsOneTheOptionTakes)
{
    struct Case {
        double clearingRadius;
        const char* advice;
    };
    // The radius is shown with three significant digits, so 0.0123456 becomes 0.0123. The last row
    // is above zero as a double, but the smallest float is about 1.4e-45, so 1e-50 turns into 0
    // and gets the same advice as a path that meets itself.
    const Case cases[] = {
        {0.155, "; --tube 0.155 or thinner clears it"},
        {0.0123456, "; --tube 0.0123 or thinner clears it"},
        {0.0, "; no tube clears it, as its path meets itself"},
        {1e-50, "; no tube clears it, as its path meets itself"},
    };
    for (const Case& c : cases) {
        PathClearance clearance;
        // The closest distance stays at 0.1 in each row, even where the advice says the path meets
        // itself, so the wording has to follow from the clearing radius alone.
        clearance.closest = 0.1;
        clearance.clearingRadius = c.clearingRadius;
        const TubeSoundness soundness(TubeFault::PassesThroughItself, "the tube passes through itself",
                                      TubeFix::ClearingTube, 0.0f, clearance);
        EXPECT_EQ(shapeoptions::soundnessMessage(soundness), std::string("the tube passes through itself") + c.advice)
            << c.clearingRadius;
    }
}

}  // namespace

namespace {

// A curve that needs more sectors than the option takes is told so, not to give an impossible count.
TEST(SectorsAdvice, NamesOnlyACountTheOptionTakes)
{
    struct Case {
        std::vector<std::string_view> args;
        std::string caution;
    };
    // The turns are p + q and each needs 6 sectors. For T(2, 5) that is 7 * 6 = 42, and 36 are too
    // few. In the second row the 2147483647 turns would need about 1.3e10 sectors, more than an
    // int holds, so no count is suggested.
    const Case cases[] = {
        {{"--shape", "torus-knot", "--p", "2", "--q", "5", "--sectors", "36", "-o", "k.obj"},
         "36 sectors are too few to follow the torus knot: it needs 6 for each of its 7 turns; use --sectors 42 or "
         "more"},
        {{"--shape", "torus-knot", "--p", "2147483646", "--q", "1", "-o", "k.obj"},
         "180 sectors are too few to follow the torus knot: it needs 6 for each of its 2147483647 turns, more than "
         "--sectors takes (2147483647); the tube cannot follow it"},
    };
    for (const Case& c : cases) {
        const knotexport::Exported exported = knotexport::exportMesh(knotexport::parseArguments(c.args).options);
        // Exactly one caution is expected. Index 3 is the value given for --p, which tells the two
        // rows apart in a failure.
        EXPECT_EQ(exported.cautions, std::vector<std::string>{c.caution}) << c.args[3];
    }
}

}  // namespace

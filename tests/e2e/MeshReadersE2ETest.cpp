// knot-export's files in the readers people use: PrusaSlicer (and admesh) take
// the OBJ, STL and 3MF for one closed solid of the same volume, at the size
// asked for, and slice it; the Khronos glTF validator finds nothing wrong in
// the glb and gltf; assimp and lib3mf read back the counts and positions, which
// are the same bits in every format.
#include "Bytes.h"
#include "Files.h"
#include "ObjFile.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <Model/COM/NMR_DLLInterfaces.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test exports shapes into a temporary folder of its own, then passes the files to outside
// programs and checks the text they print. The slicer, admesh and glTF tests pick values out of
// that text with regular expressions. The last test instead reduces each format to one list, the
// position bits of every triangle corner in triangle order, so that files with quite different
// layouts can be compared with ==. The case tables drive the parameterized tests, and the
// MeshReaders fixture holds the folder and the export step that they share.
const std::string exportProgram = KNOT_BUILD_DIR "/knot-export";
// texture and curveFile are copied into the case tables while those are initialised. Globals of
// one source file are initialised in the order of their definitions, so both must stay above the
// tables.
const std::string texture = KNOT_BUILD_DIR "/grid4096x512.png";
const std::string validatorScript = KNOT_SOURCE_DIR "/tests/peers/validate-gltf.mjs";
const std::string curveFile = KNOT_FIXTURES_DIR "/curve-wavy-ring.txt";

using Bits = std::array<std::uint32_t, 3>;

// The value after "key = " on the line that starts with key, in one block of prusa-slicer --info.
std::string infoValue(const std::string& block, const std::string& key)
{
    // Anchoring the key at the start of the text or after a newline keeps it from matching the
    // tail of a longer key. The value is group 2, since group 1 is that anchor: "\nsize_x =
    // 80.0\n" gives "80.0". The key goes into the pattern unescaped, so it must hold no special
    // characters. An absent key gives an empty string, which the repair checks below count on.
    const std::regex line("(^|\n)" + key + " = *([^\n]*)");
    std::smatch match;
    return std::regex_search(block, match, line) ? match[2].str() : std::string();
}

class MeshReaders : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return temp.at(name); }
    // args is taken by value, so the appended -o stays out of the caller's list. The ASSERT macros
    // return from this function alone: after a failed export the failure is recorded and the
    // calling test goes on.
    void exportTo(std::vector<std::string> args, const std::string& name)
    {
        args.insert(args.end(), {"-o", path(name)});
        ChildSettings settings;
        settings.workDir = dir;
        const RunResult r = run(exportProgram, args, settings);
        ASSERT_EQ(r.status, 0) << r.err;
        // a tube that passes through itself is written all the same, with a warning
        if (!r.err.starts_with("knot-export: warning: the tube passes through itself: ")) {
            // Any other text on standard error is a failure, even when the exit status is 0.
            ASSERT_EQ(r.err, "");
        }
    }
    // temp must be declared before dir: members are initialised in the order of declaration, and
    // dir reads temp.
    TempDir temp{"mesh-readers-e2e"};
    const fs::path dir = temp.path();
};

// ---------------------------------------------------------------------------
// Slicers: one closed solid, the same in every format.

struct SlicerCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
    // GoogleTest refuses in a name, such as spaces or dashes.
    const char* name;
    std::vector<std::string> args;
    double size;  // the --size given, or 0
};

// Where --size is given, the last field must repeat its number, because the test compares the
// slicer's measurement with the field and does not look into args.
const SlicerCase slicerCases[] = {
    {"ViewerKnotAt80mm", {"--size", "80"}, 80},
    {"SmoothTransformTwoLeavesUpX", {"--smooth", "--tube-mode", "transform", "--leaves", "2", "--up", "x"}, 0},
    {"FlatTenLeavesUpY", {"--leaves", "10", "--up", "y"}, 0},
    {"SmoothFiveLeavesUpYAt80mm", {"--smooth", "--leaves", "5", "--up", "y", "--size", "80"}, 80},
    {"FlatTransformSevenLeaves", {"--tube-mode", "transform", "--leaves", "7", "--sides", "12"}, 0},
    {"Torus", {"--shape", "torus"}, 0},
    {"FlatTorusUpXAt80mm", {"--shape", "torus", "--flat", "--up", "x", "--size", "80"}, 80},
    {"TorusKnotT23", {"--shape", "torus-knot"}, 0},
    {"SmoothTransformTorusKnotT35At80mm",
     {"--shape", "torus-knot", "--p", "3", "--q", "5", "--smooth", "--tube-mode", "transform", "--size", "80"}, 80},
    {"CurveFileUpY", {"--shape", "curve", "--curve-file", curveFile, "--up", "y"}, 0},
    {"SmoothCurveFileAt80mm", {"--shape", "curve", "--curve-file", curveFile, "--smooth", "--sides", "12", "--size", "80"}, 80},
};

// GoogleTest finds this overload by the argument's type and prints the case's name in messages in
// place of the struct's raw bytes.
void PrintTo(const SlicerCase& c, std::ostream* out) { *out << c.name; }

class Slicer : public MeshReaders, public ::testing::WithParamInterface<SlicerCase> {};

// One slicer run describes the three files together, and its output is then cut into one block per
// file. The volumes are gathered along the way and compared once every block has been read.
TEST_P(Slicer, OneClosedSolidOfTheSameVolumeInEveryFormat)
{
    const std::vector<std::string> files = {"mesh.obj", "mesh.stl", "mesh.3mf"};
    for (const std::string& file : files)
        exportTo(GetParam().args, file);
    std::vector<std::string> args = {"--info"};
    for (const std::string& file : files)
        args.push_back(path(file));
    const RunResult r = runTool("prusa-slicer", "prusa-slicer", args, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    std::vector<double> volumes;
    for (const std::string& file : files) {
        const std::size_t at = r.out.find("[" + file + "]");
        // This has to stop the test here: substr with npos as its start would throw.
        ASSERT_NE(at, std::string::npos) << r.out;
        // A block runs from its "[file]" heading up to the next line that opens with "[". For the
        // last file find returns npos, and the huge length that results is cut by substr to the
        // end of the text.
        const std::string block = r.out.substr(at, r.out.find("\n[", at + 1) - at);
        EXPECT_EQ(infoValue(block, "manifold"), "yes") << block;
        EXPECT_EQ(infoValue(block, "number_of_parts"), "1") << block;
        // the slicer names these only when it had to repair something
        for (const char* repair : {"open_edges", "edges_fixed", "degenerate_facets", "facets_removed",
                                   "facets_reversed", "backwards_edges"})
            EXPECT_EQ(infoValue(block, repair), "") << repair << " in\n" << block;
        // A missing volume makes infoValue return an empty string, on which stod throws, and
        // GoogleTest reports that as a failure.
        volumes.push_back(std::stod(infoValue(block, "volume")));
        EXPECT_GT(volumes.back(), 0.0) << "outward normals give a positive volume\n" << block;
        if (GetParam().size > 0) {
            // The size asked for is that of the longest side, and which axis that is depends on
            // the shape and on --up, so the largest of the three is taken.
            const double largest = std::max({std::stod(infoValue(block, "size_x")),
                                             std::stod(infoValue(block, "size_y")),
                                             std::stod(infoValue(block, "size_z"))});
            EXPECT_NEAR(largest, GetParam().size, 0.01) << block;
        }
    }
    // The tolerance is relative, a thousandth of the OBJ's volume: 50000 would allow a difference
    // of 50. That leaves room for rounding in the files and in the printed numbers.
    for (double volume : volumes)
        EXPECT_NEAR(volume, volumes.front(), 0.001 * volumes.front()) << "volumes of obj, stl, 3mf";
}

INSTANTIATE_TEST_SUITE_P(Shapes, Slicer, ::testing::ValuesIn(slicerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshReaders, SlicerWritesGcodeForThePrintSizedKnot)
{
    exportTo({"--size", "80"}, "knot.3mf");
    const RunResult r = runTool("prusa-slicer", "prusa-slicer",
                                {"--export-gcode", path("knot.3mf"), "--output", path("knot.gcode")}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string gcode = readFile(path("knot.gcode"));
    EXPECT_NE(gcode.find("generated by PrusaSlicer"), std::string::npos) << gcode.substr(0, 200);
    // Counts lines, since each G-code command stands on its own line.
    EXPECT_GT(std::count(gcode.begin(), gcode.end(), '\n'), 1000) << "moves for every layer";
    // The newline in the pattern asks for a line that begins with a G1 move, so a mention inside a
    // comment does not count.
    EXPECT_NE(gcode.find("\nG1 "), std::string::npos);
}

TEST_F(MeshReaders, AdmeshFindsNothingToFixInTheStl)
{
    // Each round writes over the same mesh.stl, so the export must come before the admesh run in
    // every pass.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--shape", "torus", "--flat"}, {"--smooth", "--up", "x", "--leaves", "4"}}) {
        exportTo(args, "mesh.stl");
        const RunResult r = runTool("admesh", "admesh", {path("mesh.stl")}, dir);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        // The rows are regular expressions in which " *" takes up the padding of the columns. A
        // zero must follow the padding directly and end the line, so "10" does not pass for "0".
        // Rows with two columns need a zero in both.
        for (const char* row : {"Edges fixed *: *0\n", "Facets with 1 disconnected edge *: *0 *0\n",
                                "Facets with 2 disconnected edges *: *0 *0\n",
                                "Total disconnected facets *: *0 *0\n", "Number of parts *: *1 *"})
            EXPECT_TRUE(std::regex_search(r.out, std::regex(row))) << row << "\n" << r.out;
    }
}

// ---------------------------------------------------------------------------
// glTF.

struct GltfCase {
    // Also decides the expected texture count: a name that contains "Textured" stands for one
    // embedded texture, any other for none. Keep the word in step with --texture-file.
    const char* name;
    std::vector<std::string> args;
    const char* file;
    long vertices, triangles;
};

// The counts follow from the grid of the tube. A flat mesh has four vertices and two triangles per
// cell: 90 by 18 cells give 4 * 1620 = 6480 and 2 * 1620 = 3240. A smooth mesh shares its vertices
// but repeats the first row and column at the seams: 91 * 19 = 1729.
const GltfCase gltfCases[] = {
    {"FlatGlb", {}, "knot.glb", 6480, 3240},
    {"FlatGltf", {}, "knot.gltf", 6480, 3240},
    {"SmoothGlb", {"--smooth"}, "knot.glb", 1729, 3240},
    {"SmoothGltf", {"--smooth"}, "knot.gltf", 1729, 3240},
    {"FlatTexturedGlb", {"--texture-file", texture}, "knot.glb", 6480, 3240},
    {"FlatTexturedGltf", {"--texture-file", texture}, "knot.gltf", 6480, 3240},
    {"SmoothTexturedGlbAt2m", {"--smooth", "--texture-file", texture, "--size", "2"}, "knot.glb", 1729, 3240},
    {"SmoothTexturedGltf", {"--smooth", "--texture-file", texture}, "knot.gltf", 1729, 3240},
    {"TorusKnotGlb", {"--shape", "torus-knot"}, "t23.glb", 4 * 180 * 18, 2 * 180 * 18},
    {"SmoothTorusKnotT35Gltf", {"--shape", "torus-knot", "--p", "3", "--q", "5", "--smooth"}, "t35.gltf", 181 * 19,
     2 * 180 * 18},
    {"TexturedCurveFileGlb", {"--shape", "curve", "--curve-file", curveFile, "--texture-file", texture}, "curve.glb",
     4 * 180 * 18, 2 * 180 * 18},
    // past 65535 vertices the indices are unsigned int
    {"BigSmoothTorusGlb", {"--shape", "torus", "--sectors", "400", "--sides", "200"}, "torus.glb", 401 * 201,
     2 * 400 * 200},
};

void PrintTo(const GltfCase& c, std::ostream* out) { *out << c.name; }

class Gltf : public MeshReaders, public ::testing::WithParamInterface<GltfCase> {};

TEST_P(Gltf, ValidatorFindsNoErrorNorWarningAndAssimpReadsTheCounts)
{
    // Checked first so that a missing package is reported with the command that installs it, not
    // as an error from node.
    ASSERT_TRUE(fs::exists(KNOT_SOURCE_DIR "/tests/peers/node_modules/gltf-validator"))
        << "the glTF validator is missing: run (cd tests/peers && npm ci), as scripts/test does";
    exportTo(GetParam().args, GetParam().file);
    const RunResult r = runTool("node", "nodejs", {validatorScript, path(GetParam().file)}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // Takes the first number printed after the quoted key. A missing key gives -1, which no
    // expected count equals, so it cannot pass for zero errors.
    auto number = [&](const std::string& key) {
        std::smatch match;
        return std::regex_search(r.out, match, std::regex("\"" + key + "\": *([0-9]+)")) ? std::stol(match[1])
                                                                                         : -1;
    };
    EXPECT_EQ(number("numErrors"), 0) << r.out;
    EXPECT_EQ(number("numWarnings"), 0) << r.out;
    EXPECT_EQ(number("totalVertexCount"), GetParam().vertices) << r.out;
    EXPECT_EQ(number("totalTriangleCount"), GetParam().triangles) << r.out;

    const RunResult info = runTool("assimp", "assimp-utils", {"info", path(GetParam().file)}, dir);
    ASSERT_EQ(info.status, 0) << info.out << info.err;
    // The labels go into a regular expression, hence the escaped parentheses. The newlines on both
    // sides make the whole line match, so 3240 is not found within 13240. The texture entry is a
    // bool that becomes 0 or 1.
    for (const auto& [label, value] : {std::pair<std::string, long>{"Meshes", 1},
                                       {"Vertices", GetParam().vertices},
                                       {"Faces", GetParam().triangles},
                                       {"Materials", 1},
                                       {"Textures \\(embed.\\)", std::string(GetParam().name).find("Textured") !=
                                                                   std::string::npos}})
        EXPECT_TRUE(std::regex_search(info.out, std::regex("\n" + label + ": *" + std::to_string(value) + "\n")))
            << label << " " << value << "\n" << info.out;
}

INSTANTIATE_TEST_SUITE_P(Files, Gltf, ::testing::ValuesIn(gltfCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The same positions, bit for bit, in every format.

// Positions of each triangle corner, in the order of the shape's triangles.
using Corners = std::vector<Bits>;

Corners objCorners(const std::string& text)
{
    const ObjContents obj = parseObj(text);
    Corners corners;
    for (const std::uint32_t k : obj.faceV) {
        // OBJ numbers its vertices from 1, and v holds three numbers per vertex: k = 5 starts at
        // 12. An index outside the list makes at() throw, and so does 0, which wraps round to a
        // huge offset.
        const std::size_t at = 3 * (std::size_t{k} - 1);
        corners.push_back({bitsOf(obj.v.at(at)), bitsOf(obj.v.at(at + 1)), bitsOf(obj.v.at(at + 2))});
    }
    return corners;
}

Corners stlCorners(const std::string& bytes)
{
    Corners corners;
    for (std::size_t f = 0; f < little32(bytes, 80); ++f)
        for (int c = 0; c < 3; ++c) {
            // Binary STL has an 80-byte header and a 4-byte count, then 50 bytes per triangle: a
            // 12-byte normal, three 12-byte corners and 2 more bytes. Corner 2 of triangle 1 is at
            // 84 + 50 + 12 + 24 = 170.
            const std::size_t at = 84 + 50 * f + 12 + 12 * c;
            corners.push_back({little32(bytes, at), little32(bytes, at + 4), little32(bytes, at + 8)});
        }
    return corners;
}

// Binary PLY: 32-byte vertex records, then faces of a count byte and three 4-byte numbers.
Corners plyCorners(const std::string& bytes)
{
    // The numbers added here and below are the lengths of the texts searched for, so each position
    // lands just past its match. stoul then reads up to the end of the line.
    const std::size_t header = bytes.find("end_header\n") + 11;
    const std::size_t vertices = std::stoul(bytes.substr(bytes.find("element vertex ") + 15));
    const std::size_t faces = std::stoul(bytes.substr(bytes.find("element face ") + 13));
    Corners corners;
    for (std::size_t f = 0; f < faces; ++f)
        for (int c = 0; c < 3; ++c) {
            // A face takes 1 + 3 * 4 = 13 bytes, and the 1 skips its count byte. Corner 1 of face
            // 2 is 26 + 1 + 4 = 31 bytes past the last vertex. The position is the first 12 bytes
            // of a vertex record.
            const std::uint32_t k = little32(bytes, header + 32 * vertices + 13 * f + 1 + 4 * c);
            const std::size_t p = header + 32 * std::size_t{k};
            corners.push_back({little32(bytes, p), little32(bytes, p + 4), little32(bytes, p + 8)});
        }
    return corners;
}

// Reads the glb without a JSON parser, so it depends on how the exporter writes it: no space after
// the colons, positions at the first byteOffset, and indices at the fourth byteOffset and fourth
// count. A change in that order must be made here too.
Corners glbCorners(const std::string& bytes)
{
    const std::size_t jsonLength = little32(bytes, 12);
    const std::string json = bytes.substr(20, jsonLength);
    // The JSON text starts at 20, after the 12-byte file header and the 8-byte chunk header, and
    // the binary chunk has an 8-byte header of its own. JSON of 1000 bytes puts the data at 1028.
    const std::size_t bin = 20 + jsonLength + 8;
    std::vector<std::size_t> offsets;
    const std::regex pattern("\"byteOffset\":([0-9]+)");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), pattern); it != std::sregex_iterator(); ++it)
        offsets.push_back(std::stoul((*it)[1]));
    std::vector<std::size_t> counts;
    const std::regex count("\"count\":([0-9]+)");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), count); it != std::sregex_iterator(); ++it)
        counts.push_back(std::stoul((*it)[1]));
    // 5123 is glTF's code for unsigned short. Without it the indices are read as 4-byte numbers,
    // as in a mesh with more than 65535 vertices.
    const int indexSize = json.find("\"componentType\":5123") != std::string::npos ? 2 : 4;
    Corners corners;
    for (std::size_t i = 0; i < counts.at(3); ++i) {
        const std::size_t at = bin + offsets.at(3) + indexSize * i;
        const std::uint32_t k = indexSize == 2 ? little16(bytes, at) : little32(bytes, at);
        const std::size_t p = bin + offsets.at(0) + 12 * k;
        corners.push_back({little32(bytes, p), little32(bytes, p + 4), little32(bytes, p + 8)});
    }
    return corners;
}

// problem is left as it was when nothing is wrong. Otherwise it gets a message, and a later
// finding replaces an earlier one.
Corners threeMfCorners(const std::string& path, std::string& problem)
{
    using namespace NMR;
    Corners corners;
    // The handles start as null so that the release loop at the end can pass over those that an
    // early failure left unset.
    PLib3MFModel* model = nullptr;
    PLib3MFModelReader* reader = nullptr;
    PLib3MFModelResourceIterator* objects = nullptr;
    BOOL more = false;
    // The order matters: the reader is made from the model, and || stops at the first call that
    // fails, so no later call uses a handle that was not obtained.
    if (lib3mf_createmodel(&model) != LIB3MF_OK || lib3mf_model_queryreader(model, "3mf", &reader) != LIB3MF_OK ||
        lib3mf_reader_readfromfileutf8(reader, path.c_str()) != LIB3MF_OK) {
        problem = "lib3mf cannot read the file";
    } else if (DWORD unit = 99; lib3mf_model_getunit(model, &unit) != LIB3MF_OK || unit != MODELUNIT_MILLIMETER) {
        problem = "the unit is not the millimetre";
    } else if (lib3mf_model_getmeshobjects(model, &objects) != LIB3MF_OK ||
               lib3mf_resourceiterator_movenext(objects, &more) != LIB3MF_OK || !more) {
        problem = "no mesh object";
    } else {
        PLib3MFModelResource* object = nullptr;
        // The iterator starts before the first object, so the movenext in the condition above has
        // to come before this call.
        lib3mf_resourceiterator_getcurrent(objects, &object);
        DWORD vertexCount = 0, triangleCount = 0;
        BOOL manifold = false;
        lib3mf_meshobject_getvertexcount(object, &vertexCount);
        lib3mf_meshobject_gettrianglecount(object, &triangleCount);
        lib3mf_meshobject_ismanifoldandoriented(object, &manifold);
        // The library copies into the caller's memory, so both arrays get their full size from the
        // counts before they are filled.
        std::vector<MODELMESHVERTEX> vertices(vertexCount);
        std::vector<MODELMESHTRIANGLE> triangles(triangleCount);
        lib3mf_meshobject_getvertices(object, vertices.data(), vertexCount, nullptr);
        lib3mf_meshobject_gettriangleindices(object, triangles.data(), triangleCount, nullptr);
        for (const MODELMESHTRIANGLE& triangle : triangles)
            for (DWORD k : triangle.m_nIndices) {
                const FLOAT* p = vertices.at(k).m_fPosition;
                corners.push_back({bitsOf(p[0]), bitsOf(p[1]), bitsOf(p[2])});
            }
        if (!manifold)
            problem = "lib3mf finds the mesh not manifold and oriented";
        // A second step must find nothing, since the whole shape is to be one object.
        if (lib3mf_resourceiterator_movenext(objects, &more) == LIB3MF_OK && more)
            problem = "more than one object";
        lib3mf_release(object);
    }
    // Every path through the branches above ends here, and the handles go in the reverse of the
    // order in which they were obtained.
    for (PLib3MFBase* p : {static_cast<PLib3MFBase*>(objects), static_cast<PLib3MFBase*>(reader),
                           static_cast<PLib3MFBase*>(model)})
        if (p != nullptr)
            lib3mf_release(p);
    return corners;
}

TEST_F(MeshReaders, EveryFormatCarriesTheShapesPositionsWithSeamCopiesOnTheirTwins)
{
    for (const std::vector<std::string>& shape : {std::vector<std::string>{}, {"--smooth", "--up", "y"},
                                                  {"--shape", "torus"}, {"--shape", "torus", "--flat"}}) {
        std::vector<std::string> asBuilt = shape;
        asBuilt.push_back("--as-built");
        // The reference for the comparison below: with --as-built the seam copies keep the
        // positions computed for them, while the exports without it give them the bits of their
        // twins.
        exportTo(asBuilt, "built.ply");
        const Corners built = plyCorners(readFile(path("built.ply")));
        for (const char* file : {"mesh.obj", "mesh.stl", "mesh.ply", "mesh.glb", "mesh.3mf"})
            exportTo(shape, file);
        std::string problem;
        // The initialisers run in order and finish before the next statement, so problem is
        // already set when it is checked.
        const std::pair<const char*, Corners> formats[] = {
            {"obj", objCorners(readFile(path("mesh.obj")))},
            {"stl", stlCorners(readFile(path("mesh.stl")))},
            {"ply", plyCorners(readFile(path("mesh.ply")))},
            {"glb", glbCorners(readFile(path("mesh.glb")))},
            {"3mf", threeMfCorners(path("mesh.3mf"), problem)},
        };
        EXPECT_EQ(problem, "");
        std::set<Bits> points;
        for (const Bits& corner : formats[0].second)
            points.insert(corner);
        for (const auto& [format, corners] : formats) {
            ASSERT_EQ(corners.size(), built.size()) << format;
            // Compares integers, not floats, so even 0 and -0 would count as different.
            EXPECT_TRUE(corners == formats[0].second) << format << " and obj differ";
            std::size_t moved = 0;
            for (std::size_t k = 0; k < corners.size(); ++k) {
                if (corners[k] == built[k])
                    continue;
                ++moved;
                // The bits are turned back into floats here, because a distance between two
                // positions has no meaning on the raw integers.
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(std::bit_cast<float>(corners[k][c]), std::bit_cast<float>(built[k][c]), 1e-5f)
                        << format << ": corner " << k << " lies on no twin";
            }
            // Guards the test itself: if no corner differed from the reference, the loop above
            // would have had nothing to check.
            EXPECT_GT(moved, 0u) << format << ": the seams' copies, computed at 2 pi, take their twins' bits";
        }
        // the torus's and the knot's grids: 90 by 18 points, each one position
        EXPECT_EQ(points.size(), 90u * 18u);
    }
}

}  // namespace

// The closed meshes knot-export writes by default and the encoders that stream
// them: the shapes' grids give one closed, consistently wound surface; every
// format carries the same positions, and each vertex keeps the normal and
// texture coordinate its build gave it.
#include "Bytes.h"
#include "Files.h"
#include "ByteSink.h"
#include "ClosedMesh.h"
#include "Export.h"
#include "GltfWriter.h"
#include "MeshWriters.h"
#include "Options.h"
#include "Png.h"
#include "ThreeMfWriter.h"

#include "Torus.h"
#include "TrefoilKnot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

namespace fs = std::filesystem;
using namespace knotexport;
using namespace meshfiles;

namespace {

// Nearest-float parsing with std::from_chars, which ignores the locale and takes no leading space
// or plus sign. The end pointer must reach the end of the text, so "1.5x" and an empty field both
// fail. The failure is not fatal: the caller still gets the parsed prefix, or 0 when nothing
// parsed.
float textFloat(std::string_view text)
{
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(ec == std::errc() && ptr == text.data() + text.size()) << "not a float: " << text;
    return value;
}

// A shape built as the command line names it, with the view that the export writes.
struct Built {
    // build() fills one of the two optionals, and arrays() picks by whether knot is set. Calling
    // it before build() would dereference an empty torus.
    std::optional<TrefoilKnot> knot;
    std::optional<Torus> torus;
    MeshGrid grid;

    MeshArrays arrays() const { return knot ? meshArrays(*knot) : meshArrays(*torus); }
    MeshView closed() const { return MeshView::closed(arrays(), grid); }
};

struct ShapeCase {
    const char* name;
    bool isKnot;
    int sectors, sides;
    bool smooth;
    int up;
    // 51 means 5 leaves with tube mode 1, and 100 means 10 leaves with mode 0. The torus cases
    // pass 0, which build() does not read.
    int leavesOrMode;  // knot: leaves * 10 + tube mode
    // two sides make a flat ribbon: its two faces meet along both rims, four triangles an edge
    bool solid = true;
};

// Expects a fresh Built: the optional that is not chosen is left alone, so a knot from an earlier
// call would still win in arrays() after a torus build.
void build(const ShapeCase& c, Built& shape)
{
    if (c.isKnot) {
        shape.knot.emplace(1.0f, 0.5f, 0.2f, c.leavesOrMode / 10, c.sectors, c.sides, c.smooth, c.up,
                           c.leavesOrMode % 10);
        shape.grid = shape.knot->grid();
    } else {
        shape.torus.emplace(1.0f, 0.5f, c.sectors, c.sides, c.smooth, c.up);
        shape.grid = shape.torus->grid();
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores. A ribbon case has to set solid to false, or the edge test would run on it and find
// edges used twice in one direction.
const ShapeCase shapeCases[] = {
    {"ViewerKnotFlat", true, 90, 18, false, 3, 30},
    {"KnotSmoothTransformUpX", true, 40, 7, true, 1, 51},
    {"KnotFlatTwoLeavesUpY", true, 18, 3, false, 2, 20},
    {"KnotSmoothTenLeaves", true, 120, 5, true, 3, 100},
    {"KnotFlatTwoSides", true, 18, 2, false, 3, 30, false},
    {"ViewerTorusSmooth", false, 90, 18, true, 3, 0},
    {"TorusFlatUpX", false, 7, 3, false, 1, 0},
    {"TorusSmoothSmallest", false, 3, 2, true, 2, 0, false},
    {"TorusFlatThreeSides", false, 3, 3, false, 3, 0},
};

// GoogleTest finds this overload by argument lookup and prints the name for a parameter; without
// it the report would show the struct's raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class ClosedGrid : public ::testing::TestWithParam<ShapeCase> {
protected:
    void SetUp() override { build(GetParam(), shape); }
    Built shape;
};

// Counts directed edges between joined points. On a closed surface with one winding, two
// neighbouring triangles run along their common edge in opposite directions, so each directed edge
// occurs once and so does its reverse.
TEST_P(ClosedGrid, EveryEdgeIsMetOnceEachWay)
{
    if (!GetParam().solid)
        GTEST_SKIP() << "a ribbon, not a solid";
    const MeshView mesh = shape.closed();
    const MeshArrays arrays = shape.arrays();
    // One point is left for each quad: the 90 by 18 flat knot has 6480 vertices but 1620 points.
    // Widening rows first keeps the product out of 32-bit arithmetic.
    ASSERT_EQ(mesh.positionCount(), std::size_t{shape.grid.rows} * shape.grid.columns);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    std::vector<bool> used(mesh.positionCount());
    for (std::size_t f = 0; f < arrays.indices.size(); f += 3) {
        std::uint32_t p[3];
        for (int c = 0; c < 3; ++c) {
            p[c] = mesh.positionOf(arrays.indices[f + c]);
            // Must be fatal and come before the next line, which indexes the vector without a
            // bounds check.
            ASSERT_LT(p[c], mesh.positionCount());
            used[p[c]] = true;
        }
        // Joining could collapse a thin triangle onto two points; that would enter an edge from a
        // point to itself and confuse the counts below.
        ASSERT_TRUE(p[0] != p[1] && p[1] != p[2] && p[0] != p[2]) << "triangle " << f / 3;
        // The modulo closes the loop: corners 0-1, 1-2 and 2-0. A new map entry starts at zero, so
        // the first use counts 1.
        for (int c = 0; c < 3; ++c)
            ++edges[{p[c], p[(c + 1) % 3]}];
    }
    for (const auto& [edge, count] : edges) {
        // A count of 2 means that two triangles run the same way along the edge, as when one of
        // them is flipped. A missing reverse entry means that only one side of the edge has a
        // triangle.
        ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " wound twice the same way";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "open edge " << edge.first << "-" << edge.second;
    }
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << "every point belongs to a triangle";
}

TEST_P(ClosedGrid, SeamCopiesTakeTheirTwinsPositionAndKeepTheirOwnAttributes)
{
    const MeshView mesh = shape.closed();
    const MeshArrays arrays = shape.arrays();
    // Points are compared by the bits of their coordinates, so two that differ only in the last
    // place, or in the sign of a zero, still count as two.
    std::set<std::array<std::uint32_t, 3>> distinct;
    for (std::size_t p = 0; p < mesh.positionCount(); ++p) {
        const float* at = mesh.position(p);
        distinct.insert({bitsOf(at[0]), bitsOf(at[1]), bitsOf(at[2])});
    }
    EXPECT_EQ(distinct.size(), mesh.positionCount()) << "no two points of the grid are joined";

    std::size_t moved = 0;
    for (std::uint32_t k = 0; k < arrays.vertexCount(); ++k) {
        const float* own = &arrays.vertices[3 * k];
        const float* joined = mesh.position(mesh.positionOf(k));
        // The tolerance allows for rounding between a seam vertex and its twin, while a vertex
        // joined to the wrong grid point would lie much further off.
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(joined[c], own[c], 1e-5f) << "vertex " << k << " is joined to a point elsewhere";
        // Adds 1 if at least one coordinate changed its bits. The count is only printed, not
        // asserted.
        moved += bitsOf(joined[0]) != bitsOf(own[0]) || bitsOf(joined[1]) != bitsOf(own[1]) ||
                 bitsOf(joined[2]) != bitsOf(own[2]);
        // Attributes must match bit for bit, with no tolerance: joining replaces positions alone,
        // and a seam copy that took its twin's texture coordinate would smear the image across the
        // last row of quads.
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(bitsOf(mesh.texCoord(mesh.texCoordOf(k))[c]), bitsOf(arrays.texCoords[2 * k + c])) << k;
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(bitsOf(mesh.normal(mesh.normalOf(k))[c]), bitsOf(arrays.normals[3 * k + c])) << k;
    }
    // the seam points computed at 2 pi, not copied, are where the arrays differ from their twins
    std::cout << GetParam().name << ": " << moved << " of " << arrays.vertexCount()
              << " vertices take a twin's position\n";
    const MeshGrid& grid = shape.grid;
    // The texture grid keeps its seam row and column, as both ends of the image are needed there.
    // For 90 by 18 quads that is 91 * 19 = 1729 coordinates; a smooth build has as many normals, a
    // flat one 1620.
    EXPECT_EQ(mesh.texCoordCount(), (grid.rows + 1ull) * (grid.columns + 1ull));
    EXPECT_EQ(mesh.normalCount(), GetParam().smooth ? arrays.vertexCount() : std::size_t{grid.rows} * grid.columns)
        << "a flat build: one normal a quad";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClosedGrid, ::testing::ValuesIn(shapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The encoders, read back.

std::string written(const ShapeCase& c, Format format, const WriteSettings& settings = {"test", 1.0f},
                    std::string_view texture = {})
{
    // Builds its own copy of the shape, apart from the fixture's. The bitwise comparisons in the
    // tests therefore also rely on equal parameters giving equal arrays.
    Built shape;
    build(c, shape);
    StringSink sink;
    const MeshView mesh = shape.closed();
    switch (format) {
    case Format::Obj: EXPECT_TRUE(writeObj(mesh, settings, sink)); break;
    // The flag selects the binary form, whose records the PLY test reads at fixed offsets.
    case Format::Ply: EXPECT_TRUE(writePly(mesh, settings, true, sink)); break;
    case Format::Stl: EXPECT_TRUE(writeStl(mesh, settings, sink)); break;
    // Both glTF forms share one writer; the flag chooses the binary container, and an empty
    // texture leaves the image out.
    case Format::Glb:
    case Format::Gltf: EXPECT_TRUE(writeGltf(mesh, settings, {format == Format::Glb, texture}, sink)); break;
    case Format::ThreeMf: EXPECT_TRUE(writeThreeMf(mesh, settings, sink)); break;
    default: ADD_FAILURE() << "no reader for this format here";
    }
    return sink.text;
}

// Takes the parameter and SetUp() from ClosedGrid, so shape is ready in each test. The suite still
// needs its own instantiation below, since the base's does not carry over.
class Encoders : public ClosedGrid {
protected:
    // What each corner of triangle f must carry.
    std::array<std::uint32_t, 3> positionBits(std::uint32_t vertex) const
    {
        // Goes from the build's vertex to its joined point, so seam copies are expected at their
        // twin's exact bits. This suits only files written at scale 1.
        const MeshView mesh = shape.closed();
        const float* p = mesh.position(mesh.positionOf(vertex));
        return {bitsOf(p[0]), bitsOf(p[1]), bitsOf(p[2])};
    }
};

// Reads the text back line by line and checks it in the order of the index array. Since floats are
// compared by their bits, the printed digits must be enough to restore each value exactly.
TEST_P(Encoders, ObjListsEachPositionOnceAndEveryCornerItsOwnAttributes)
{
    const std::string obj = written(GetParam(), Format::Obj);
    const MeshView mesh = shape.closed();
    const MeshArrays arrays = shape.arrays();
    std::vector<std::array<float, 3>> v, vn;
    std::vector<std::array<float, 2>> vt;
    std::vector<std::array<unsigned, 3>> corners;
    std::istringstream in(obj);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag, a, b, c;
        // Fields that a line lacks stay empty: harmless for the third one of a vt line, but a
        // failure in textFloat() or sscanf where the value is needed.
        fields >> tag >> a >> b >> c;
        if (tag == "v")
            v.push_back({textFloat(a), textFloat(b), textFloat(c)});
        else if (tag == "vn")
            vn.push_back({textFloat(a), textFloat(b), textFloat(c)});
        else if (tag == "vt")
            vt.push_back({textFloat(a), textFloat(b)});
        else if (tag == "f")
            for (const std::string& word : {a, b, c}) {
                std::array<unsigned, 3> corner{};
                // All three numbers are required, in the order position, texture coordinate,
                // normal; a shorter form such as "3//5" converts fewer and fails.
                ASSERT_EQ(std::sscanf(word.c_str(), "%u/%u/%u", &corner[0], &corner[1], &corner[2]), 3) << line;
                corners.push_back(corner);
            }
        else
            ASSERT_EQ(tag, "#") << line;
    }
    ASSERT_EQ(v.size(), mesh.positionCount());
    ASSERT_EQ(vt.size(), mesh.texCoordCount());
    ASSERT_EQ(vn.size(), mesh.normalCount());
    // Corners were collected in file order, so with equal counts corner k belongs to index k. The
    // loop below relies on this.
    ASSERT_EQ(corners.size(), arrays.indices.size());
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const std::uint32_t vertex = arrays.indices[k];
        const auto& [pv, pt, pn] = corners[k];
        // OBJ counts from 1. The range is checked first because a 0 would wrap round in the
        // subtraction and read outside the vectors.
        ASSERT_TRUE(pv >= 1 && pv <= v.size() && pt >= 1 && pt <= vt.size() && pn >= 1 && pn <= vn.size());
        const std::array<float, 3>& position = v[pv - 1];
        ASSERT_EQ((std::array{bitsOf(position[0]), bitsOf(position[1]), bitsOf(position[2])}), positionBits(vertex));
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(bitsOf(vt[pt - 1][c]), bitsOf(arrays.texCoords[2 * vertex + c])) << "corner " << k;
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(bitsOf(vn[pn - 1][c]), bitsOf(arrays.normals[3 * vertex + c])) << "corner " << k;
    }
}

TEST_P(Encoders, PlyAndStlCarryTheJoinedPositions)
{
    const MeshArrays arrays = shape.arrays();
    const std::string ply = written(GetParam(), Format::Ply);
    // 11 is the length of "end_header" and its newline, so at is the first byte of vertex data.
    std::size_t at = ply.find("end_header\n") + 11;
    // A vertex is eight floats, 32 bytes: position, normal, texture coordinate. A triangle is a
    // count byte and three 4-byte indices, 13 bytes. The 90 by 18 flat knot needs 6480 * 32 + 3240
    // * 13 = 249480 bytes after its header.
    ASSERT_EQ(ply.size(), at + 32 * arrays.vertexCount() + 13 * arrays.triangleCount());
    for (std::uint32_t k = 0; k < arrays.vertexCount(); ++k, at += 32) {
        // PLY keeps all the build's vertices in their order, seam copies included, so record k is
        // vertex k and the indices below stay unchanged.
        ASSERT_EQ((std::array{little32(ply, at), little32(ply, at + 4), little32(ply, at + 8)}), positionBits(k));
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(little32(ply, at + 12 + 4 * c), bitsOf(arrays.normals[3 * k + c]));
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(little32(ply, at + 24 + 4 * c), bitsOf(arrays.texCoords[2 * k + c]));
    }
    // Goes on from where the vertex loop left at; the 1 added below steps over the count byte.
    for (std::size_t f = 0; f < arrays.indices.size(); f += 3, at += 13)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(little32(ply, at + 1 + 4 * c), arrays.indices[f + c]);

    const std::string stl = written(GetParam(), Format::Stl);
    // An 80-byte header and a 4-byte count, then 50 bytes a triangle: normal 12, corners 36,
    // attribute 2.
    ASSERT_EQ(stl.size(), 84 + 50 * arrays.triangleCount());
    for (std::size_t f = 0; f < arrays.triangleCount(); ++f)
        for (int c = 0; c < 3; ++c) {
            // Steps over the record's normal: corner 1 of triangle 2 starts at 84 + 100 + 12 + 12
            // = 208.
            const std::size_t corner = 84 + 50 * f + 12 + 12 * c;
            ASSERT_EQ((std::array{little32(stl, corner), little32(stl, corner + 4), little32(stl, corner + 8)}),
                      positionBits(arrays.indices[3 * f + c]))
                << "triangle " << f;
        }
}

// The parts of a glb file, with the numbers its JSON states.
struct Glb {
    std::string json, bin;
    std::vector<std::uint64_t> viewOffsets, viewLengths;
};

// A text search, not a JSON parser: it returns the whole numbers that follow the quoted key, in
// text order, and expects no space around the colon. An absent key gives an empty list.
std::vector<std::uint64_t> numbersOf(const std::string& json, const std::string& key)
{
    std::vector<std::uint64_t> numbers;
    const std::regex pattern("\"" + key + "\":([0-9]+)");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), pattern); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stoull((*it)[1]));
    return numbers;
}

// Walks the container by its own lengths: 12 bytes of file header, then two chunks, each with a
// 4-byte length and a 4-byte type before its data. The JSON data thus starts at 20, and the second
// chunk right after it.
Glb readGlb(const std::string& file)
{
    Glb glb;
    EXPECT_EQ(file.substr(0, 4), "glTF");
    EXPECT_EQ(little32(file, 4), 2u);
    EXPECT_EQ(little32(file, 8), file.size());
    const std::uint32_t jsonLength = little32(file, 12);
    EXPECT_EQ(file.substr(16, 4), "JSON");
    EXPECT_EQ(jsonLength % 4, 0u);
    glb.json = file.substr(20, jsonLength);
    const std::size_t bin = 20 + jsonLength;
    // The length is given because the chunk type ends in a zero byte, at which a plain literal
    // would be cut to three characters.
    EXPECT_EQ(file.substr(bin + 4, 4), std::string("BIN\0", 4));
    glb.bin = file.substr(bin + 8, little32(file, bin));
    EXPECT_EQ(bin + 8 + glb.bin.size(), file.size());
    // Cuts the text down to the bufferViews array, up to its first closing bracket. Otherwise the
    // byteLength of the buffer or an accessor's byteOffset could slip into the lists and shift
    // their positions.
    const std::string views = glb.json.substr(glb.json.find("\"bufferViews\""));
    glb.viewOffsets = numbersOf(views.substr(0, views.find(']')), "byteOffset");
    glb.viewLengths = numbersOf(views.substr(0, views.find(']')), "byteLength");
    return glb;
}

TEST_P(Encoders, GlbHoldsTheJoinedPositionsAndTheBuildsAttributes)
{
    const MeshArrays arrays = shape.arrays();
    const std::size_t n = arrays.vertexCount();
    const Glb glb = readGlb(written(GetParam(), Format::Glb));
    // In order: positions, normals, texture coordinates, indices. The offsets below are picked by
    // this order.
    ASSERT_EQ(glb.viewOffsets.size(), 4u) << glb.json;
    EXPECT_EQ(numbersOf(glb.json, "count"),
              (std::vector<std::uint64_t>{n, n, n, arrays.indices.size()}));
    // With 65535 vertices the largest index is 65534, which leaves out 65535, a value glTF does
    // not allow as a 16-bit index. One more vertex calls for 32 bits.
    const bool shortIndices = n <= 65535;
    EXPECT_NE(glb.json.find(shortIndices ? "\"componentType\":5123" : "\"componentType\":5125"), std::string::npos);
    for (std::uint32_t k = 0; k < n; ++k) {
        // Elements are packed without gaps: 12 bytes for a position or a normal, 8 for a texture
        // coordinate.
        const std::size_t p = glb.viewOffsets[0] + 12 * k;
        ASSERT_EQ((std::array{little32(glb.bin, p), little32(glb.bin, p + 4), little32(glb.bin, p + 8)}),
                  positionBits(k));
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(little32(glb.bin, glb.viewOffsets[1] + 12 * k + 4 * c), bitsOf(arrays.normals[3 * k + c]));
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(little32(glb.bin, glb.viewOffsets[2] + 8 * k + 4 * c), bitsOf(arrays.texCoords[2 * k + c]));
    }
    for (std::size_t i = 0; i < arrays.indices.size(); ++i) {
        // The index width follows the choice above, so index 10 lies 20 bytes into the view when
        // short and 40 when not.
        const std::size_t at = glb.viewOffsets[3] + (shortIndices ? 2 : 4) * i;
        ASSERT_EQ(shortIndices ? little16(glb.bin, at) : little32(glb.bin, at), arrays.indices[i]);
    }
    // the bounds are those of the values written, read back exactly
    const Bounds bounds = positionBounds(shape.closed(), 1.0f);
    // Builds the text with formatFloat(), so the match covers the digits as well as the values.
    // The closing bracket added in the search stops a longer last number from matching.
    std::string expected = "\"min\":[";
    for (int c = 0; c < 3; ++c)
        expected += (c ? "," : "") + formatFloat(bounds.min[c]);
    EXPECT_NE(glb.json.find(expected + "]"), std::string::npos) << glb.json;
}

INSTANTIATE_TEST_SUITE_P(Shapes, Encoders, ::testing::ValuesIn(shapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Collects 6 bits a character and gives out a byte once 8 are held. "TQ==" gives 19 and 16,
// together 1232 in 12 bits; shifted right by 4 that is 77, the letter M, and the 4 bits left over
// are dropped at the padding.
std::string base64Decoded(std::string_view text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (char c : text) {
        if (c == '=')
            break;
        const std::size_t value = alphabet.find(c);
        EXPECT_NE(value, std::string::npos) << "not base64: " << c;
        // Old bits run off the top of the unsigned word without harm, as only the lowest few are
        // still waiting to be used.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xff);
        }
    }
    return bytes;
}

// A small PNG of our own, written where the test can read it.
class TexturedGltf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 8 pixels wide, 4 high, 4 bytes each: 128 bytes. The values wrap at 256, so byte 37 holds
        // 259 - 256 = 3.
        std::vector<unsigned char> pixels(8 * 4 * 4);
        for (std::size_t k = 0; k < pixels.size(); ++k)
            pixels[k] = static_cast<unsigned char>(k * 7);
        Png png;
        // A fatal failure in SetUp() keeps the test body from running with an empty texture.
        ASSERT_TRUE(png.save((dir / "small.png").c_str(), 8, 4, 4, pixels.data())) << png.getMessage();
        texture = readFile(dir / "small.png");
    }
    // Must stay above dir, which is initialised from it; members are built in the order of their
    // declaration.
    TempDir temp{"mesh-export-test"};
    const fs::path dir = temp.path();
    std::string texture;
};

TEST_F(TexturedGltf, GltfCarriesTheGlbsBufferAsItsDataUri)
{
    // one and two bytes past a group of three end the base64 text differently
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        // A view into the fixture's texture, which outlives both exports. The shortened data is no
        // whole PNG, so this relies on the writer embedding the bytes without decoding them.
        const std::string_view png = std::string_view(texture).substr(0, texture.size() - cut);
        const Glb glb = readGlb(written(shapeCases[2], Format::Glb, {"test", 1.0f}, png));
        const std::string gltf = written(shapeCases[2], Format::Gltf, {"test", 1.0f}, png);
        const std::string start = "\"uri\":\"data:application/octet-stream;base64,";
        const std::size_t at = gltf.find(start);
        ASSERT_NE(at, std::string::npos) << gltf.substr(0, 2000);
        const std::size_t from = at + start.size();
        // The base64 alphabet has no quote, so the next one ends the data.
        const std::string data = gltf.substr(from, gltf.find('"', from) - from);
        EXPECT_EQ(data.size() % 4, 0u);
        // Compared inside EXPECT_TRUE so that a mismatch does not print both buffers.
        EXPECT_TRUE(base64Decoded(data) == glb.bin) << "cut " << cut;
        // Stops one character short of the key, because the separator before it belongs to the uri
        // entry, which the glb's buffer does without.
        EXPECT_EQ(gltf.substr(0, at - 1), glb.json.substr(0, at - 1)) << "the same JSON before the data";

        // the PNG's bytes as they are, at its view, sampled as the viewer samples its grid
        ASSERT_EQ(glb.viewOffsets.size(), 5u);
        // The view states the image's exact length; padding to a multiple of 4 counts only towards
        // the whole buffer, checked below.
        EXPECT_EQ(glb.viewLengths[4], png.size());
        EXPECT_TRUE(glb.bin.substr(glb.viewOffsets[4], png.size()) == png);
        EXPECT_EQ(glb.bin.size() % 4, 0u);
        EXPECT_NE(glb.json.find("\"images\":[{\"bufferView\":4,\"mimeType\":\"image/png\"}]"), std::string::npos);
        // The codes are GL's: linear magnification, linear minification between mipmaps, and
        // repeat in both directions.
        EXPECT_NE(glb.json.find("\"samplers\":[{\"magFilter\":9729,\"minFilter\":9987,\"wrapS\":10497,"
                                "\"wrapT\":10497}]"),
                  std::string::npos);
    }
}

TEST_F(TexturedGltf, UnreadableOrDamagedTexturesStopTheExportBeforeAnyOutput)
{
    const std::string missing = (dir / "missing.png").string();
    const std::string damaged = (dir / "damaged.png").string();
    // The temporary stream is destroyed at the end of this statement, so the half file is flushed
    // and closed before the loop opens it.
    std::ofstream(damaged, std::ios::binary) << texture.substr(0, texture.size() / 2);
    for (const std::string& file : {missing, damaged}) {
        const ParseResult r = parseArguments({"--texture-file", file, "-o", "knot.glb"});
        ASSERT_EQ(r.action, Action::Run) << r.error;
        // The constructor already reads the texture, and the fault is found through error()
        // without write() being called.
        const ShapeExport shape(r.options);
        EXPECT_NE(shape.error().find("'" + file + "'"), std::string::npos) << shape.error();
    }
}

// ---------------------------------------------------------------------------
// Size, streaming.

TEST(Size, LargestExtentIsTheSizeAndNormalsStayAsBuilt)
{
    for (const char* axis : {"x", "y", "z"}) {
        const ParseResult r = parseArguments({"--up", axis, "--size", "80", "-o", "k.ply"});
        ASSERT_EQ(r.action, Action::Run) << r.error;
        const ShapeExport sized(r.options);
        ASSERT_TRUE(sized.error().empty()) << sized.error();
        // The same shape without --size is the reference: each sized position must be its
        // counterpart times scale().
        const ParseResult plain = parseArguments({"--up", axis, "-o", "k.ply"});
        const std::string a = exportMesh(r.options).bytes, b = exportMesh(plain.options).bytes;
        ASSERT_EQ(a.size(), b.size());
        const std::size_t header = a.find("end_header\n") + 11;
        // 15 is the length of "element vertex "; stoul then reads digits up to the end of the
        // line. The default shape has 90 * 18 quads of four vertices, 6480.
        const std::size_t vertices = std::stoul(a.substr(a.find("element vertex ") + 15));
        ASSERT_EQ(vertices, 6480u);
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (std::size_t at = header; at < header + 32 * vertices; at += 32) {
            for (int c = 0; c < 3; ++c) {
                const float p = littleFloat(a, at + 4 * c);
                // Exact equality holds only if the writer does the same single float
                // multiplication, not one with a rounded or wider factor.
                ASSERT_EQ(bitsOf(p), bitsOf(littleFloat(b, at + 4 * c) * sized.scale()));
                low[c] = std::min(low[c], p);
                high[c] = std::max(high[c], p);
            }
            // The 20 bytes after the position are three normal floats and two texture floats,
            // which scaling must leave alone.
            ASSERT_EQ(a.substr(at + 12, 20), b.substr(at + 12, 20)) << "normals and texture coordinates";
        }
        const float largest = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
        EXPECT_NEAR(largest, 80.0f, 1e-3f) << "up " << axis;
    }
}

// A sink that takes `room` blocks, then refuses everything.
struct FailingSink final : ByteSink {
    explicit FailingSink(int room) : room(room) {}
    bool write(std::string_view) override
    {
        ++calls;
        // Compares before it decrements: with room 1 the first call succeeds and the second is
        // refused. Later calls are refused too, as room only falls further.
        return room-- > 0;
    }
    int room;
    int calls = 0;
};

TEST(Streaming, EveryEncoderStopsAtTheFirstRefusedBlock)
{
    // larger than a block in every format
    const ShapeCase big{"big", true, 400, 60, false, 3, 30};
    // 400 by 60 quads give 96000 flat vertices and 48000 triangles. The mesh is built once and
    // shared by all the runs.
    Built shape;
    build(big, shape);
    const MeshView mesh = shape.closed();
    const WriteSettings settings{"test", 1.0f};
    for (int format = 0; format < 6; ++format) {
        // the deflated 3mf takes less than two blocks
        for (int room = 0; room < (format == 5 ? 1 : 2); ++room) {
            // A new sink for each run, since the last one's room is used up and its calls are
            // counted.
            FailingSink sink(room);
            bool ok = true;
            switch (format) {
            case 0: ok = writeObj(mesh, settings, sink); break;
            case 1: ok = writePly(mesh, settings, true, sink); break;
            case 2: ok = writeStl(mesh, settings, sink); break;
            case 3: ok = writeGltf(mesh, settings, {true, {}}, sink); break;
            case 4: ok = writeGltf(mesh, settings, {false, {}}, sink); break;
            case 5: ok = writeThreeMf(mesh, settings, sink); break;
            }
            EXPECT_FALSE(ok) << "format " << format;
            // The accepted blocks plus the one refused: room 0 gives 1 call, room 1 gives 2. A
            // larger number would mean that the encoder went on after a false.
            EXPECT_EQ(sink.calls, room + 1) << "format " << format << ": nothing more after the refusal";
        }
    }
}

// A mesh of more triangles than the STL writer formats at once, on several threads: every
// record, those on either side of a group's end and the last one included, is its triangle's.
TEST(Streaming, StlRecordsOfABigMeshAreTheirTriangles)
{
    const ShapeCase big{"big", true, 1200, 150, false, 3, 30};
    Built shape;
    build(big, shape);
    const MeshView mesh = shape.closed();
    const MeshArrays arrays = shape.arrays();
    const std::size_t triangles = arrays.triangleCount();
    // 1200 * 150 quads make 360000 triangles, and a group of 16 MiB holds 335544 records of 50
    // bytes. A smaller mesh would not reach the boundary between groups.
    ASSERT_GT(triangles, 16u * (1u << 20) / 50) << "more than one group";
    StringSink sink;
    ASSERT_TRUE(writeStl(mesh, {"big", 2.0f}, sink));
    ASSERT_EQ(sink.text.size(), 84 + 50 * triangles);
    EXPECT_EQ(little32(sink.text, 80), triangles);
    for (std::size_t f = 0; f < triangles; ++f) {
        const std::size_t at = 84 + 50 * f;
        std::array<float, 3> corner[3];
        for (int c = 0; c < 3; ++c) {
            const float* p = mesh.positionAtVertex(arrays.indices[3 * f + c]);
            // Scaled before the normal is computed, because the result is compared bit for bit and
            // rounding could differ if it came from the unscaled corners.
            corner[c] = {p[0] * 2.0f, p[1] * 2.0f, p[2] * 2.0f};
        }
        const std::array<float, 3> normal = facetNormal(corner[0].data(), corner[1].data(), corner[2].data());
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(bitsOf(littleFloat(sink.text, at + 4 * k)), bitsOf(normal[k])) << "triangle " << f;
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(bitsOf(littleFloat(sink.text, at + 12 + 12 * c + 4 * k)), bitsOf(corner[c][k]))
                    << "triangle " << f << " corner " << c;
        }
        // The attribute bytes follow 12 bytes of normal and 36 of corners, and must be zero.
        ASSERT_EQ(sink.text.substr(at + 48, 2), std::string(2, '\0')) << "triangle " << f;
    }
}

TEST(Streaming, BlocksAreHandedOnWhileTheFileIsFormatted)
{
    // a sink that records the block sizes: the file comes in pieces, none far beyond a block
    struct Recording final : ByteSink {
        bool write(std::string_view bytes) override
        {
            // Keeps only the length, since the view's bytes are not needed after the call.
            // Returning true lets the export run to its end.
            sizes.push_back(bytes.size());
            return true;
        }
        std::vector<std::size_t> sizes;
    };
    const ParseResult r = parseArguments({"--sectors", "400", "--sides", "60", "-o", "k.obj"});
    const ShapeExport shape(r.options);
    Recording sink;
    ASSERT_TRUE(shape.write(sink));
    // Guards the loop below: a file handed over in one piece, or none at all, would otherwise need
    // only a small size to pass.
    ASSERT_GT(sink.sizes.size(), 3u);
    for (std::size_t size : sink.sizes)
        EXPECT_LT(size, 2u << 20);
}

}  // namespace

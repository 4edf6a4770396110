// knot-export --union: a tube that passes through itself, written as one
// solid. PrusaSlicer takes the file for one manifold part with nothing to
// repair and slices it, admesh finds no degenerate facet, and the volume is
// the union's, measured here on its own from the plain export: along rows of
// a fine grid, the lengths where the tube's surface winds round a point at
// least once (an overlap winds twice and counts once).
#include "Files.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string exportProgram = KNOT_BUILD_DIR "/knot-export";

using Triangle = std::array<std::array<double, 3>, 3>;

std::vector<Triangle> readBinaryStl(const std::string& bytes)
{
    std::vector<Triangle> triangles;
    if (bytes.size() < 84)
        return triangles;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    for (std::uint32_t t = 0; t < count && 84 + 50 * (t + std::size_t{1}) <= bytes.size(); ++t) {
        Triangle triangle{};
        for (int c = 0; c < 3; ++c)
            for (int axis = 0; axis < 3; ++axis) {
                float v = 0.0f;
                std::memcpy(&v, bytes.data() + 84 + 50 * std::size_t{t} + 12 + 12 * c + 4 * axis, 4);
                triangle[c][axis] = v;
            }
        triangles.push_back(triangle);
    }
    return triangles;
}

// The volume of the points that the closed surface winds round at least once: for each row
// along x on a rows x rows grid over y and z, the triangles the row passes through, in order,
// each +1 where the surface faces back along the row (entering) and -1 where it faces along it.
double unionVolume(const std::vector<Triangle>& triangles, int rows)
{
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (const Triangle& t : triangles)
        for (const auto& p : t)
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], p[a]);
                high[a] = std::max(high[a], p[a]);
            }
    const double dy = (high[1] - low[1]) / rows, dz = (high[2] - low[2]) / rows;
    // each triangle in the cells its y, z bounds cover
    std::vector<std::vector<std::size_t>> cells(std::size_t(rows) * rows);
    auto cellOf = [&](double v, double from, double step) { return std::clamp(int((v - from) / step), 0, rows - 1); };
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Triangle& t = triangles[i];
        const int y0 = cellOf(std::min({t[0][1], t[1][1], t[2][1]}), low[1], dy);
        const int y1 = cellOf(std::max({t[0][1], t[1][1], t[2][1]}), low[1], dy);
        const int z0 = cellOf(std::min({t[0][2], t[1][2], t[2][2]}), low[2], dz);
        const int z1 = cellOf(std::max({t[0][2], t[1][2], t[2][2]}), low[2], dz);
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z)
                cells[std::size_t(y) * rows + z].push_back(i);
    }
    double volume = 0.0;
    std::vector<std::pair<double, int>> crossings;
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < rows; ++k) {
            // off the grid's halves by a little, so that no row runs along an edge of the mesh
            const double y = low[1] + (j + 0.5 + 1.3e-6) * dy, z = low[2] + (k + 0.5 + 2.9e-6) * dz;
            crossings.clear();
            for (const std::size_t i : cells[std::size_t(j) * rows + k]) {
                const Triangle& t = triangles[i];
                auto edge = [&](int a, int b) {
                    return (t[b][1] - t[a][1]) * (z - t[a][2]) - (t[b][2] - t[a][2]) * (y - t[a][1]);
                };
                const double w0 = edge(1, 2), w1 = edge(2, 0), w2 = edge(0, 1);
                const bool inside = (w0 > 0 && w1 > 0 && w2 > 0) || (w0 < 0 && w1 < 0 && w2 < 0);
                if (!inside)
                    continue;
                const double sum = w0 + w1 + w2;
                const double x = (w0 * t[0][0] + w1 * t[1][0] + w2 * t[2][0]) / sum;
                // the y, z winding of the corners is the sign of the normal's x
                crossings.push_back({x, sum > 0 ? -1 : 1});
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (std::size_t c = 0; c < crossings.size(); ++c) {
                winding += crossings[c].second;
                if (winding >= 1 && c + 1 < crossings.size())
                    volume += (crossings[c + 1].first - crossings[c].first) * dy * dz;
            }
        }
    return volume;
}

std::string infoValue(const std::string& block, const std::string& key)
{
    const std::regex line("(^|\n)" + key + " = *([^\n]*)");
    std::smatch match;
    return std::regex_search(block, match, line) ? match[2].str() : std::string();
}

struct UnionCase {
    const char* name;
    std::vector<std::string> args;
    const char* file;  // the union's, read by the slicer
    bool slice;        // and sliced
};

void PrintTo(const UnionCase& c, std::ostream* out) { *out << c.name; }

const UnionCase unionCases[] = {
    {"ReadmeKnot5Stl", {"--leaves", "5", "--smooth", "--up", "y", "--size", "80"}, "union.stl", false},
    {"Knot10ThreeSides3mf", {"--leaves", "10", "--sides", "3", "--size", "80"}, "union.3mf", true},
    {"TorusKnot35ThickObj", {"--shape", "torus-knot", "--p", "3", "--q", "5", "--tube", "0.5", "--size", "80"}, "union.obj", false},
};

class Union : public ::testing::TestWithParam<UnionCase> {
protected:
    RunResult exportTo(std::vector<std::string> args, const std::string& name)
    {
        args.insert(args.end(), {"-o", (dir / name).string()});
        ChildSettings settings;
        settings.workDir = dir;
        return run(exportProgram, args, settings);
    }
    TempDir temp{"union-e2e"};
    const fs::path dir = temp.path();
};

TEST_P(Union, IsOneSolidOfTheUnionsVolume)
{
    const RunResult plain = exportTo(GetParam().args, "plain.stl");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(std::regex_match(plain.err, std::regex("knot-export: warning: the tube passes through itself: parts of "
                                                       "its path come within [0-9.]+ of each other .*; --tube [0-9.]+ or "
                                                       "thinner clears it, or --union writes it as one solid\n")))
        << plain.err;

    std::vector<std::string> args = GetParam().args;
    args.push_back("--union");
    for (const std::string& file : {std::string(GetParam().file), std::string("union.stl")}) {
        const RunResult united = exportTo(args, file);
        ASSERT_EQ(united.status, 0) << united.err;
        EXPECT_EQ(united.err, "");
    }

    const RunResult info = runTool("prusa-slicer", "prusa-slicer", {"--info", (dir / GetParam().file).string()}, dir);
    ASSERT_EQ(info.status, 0) << info.out << info.err;
    EXPECT_EQ(infoValue(info.out, "manifold"), "yes") << info.out;
    EXPECT_EQ(infoValue(info.out, "number_of_parts"), "1") << info.out;
    for (const char* repair :
         {"open_edges", "edges_fixed", "degenerate_facets", "facets_removed", "facets_reversed", "backwards_edges"})
        EXPECT_EQ(infoValue(info.out, repair), "") << repair << " in\n" << info.out;
    const double volume = std::stod(infoValue(info.out, "volume"));
    const double expected = unionVolume(readBinaryStl(readFile(dir / "plain.stl")), 400);
    EXPECT_NEAR(volume, expected, 0.005 * expected);

    // the plain file holds the overlap twice
    const RunResult plainInfo = runTool("prusa-slicer", "prusa-slicer", {"--info", (dir / "plain.stl").string()}, dir);
    EXPECT_GT(std::stod(infoValue(plainInfo.out, "volume")), 1.002 * volume) << plainInfo.out;

    const RunResult admesh = runTool("admesh", "admesh", {(dir / "union.stl").string()}, dir);
    ASSERT_EQ(admesh.status, 0) << admesh.out << admesh.err;
    for (const char* row : {"Degenerate facets *: *0\n", "Edges fixed *: *0\n", "Total disconnected facets *: *0 *0\n",
                            "Number of parts *: *1 *"})
        EXPECT_TRUE(std::regex_search(admesh.out, std::regex(row))) << row << "\n" << admesh.out;

    if (GetParam().slice) {
        const RunResult gcode = runTool("prusa-slicer", "prusa-slicer",
                                        // the three-sided tube stands on an edge: supports give it a first layer
                                        {"--export-gcode", "--support-material", (dir / GetParam().file).string(), "--output",
                                         (dir / "union.gcode").string()},
                                        dir);
        ASSERT_EQ(gcode.status, 0) << gcode.out << gcode.err;
        EXPECT_NE(readFile(dir / "union.gcode").find("\nG1 "), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Tubes, Union, ::testing::ValuesIn(unionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnionOptions, RefusesWhatCannotBeUnited)
{
    TempDir temp{"union-e2e"};
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--union", "--as-built"}, "knot-export: options '--union' and '--as-built' do not go together\n"},
        {{"--union", "--texture-file", KNOT_BUILD_DIR "/grid4096x512.png", "--format", "glb"},
         "knot-export: option '--union' and a texture do not go together: the union keeps no texture coordinates\n"},
        {{"--union", "--shape", "torus-knot", "--sides", "2"},
         "knot-export: the tube has two sides: it is a flat ribbon with no inside, not a solid; use --sides 3 or more\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", (temp.path() / "k.stl").string()});
        const RunResult r = run(exportProgram, args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err, c.error);
        EXPECT_FALSE(fs::exists(temp.path() / "k.stl"));
    }
}

}  // namespace

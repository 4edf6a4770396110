// The faults of curves and the tubes along them, as the shapes find them and
// knot-export reports them: bends measured on the curve, not on the rounding
// of its samples; curve files that turn back on themselves; curves sampled
// more coarsely than they turn; two-sided ribbons; tubes tiny beside a curve
// drawn in other units.
#include "CatmullRom.h"
#include "CurveBend.h"
#include "CurveFromFile.h"
#include "Export.h"
#include "Files.h"
#include "MinimumSectors.h"
#include "Options.h"
#include "TorusKnotCurve.h"
#include "TrefoilKnot.h"
#include "TubeSoundness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace knotexport;

// T(2, 3)'s smallest radius of curvature on the torus of radii 1 and 0.4, found apart from the
// shapes (a million even steps of its formula, derivatives by central differences of its
// analytic tangent); its low points lie where the knot passes the torus's inner side
constexpr double kTrefoilTorusKnotBend = 0.766;

Exported exported(std::vector<std::string_view> args)
{
    const ParseResult r = parseArguments(args);
    EXPECT_EQ(r.action, Action::Run) << r.error;
    return exportMesh(r.options);
}

// ---------------------------------------------------------------------------
// The bend: the curve's own does not move with the sector count.

TEST(OwnBend, OfTheTorusKnotStaysAtItsCurvatureAtAnySectorCount)
{
    for (const int sectors : {180, 30000, 100000}) {
        const CurveSamples samples = torusKnotCurve(2, 3, 1.0f, 0.4f, sectors).samples;
        ASSERT_TRUE(samples.ownBend) << sectors;
        EXPECT_NEAR(samples.ownBend->radius, kTrefoilTorusKnotBend, 1e-3) << sectors;
        // the samples' own circles, taken wide enough apart for their rounding, agree
        EXPECT_NEAR(tightestBend(samples.points).radius, kTrefoilTorusKnotBend, 0.02) << sectors;
    }
}

TEST(OwnBend, OfTheTrefoilKnotIsTheSameAtNinetyAndAtThirtyThousandSectors)
{
    for (const int leaves : {2, 3, 10}) {
        const double coarse = TrefoilKnot(1.0f, 0.5f, 0.2f, leaves, 90).pathBend().radius;
        const double dense = TrefoilKnot(1.0f, 0.5f, 0.2f, leaves, 30000).pathBend().radius;
        EXPECT_NEAR(coarse, dense, 1e-9 * dense) << leaves;
        EXPECT_GT(coarse, 0.2) << "the viewer's tube fits every knot it shows";
    }
}

TEST(OwnBend, OfASplineIsItsCurvatureAndTheSameFromFewAndManySamples)
{
    // the spline through a circle's points bends as the circle does, within the spline's own error
    std::vector<CurvePoint> circle;
    for (int i = 0; i < 64; ++i) {
        const double t = 2.0 * 3.14159265358979 * i / 64;
        circle.push_back({static_cast<float>(2.0 * std::cos(t)), static_cast<float>(2.0 * std::sin(t)), 0.0f});
    }
    const CatmullRomLoop spline(circle);
    const double few = spline.sample(180).ownBend->radius, many = spline.sample(100000).ownBend->radius;
    EXPECT_NEAR(few, 2.0, 0.02);
    EXPECT_NEAR(many, few, 1e-3 * few);
}

// Dense tubes were refused as folded by the rounding of their samples; none of these folds.
TEST(OwnBend, DenseTubesAreNotFolded)
{
    const std::vector<std::vector<std::string_view>> cases = {
        {"--sectors", "30000", "--sides", "3"},
        {"--sectors", "100000", "--sides", "3"},
        {"--shape", "torus-knot", "--sectors", "100000", "--sides", "3"},
        {"--shape", "torus-knot", "--p", "3", "--q", "5", "--sectors", "30000", "--sides", "3"},
    };
    for (std::vector<std::string_view> args : cases) {
        args.insert(args.end(), {"--format", "stl", "-o", "-"});
        const Exported e = exported(args);
        EXPECT_EQ(e.error, "") << args[1];
        EXPECT_FALSE(e.bytes.empty());
    }
}

TEST(SampledBend, ASampleThatTurnsBackOnOneLineIsTheTightestBend)
{
    // along x, back along x, and up: the middle sample reverses
    const std::vector<float> reverses = {0, 0, 0, 1, 0, 0, 0.5f, 0, 0, 0.5f, 1, 0, 0, 0, 0};
    const CurveBend bend = tightestBend(reverses);
    EXPECT_EQ(bend.radius, 0.0);
    EXPECT_EQ(bend.sample, 1u);
    EXPECT_EQ(bendRadius({0, 0, 0}, {1, 0, 0}), 0.0) << "a curve that stops";
    EXPECT_EQ(bendRadius({1, 0, 0}, {2, 0, 0}), std::numeric_limits<double>::infinity());
}

// The largest tube named fits, and a little more does not.
TEST(OwnBend, TheLargestTubeNamedFits)
{
    const Exported thick = exported({"--shape", "torus-knot", "--tube", "0.9", "-o", "-"});
    ASSERT_TRUE(thick.error.ends_with("; use --tube 0.76 or thinner")) << thick.error;
    EXPECT_EQ(exported({"--shape", "torus-knot", "--tube", "0.76", "-o", "-"}).error, "");
    EXPECT_TRUE(exported({"--shape", "torus-knot", "--tube", "0.77", "-o", "-"}).error.starts_with("the tube folds"));
    // only the samples bend too tightly: more of them mend it
    CurveSamples coarse = torusKnotCurve(2, 3, 1.0f, 0.4f, 12).samples;
    coarse.ownBend.reset();
    const float beyond = static_cast<float>(1.01 * tightestBend(coarse.points).radius);
    const TubeSoundness s = tubeSoundness(CurveTube(coarse, beyond));
    EXPECT_EQ(s.fault, TubeFault::TightBend) << s.reason;
    EXPECT_EQ(s.fix, TubeFix::ThinnerTubeOrMoreSectors);
}

// ---------------------------------------------------------------------------
// Curve files that turn back on themselves are refused, naming their lines.

class TurningBack : public ::testing::Test {
protected:
    TempDir dir{"curve-faults"};
    std::string write(const std::string& text)
    {
        writeFile(dir.at("curve.txt"), text);
        return dir.at("curve.txt");
    }
};

struct TurningBackCase {
    const char* name;
    std::string text;
    std::string message;  // after "PATH:", empty when the curve is taken
};

TEST_F(TurningBack, IsRefusedNamingTheLinesWhereTheCurveReverses)
{
    const std::string reverses = ": the curve turns back on itself: the points before and after this one lie behind "
                                 "it on one line, where a tube cannot follow it";
    const TurningBackCase cases[] = {
        {"four points on a line", "0 0 0\n1 0 0\n2 0 0\n3 0 0\n", "1" + reverses + " (also at line 4)"},
        {"with comments and blank lines", "# a line\n\n0 0 0\n1 0 0 # on\n2 0 0\n\n3 0 0\n",
         "3" + reverses + " (also at line 7)"},
        // a square with a spike out of one corner and straight back: a cusp at its tip
        {"cusp", "0 0 0\n2 0 0\n2 2 0\n3 2 0\n2 2 0\n0 2 0\n", "4" + reverses},
        {"cusp off the axes", "0 0 0\n2 0 0\n2 2 0\n2.5 2.5 0.5\n2 2 0\n0 2 0\n", "4" + reverses},
        {"many reversals", "0 0 0\n2 0 0\n1 0 0\n3 0 0\n0.5 0 0\n4 0 0\n1.5 0 0\n5 0 0\n",
         "1" + reverses + " (also at lines 2, 3, 4, 5, 6 and 2 more)"},
        {"a square", "0 0 0\n1 0 0\n1 1 0\n0 1 0\n", ""},
        {"three in a row going on", "0 0 0\n1 0 0\n2 0 0\n2 1 0\n", ""},
    };
    for (const TurningBackCase& c : cases) {
        const std::string path = write(c.text);
        const CurveResult curve = curveFromFile(path, 180);
        EXPECT_EQ(curve.error, c.message.empty() ? "" : path + ":" + c.message) << c.name;
        EXPECT_EQ(curve.samples.size(), c.message.empty() ? 181u : 0u) << c.name;
    }
}

TEST(SplineTangents, AreUnitEvenWhereTheSplineStops)
{
    // read directly, without the file's refusal: the spline stops at both ends of the line
    const CatmullRomLoop line({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    const CurveSamples samples = line.sample(6);
    ASSERT_EQ(samples.size(), 7u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const CurvePoint t = samples.tangent(i);
        EXPECT_NEAR(std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]), 1.0, 1e-6) << i;
    }
    EXPECT_EQ(samples.ownBend->radius, 0.0) << "a stop is the tightest bend there is";
}

// ---------------------------------------------------------------------------
// Too few sectors to follow a curve's turns.

struct SectorCase {
    std::vector<std::string_view> args;
    std::string warning;  // empty when the sectors are enough
};

TEST(SectorNeed, IsWarnedAboutWithTheCountTheCurveNeeds)
{
    const SectorCase cases[] = {
        {{"--leaves", "10"}, ""},
        {{"--leaves", "2", "--sectors", "18"}, ""},
        {{"--shape", "torus-knot"}, ""},
        {{"--shape", "torus-knot", "--p", "3", "--q", "5"}, ""},
        {{"--leaves", "3", "--sectors", "18"}, ""},
        {{"--leaves", "16"}, "90 sectors are too few to follow the knot: it needs 6 for each of its 16 turns; "
                             "use --sectors 96 or more"},
        {{"--shape", "torus-knot", "--p", "179", "--q", "1"},
         "180 sectors are too few to follow the torus knot: it needs 6 for each of its 180 turns; "
         "use --sectors 1080 or more"},
        {{"--shape", "torus-knot", "--p", "179", "--q", "1", "--sectors", "1080"}, ""},
        {{"--shape", "torus-knot", "--p", "1000000", "--sides", "3"},
         "180 sectors are too few to follow the torus knot: it needs 6 for each of its 1000003 turns; "
         "use --sectors 6000018 or more"},
    };
    for (SectorCase c : cases) {
        c.args.insert(c.args.end(), {"-o", "-"});
        const Exported e = exported(c.args);
        const std::vector<std::string> expected = c.warning.empty() ? std::vector<std::string>{}
                                                                    : std::vector<std::string>{c.warning};
        EXPECT_EQ(e.cautions, expected) << c.args[1];
    }
}

TEST_F(TurningBack, ACurveFileNeedsSixSectorsForEachTurnOfItsPoints)
{
    // a zigzag of 200 points, each turning by about 127 degrees: 70 turns in all
    std::string zigzag;
    for (int i = 0; i < 200; ++i)
        zigzag += std::to_string(i % 2 == 0 ? 0.0 : 1.0) + " " + std::to_string(i * 0.5) + " 0\n";
    const std::string path = write(zigzag);
    ShapeParameters shape;
    shape.kind = ShapeKind::Curve;
    shape.curve.file = path;
    const BuiltShape built(shape);
    ASSERT_EQ(built.error(), "");
    const SectorNeed need = sectorNeed(built);
    EXPECT_GT(need.turns, 60.0);
    EXPECT_EQ(need.minimum, static_cast<std::int64_t>(std::ceil(6 * need.turns)));
    EXPECT_FALSE(need.enough());
    shape.curve.tube.sectorCount = static_cast<int>(need.minimum);
    EXPECT_TRUE(sectorNeed(BuiltShape(shape)).enough());
    // a square turns once
    shape.curve.file = write("0 0 0\n1 0 0\n1 1 0\n0 1 0\n");
    EXPECT_NEAR(sectorNeed(BuiltShape(shape)).turns, 1.0, 1e-9);
}

// ---------------------------------------------------------------------------
// Two sides: no solid for the formats that hold solids, a warned-about surface for the others.

TEST(Ribbons, AreRefusedForStlAnd3mfAndWrittenWithAWarningOtherwise)
{
    const std::string ribbon = "the tube has two sides: it is a flat ribbon with no inside, not a solid";
    const std::pair<const char*, std::string> refused[] = {
        {"stl", ribbon + " (stl files hold solids only); use --sides 3 or more"},
        {"3mf", ribbon + " (3mf files hold solids only); use --sides 3 or more"},
    };
    for (const auto& [format, message] : refused)
        for (const char* shape : {"knot", "torus-knot"}) {
            const Exported e = exported({"--shape", shape, "--sides", "2", "--format", format, "-o", "-"});
            EXPECT_EQ(e.error, message) << format << " " << shape;
            EXPECT_TRUE(e.bytes.empty());
        }
    for (const char* format : {"obj", "ply", "ply-ascii", "glb", "gltf"}) {
        const Exported e = exported({"--sides", "2", "--format", format, "-o", "-"});
        EXPECT_EQ(e.error, "") << format;
        EXPECT_FALSE(e.bytes.empty()) << format;
        EXPECT_EQ(e.cautions, std::vector<std::string>{ribbon + "; use --sides 3 or more"}) << format;
    }
    EXPECT_EQ(exported({"--sides", "3", "--format", "stl", "-o", "-"}).cautions, std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// A curve in other units keeps its tube, with a warning naming one of its size.

TEST_F(TurningBack, ALargeCurveWithTheDefaultTubeIsWarnedAbout)
{
    const std::string square = write("0 0 0\n100 0 0\n100 100 0\n0 100 0\n");
    const Exported e = exported({"--shape", "curve", "--curve-file", square, "-o", "-"});
    ASSERT_EQ(e.cautions.size(), 1u);
    EXPECT_TRUE(e.cautions[0].starts_with("the tube's default radius 0.15 is tiny beside the curve, which is "))
        << e.cautions[0];
    EXPECT_TRUE(e.cautions[0].ends_with(" gives it the wavy ring's proportion")) << e.cautions[0];
    EXPECT_NE(e.cautions[0].find("--tube 4.5 "), std::string::npos) << "0.0356 of the spline's 120 across";
    EXPECT_EQ(e.error, "") << "the tube is still made as asked";

    EXPECT_EQ(exported({"--shape", "curve", "--curve-file", square, "--tube", "0.15", "-o", "-"}).cautions,
              std::vector<std::string>{}) << "a tube given is the one meant";
    EXPECT_EQ(exported({"--shape", "curve", "--curve-file", KNOT_FIXTURES_DIR "/curve-wavy-ring.txt",
                        "-o", "-"})
                  .cautions,
              std::vector<std::string>{});
}

}  // namespace

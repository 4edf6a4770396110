// How close a tube's path comes to itself: the grid search against a plain
// walk over every pair of points along the path, the largest clearing radius
// against tubes built with it, and paths whose answer is known by hand.
#include "BuiltShape.h"
#include "PathClearance.h"
#include "ShapeParameters.h"
#include "TubeSoundness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The closest approach by brute force: every segment cut into `pieces` points, every pair of
// points further apart along the loop than pi * radius; no grid, no segment distance.
double bruteClosest(const std::vector<float>& samples, double radius, int pieces)
{
    struct Point {
        double x, y, z, along;
    };
    std::vector<Point> points;
    const std::size_t n = samples.size() / 3 - 1;
    double along = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float* a = &samples[3 * i];
        const float* b = &samples[3 * i + 3];
        const double length = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        for (int k = 0; k < pieces; ++k) {
            const double t = double(k) / pieces;
            points.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2]),
                              along + t * length});
        }
        along += length;
    }
    double closest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const double apart = points[j].along - points[i].along;
            if (std::min(apart, along - apart) < std::numbers::pi * radius)
                continue;
            closest = std::min(closest, std::hypot(points[i].x - points[j].x, points[i].y - points[j].y,
                                                   points[i].z - points[j].z));
        }
    return closest;
}

// the longest segment of a closed path
double longestSegment(const std::vector<float>& s)
{
    double longest = 0.0;
    for (std::size_t i = 0; i + 5 < s.size(); i += 3)
        longest = std::max(longest, double(std::hypot(s[i + 3] - s[i], s[i + 4] - s[i + 1], s[i + 5] - s[i + 2])));
    return longest;
}

struct TubeCase {
    std::string name;
    ShapeParameters shape;
};

ShapeParameters knot(int leaves, int sides)
{
    ShapeParameters s;
    s.knot.leafCount = leaves;
    s.knot.tube.sideCount = sides;
    return s;
}

ShapeParameters torusKnot(int p, int q, float tube)
{
    ShapeParameters s;
    s.kind = ShapeKind::TorusKnot;
    s.torusKnot.p = p;
    s.torusKnot.q = q;
    s.torusKnot.tube.tubeRadius = tube;
    return s;
}

std::vector<TubeCase> tubeCases()
{
    std::vector<TubeCase> cases;
    for (int leaves = 2; leaves <= 10; ++leaves)
        for (int sides : {3, 18})
            cases.push_back({"Knot" + std::to_string(leaves) + "Leaves" + std::to_string(sides) + "Sides", knot(leaves, sides)});
    cases.push_back({"TorusKnot23Tube05", torusKnot(2, 3, 0.5f)});
    cases.push_back({"TorusKnot35Tube03", torusKnot(3, 5, 0.3f)});
    cases.push_back({"TorusKnot35Tube05", torusKnot(3, 5, 0.5f)});
    cases.push_back({"TorusKnot25Tube05", torusKnot(2, 5, 0.5f)});
    cases.push_back({"TorusKnot37Tube03", torusKnot(3, 7, 0.3f)});
    cases.push_back({"TorusKnot23Default", torusKnot(2, 3, 0.15f)});
    return cases;
}

void PrintTo(const TubeCase& c, std::ostream* out) { *out << c.name; }

class Clearance : public ::testing::TestWithParam<TubeCase> {};

TEST_P(Clearance, AgreesWithEveryPairOfPointsAlongThePath)
{
    const BuiltShape built(GetParam().shape);
    ASSERT_EQ(built.error(), "");
    const TubeParameters& tube = *built.used().tubeParameters();
    const std::vector<float> samples(built.curveTube() ? built.curveTube()->getCurve().samples.begin()
                                                       : built.knot()->getCurve().samples.begin(),
                                     built.curveTube() ? built.curveTube()->getCurve().samples.end()
                                                       : built.knot()->getCurve().samples.end());
    constexpr int pieces = 8;
    const double brute = bruteClosest(samples, tube.tubeRadius, pieces);
    const double spacing = longestSegment(samples) / pieces;
    const TubeSoundness s = shapeSoundness(built);
    if (brute < 2.0 * tube.tubeRadius - spacing) {
        ASSERT_EQ(s.fault, TubeFault::PassesThroughItself) << s.reason;
        // the points lie on the segments, so they come no closer than the segments; and no more
        // than a piece further
        EXPECT_LE(s.clearance.closest, brute + 1e-9);
        EXPECT_GE(s.clearance.closest, brute - spacing);
        EXPECT_TRUE(s.writable());
        EXPECT_EQ(s.fix, TubeFix::ClearingTube);
    } else if (brute > 2.0 * tube.tubeRadius + spacing) {
        EXPECT_TRUE(s.sound()) << s.reason;
    }
}

TEST_P(Clearance, TheClearingRadiusIsTheLargestThatClears)
{
    const BuiltShape built(GetParam().shape);
    const TubeSoundness s = shapeSoundness(built);
    if (s.fault != TubeFault::PassesThroughItself)
        GTEST_SKIP() << "clears itself";
    const double clearing = std::stod(clearingRadiusText(s.clearance));
    EXPECT_LT(clearing, built.used().tubeParameters()->tubeRadius);
    EXPECT_GT(clearing, 0.99 * s.clearance.clearingRadius) << "3 significant digits, rounded down";
    for (const auto& [radius, clears] : {std::pair{clearing, true}, std::pair{1.02 * s.clearance.clearingRadius, false}}) {
        ShapeParameters thinner = GetParam().shape;
        thinner.knot.tube.tubeRadius = thinner.torusKnot.tube.tubeRadius = static_cast<float>(radius);
        const TubeSoundness t = shapeSoundness(BuiltShape(thinner));
        EXPECT_EQ(t.sound(), clears) << radius << ": " << t.reason;
        if (!clears) {
            EXPECT_EQ(t.fault, TubeFault::PassesThroughItself) << t.reason;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tubes, Clearance, ::testing::ValuesIn(tubeCases()),
                         [](const auto& info) { return info.param.name; });

// The trefoil family at its default tube, finely sampled: the figures a user is shown.
TEST(Clearance, TheFinelySampledKnotsComeAsCloseAsTheirCurves)
{
    const std::pair<int, double> closest[] = {{5, 0.317}, {6, 0.258}, {7, 0.217}, {10, 0.148}};
    for (const auto& [leaves, distance] : closest) {
        ShapeParameters s = knot(leaves, 18);
        s.knot.tube.sectorCount = 9000;
        const TubeSoundness t = shapeSoundness(BuiltShape(s));
        EXPECT_NEAR(t.clearance.closest, distance, 0.0015) << leaves << " leaves";
    }
}

std::vector<float> closedPath(int count, auto point)
{
    std::vector<float> samples;
    for (int i = 0; i <= count; ++i) {
        const auto p = point(2.0 * std::numbers::pi * (i % count) / count);
        samples.insert(samples.end(), {float(p[0]), float(p[1]), float(p[2])});
    }
    return samples;
}

// A circle is the tightest a path may bend: its opposite points are a diameter apart, pi radii
// along it, so no tube thinner than its radius is taken for one that passes through itself.
TEST(Clearance, ACircleClearsEveryTubeThinnerThanItsRadius)
{
    const std::vector<float> circle =
        closedPath(720, [](double t) { return std::array{std::cos(t), std::sin(t), 0.0}; });
    for (const double radius : {0.01, 0.3, 0.9, 0.999})
        EXPECT_TRUE(pathClearance(circle, radius).clears()) << radius;
}

// A loop that crosses over itself at a height h: its strands come within h of each other there.
TEST(Clearance, ACrossingLoopIsFoundAtTheHeightOfItsCrossing)
{
    const double h = 0.25;
    const std::vector<float> eight = closedPath(4000, [h](double t) {
        return std::array{std::cos(t), std::sin(2.0 * t) / 2.0, h / 2.0 * std::sin(t)};
    });
    const PathClearance thin = pathClearance(eight, 0.12);
    EXPECT_TRUE(thin.clears());
    const PathClearance thick = pathClearance(eight, 0.2);
    ASSERT_FALSE(thick.clears());
    EXPECT_NEAR(thick.closest, h, 1e-4);
    EXPECT_NEAR(thick.clearingRadius, h / 2.0, 1e-4);
    // where: a quarter and three quarters round (samples 1000 and 3000)
    EXPECT_NEAR(double(thick.first), 1000.0, 2.0);
    EXPECT_NEAR(double(thick.second), 3000.0, 2.0);
}

TEST(Clearance, TooFewSamplesOrNoRadiusClear)
{
    const std::vector<float> two = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_TRUE(pathClearance(two, 1.0).clears());
    const std::vector<float> square = closedPath(4, [](double t) { return std::array{std::cos(t), std::sin(t), 0.0}; });
    EXPECT_TRUE(pathClearance(square, 0.0).clears());
    EXPECT_TRUE(pathClearance(square, -1.0).clears());
}

}  // namespace

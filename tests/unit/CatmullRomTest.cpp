// The closed centripetal Catmull-Rom spline: it passes through its points, its
// segments meet without a kink, and its samples close bit for bit and are
// spaced evenly by arc length however unevenly the points are spaced.
#include "CatmullRom.h"

#include "Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Vec = CatmullRomLoop::Vec;
using Points = std::vector<CurvePoint>;

Vec widened(const CurvePoint& p) { return {p[0], p[1], p[2]}; }
Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dotOf(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double lengthOf(const Vec& a) { return std::sqrt(dotOf(a, a)); }
Vec crossOf(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

bool sameBits(const CurvePoint& a, const CurvePoint& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

struct Loop {
    const char* name;
    Points points;
};

// Loops that a file might hold: few points, points crowded on one side and
// sparse on the other, a corner-heavy square, a path out of the plane.
std::vector<Loop> loops()
{
    Points crowded;
    for (int i = 0; i <= 20; ++i)  // dense along one edge of a triangle
        crowded.push_back({static_cast<float>(i) / 20.0f, 0.0f, 0.0f});
    crowded.push_back({0.5f, 3.0f, 0.0f});
    return {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"crowded", crowded},
        {"zigzag", {{0, 0, 0}, {2, 0, 1}, {2, 2, -1}, {1, 3, 2}, {-1, 2, 0}, {-2, 0.5f, -2}}},
        {"tiny", {{1e-3f, 0, 0}, {0, 1e-3f, 0}, {-1e-3f, 0, 1e-4f}, {0, -1e-3f, 0}}},
        {"far", {{1000, 1000, 1000}, {1001, 1000, 1000}, {1001, 1001, 1000}, {1000, 1001, 1001}}},
    };
}

std::string loopName(const ::testing::TestParamInfo<Loop>& info) { return info.param.name; }

class CatmullRomLoops : public ::testing::TestWithParam<Loop> {};

INSTANTIATE_TEST_SUITE_P(Loops, CatmullRomLoops, ::testing::ValuesIn(loops()), loopName);

// Far from the origin float samples round to more than the spacing's evenness, so
// the spacing is measured on the loops near it.
class CatmullRomSpacing : public ::testing::TestWithParam<Loop> {};

INSTANTIATE_TEST_SUITE_P(Loops, CatmullRomSpacing, ::testing::ValuesIn([] {
                             auto near = loops();
                             near.pop_back();
                             return near;
                         }()),
                         loopName);

// A loop of many unevenly spaced points with repeats, to be split among threads.
Loop wobbly()
{
    Points points;
    for (int i = 0; i < 20000; ++i) {
        const double t = 2.0 * 3.141592653589793 * (i + 0.45 * std::sin(0.37 * i)) / 20000;
        points.push_back({static_cast<float>(std::cos(t) * (1 + 0.2 * std::sin(7 * t))),
                          static_cast<float>(std::sin(t)), static_cast<float>(0.3 * std::cos(5 * t))});
        if (i % 97 == 0)
            points.push_back(points.back());
    }
    return {"wobbly", points};
}

class CatmullRomThreads : public ::testing::TestWithParam<Loop> {};

INSTANTIATE_TEST_SUITE_P(Loops, CatmullRomThreads, ::testing::ValuesIn([] {
                             auto all = loops();
                             all.push_back(wobbly());
                             return all;
                         }()),
                         loopName);

double scaleOf(const Points& points)
{
    double size = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
        size = std::max(size, lengthOf(minus(widened(points[i]), widened(points[(i + 1) % points.size()]))));
    return size;
}

} // namespace

TEST_P(CatmullRomLoops, PassesThroughEveryPointAndMeetsWithoutAKink)
{
    const Points& points = GetParam().points;
    const CatmullRomLoop spline(points);
    const std::size_t m = points.size();
    ASSERT_EQ(spline.getSegmentCount(), m);
    const double tolerance = 1e-12 * (scaleOf(points) + lengthOf(widened(points[0])));
    for (std::size_t i = 0; i < m; ++i) {
        EXPECT_EQ(spline.position(i, 0.0), widened(points[i])) << "segment " << i;
        const Vec end = spline.position(i, 1.0);
        const Vec next = widened(points[(i + 1) % m]);
        EXPECT_LT(lengthOf(minus(end, next)), tolerance) << "segment " << i;
        // the centripetal spline is G1: the end and start derivatives at a point are parallel
        const Vec out = spline.derivative(i, 1.0);
        const Vec in = spline.derivative(i + 1, 0.0);
        EXPECT_GT(dotOf(out, in), 0.0) << "segment " << i;
        EXPECT_LT(lengthOf(crossOf(out, in)), 1e-9 * lengthOf(out) * lengthOf(in)) << "segment " << i;
    }
}

TEST_P(CatmullRomLoops, SamplesCloseBitForBitWithUnitTangents)
{
    const Points& points = GetParam().points;
    const int n = 500;
    const CurveSamples samples = CatmullRomLoop(points).sample(n);
    ASSERT_EQ(samples.size(), n + 1u);
    ASSERT_EQ(samples.tangents.size(), samples.points.size());
    EXPECT_TRUE(sameBits(samples.point(0), points[0]));
    EXPECT_TRUE(sameBits(samples.point(n), samples.point(0)));
    EXPECT_TRUE(sameBits(samples.tangent(n), samples.tangent(0)));
    for (std::size_t k = 0; k <= static_cast<std::size_t>(n); ++k) {
        const Vec t = widened(samples.tangent(k));
        EXPECT_NEAR(lengthOf(t), 1.0, 1e-6) << "sample " << k;
        // the tangent follows the samples' own direction
        const Vec ahead = widened(samples.point((k + 1) % n));
        const Vec behind = widened(samples.point((k + n - 1) % n));
        const Vec chord = minus(ahead, behind);
        EXPECT_GT(dotOf(t, chord) / lengthOf(chord), 0.99) << "sample " << k;
    }
}

// Equal arc lengths between samples show as equal chords once the samples are
// close (a chord falls short of its arc by a share of about (curvature * chord)^2 / 24).
// Samples even in the spline's own parameter would follow the points' spacing instead.
TEST_P(CatmullRomSpacing, SamplesAreEvenlySpacedByArcLength)
{
    const CatmullRomLoop spline(GetParam().points);
    const int n = 1000;
    const CurveSamples samples = spline.sample(n);
    ASSERT_EQ(samples.size(), n + 1u);
    std::vector<double> chords;
    for (int k = 0; k < n; ++k)
        chords.push_back(lengthOf(minus(widened(samples.point(k + 1)), widened(samples.point(k)))));
    const double expected = spline.getLength() / n;
    const auto [shortest, longest] = std::minmax_element(chords.begin(), chords.end());
    // A chord is never longer than its arc, but both ends of it round to float; an arc
    // shorter than the rest would make others longer, which the upper bound sees. The
    // lower bound leaves room for the crowded loop's tight turns (curvature about 70).
    double reach = 0.0;
    for (const float c : samples.points)
        reach = std::max(reach, static_cast<double>(std::abs(c)));
    const double rounding = 2.0 * std::sqrt(3.0) * reach * 0x1p-24 / expected;
    EXPECT_GT(*shortest / expected, 1.0 - 2e-2 - rounding);
    EXPECT_LT(*longest / expected, 1.0 + rounding);
}

// The lengths and samples found on several threads are those of one, bit for bit: on the
// small loops most threads get no segment, on the large one each gets many.
TEST_P(CatmullRomThreads, ChangeNoBitOfTheLengthsOrTheSamples)
{
    const Points& points = GetParam().points;
    const CatmullRomLoop one(points, 1);
    for (const unsigned threads : {0u, 2u, 3u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const CatmullRomLoop many(points, threads);
        ASSERT_EQ(many.getSegmentCount(), one.getSegmentCount());
        EXPECT_EQ(many.getLength(), one.getLength());
        for (std::size_t i = 0; i < one.getSegmentCount(); ++i)
            ASSERT_EQ(many.segmentLength(i), one.segmentLength(i)) << "segment " << i;
        for (const int n : {3, 500, 4099}) {
            const CurveSamples expected = one.sample(n, 1), found = many.sample(n, threads);
            EXPECT_EQ(bitsOf(found.points), bitsOf(expected.points)) << n << " samples";
            EXPECT_EQ(bitsOf(found.tangents), bitsOf(expected.tangents)) << n << " samples";
        }
    }
}

TEST(CatmullRom, RepeatedPointsAreDroppedAndTooFewGiveNoCurve)
{
    const Points square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const Points repeated = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    const CatmullRomLoop a(square), b(repeated);
    ASSERT_EQ(b.getSegmentCount(), 4u);
    EXPECT_EQ(a.getLength(), b.getLength());
    EXPECT_EQ(a.position(2, 0.3), b.position(2, 0.3));

    for (const Points& few : {Points{}, Points{{1, 2, 3}}, Points{{0, 0, 0}, {1, 0, 0}},
                              Points{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}}) {
        const CatmullRomLoop none(few);
        EXPECT_EQ(none.getSegmentCount(), 0u);
        EXPECT_EQ(none.getLength(), 0.0);
        EXPECT_TRUE(none.sample(90).points.empty());
    }
}

TEST(CatmullRom, SampleCountIsRaisedToThree)
{
    const CurveSamples samples = CatmullRomLoop({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}).sample(0);
    EXPECT_EQ(samples.size(), 4u);
    EXPECT_EQ(samples.tangents.size(), 12u);
}

// Points at the end of the float range: the spline swings past them, and its samples
// must still be numbers (saturated), as every coordinate of a shape is.
TEST(CatmullRom, SamplesStayFiniteAtTheEndOfTheFloatRange)
{
    const float big = 3.4e38f;
    const CurveSamples samples = CatmullRomLoop({{big, 0, 0}, {0, big, 0}, {-big, 0, 0}, {0, -big, 0}}).sample(64);
    ASSERT_EQ(samples.size(), 65u);
    for (const auto* array : {&samples.points, &samples.tangents})
        EXPECT_TRUE(std::all_of(array->begin(), array->end(), [](float v) { return std::isfinite(v); }));
}

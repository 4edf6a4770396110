// The tube along any closed curve: the trefoil's own path gives the trefoil's
// tube bit for bit; along torus knots and splines the tube closes bit for bit
// without a visible twist, its rings are round and square to the curve, a knot
// given as a file of its samples gives the knot's tube ever more closely, and
// the tightest bend tells where a tube too thick for it turns inside out.
#include "CatmullRom.h"
#include "CurveBend.h"
#include "CurveTube.h"
#include "TorusKnotCurve.h"
#include "TrefoilKnot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

Vec at(const std::vector<float>& xyz, std::size_t i) { return {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]}; }
Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dotOf(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double lengthOf(const Vec& a) { return std::sqrt(dotOf(a, a)); }
Vec crossOf(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A tube's rings, whichever the build: point k of ring i (smooth: a vertex each; flat: the
// corners A and B of the quads after ring i, C and D of those before it).
struct Rings {
    const CurveTube& tube;
    std::size_t n = static_cast<std::size_t>(tube.getSectorCount());
    std::size_t s = static_cast<std::size_t>(tube.getSideCount());

    std::array<float, 3> point(std::size_t i, std::size_t k) const
    {
        const auto& v = tube.getVertices();
        std::size_t vertex;
        if (tube.getSmooth())
            vertex = i * (s + 1) + k;
        else {
            const std::size_t quadRing = i < n ? i : n - 1, j = k < s ? k : s - 1;
            const std::size_t corner = (i < n ? 0 : 2) + (k < s ? 0 : 1);
            vertex = 4 * (quadRing * s + j) + corner;
        }
        return {v[3 * vertex], v[3 * vertex + 1], v[3 * vertex + 2]};
    }
    Vec wide(std::size_t i, std::size_t k) const
    {
        const auto p = point(i, k);
        return {p[0], p[1], p[2]};
    }
};

struct Build {
    bool smooth;
    int mode;
};

std::string buildName(const Build& b) { return std::string(b.smooth ? "smooth" : "flat") + (b.mode ? "Transform" : "Project"); }

const Build kBuilds[] = {{false, 0}, {false, 1}, {true, 0}, {true, 1}};

struct CurveCase {
    const char* name;
    CurveSamples (*make)();
};

CurveSamples trefoilTorusKnot() { return torusKnotCurve(2, 3, 1.0f, 0.4f, 360).samples; }
CurveSamples cinquefoilTorusKnot() { return torusKnotCurve(3, 5, 1.0f, 0.4f, 720).samples; }
CurveSamples splineLoop()
{
    // a bent, uneven loop out of the plane, as a hand-made file might hold
    return CatmullRomLoop({{0, 0, 0}, {2, 0, 0.5f}, {2.5f, 1.5f, -0.5f}, {1, 3, 1}, {-1, 2.5f, 0}, {-1.5f, 0.5f, -1}})
        .sample(400);
}

const CurveCase kCurves[] = {{"T2_3", trefoilTorusKnot}, {"T3_5", cinquefoilTorusKnot}, {"spline", splineLoop}};

class CurveTubes : public ::testing::TestWithParam<std::tuple<CurveCase, Build>> {
protected:
    CurveTube make(int up = 3) const
    {
        const auto& [curve, build] = GetParam();
        return CurveTube(curve.make(), 0.15f, 18, build.smooth, up, build.mode);
    }
};

INSTANTIATE_TEST_SUITE_P(Curves, CurveTubes, ::testing::Combine(::testing::ValuesIn(kCurves), ::testing::ValuesIn(kBuilds)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + buildName(std::get<1>(info.param));
                         });

// Turn of ring point 0 from ring i - 1 to ring i, about the tangent of sample i.
double ringTurn(const Rings& rings, const CurveTube& tube, std::size_t i)
{
    const Vec t = at(tube.getPathTangents(), i);
    const auto flat = [&](const Vec& v) {
        const double along = dotOf(v, t);
        return Vec{v[0] - along * t[0], v[1] - along * t[1], v[2] - along * t[2]};
    };
    const Vec from = flat(minus(rings.wide(i - 1, 0), at(tube.getPathPoints(), i - 1)));
    const Vec to = flat(minus(rings.wide(i, 0), at(tube.getPathPoints(), i)));
    return std::atan2(dotOf(crossOf(from, to), t), dotOf(from, to));
}

// How far the viewer's own knot lets Project rings drift from round, as a share of the radius.
double viewerKnotDrift()
{
    const TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 90, 18, true, 3, Project);
    double drift = 0.0;
    for (std::size_t v = 0; v < knot.getVertices().size() / 3; ++v) {
        const double d = lengthOf(minus(at(knot.getVertices(), v), at(knot.getPathPoints(), v / 19)));
        drift = std::max(drift, std::abs(d / 0.2 - 1.0));
    }
    return drift;
}

} // namespace

TEST_P(CurveTubes, CountsFollowTheFormulaWithNoNaNAndEveryIndexInRange)
{
    const CurveTube tube = make();
    const std::size_t n = static_cast<std::size_t>(tube.getSectorCount()), s = 18;
    const std::size_t vertices = tube.getSmooth() ? (n + 1) * (s + 1) : 4 * n * s;
    EXPECT_EQ(tube.getVertices().size(), 3 * vertices);
    EXPECT_EQ(tube.getNormals().size(), 3 * vertices);
    EXPECT_EQ(tube.getTexCoords().size(), 2 * vertices);
    EXPECT_EQ(tube.getIndices().size(), 6 * n * s);
    EXPECT_EQ(tube.getLineIndices().size(), 4 * n * s);
    EXPECT_EQ(tube.getInterleavedVertices().size(), 8 * vertices);
    EXPECT_EQ(tube.getPathIndices().size(), 2 * n);
    for (const auto* array : {&tube.getVertices(), &tube.getNormals(), &tube.getTexCoords()})
        EXPECT_TRUE(std::all_of(array->begin(), array->end(), [](float v) { return std::isfinite(v); }));
    for (const auto* array : {&tube.getIndices(), &tube.getLineIndices()})
        EXPECT_TRUE(std::all_of(array->begin(), array->end(), [&](std::uint32_t i) { return i < vertices; }));
}

TEST_P(CurveTubes, ClosesBitForBitWithoutAVisibleTwist)
{
    const CurveTube tube = make();
    const Rings rings{tube};
    const std::size_t n = rings.n;
    for (std::size_t k = 0; k <= rings.s; ++k)
        EXPECT_EQ(rings.point(n, k), rings.point(0, k)) << "point " << k;
    double least = 10.0, most = -10.0;
    for (std::size_t i = 1; i < n; ++i) {
        least = std::min(least, ringTurn(rings, tube, i));
        most = std::max(most, ringTurn(rings, tube, i));
    }
    const double closing = ringTurn(rings, tube, n);
    // a little room for the float rounding of the turns themselves
    EXPECT_GE(closing, least - 1e-5);
    EXPECT_LE(closing, most + 1e-5);
}

TEST_P(CurveTubes, RingsAreRoundAndSquareToTheCurve)
{
    const CurveTube tube = make();
    const Rings rings{tube};
    const double radius = tube.getTubeRadius();
    const double drift = tube.getTubeMode() == Transform ? 1e-5 : viewerKnotDrift();
    double worstRadius = 0.0, worstPlane = 0.0;
    for (std::size_t i = 0; i <= rings.n; ++i) {
        const Vec centre = at(tube.getPathPoints(), i);
        const Vec tangent = at(tube.getPathTangents(), i);
        for (std::size_t k = 0; k <= rings.s; ++k) {
            const Vec out = minus(rings.wide(i, k), centre);
            worstRadius = std::max(worstRadius, std::abs(lengthOf(out) / radius - 1.0));
            worstPlane = std::max(worstPlane, std::abs(dotOf(out, tangent)) / radius);
        }
    }
    EXPECT_LE(worstRadius, drift);
    EXPECT_LT(worstPlane, 1e-5);
}

TEST_P(CurveTubes, TurnsToTheUpAxisWithItsPath)
{
    const CurveTube zUp = make(3);
    for (int up : {1, 2}) {
        CurveTube turned = make(up);
        EXPECT_EQ(turned.getUpAxis(), up);
        turned.setUpAxis(3);
        // a turn there and back is exact: the six turns only swap and negate coordinates
        EXPECT_TRUE(sameBits(turned.getVertices(), zUp.getVertices()));
        EXPECT_TRUE(sameBits(turned.getPathPoints(), zUp.getPathPoints()));
    }
}

// The trefoil knot is one curve among others: its own samples and tangents give its tube.
class TrefoilAsCurve : public ::testing::TestWithParam<std::tuple<Build, int>> {};

INSTANTIATE_TEST_SUITE_P(Builds, TrefoilAsCurve, ::testing::Combine(::testing::ValuesIn(kBuilds), ::testing::Values(1, 3)),
                         [](const auto& info) {
                             return buildName(std::get<0>(info.param)) + "_up" + std::to_string(std::get<1>(info.param));
                         });

TEST_P(TrefoilAsCurve, GivesTheKnotsTubeBitForBit)
{
    const auto& [build, up] = GetParam();
    const TrefoilKnot zUp(1.0f, 0.5f, 0.2f, 3, 90, 18, build.smooth, 3, build.mode);
    CurveSamples path{zUp.getPathPoints(), zUp.getPathTangents()};
    const TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 90, 18, build.smooth, up, build.mode);
    const CurveTube tube(path, 0.2f, 18, build.smooth, up, build.mode);
    EXPECT_TRUE(sameBits(tube.getVertices(), knot.getVertices()));
    EXPECT_TRUE(sameBits(tube.getNormals(), knot.getNormals()));
    EXPECT_TRUE(sameBits(tube.getTexCoords(), knot.getTexCoords()));
    EXPECT_TRUE(sameBits(tube.getIndices(), knot.getIndices()));
    EXPECT_TRUE(sameBits(tube.getLineIndices(), knot.getLineIndices()));
    EXPECT_TRUE(sameBits(tube.getInterleavedVertices(), knot.getInterleavedVertices()));
    EXPECT_TRUE(sameBits(tube.getPathPoints(), knot.getPathPoints()));
    EXPECT_TRUE(sameBits(tube.getSectionPoints(), knot.getSectionPoints()));
}

TEST(CurveTube, TooShortACurveGivesNoTubeAndLimitsApply)
{
    CurveSamples three = torusKnotCurve(2, 3, 1.0f, 0.4f, 3).samples;
    three.points.resize(9);
    three.tangents.resize(9);
    for (CurveSamples curve : {CurveSamples{}, three, CurveSamples{{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}, {}}}) {
        const CurveTube tube(curve);
        EXPECT_EQ(tube.getSectorCount(), 0);
        EXPECT_TRUE(tube.getVertices().empty());
        EXPECT_TRUE(tube.getIndices().empty());
        EXPECT_TRUE(tube.getPathPoints().empty());
    }
    const CurveTube tube(trefoilTorusKnot(), -1.0f, 1, false, 9, 7);
    EXPECT_EQ(tube.getTubeRadius(), CurveTube::kDefaultTubeRadius);
    EXPECT_EQ(tube.getSideCount(), CurveTube::kMinSideCount);
    EXPECT_EQ(tube.getUpAxis(), 3);
    EXPECT_EQ(tube.getTubeMode(), Project);
    EXPECT_EQ(tube.getSectorCount(), 360);
}

// Distance from `point` to T(p, q) (R 1, r 0.4) within 0.1 of the parameter `near`.
double distanceToTorusKnot(const Vec& point, int p, int q, double near)
{
    const auto distance = [&](double t) { return lengthOf(minus(point, torusKnotAt(p, q, 1.0, 0.4, t).position)); };
    double best = near;
    for (double t = near - 0.1; t <= near + 0.1; t += 1e-3)
        if (distance(t) < distance(best))
            best = t;
    double low = best - 1e-3, high = best + 1e-3;
    for (int i = 0; i < 50; ++i) {
        const double a = low + (high - low) / 3, b = high - (high - low) / 3;
        (distance(a) < distance(b) ? high : low) = distance(a) < distance(b) ? b : a;
    }
    return distance(0.5 * (low + high));
}

// The tube along a spline through m samples of T(2, 3) lies on the tube of the knot itself
// (every vertex one tube radius from the analytic curve) ever more closely as m grows.
TEST(CurveTube, AKnotGivenAsAFileOfItsSamplesGivesTheKnotsTube)
{
    std::vector<double> strays;
    for (int m : {30, 120, 480}) {
        const CurveSamples samples = torusKnotCurve(2, 3, 1.0f, 0.4f, m).samples;
        std::vector<CurvePoint> points;
        for (int i = 0; i < m; ++i)
            points.push_back(samples.point(i));
        const CurveTube tube(CatmullRomLoop(points).sample(180), 0.15f, 12, true, 3, Transform);
        const std::size_t ring = 13;
        double stray = 0.0, near = 0.0;
        for (std::size_t i = 0; i <= 180; ++i) {
            // the ring's sample's parameter, followed along the curve
            near = [&] {
                const Vec centre = at(tube.getPathPoints(), i);
                double best = near;
                for (double t = near - 0.01; t < near + 0.1; t += 1e-4)
                    if (lengthOf(minus(centre, torusKnotAt(2, 3, 1.0, 0.4, t).position)) <
                        lengthOf(minus(centre, torusKnotAt(2, 3, 1.0, 0.4, best).position)))
                        best = t;
                return best;
            }();
            for (std::size_t k = 0; k < ring; ++k) {
                const double d = distanceToTorusKnot(at(tube.getVertices(), i * ring + k), 2, 3, near);
                stray = std::max(stray, std::abs(d - 0.15));
            }
        }
        strays.push_back(stray);
    }
    EXPECT_LT(strays[0], 0.05);
    EXPECT_LT(strays[1], strays[0] / 8);
    EXPECT_LT(strays[2], strays[1] / 8);
    EXPECT_LT(strays[2], 1e-4);
}

// Quads of the tube whose outward side faces its ring's sample: turned inside out.
std::size_t invertedQuads(const CurveTube& tube)
{
    const Rings rings{tube};
    std::size_t inverted = 0;
    for (std::size_t i = 0; i < rings.n; ++i)
        for (std::size_t j = 0; j < rings.s; ++j) {
            const Vec a = rings.wide(i, j), b = rings.wide(i, j + 1), c = rings.wide(i + 1, j);
            if (dotOf(crossOf(minus(b, a), minus(c, a)), minus(a, at(tube.getPathPoints(), i))) < 0.0)
                ++inverted;
        }
    return inverted;
}

TEST(CurveBend, ACircleBendsWithItsRadiusAndATorusKnotWithItsCurvature)
{
    CurveSamples circle;
    for (int i = 0; i < 100; ++i) {
        const double t = kTwoPi * i / 100;
        circle.append({static_cast<float>(2.5 * std::cos(t)), static_cast<float>(2.5 * std::sin(t)), 1.0f}, {});
    }
    circle.close();
    // the float samples' rounding moves the circle through three of them by a little
    EXPECT_NEAR(tightestBend(circle.points).radius, 2.5, 2.5e-4);

    // T(2, 3)'s smallest radius of curvature |r'|^3 / |r' x r''|, r'' by central differences
    double analytic = 1e9;
    for (int i = 0; i < 20000; ++i) {
        const double t = kTwoPi * i / 20000, h = 1e-5;
        const Vec d = torusKnotAt(2, 3, 1.0, 0.4, t).derivative;
        const Vec ahead = torusKnotAt(2, 3, 1.0, 0.4, t + h).derivative;
        const Vec behind = torusKnotAt(2, 3, 1.0, 0.4, t - h).derivative;
        const Vec dd = {(ahead[0] - behind[0]) / (2 * h), (ahead[1] - behind[1]) / (2 * h), (ahead[2] - behind[2]) / (2 * h)};
        analytic = std::min(analytic, std::pow(lengthOf(d), 3) / lengthOf(crossOf(d, dd)));
    }
    const CurveBend bend = tightestBend(torusKnotCurve(2, 3, 1.0f, 0.4f, 600).samples.points);
    EXPECT_NEAR(bend.radius, analytic, 2e-3 * analytic);
    EXPECT_EQ(tightestBend(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 0, 0}).radius, std::numeric_limits<double>::infinity());
}

// The bend decides the fold: a tube a little thinner than the tightest bend keeps every
// quad facing out, one a little thicker turns quads inside out there, in every build.
class CurveFolds : public ::testing::TestWithParam<std::tuple<CurveCase, Build>> {};

INSTANTIATE_TEST_SUITE_P(Curves, CurveFolds, ::testing::Combine(::testing::ValuesIn(kCurves), ::testing::ValuesIn(kBuilds)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + buildName(std::get<1>(info.param));
                         });

TEST_P(CurveFolds, ATubeFoldsWhereTheCurveBendsTighterThanItsRadius)
{
    const auto& [curve, build] = GetParam();
    const CurveSamples samples = curve.make();
    const double bend = tightestBend(samples.points).radius;
    const CurveTube thinner(samples, static_cast<float>(0.95 * bend), 18, build.smooth, 3, build.mode);
    const CurveTube thicker(samples, static_cast<float>(1.1 * bend), 18, build.smooth, 3, build.mode);
    EXPECT_EQ(invertedQuads(thinner), 0u);
    EXPECT_GT(invertedQuads(thicker), 0u);
}

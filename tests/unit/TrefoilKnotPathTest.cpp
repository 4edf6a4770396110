// The knot's centre line, its tangents, the cross-section circle and the ring
// placement with its closing-twist correction, checked stage by stage through
// the stage functions the build composes.
#include "Vectors.h"
#include "TrefoilKnot.h"
#include "TubeStages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using Point = tube::Point;
using Ring = std::vector<Point>;
using Vec = Vec3<double>;

constexpr double kTwoPi = 2.0 * std::numbers::pi;

Point pointAt(const std::vector<float>& array, std::size_t i)
{
    return {array[3 * i], array[3 * i + 1], array[3 * i + 2]};
}

Vec toVec(const Point& p) { return {p[0], p[1], p[2]}; }

bool sameBits(const Point& a, const Point& b) { return std::memcmp(a.data(), b.data(), sizeof(Point)) == 0; }

// Signed turn from `from` to `to` about the unit `axis`, both first flattened onto the plane across it.
double turnAbout(const Vec& from, const Vec& to, const Vec& axis)
{
    const double fa = dot(from, axis), ta = dot(to, axis);
    const Vec f = {from[0] - fa * axis[0], from[1] - fa * axis[1], from[2] - fa * axis[2]};
    const Vec t = {to[0] - ta * axis[0], to[1] - ta * axis[1], to[2] - ta * axis[2]};
    return std::atan2(dot(cross(f, t), axis), dot(f, t));
}

double wrapped(double angle)
{
    angle = std::fmod(angle, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

std::size_t ringPoints(const TrefoilKnot& knot) { return static_cast<std::size_t>(knot.getSideCount()) + 1; }

tube::Placement placementOf(const TrefoilKnot& knot)
{
    return knot.getTubeMode() == Transform ? tube::Placement::Transform : tube::Placement::Project;
}

// The knot's untouched circle, as the build makes it before placing it.
std::vector<float> circleOf(const TrefoilKnot& knot)
{
    std::vector<float> circle(3 * ringPoints(knot));
    tube::crossSection(knot.getTubeRadius(), circle);
    return circle;
}

// The stages' flat ring storage, ring after ring, and back.
std::vector<Ring> split(const std::vector<float>& flat, std::size_t points)
{
    std::vector<Ring> rings(flat.size() / 3 / points);
    for (std::size_t k = 0; 3 * k < flat.size(); ++k)
        rings[k / points].push_back(pointAt(flat, k));
    return rings;
}

std::vector<float> joined(const std::vector<Ring>& rings)
{
    std::vector<float> flat;
    for (const Ring& ring : rings)
        for (const Point& p : ring)
            flat.insert(flat.end(), p.begin(), p.end());
    return flat;
}

// The rings of the knot's tube mode before any twist correction.
std::vector<float> placedRings(const TrefoilKnot& knot)
{
    std::vector<float> rings(3 * (static_cast<std::size_t>(knot.getSectorCount()) + 1) * ringPoints(knot));
    tube::placeRings(placementOf(knot), knot.getCurve(), circleOf(knot), rings);
    return rings;
}

std::vector<Ring> untwistedRings(const TrefoilKnot& knot) { return split(placedRings(knot), ringPoints(knot)); }

float twistOf(const TrefoilKnot& knot, const std::vector<Ring>& rings)
{
    return tube::twistAngle(knot.getCurve(), joined(rings), ringPoints(knot));
}

// spreadTwist with the angle measured on the rings, as the build runs it.
void correctTwist(const TrefoilKnot& knot, std::vector<Ring>& rings, std::vector<Ring>* normals = nullptr)
{
    std::vector<float> flat = joined(rings);
    std::vector<float> flatNormals = normals ? joined(*normals) : std::vector<float>();
    tube::spreadTwist(knot.getCurve(), twistOf(knot, rings), flat, flatNormals, ringPoints(knot));
    rings = split(flat, ringPoints(knot));
    if (normals)
        *normals = split(flatNormals, ringPoints(knot));
}

Vec sample(const TrefoilKnot& knot, std::size_t i) { return toVec(pointAt(knot.getPathPoints(), i)); }
Vec tangent(const TrefoilKnot& knot, std::size_t i) { return toVec(pointAt(knot.getPathTangents(), i)); }

// Turn of ring point 0 from ring `a` to ring `b`, both around sample i.
double ringTurn(const TrefoilKnot& knot, std::size_t i, const Ring& a, const Ring& b)
{
    const Vec centre = sample(knot, i);
    return turnAbout(sub(toVec(a[0]), centre), sub(toVec(b[0]), centre), tangent(knot, i));
}

} // namespace

TEST(TrefoilKnotPath, ViewerKnotHasTheKnownSamplesAndTangents)
{
    const TrefoilKnot knot;
    const auto& points = knot.getPathPoints();
    const auto& tangents = knot.getPathTangents();
    ASSERT_EQ(points.size(), 91u * 3);
    ASSERT_EQ(tangents.size(), 91u * 3);
    EXPECT_EQ(knot.getPathIndices().size(), 180u);
    EXPECT_EQ(knot.getSectionPoints().size(), 19u * 3);

    EXPECT_EQ(pointAt(points, 0), (Point{0.0f, 1.5f, 0.0f}));
    const Point p1 = pointAt(points, 1);
    EXPECT_NEAR(p1[0], -0.1043, 1e-4);
    EXPECT_NEAR(p1[1], 1.4891, 1e-4);
    EXPECT_NEAR(p1[2], 0.1040, 1e-4);
    const Point p30 = pointAt(points, 30);
    EXPECT_NEAR(p30[0], 1.2990, 1e-4);
    EXPECT_NEAR(p30[1], -0.75, 1e-4);
    EXPECT_NEAR(p30[2], 0.0, 1e-4);
    const Point t0 = pointAt(tangents, 0);
    EXPECT_NEAR(t0[0], -0.7083, 1e-4);
    EXPECT_NEAR(t0[1], 0.0, 1e-4);
    EXPECT_NEAR(t0[2], 0.7060, 1e-4);
}

struct PathCase {
    float major, minor;
    int leaves, sectors;
};

class PathShape : public testing::TestWithParam<PathCase> {};

TEST_P(PathShape, ClosesExactlyAndFollowsTheCurve)
{
    const PathCase c = GetParam();
    const TrefoilKnot knot(c.major, c.minor, 0.2f, c.leaves, c.sectors, 18, false, 3, Project);
    const auto n = static_cast<std::size_t>(c.sectors);
    const auto& points = knot.getPathPoints();
    ASSERT_EQ(points.size(), 3 * (n + 1));

    // computed at t = 2 pi the last sample would miss the first by rounding
    EXPECT_TRUE(sameBits(pointAt(points, n), pointAt(points, 0)));
    const double R = c.major, r = c.minor, N = c.leaves;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = kTwoPi * static_cast<double>(i) / static_cast<double>(n);
        const Point p = pointAt(points, i);
        EXPECT_NEAR(p[0], r * std::sin(t) - R * std::sin((N - 1) * t), 2e-5) << "sample " << i;
        EXPECT_NEAR(p[1], R * std::cos((N - 1) * t) + r * std::cos(t), 2e-5) << "sample " << i;
        EXPECT_NEAR(p[2], r * std::sin(N * t), 2e-5) << "sample " << i;
    }

    const auto& segments = knot.getPathIndices();
    ASSERT_EQ(segments.size(), 2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(segments[2 * i], i);
        EXPECT_EQ(segments[2 * i + 1], i + 1);
    }
}

TEST_P(PathShape, TangentsAreUnitCentralDifferencesAcrossTheSeam)
{
    const PathCase c = GetParam();
    const TrefoilKnot knot(c.major, c.minor, 0.2f, c.leaves, c.sectors, 18, false, 3, Project);
    const auto n = static_cast<std::size_t>(c.sectors);
    ASSERT_EQ(knot.getPathTangents().size(), 3 * (n + 1));

    EXPECT_TRUE(sameBits(pointAt(knot.getPathTangents(), n), pointAt(knot.getPathTangents(), 0)));
    for (std::size_t i = 0; i <= n; ++i) {
        // both ends reach across the seam: P[n-1] stands before P[0] = P[n]
        const std::size_t before = (i == 0 || i == n) ? n - 1 : i - 1;
        const std::size_t after = (i == 0 || i == n) ? 1 : i + 1;
        const Vec chord = sub(sample(knot, after), sample(knot, before));
        const Vec t = tangent(knot, i);
        EXPECT_NEAR(norm(t), 1.0, 1e-6) << "tangent " << i;
        EXPECT_NEAR(dot(t, chord) / norm(chord), 1.0, 1e-6) << "tangent " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Knots, PathShape,
                         testing::Values(PathCase{1.0f, 0.5f, 2, 90}, PathCase{1.0f, 0.5f, 3, 90},
                                         PathCase{1.0f, 0.5f, 10, 90}, PathCase{2.0f, 0.7f, 3, 90},
                                         PathCase{0.4f, 1.3f, 5, 18}, PathCase{1.0f, 0.5f, 7, 250}));

TEST(TrefoilKnotPath, TwoLeavesGiveTheUnknottedLoop)
{
    const TrefoilKnot knot(1.0f, 0.5f, 0.2f, 2, 90, 18, false, 3, Project);
    for (std::size_t i = 0; i < 90; ++i) {
        const double t = kTwoPi * static_cast<double>(i) / 90.0;
        const Point p = pointAt(knot.getPathPoints(), i);
        EXPECT_NEAR(p[0], (0.5 - 1.0) * std::sin(t), 1e-5);
        EXPECT_NEAR(p[1], (1.0 + 0.5) * std::cos(t), 1e-5);
        EXPECT_NEAR(p[2], 0.5 * std::sin(2 * t), 1e-5);
    }
}

TEST(TrefoilKnotPath, CrossSectionIsACircleOfTubeRadiusComputedToTheFullTurn)
{
    TrefoilKnot knot(1.0f, 0.5f, 0.3f, 3, 90, 7, false, 3, Transform);
    const auto& circle = knot.getSectionPoints();
    EXPECT_EQ(circle, circleOf(knot));
    ASSERT_EQ(circle.size(), 8u * 3);
    for (std::size_t j = 0; j <= 7; ++j) {
        const double a = kTwoPi * static_cast<double>(j) / 7.0;
        const Point p = pointAt(circle, j);
        EXPECT_NEAR(p[0], 0.3 * std::cos(a), 1e-6) << "point " << j;
        EXPECT_NEAR(p[1], 0.3 * std::sin(a), 1e-6) << "point " << j;
        EXPECT_EQ(p[2], 0.0f) << "point " << j;
    }
}

TEST(TrefoilKnotRings, TransformPlacesEveryRingByItsOwnHorizontalSide)
{
    TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 90, 18, false, 3, Transform);
    const std::vector<float> circle = circleOf(knot);
    for (std::size_t i = 0; i <= 90; ++i) {
        std::vector<float> flat(19 * 3);
        tube::transformRing(knot.getCurve(), circle, i, flat);
        const Ring ring = split(flat, 19)[0];
        const Vec t = tangent(knot, i);
        const Vec side = sub(toVec(ring[0]), sample(knot, i));
        // point 0 sits on Z x T: horizontal and to the left of the path seen from above
        EXPECT_NEAR(side[2], 0.0, 1e-6) << "ring " << i;
        EXPECT_NEAR(dot(side, Vec{-t[1], t[0], 0.0}) / std::hypot(t[0], t[1]), 0.2, 1e-6) << "ring " << i;
        const Vec quarter = sub(toVec(ring[1]), sample(knot, i));
        EXPECT_GT(dot(cross(side, quarter), t), 0.0) << "ring " << i << " runs clockwise";
    }
}

TEST(TrefoilKnotRings, ProjectionCarriesARingOntoTheNextPlaneAlongTheChord)
{
    TrefoilKnot knot;
    const std::vector<Ring> rings = untwistedRings(knot);
    ASSERT_EQ(rings.size(), 91u);
    for (std::size_t i = 0; i < 90; ++i) {
        const Vec chord = sub(sample(knot, i + 1), sample(knot, i));
        for (std::size_t k = 0; k <= 18; ++k) {
            const Vec moved = sub(toVec(rings[i + 1][k]), toVec(rings[i][k]));
            EXPECT_NEAR(norm(cross(moved, chord)), 0.0, 1e-5) << "ring " << i + 1 << " point " << k;
            EXPECT_NEAR(dot(sub(toVec(rings[i + 1][k]), sample(knot, i + 1)), tangent(knot, i + 1)), 0.0, 1e-6);
        }
    }
}

TEST(TrefoilKnotTwist, ViewerKnotClosesWithTheKnownTwistSpreadTheShortWay)
{
    TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 90, 18, true, 3, Project);
    const std::vector<Ring> rings = untwistedRings(knot);

    const float v = twistOf(knot, rings);
    EXPECT_NEAR(v, 4.06, 0.01);
    // the angle is the turn that carries ring 0 onto the carried-round ring n
    EXPECT_NEAR(wrapped(ringTurn(knot, 0, rings[0], rings[90])), v, 1e-5);

    const float w = tube::twistStep(v, 90);
    EXPECT_NEAR(w, 0.0247, 1e-4);
    EXPECT_FLOAT_EQ(w, (6.2831855f - v) / 90.0f);

    // the built tube holds ring i turned by i steps against the carried ring
    const auto& vertices = knot.getVertices();
    float theta = 0.0f;
    for (std::size_t i = 1; i < 90; ++i) {
        theta += w;
        Ring built = {pointAt(vertices, i * 19)};
        EXPECT_NEAR(ringTurn(knot, i, rings[i], built), theta, 2e-5) << "ring " << i;
    }
    Ring ring89 = {pointAt(vertices, 89 * 19)};
    EXPECT_NEAR(ringTurn(knot, 89, rings[89], ring89), 2.2, 0.01);
}

TEST(TrefoilKnotTwist, AnUnturnedClosingRingMeasuresOnlyThePiResidue)
{
    // u0 = u1 lands on atan2's cut at -pi; what is left after adding single-precision
    // pi is their difference, far inside the dead band
    for (int leaves = 2; leaves <= 10; ++leaves) {
        TrefoilKnot knot(1.0f, 0.5f, 0.2f, leaves, 90, 18, false, 3, Transform);
        const std::vector<Ring> rings = untwistedRings(knot);
        EXPECT_EQ(twistOf(knot, rings), static_cast<float>(static_cast<double>(3.1415927f) - std::numbers::pi))
            << "leaves " << leaves;
    }
}

TEST(TrefoilKnotTwist, StepTurnsTheShorterWayRound)
{
    EXPECT_FLOAT_EQ(tube::twistStep(0.02f, 90), -0.02f / 90.0f);
    EXPECT_FLOAT_EQ(tube::twistStep(3.1415927f, 90), -3.1415927f / 90.0f);
    EXPECT_GT(tube::twistStep(3.1415930f, 90), 0.0f);
    EXPECT_FLOAT_EQ(tube::twistStep(6.2831855f - 0.02f, 18), (6.2831855f - (6.2831855f - 0.02f)) / 18.0f);
}

// Rings of a Transform knot, each in its sample's plane, with ring n set to ring 0
// turned by a chosen twist: correctTwist must undo exactly that twist.
struct TwistCase {
    double twist;
    double expectedStep;  // 0 means the rings stay as they are
};

class TwistCorrection : public testing::TestWithParam<TwistCase> {
protected:
    static constexpr std::size_t n = 90;
    TrefoilKnot knot{1.0f, 0.5f, 0.2f, 3, static_cast<int>(n), 18, false, 3, Transform};

    std::vector<Ring> twisted(double angle)
    {
        std::vector<Ring> rings = untwistedRings(knot);
        const Vec centre = sample(knot, 0), axis = tangent(knot, 0);
        const double c = std::cos(angle), s = std::sin(angle);
        for (std::size_t k = 0; k < rings[0].size(); ++k) {
            const Vec q = sub(toVec(rings[0][k]), centre);
            const Vec kq = cross(axis, q);
            const double along = dot(axis, q);
            for (int e = 0; e < 3; ++e)
                rings[n][k][e] = static_cast<float>(centre[e] + q[e] * c + kq[e] * s + axis[e] * along * (1 - c));
        }
        return rings;
    }
};

TEST_P(TwistCorrection, TurnsEachRingByItsShareAndClosesOnRingZero)
{
    const TwistCase c = GetParam();
    const std::vector<Ring> before = twisted(c.twist);
    EXPECT_NEAR(twistOf(knot, before), c.twist, 1e-5);

    std::vector<Ring> after = before;
    correctTwist(knot, after);
    ASSERT_EQ(after.size(), n + 1);
    for (std::size_t k = 0; k < after[0].size(); ++k) {
        EXPECT_TRUE(sameBits(after[n][k], after[0][k])) << "point " << k;
        EXPECT_TRUE(sameBits(after[0][k], before[0][k])) << "ring 0 must never turn";
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (c.expectedStep == 0.0) {
            for (std::size_t k = 0; k < after[i].size(); ++k)
                EXPECT_TRUE(sameBits(after[i][k], before[i][k])) << "ring " << i << " point " << k;
            continue;
        }
        EXPECT_NEAR(ringTurn(knot, i, before[i], after[i]), c.expectedStep * static_cast<double>(i), 1e-5)
            << "ring " << i;
        // a rigid turn about the path: the ring keeps its radius and its plane
        const Vec offset = sub(toVec(after[i][5]), sample(knot, i));
        EXPECT_NEAR(norm(offset), 0.2, 1e-5);
        EXPECT_NEAR(dot(offset, tangent(knot, i)), 0.0, 1e-5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Twists, TwistCorrection,
    testing::Values(TwistCase{0.01, 0.0},                                // within the dead band
                    TwistCase{0.02, -0.02 / 90},                         // just outside it
                    TwistCase{3.0, -3.0 / 90},                           // under half a turn: back
                    TwistCase{std::numbers::pi + 0.5, (std::numbers::pi - 0.5) / 90},  // over: forwards
                    TwistCase{kTwoPi - 0.01, 0.01 / 90}));               // small twist the other way

TEST(TrefoilKnotTwist, NormalsTurnWithTheirRing)
{
    TrefoilKnot knot;
    std::vector<Ring> rings = untwistedRings(knot);
    std::vector<Ring> normals;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        Ring ring;
        for (const Point& x : rings[i]) {
            const Vec radial = sub(toVec(x), sample(knot, i));
            const double l = norm(radial);
            ring.push_back({static_cast<float>(radial[0] / l), static_cast<float>(radial[1] / l),
                            static_cast<float>(radial[2] / l)});
        }
        normals.push_back(ring);
    }
    correctTwist(knot, rings, &normals);
    for (std::size_t i = 0; i < rings.size(); ++i)
        for (std::size_t k = 0; k < rings[i].size(); ++k) {
            const Vec radial = sub(toVec(rings[i][k]), sample(knot, i));
            EXPECT_NEAR(dot(toVec(normals[i][k]), radial) / norm(radial), 1.0, 1e-5)
                << "ring " << i << " point " << k;
        }
    for (std::size_t k = 0; k < normals[0].size(); ++k)
        EXPECT_TRUE(sameBits(normals[90][k], normals[0][k]));
}

TEST(TubeStages, GiveTheSameRingsWhenCalledAgainAndMatchTheBuild)
{
    // placing the rings once turned the circle in place, so a second placement turned it twice
    const TrefoilKnot knot(1.0f, 0.5f, 0.2f, 3, 90, 18, true, 3, Project);
    const std::vector<float> first = placedRings(knot);
    const std::vector<float> second = placedRings(knot);
    EXPECT_EQ(first, second);

    std::vector<float> twisted = first;
    std::vector<float> normals(first.size());
    tube::radialNormals(knot.getCurve(), twisted, 19, normals);
    const float angle = tube::twistAngle(knot.getCurve(), twisted, 19);
    EXPECT_EQ(tube::twistAngle(knot.getCurve(), twisted, 19), angle);
    tube::spreadTwist(knot.getCurve(), angle, twisted, normals, 19);
    // the smooth build is exactly this composition, and keeps ring 0 as its circle
    EXPECT_EQ(knot.getVertices(), twisted);
    EXPECT_EQ(knot.getNormals(), normals);
    EXPECT_EQ(knot.getSectionPoints(), std::vector<float>(first.begin(), first.begin() + 19 * 3));
}

TEST(TubeStages, SweepAnyClosedCurveGivenItsSamplesAndTangents)
{
    // a flat circle has no torsion: carried round, the rings come back untwisted and
    // lie where each sample's own frame puts them
    constexpr std::size_t n = 36, points = 9;
    std::vector<float> samples(3 * (n + 1)), tangents(3 * (n + 1));
    for (std::size_t i = 0; i < n; ++i) {
        const double t = kTwoPi * static_cast<double>(i) / n;
        samples[3 * i] = static_cast<float>(2 * std::cos(t));
        samples[3 * i + 1] = static_cast<float>(2 * std::sin(t));
    }
    std::copy_n(samples.begin(), 3, samples.end() - 3);
    tube::closedTangents(samples, tangents);
    const tube::Curve curve{samples, tangents};
    ASSERT_EQ(curve.segments(), n);
    std::vector<float> circle(3 * points);
    tube::crossSection(0.25f, circle);

    std::vector<float> projected(3 * (n + 1) * points), transformed(projected.size());
    tube::placeRings(tube::Placement::Project, curve, circle, projected);
    tube::placeRings(tube::Placement::Transform, curve, circle, transformed);
    for (std::size_t k = 0; k < projected.size(); ++k)
        EXPECT_NEAR(projected[k], transformed[k], 1e-5) << "float " << k;

    const float angle = tube::twistAngle(curve, projected, points);
    EXPECT_LT(std::min(angle, 6.2831855f - angle), 0.017f);
    std::vector<float> corrected = projected;
    tube::spreadTwist(curve, angle, corrected, {}, points);
    EXPECT_TRUE(std::equal(projected.begin(), projected.end() - 3 * points, corrected.begin()));
    EXPECT_TRUE(std::equal(corrected.begin(), corrected.begin() + 3 * points, corrected.end() - 3 * points));
}

// The twist turns a ring point X about sample P by adding the terms left to right from P,
// X' = P + q cos + (T x q) sin + T (T . q)(1 - cos) with q = X - P, and this pins that
// order bit for bit. Any regrouping (P + (q cos + ...)) moves about a third of the viewer's
// twisted floats by one bit, and with them the bytes of every exported file and picture.
TEST(TrefoilKnotTwist, RingPointsTurnTermByTermFromTheSampleBitForBit)
{
    const TrefoilKnot flat;  // the viewer's knot: flat, Project, 90 x 18
    const TrefoilKnot smooth(1.0f, 0.5f, 0.2f, 3, 90, 18, true, 3, Project);
    const std::vector<float> rings = placedRings(flat);
    const float w = tube::twistStep(tube::twistAngle(flat.getCurve(), rings, 19), 90);
    const auto flatPoint = [&flat](std::size_t i, std::size_t k) {
        return pointAt(flat.getVertices(), 4 * (i * 18 + k));  // corner A of quad (i, k)
    };
    const auto smoothPoint = [&smooth](std::size_t i, std::size_t k) { return pointAt(smooth.getVertices(), i * 19 + k); };

    float theta = 0.0f;
    for (std::size_t i = 1; i < 90; ++i) {
        theta += w;
        const float c = std::cos(theta), sn = std::sin(theta);
        const Point p = pointAt(flat.getPathPoints(), i), t = pointAt(flat.getPathTangents(), i);
        for (std::size_t k = 0; k < 18; ++k) {
            const Point x = pointAt(rings, i * 19 + k);
            const Point q = {x[0] - p[0], x[1] - p[1], x[2] - p[2]};
            const Point tq = {t[1] * q[2] - t[2] * q[1], t[2] * q[0] - t[0] * q[2], t[0] * q[1] - t[1] * q[0]};
            const float along = t[0] * q[0] + t[1] * q[1] + t[2] * q[2];
            Point expected;
            for (int e = 0; e < 3; ++e)
                expected[e] = p[e] + q[e] * c + tq[e] * sn + t[e] * along * (1.0f - c);
            ASSERT_TRUE(sameBits(flatPoint(i, k), expected)) << "flat ring " << i << " point " << k;
            ASSERT_TRUE(sameBits(smoothPoint(i, k), expected)) << "smooth ring " << i << " point " << k;
        }
    }
    // a few of them written out, as that evaluation gives them
    EXPECT_EQ(flatPoint(30, 1)[0], 0x1.1cb4c2p+0f);
    EXPECT_EQ(flatPoint(45, 0)[0], -0x1.087dfep-16f);
    EXPECT_EQ(flatPoint(45, 0)[2], 0x1.b2a488p-16f);
    EXPECT_EQ(flatPoint(89, 2)[2], 0x1.42ce5ap-10f);
}

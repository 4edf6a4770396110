// The torus knot T(p, q): its analytic derivative, the closed samples, the
// roles of p and q, and the refusal of pairs that are not one curve.
#include "TorusKnotCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

using Vec = std::array<double, 3>;

// One full turn, used both as the range of the curve parameter and as the period that winding
// steps are reduced by.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

double lengthOf(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Compares the stored bytes, so even 0.0 against -0.0 counts as a difference, which == would let
// through.
bool sameBits(const CurvePoint& a, const CurvePoint& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

struct Knot {
    int p, q;
    float R, r;
};

class TorusKnotShapes : public ::testing::TestWithParam<Knot> {};

INSTANTIATE_TEST_SUITE_P(Knots, TorusKnotShapes,
                         ::testing::Values(Knot{2, 3, 1.0f, 0.4f}, Knot{3, 5, 2.0f, 0.5f}, Knot{1, 4, 1.0f, 0.3f},
                                           Knot{5, 2, 1.5f, 0.7f}, Knot{7, 3, 1.0f, 0.25f}),
                         [](const auto& info) {
                             // appended, not "T" + ...: g++ 12 at -O3 warns falsely of an overlap
                             std::string name = std::to_string(info.param.p);
                             // For the pair 2, 3 the name grows from "2" to "T2" and ends as
                             // "T2_3". GoogleTest takes only letters, digits and underscores here,
                             // and each name must be unique.
                             name.insert(name.begin(), 'T');
                             return name + "_" + std::to_string(info.param.q);
                         });

} // namespace

TEST_P(TorusKnotShapes, DerivativeMatchesCentralDifferences)
{
    const Knot k = GetParam();
    const double h = 1e-5;
    for (int i = 0; i < 97; ++i) {
        // 97 shares no factor with any p or q in the list, so the multiples p * t and q * t do not
        // fall back on a few repeated angles.
        const double t = kTwoPi * i / 97.0;
        const Vec d = torusKnotAt(k.p, k.q, k.R, k.r, t).derivative;
        const Vec ahead = torusKnotAt(k.p, k.q, k.R, k.r, t + h).position;
        const Vec behind = torusKnotAt(k.p, k.q, k.R, k.r, t - h).position;
        // The tolerance grows with the length of the derivative, which makes it a relative bound
        // of 1e-6 that suits small and large knots alike.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(d[c], (ahead[c] - behind[c]) / (2 * h), 1e-6 * lengthOf(d)) << "t " << t << " axis " << c;
    }
}

TEST_P(TorusKnotShapes, SamplesLieOnTheTorusAndCloseBitForBit)
{
    const Knot k = GetParam();
    const int n = 360;
    const CurveResult curve = torusKnotCurve(k.p, k.q, k.R, k.r, n);
    ASSERT_TRUE(curve.error.empty()) << curve.error;
    const CurveSamples& samples = curve.samples;
    ASSERT_EQ(samples.size(), n + 1u);
    ASSERT_EQ(samples.tangents.size(), samples.points.size());
    // n steps give n + 1 samples, the last standing on the first. Evaluating a sine at the rounded
    // value of 2 * pi leaves a tiny remainder instead of 0, so a curve that merely comes close to
    // closing fails here.
    EXPECT_TRUE(sameBits(samples.point(n), samples.point(0)));
    EXPECT_TRUE(sameBits(samples.tangent(n), samples.tangent(0)));
    for (int i = 0; i < n; ++i) {
        const TorusKnotPoint at = torusKnotAt(k.p, k.q, k.R, k.r, kTwoPi * i / n);
        const CurvePoint P = samples.point(i);
        const CurvePoint T = samples.tangent(i);
        // The distance from the Z axis less R, together with Z, gives the point's place in the
        // tube's cross-section, and its distance from the centre there must be r.
        const double fromAxis = std::hypot(P[0], P[1]);
        EXPECT_NEAR(std::hypot(fromAxis - k.R, P[2]), k.r, 1e-6) << "sample " << i;
        const double size = lengthOf(at.derivative);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(P[c], at.position[c], 1e-6) << "sample " << i;
            EXPECT_NEAR(T[c], at.derivative[c] / size, 1e-7) << "sample " << i;
        }
        EXPECT_NEAR(std::sqrt(T[0] * T[0] + T[1] * T[1] + T[2] * T[2]), 1.0, 1e-6);
    }
}

// p whole turns about the Z axis, q through the hole: the angle of the point about
// the axis and the angle around the tube's centre circle wind that many times.
TEST_P(TorusKnotShapes, WindsPTimesAboutTheAxisAndQTimesThroughTheHole)
{
    const Knot k = GetParam();
    const int n = 2000;
    const CurveSamples samples = torusKnotCurve(k.p, k.q, k.R, k.r, n).samples;
    ASSERT_EQ(samples.size(), n + 1u);
    double aboutAxis = 0.0, throughHole = 0.0;
    // Reduces a difference of angles to at most half a turn either way, so the jump of atan2 at pi
    // does no harm: from 3.1 to -3.1 the raw difference is -6.2, the step about 0.083. This needs
    // real steps under half a turn; the largest here is 7 turns over 2000 samples.
    const auto step = [](double from, double to) { return std::remainder(to - from, kTwoPi); };
    for (int i = 0; i < n; ++i) {
        const CurvePoint a = samples.point(i);
        const CurvePoint b = samples.point(i + 1);
        aboutAxis += step(std::atan2(a[1], a[0]), std::atan2(b[1], b[0]));
        throughHole += step(std::atan2(a[2], std::hypot(a[0], a[1]) - k.R),
                            std::atan2(b[2], std::hypot(b[0], b[1]) - k.R));
    }
    // Because the last point equals the first, the steps add up to whole turns apart from
    // rounding, which allows the tight 1e-9. The sign counts too: a knot wound the other way would
    // give -p.
    EXPECT_NEAR(aboutAxis / kTwoPi, k.p, 1e-9);
    EXPECT_NEAR(throughHole / kTwoPi, k.q, 1e-9);
}

TEST(TorusKnotCurve, SampleCountIsRaisedToThree)
{
    // -5 becomes 3 steps, hence 4 samples with the closing one, and 12 numbers at three per
    // tangent.
    const CurveResult curve = torusKnotCurve(2, 3, 1.0f, 0.4f, -5);
    EXPECT_EQ(curve.samples.size(), 4u);
    EXPECT_EQ(curve.samples.tangents.size(), 12u);
}

struct Refusal {
    int p, q;
    const char* message;
};

class TorusKnotRefusal : public ::testing::TestWithParam<Refusal> {};

// The zero rows also fix the order of the checks: 0 and 3 have the common divisor 3, yet the
// message about the minimum must win over the one about coprimality.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TorusKnotRefusal,
    ::testing::Values(
        Refusal{2, 4, "torus knot T(2, 4): p and q must be coprime (both are divisible by 2; this would be a link of 2 curves)"},
        Refusal{6, 9, "torus knot T(6, 9): p and q must be coprime (both are divisible by 3; this would be a link of 3 curves)"},
        Refusal{5, 5, "torus knot T(5, 5): p and q must be coprime (both are divisible by 5; this would be a link of 5 curves)"},
        Refusal{0, 3, "torus knot T(0, 3): p and q must be at least 1"},
        Refusal{3, 0, "torus knot T(3, 0): p and q must be at least 1"},
        Refusal{-2, 3, "torus knot T(-2, 3): p and q must be at least 1"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_P(TorusKnotRefusal, GivesOneLineAndNoSamples)
{
    const Refusal r = GetParam();
    EXPECT_EQ(torusKnotError(r.p, r.q), r.message);
    const CurveResult curve = torusKnotCurve(r.p, r.q, 1.0f, 0.4f, 90);
    EXPECT_EQ(curve.error, r.message);
    EXPECT_TRUE(curve.samples.points.empty());
    EXPECT_TRUE(curve.samples.tangents.empty());
}

TEST(TorusKnotCurve, UnknotsAndCoprimePairsAreAccepted)
{
    // A pair with a 1 in it has no common divisor above 1 and passes, and so does a pair in either
    // order. An empty string means accepted.
    for (const auto& [p, q] : {std::pair{1, 1}, {1, 6}, {6, 1}, {2, 3}, {3, 2}, {4, 9}, {17, 5}})
        EXPECT_EQ(torusKnotError(p, q), "") << p << ", " << q;
}

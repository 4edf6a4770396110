#include "CatmullRom.h"

#include "Parallel.h"
#include "Vector3.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

using Vec = CatmullRomLoop::Vec;
using vec3::dot;
using vec3::sub;
constexpr Vec scale(const Vec& a, double k) { return vec3::scaled(a, k); }

Vec widened(const CurvePoint& p) { return {p[0], p[1], p[2]}; }
// To float, saturated: near the float range's end the spline's overshoot past its points
// would round to infinity.
CurvePoint rounded(const Vec& v)
{
    constexpr double largest = std::numeric_limits<float>::max();
    CurvePoint p;
    for (int k = 0; k < 3; ++k)
        p[k] = static_cast<float>(std::clamp(v[k], -largest, largest));
    return p;
}

// Centripetal knot spacing: the square root of the distance.
double knotGap(const Vec& a, const Vec& b)
{
    const Vec d = sub(b, a);
    return std::sqrt(std::sqrt(dot(d, d)));
}

// Five-point Gauss-Legendre nodes and weights on [-1, 1]: exact for polynomials of degree 9,
// and the speed of a cubic is the square root of a quartic, smooth wherever it is not zero
constexpr double kNodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                              0.9061798459386640};
constexpr double kWeights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                0.2369268850561891};
// a halving that changes the length by less than this share of it has converged (float
// samples resolve about 6e-8 of a length)
constexpr double kLengthTolerance = 1e-11;
constexpr int kMaxHalvings = 12;
// The squared speed is a quartic, fixed by its values at the five nodes: when these
// differ by less than this ratio the speed is nearly constant over the piece and the
// five-point rule alone is exact to far below float rounding. The short segments of
// a dense file all pass, so they cost five evaluations each.
constexpr double kSteadySpeedRatio = 1.2;

// one more thread shares the work for every so many segments or samples, none below twice as
// many, and the threads take ranges of them in turn, so that one left waiting for a core holds
// up little
constexpr std::size_t kSegmentsPerThread = 8192;
constexpr std::size_t kSegmentsPerPart = 1024;
constexpr std::size_t kSamplesPerThread = 1024;
constexpr std::size_t kSamplesPerPart = 128;

} // namespace

CatmullRomLoop::CatmullRomLoop(std::vector<CurvePoint> input, unsigned threadCount) : points(std::move(input))
{
    points.erase(std::unique(points.begin(), points.end()), points.end());
    while (points.size() > 1 && points.back() == points.front())
        points.pop_back();
    if (points.size() < 3) {
        points.clear();
        return;
    }
    const std::size_t m = points.size();
    // each segment's own length first, summed in order below
    cumulative.resize(m);
    forEachRange(m, threadCount, kSegmentsPerThread, kSegmentsPerPart, [&](std::size_t from, std::size_t to) {
        // each gap serves three segments in turn
        double before = gapAfter(from == 0 ? m - 1 : from - 1), here = gapAfter(from);
        for (std::size_t i = from; i < to; ++i) {
            const double next = gapAfter(i + 1 < m ? i + 1 : 0);
            cumulative[i] = arcLength(segmentThrough(i, before, here, next), 0.0, 1.0);
            before = here;
            here = next;
        }
    });
    double length = 0.0;
    for (double& sum : cumulative) {
        length += sum;
        sum = length;
    }
}

double CatmullRomLoop::gapAfter(std::size_t i) const
{
    return knotGap(widened(points[i]), widened(points[i + 1 < points.size() ? i + 1 : 0]));
}

CatmullRomLoop::Segment CatmullRomLoop::segmentAt(std::size_t i) const
{
    const std::size_t m = points.size();
    const std::size_t before = i == 0 ? m - 1 : i - 1, next = i + 1 < m ? i + 1 : 0;
    return segmentThrough(i, gapAfter(before), gapAfter(i), gapAfter(next));
}

CatmullRomLoop::Segment CatmullRomLoop::segmentThrough(std::size_t i, double d0, double d1, double d2) const
{
    const std::size_t m = points.size();
    const std::size_t before = i == 0 ? m - 1 : i - 1, next = i + 1 < m ? i + 1 : 0, after = next + 1 < m ? next + 1 : 0;
    const Vec p0 = widened(points[before]), p1 = widened(points[i]), p2 = widened(points[next]),
              p3 = widened(points[after]);
    // end tangents of the non-uniform spline, scaled to a parameter running 0..1
    const double a0 = d1 / d0, a1 = d1 / (d0 + d1), b1 = d1 / (d1 + d2), b2 = d1 / d2;
    Segment segment;
    for (int k = 0; k < 3; ++k) {
        const double m1 = (p1[k] - p0[k]) * a0 - (p2[k] - p0[k]) * a1 + (p2[k] - p1[k]);
        const double m2 = (p2[k] - p1[k]) - (p3[k] - p1[k]) * b1 + (p3[k] - p2[k]) * b2;
        segment.c[0][k] = p1[k];
        segment.c[1][k] = m1;
        segment.c[2][k] = -3.0 * p1[k] + 3.0 * p2[k] - 2.0 * m1 - m2;
        segment.c[3][k] = 2.0 * p1[k] - 2.0 * p2[k] + m1 + m2;
    }
    return segment;
}

CatmullRomLoop::Vec CatmullRomLoop::position(std::size_t segment, double u) const
{
    return position(segmentAt(segment % points.size()), u);
}

CatmullRomLoop::Vec CatmullRomLoop::derivative(std::size_t segment, double u) const
{
    return derivative(segmentAt(segment % points.size()), u);
}

CatmullRomLoop::Vec CatmullRomLoop::position(const Segment& segment, double u)
{
    const auto& c = segment.c;
    u = std::clamp(u, 0.0, 1.0);
    Vec p;
    for (int k = 0; k < 3; ++k)
        p[k] = c[0][k] + u * (c[1][k] + u * (c[2][k] + u * c[3][k]));
    return p;
}

CatmullRomLoop::Vec CatmullRomLoop::derivative(const Segment& segment, double u)
{
    const auto& c = segment.c;
    u = std::clamp(u, 0.0, 1.0);
    Vec d;
    for (int k = 0; k < 3; ++k)
        d[k] = c[1][k] + u * (2.0 * c[2][k] + u * 3.0 * c[3][k]);
    return d;
}

double CatmullRomLoop::segmentLength(std::size_t segment) const
{
    segment %= points.size();
    return segment == 0 ? cumulative[0] : cumulative[segment] - cumulative[segment - 1];
}

double CatmullRomLoop::squaredSpeed(const Segment& segment, double u)
{
    const auto& c = segment.c;
    double squared = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = c[1][k] + u * (2.0 * c[2][k] + u * 3.0 * c[3][k]);
        squared += d * d;
    }
    return squared;
}

namespace {

// The five-point rule over [a, b] of a segment's speed; `steady` tells whether the
// squared speed at the nodes stays within kSteadySpeedRatio.
template <typename SquaredSpeed>
double gauss(const SquaredSpeed& squaredSpeed, double a, double b, bool& steady)
{
    const double half = 0.5 * (b - a), middle = 0.5 * (a + b);
    double squared[5];
    for (int k = 0; k < 5; ++k)
        squared[k] = squaredSpeed(middle + half * kNodes[k]);
    double sum = 0.0, slowest = squared[0], fastest = squared[0];
    for (int k = 0; k < 5; ++k) {
        slowest = std::min(slowest, squared[k]);
        fastest = std::max(fastest, squared[k]);
        sum += kWeights[k] * std::sqrt(squared[k]);
    }
    steady = fastest <= kSteadySpeedRatio * slowest;
    return sum * half;
}

// Halves until the two halves agree with the whole: a sparse file's long bends.
template <typename SquaredSpeed>
[[gnu::noinline]] double adaptiveLength(const SquaredSpeed& squaredSpeed, double from, double to, double whole)
{
    struct Piece {
        double a, b, whole;
        int depth;
    };
    Piece stack[kMaxHalvings + 2];
    int top = 0;
    stack[top++] = {from, to, whole, 0};
    double total = 0.0;
    bool ignored = false;
    while (top > 0) {
        const Piece piece = stack[--top];
        const double middle = 0.5 * (piece.a + piece.b);
        const double left = gauss(squaredSpeed, piece.a, middle, ignored);
        const double right = gauss(squaredSpeed, middle, piece.b, ignored);
        if (piece.depth >= kMaxHalvings ||
            std::abs(left + right - piece.whole) <= kLengthTolerance * (left + right)) {
            total += left + right;
            continue;
        }
        stack[top++] = {middle, piece.b, right, piece.depth + 1};
        stack[top++] = {piece.a, middle, left, piece.depth + 1};
    }
    return total;
}

} // namespace

double CatmullRomLoop::arcLength(const Segment& segment, double from, double to)
{
    const auto squaredSpeed = [&segment](double u) { return CatmullRomLoop::squaredSpeed(segment, u); };
    bool steady = false;
    const double whole = gauss(squaredSpeed, from, to, steady);
    return steady ? whole : adaptiveLength(squaredSpeed, from, to, whole);
}

double CatmullRomLoop::parameterAt(const Segment& segment, double length, double distance)
{
    if (distance <= 0.0)
        return 0.0;
    if (distance >= length)
        return 1.0;
    // Newton on the arc length, kept inside a shrinking bracket so that a poor step bisects
    double low = 0.0, high = 1.0, u = distance / length;
    for (int iteration = 0; iteration < 50; ++iteration) {
        const double error = arcLength(segment, 0.0, u) - distance;
        if (std::abs(error) <= kLengthTolerance * length)
            break;
        if (error > 0.0)
            high = u;
        else
            low = u;
        const double v = std::sqrt(squaredSpeed(segment, u));
        const double next = v > 0.0 ? u - error / v : low - 1.0;
        u = (next > low && next < high) ? next : 0.5 * (low + high);
    }
    return u;
}

CurveSamples CatmullRomLoop::sample(int sampleCount, unsigned threadCount) const
{
    CurveSamples samples;
    if (points.empty())
        return samples;
    const std::size_t n = static_cast<std::size_t>(std::max(sampleCount, 3)), m = points.size();
    samples.reserve(n + 1);
    samples.points.resize(3 * n);
    samples.tangents.resize(3 * n);
    const double total = getLength();
    // the tightest bend at any sample, the earliest of equals, whichever thread finds it
    SplineBend bend;
    std::mutex merging;
    forEachRange(n, threadCount, kSamplesPerThread, kSamplesPerPart, [&](std::size_t from, std::size_t to) {
        SplineBend tightest;
        // the segment that a walk from segment 0 would reach for the range's first sample: the
        // first that ends past it, or the last
        const double first = total * static_cast<double>(from) / static_cast<double>(n);
        std::size_t index = static_cast<std::size_t>(
            std::upper_bound(cumulative.begin(), cumulative.end() - 1, first) - cumulative.begin());
        Segment segment = segmentAt(index);
        for (std::size_t k = from; k < to; ++k) {
            const double at = total * static_cast<double>(k) / static_cast<double>(n);
            const std::size_t was = index;
            while (index + 1 < m && cumulative[index] <= at)
                ++index;
            if (index != was)
                segment = segmentAt(index);
            const double start = index == 0 ? 0.0 : cumulative[index - 1];
            const double u = parameterAt(segment, segmentLength(index), at - start);
            Vec d = derivative(segment, u);
            const Vec dd = secondDerivative(segment, u);
            if (const double radius = bendRadius(d, dd); radius < tightest.radius)
                tightest = {radius, k, index, u};
            // where the spline stops, its direction is the one it leaves in
            double size = std::sqrt(dot(d, d));
            if (!(size > 0.0)) {
                d = dd;
                size = std::sqrt(dot(d, d));
            }
            if (!(size > 0.0)) {
                d = sub(widened(points[index + 1 < m ? index + 1 : 0]), widened(points[index]));
                size = std::sqrt(dot(d, d));
            }
            d = scale(d, 1.0 / size);
            const CurvePoint point = rounded(position(segment, u)), tangent = rounded(d);
            std::copy(point.begin(), point.end(), samples.points.begin() + static_cast<std::ptrdiff_t>(3 * k));
            std::copy(tangent.begin(), tangent.end(), samples.tangents.begin() + static_cast<std::ptrdiff_t>(3 * k));
        }
        const std::lock_guard lock(merging);
        if (tightest.radius < bend.radius || (tightest.radius == bend.radius && tightest.sample < bend.sample))
            bend = tightest;
    });
    samples.close();
    samples.ownBend = narrowedBend(bend);
    return samples;
}

CatmullRomLoop::Vec CatmullRomLoop::secondDerivative(const Segment& segment, double u)
{
    const auto& c = segment.c;
    u = std::clamp(u, 0.0, 1.0);
    Vec d;
    for (int k = 0; k < 3; ++k)
        d[k] = 2.0 * c[2][k] + 6.0 * u * c[3][k];
    return d;
}

CurveBend CatmullRomLoop::narrowedBend(const SplineBend& atSamples) const
{
    if (points.empty() || atSamples.radius == std::numeric_limits<double>::infinity())
        return {atSamples.radius, atSamples.sample};
    // between two samples the spline may bend tighter than at either: the segments around the
    // tightest sample are read closely
    constexpr int kSteps = 64;
    double tightest = atSamples.radius;
    const std::size_t m = points.size();
    for (const std::size_t i : {atSamples.segment + m - 1, atSamples.segment, atSamples.segment + 1}) {
        const Segment segment = segmentAt(i % m);
        for (int k = 0; k <= kSteps; ++k) {
            const double u = static_cast<double>(k) / kSteps;
            tightest = std::min(tightest, bendRadius(derivative(segment, u), secondDerivative(segment, u)));
        }
    }
    return {tightest, atSamples.sample};
}

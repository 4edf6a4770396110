// CatmullRomLoop: the closed centripetal Catmull-Rom spline through a loop of
// points (knots spaced by the square root of the distance between points), which
// passes through every point, never forms a cusp or a loop inside a segment and
// stays close to a sparse polygon, unlike the uniform spline. Segment i runs from
// point i (u = 0) to point i + 1 (u = 1), the last segment back to point 0.
// Evaluated in double precision; samples are rounded once to float.
#pragma once

#include "CurveSamples.h"

#include <array>
#include <cstddef>
#include <limits>
#include <vector>

class CatmullRomLoop {
public:
    using Vec = std::array<double, 3>;

    // The points in order (moved in by a caller done with them), the loop closing from the
    // last back to the first; a point equal to the one before it (the first counting as after
    // the last) is dropped. The segments' lengths are found on `threads` threads (at most kMaxThreads, 16;
    // 0: by the count, 1 below 16384 points), which changes no bit of them.
    explicit CatmullRomLoop(std::vector<CurvePoint> points, unsigned threads = 0);

    // One per point kept; 0 when fewer than 3 distinct points were left (no curve).
    std::size_t getSegmentCount() const { return points.size(); }
    // Total arc length of the loop.
    double getLength() const { return cumulative.empty() ? 0.0 : cumulative.back(); }

    // segment is taken modulo the count, u clamped to 0..1; meaningless without segments.
    Vec position(std::size_t segment, double u) const;
    Vec derivative(std::size_t segment, double u) const;  // d position / du
    double segmentLength(std::size_t segment) const;

    // sampleCount + 1 samples spaced evenly by arc length from point 0, with unit tangents (where
    // the spline stops, the direction it leaves in), the last a copy of the first, and the spline's
    // own tightest bend; sampleCount raised to 3; empty without segments. Found on
    // `threads` threads (at most kMaxThreads, 16; 0: by the count, 1 below 2048 samples), bit for bit the same.
    CurveSamples sample(int sampleCount, unsigned threads = 0) const;

private:
    // position = c[0] + c[1] u + c[2] u^2 + c[3] u^3 over u in 0..1
    struct Segment {
        std::array<Vec, 4> c;
    };

    // Made from the four points around it when needed, as are the knot gaps: storing them
    // all would cost a dense file more in fresh pages than computing them again.
    Segment segmentAt(std::size_t i) const;
    // the same from the knot gaps before, at and after segment i
    Segment segmentThrough(std::size_t i, double d0, double d1, double d2) const;
    double gapAfter(std::size_t i) const;  // knot spacing from point i to point i + 1
    static Vec position(const Segment& segment, double u);
    static Vec derivative(const Segment& segment, double u);
    static Vec secondDerivative(const Segment& segment, double u);
    // The tightest bend found at the samples, and where: sample, segment and parameter.
    struct SplineBend {
        double radius = std::numeric_limits<double>::infinity();
        std::size_t sample = 0;
        std::size_t segment = 0;
        double u = 0.0;
    };
    // That bend, read closely over the segments around it.
    CurveBend narrowedBend(const SplineBend& atSamples) const;
    static double squaredSpeed(const Segment& segment, double u);
    static double arcLength(const Segment& segment, double from, double to);
    static double parameterAt(const Segment& segment, double length, double distance);

    std::vector<CurvePoint> points;  // the loop without repeats; empty when there is no curve
    std::vector<double> cumulative;  // arc length from point 0 to the end of segment i
};

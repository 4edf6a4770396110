// The torus knot T(p, q) on a torus of radii R (centre circle) and r (tube),
// around the Z axis: it turns p times about the axis and q times through the
// hole,
//   P(t) = ( (R + r cos qt) cos pt,  (R + r cos qt) sin pt,  r sin qt ),  t in [0, 2 pi].
// T(2, 3) is the trefoil, T(1, q) and T(p, 1) are unknots. p and q that share a
// factor give a link of several curves, which one tube cannot follow, so they
// are refused. Computed in double precision, rounded once to float.
#pragma once

#include "CurveSamples.h"

#include <array>
#include <string>

struct TorusKnotPoint {
    std::array<double, 3> position;
    std::array<double, 3> derivative;  // dP/dt, not normalised
};

// The curve and its analytic derivative at parameter t, for any p and q.
TorusKnotPoint torusKnotAt(int p, int q, double majorRadius, double minorRadius, double t);

// Empty when T(p, q) is one closed curve (p, q >= 1 and coprime), else the one-line reason.
std::string torusKnotError(int p, int q);

// The first picture a tool gives of a torus knot when nothing else is asked: T(2, 3) on radii
// 1 and 0.4, sampled at 180 points (twice the trefoil's sectors, for its longer path). A radius
// that is not positive keeps its default, as the trefoil's radii do.
constexpr int kDefaultTorusKnotP = 2;
constexpr int kDefaultTorusKnotQ = 3;
constexpr float kDefaultTorusKnotMajorRadius = 1.0f;
constexpr float kDefaultTorusKnotMinorRadius = 0.4f;
constexpr int kDefaultCurveSampleCount = 180;
inline float positiveOr(float radius, float fallback) { return radius > 0.0f ? radius : fallback; }

// sampleCount + 1 samples at t = 2 pi i / n with unit analytic tangents; n raised to 3;
// the radii are used as given. An error (torusKnotError) and no samples for a bad p, q.
CurveResult torusKnotCurve(int p, int q, float majorRadius, float minorRadius, int sampleCount);

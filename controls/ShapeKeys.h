// What the shape keys do to the shown shape's record, and how far they go.
// Every step is a pure function of the record, so a key press is one call and
// a rebuild; the limits keep the largest mesh a key can reach quick enough to
// rebuild and draw within the frame after the key (README, scripts/bench).
// These are the keys' ranges, narrower than the shapes' own minimums and
// maximums, which the options reach.
#pragma once

#include "ShapeParameters.h"

#include <span>
#include <utility>

namespace shapekeys {

// A flat tube of kMostSectors x kMostSides quads (4 vertices each, 20,736 in all, the
// largest mesh the keys reach) rebuilds in 0.5 ms and draws in outlines, the slowest draw mode,
// at a median of 14 ms and a p99 of 23 ms on llvmpipe (a busy 15-core machine). Outlines cost
// about 0.5 us a vertex there: 270 x 24 reached a p99 of 43 ms on the same machine.
inline constexpr int kMostSectors = 216;
inline constexpr int kMostSides = 24;
// sectors move by the trefoil's own stride (90 = 5 x 18), so its default stays on the steps
inline constexpr int kSectorStep = 18;
inline constexpr int kFewestSectors = TrefoilKnotParameters::kMinSectorCount;
// three sides make the thinnest tube that is still a solid; two would be a ribbon
inline constexpr int kFewestSides = 3;
// radii move in hundredths, kept exact as decimals, from a hair to as thick as the knot's
// minor radius is twice: beyond it every shape is one lump
inline constexpr int kThinnestTubeHundredths = 1;
inline constexpr int kThickestTubeHundredths = 100;

// T(p, q) in the order N steps through them: by p + q, then p; each a single knotted curve.
inline constexpr std::pair<int, int> kTorusKnotSteps[] = {{2, 3}, {2, 5}, {3, 4}, {3, 5}, {2, 7},
                                                          {4, 5}, {3, 7}, {2, 9}, {4, 7}, {5, 6}};

// The next entry of kTorusKnotSteps after (p, q) in that order, the first after the last.
std::pair<int, int> nextTorusKnot(int p, int q);

// The tube values of the shown kind, each step kept within the limits above; a value beyond
// them (given as an option) is never moved the other way: "more" from 1000 sectors stays 1000.
void stepSectors(TubeParameters& tube, int direction);
void stepSides(TubeParameters& tube, int direction);
void stepTubeRadius(TubeParameters& tube, int direction);
void toggleSmooth(TubeParameters& tube);
// Whether the sectors, sides and radius lie within the keys' ranges.
bool withinKeys(const TubeParameters& tube);
void toggleTubeMode(TubeParameters& tube);

// knot, torus knot, then the curve when a curve file was given, then the knot again.
ShapeKind nextKind(ShapeKind kind, bool haveCurveFile);

// N on the knot: 3, 4, ..., 10, then 2.
int nextLeafCount(int leafCount);
// D: 0 filled, 1 outlines, 2 vertices, then 0 again.
int nextDrawMode(int drawMode);

}  // namespace shapekeys

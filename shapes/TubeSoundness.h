// Whether a built shape is fit to be one closed solid: a file of it is what a
// slicer or a renderer can take as a body, and a picture of it shows a body.
// A tube is not when its numbers are not finite (coordinates that overflow
// single precision, or rings folded so far that they reach infinity), when
// its rings stray far from their path (a carried ring folded over), when its
// path bends tighter than the tube is thick (the inner side of every ring
// there passes the next ring's, in either tube mode; the curve's own bend, from
// its formula or spline, is told apart from one its samples make), when it has
// only two sides (a flat ribbon, a surface with no inside), or when distant
// parts of its path come closer than the tube is thick (the tube passes through
// itself: a closed surface still, but one that holds the overlap twice; see
// PathClearance.h). The answer says which, in words, and what kind of change
// would mend it.
#pragma once

#include "PathClearance.h"

#include <string>
#include <utility>

class BuiltShape;
class CurveTube;
class Torus;
class TrefoilKnot;

enum class TubeFault { None, Overflow, NotFinite, RingsOffPath, TightBend, Ribbon, PassesThroughItself };

// What would mend a fault, for a program to put in its own words (its options, its keys).
// ThinnerTube: the curve itself bends tighter than the tube, so no sector count mends it, and
// largestTube says how thick a tube fits; ThinnerTubeOrMoreSectors: only its samples do;
// ClearingTube: the tube passes through itself, and clearance says how thin a tube clears.
enum class TubeFix {
    None, SmallerRadii, MoreSectorsOrTransform, ThinnerTubeOrMoreSectors, MoreSides, ThinnerTube, ClearingTube
};

struct TubeSoundness {
    TubeSoundness() = default;
    TubeSoundness(TubeFault fault, std::string reason, TubeFix fix, float largestTube = 0.0f,
                  PathClearance clearance = {})
        : fault(fault), reason(std::move(reason)), fix(fix), largestTube(largestTube), clearance(clearance)
    {
    }

    TubeFault fault = TubeFault::None;
    std::string reason;  // one clause without a line end, empty when sound
    TubeFix fix = TubeFix::None;
    float largestTube = 0.0f;  // with ThinnerTube: a round radius below the curve's tightest bend, 0 if none fits
    // How close the path comes to itself, for a tube that passes through itself (its clearing
    // radius also kept below the path's tightest bend); clears() otherwise.
    PathClearance clearance;

    bool sound() const { return fault == TubeFault::None; }
    // A ribbon and a tube through itself are still surfaces that a mesh file can hold; the other
    // faults leave no usable mesh.
    bool writable() const
    {
        return fault == TubeFault::None || fault == TubeFault::Ribbon || fault == TubeFault::PassesThroughItself;
    }
};

// The largest distance of a ring point from its path sample, in tube radii: 1 for a round tube.
double largestRingRadius(const TrefoilKnot& knot);
double largestRingRadius(const CurveTube& tube);

// A tube whose rings stray further is folded. The viewer's knots (2 to 10 leaves, 90 sectors,
// 18 sides, either mode) reach 1.053; a tube this far out of round overlaps itself.
inline constexpr double kMaxRingRadius = 2.0;

// Beyond this a knot's squared lengths (the frames' normalisation) overflow single
// precision: a knot of radius 1.5e19 already has infinite coordinates.
inline constexpr float kLargestSafeLength = 1e18f;

// The clearing radius as the programs offer it: rounded down to 3 significant digits, so that
// the tube it names clears ("0.158").
std::string clearingRadiusText(const PathClearance& clearance);

// The checks in the order above; the first that fails is the answer.
TubeSoundness tubeSoundness(const TrefoilKnot& knot);
TubeSoundness tubeSoundness(const CurveTube& tube);
// The torus has no path to fold along: only its numbers can fail.
TubeSoundness torusSoundness(const Torus& torus);
// Whichever of the above the built shape is; sound for a shape that failed to build.
TubeSoundness shapeSoundness(const BuiltShape& shape);

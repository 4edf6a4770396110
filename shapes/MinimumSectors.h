// How many samples along a curve a tube needs to follow it. A curve sampled
// more coarsely than it turns is aliased: its samples trace some other, simpler
// curve (T(1000000, 3) at 180 samples is a wobbly ring), and a mesh of them is
// not the shape that was asked for. The rule is kSectorsPerTurn samples for each
// turn of the curve: for the trefoil knot of N leaves, N turns (its fastest wave,
// sin N t); for the torus knot T(p, q), p + q (its fastest, cos (p + q) t); for a
// curve file, its points' total turning over a full turn. The viewer's knots
// (N up to 10 at 90 sectors, N = 3 at the knot's least 18) and T(2, 3), T(3, 5) at 180
// have room to spare.
#pragma once

#include "ShapeParameters.h"

#include <cstdint>

class BuiltShape;

inline constexpr int kSectorsPerTurn = 6;

struct SectorNeed {
    double turns = 0.0;         // the curve's turns as the rule counts them; 0 for the torus
    std::int64_t minimum = 0;   // kSectorsPerTurn for each turn, rounded up
    std::int64_t sectors = 0;   // the samples it has
    bool enough() const { return sectors >= minimum; }
};

// The trefoil knot and the torus knot from their records; a curve's turns are known once its file is
// read, so from its record alone it needs none.
SectorNeed sectorNeed(const ShapeParameters& shape);
// The same for a shape as built, a curve's turns included.
SectorNeed sectorNeed(const BuiltShape& shape);

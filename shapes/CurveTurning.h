// How a closed loop of points turns, as the spline through them follows it:
// how many full turns the loop makes (the sum of its angles at the points, over
// a full turn), which tells how many samples a tube needs to follow it, and the
// points where it turns back on itself. Where a point's neighbours both lie
// behind it on one line, the centripetal spline's tangent there is zero: the
// curve stops and reverses, and no tube can follow it.
#pragma once

#include "CurveSamples.h"

#include <cstddef>
#include <span>
#include <vector>

struct CurveTurning {
    double turns = 0.0;                    // total turning over 2 pi
    std::vector<std::size_t> reversals;    // the points, in order, where the loop turns back
};

// Over the loop (closing from the last point to the first); no point may equal the one before it.
CurveTurning curveTurning(std::span<const CurvePoint> loop);

// How close a closed path comes to itself away from its own bends, which
// decides whether a tube along it passes through itself: where two parts of
// the path that are not neighbours along it come closer than twice the tube's
// radius, the two stretches of tube overlap, and a file of it holds that
// volume twice.
//
// Neighbours: two segments of the path (sample i to i + 1) are neighbours when
// the shorter way along the loop from one to the other is less than pi times
// the tube's radius. A path that bends no tighter than the tube's radius (the
// tube's bend check asks that first) keeps every point at least twice the
// radius from the points pi radii further along it (a circle of that radius is
// the worst case: they are its diameter apart), so the tube's own bends are
// never taken for a crossing, and a distant part that comes back is.
//
// Measured between the segments themselves (the samples as the tube's rings
// see them), in double precision, with a grid of cells as wide as the distance
// looked for, so that only segments in neighbouring cells are compared.
#pragma once

#include <cstddef>
#include <limits>
#include <span>

struct PathClearance {
    // The smallest distance between segments that are not neighbours, when it is below twice
    // the tube radius asked about; infinity when the tube clears itself.
    double closest = std::numeric_limits<double>::infinity();
    std::size_t first = 0, second = 0;  // the two segments that come that close (first < second)
    // The largest tube radius whose tube clears itself (its own neighbours' rule included);
    // the radius asked about when that tube already clears.
    double clearingRadius = 0.0;

    bool clears() const { return closest == std::numeric_limits<double>::infinity(); }
};

// For a closed curve (x, y, z per sample, the last a copy of the first) and a tube radius.
// A curve of fewer than 3 distinct samples, or a radius that is not positive, clears.
PathClearance pathClearance(std::span<const float> samples, double tubeRadius);

// The smallest distance between non-neighbouring segments below `within`, for the neighbours'
// rule of a tube of `tubeRadius`; infinity when there is none. The search that the above repeats.
PathClearance closestApproach(std::span<const float> samples, double tubeRadius, double within);

// The tightest bend of a closed sampled curve, which decides whether a tube
// along it folds: where the curve bends with a radius smaller than the tube's,
// the inner side of each ring reaches past the next ring's and the surface
// turns inside out there, in either tube mode. Measured as the circle through
// three consecutive samples (the samples as the tube's rings see them, not the
// curve between them), in double precision.
#pragma once

#include <cstddef>
#include <limits>
#include <span>

struct CurveBend {
    double radius = std::numeric_limits<double>::infinity();  // infinity where the curve runs straight
    std::size_t sample = 0;                                  // the middle one of the three
};

// Over every sample of a closed curve (x, y, z per sample, the last a copy of the first); infinity for
// fewer than 3 distinct samples.
CurveBend tightestBend(std::span<const float> samples);

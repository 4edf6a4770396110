// The tightest bend of a closed curve, which decides whether a tube along it
// folds: where the curve bends with a radius smaller than the tube's, the inner
// side of each ring reaches past the next ring's and the surface turns inside
// out there, in either tube mode. Measured two ways, in double precision: from
// the curve itself (its formula or spline, by its derivatives), which no sector
// count changes, and from its samples as the tube's rings see them (the circle
// through a sample and two neighbours), which shows a bend that the sampling
// makes sharper than the curve's.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <span>

struct CurveBend {
    double radius = std::numeric_limits<double>::infinity();  // infinity where the curve runs straight
    std::size_t sample = 0;                                  // the sample at or nearest the bend
};

using BendVector = std::array<double, 3>;

// The radius of curvature |P'|^3 / |P' x P''| from the first two derivatives: infinity where the
// curve runs straight, 0 where P' vanishes (the curve stops, and may turn back).
double bendRadius(const BendVector& first, const BendVector& second);

// The first and second derivatives of a closed curve P(t), t over [0, 2 pi).
struct CurveDerivatives {
    BendVector first;
    BendVector second;
};

// The tightest bend of a closed curve P(t) from its derivatives: scanned at `scan` even steps of
// t (at least 64), then narrowed around the tightest step; the sample named is the nearest of
// `sampleCount` even steps of t.
CurveBend tightestBendOf(const std::function<CurveDerivatives(double)>& curve, std::size_t scan,
                         std::size_t sampleCount);

// Over every sample of a closed curve (x, y, z per sample, the last a copy of the first); infinity for
// fewer than 3 distinct samples. Three samples that turn back on one line are the tightest bend there
// is (radius 0). Where samples lie so close that the rounding of their floats would swamp the bend,
// the neighbours are taken further along, as far as the rounding needs.
CurveBend tightestBend(std::span<const float> samples);

/*
 * Weighs the samples a shape's turns call for against those it has, taking a built curve's figures
 * from its tube and other shapes' from their records.
 */
#include "MinimumSectors.h"

#include "BuiltShape.h"

#include <cmath>

namespace {

SectorNeed need(double turns, int sectors)
{
    // 2.6 turns give 15.6, so 16 samples.
    return {turns, static_cast<std::int64_t>(std::ceil(kSectorsPerTurn * turns)), sectors};
}

} // namespace

SectorNeed sectorNeed(const ShapeParameters& shape)
{
    switch (shape.kind) {
    case ShapeKind::Knot: return need(shape.knot.leafCount, shape.knot.tube.sectorCount);
    case ShapeKind::TorusKnot:
        // Summed in double, so large p and q cannot overflow an integer.
        return need(static_cast<double>(shape.torusKnot.p) + shape.torusKnot.q, shape.torusKnot.tube.sectorCount);
    case ShapeKind::Curve: return need(0.0, shape.curve.tube.sectorCount);
    case ShapeKind::Torus: break;
    }
    return need(0.0, shape.torus.sectorCount);
}

SectorNeed sectorNeed(const BuiltShape& shape)
{
    // A failed build yields all zeros, for which enough() holds.
    if (!shape.error().empty())
        return {};
    if (const CurveTube* tube = shape.curveTube(); tube && shape.used().kind == ShapeKind::Curve)
        return need(tube->getSamples().turns, tube->getSectorCount());
    return sectorNeed(shape.used());
}

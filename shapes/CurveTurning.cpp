#include "CurveTurning.h"

#include <cmath>
#include <numbers>

namespace {

// an angle this close to a half turn is one: the spline's tangent there is below rounding
constexpr double kReversalSine = 1e-6;

} // namespace

CurveTurning curveTurning(std::span<const CurvePoint> loop)
{
    CurveTurning turning;
    const std::size_t m = loop.size();
    if (m < 3)
        return turning;
    double angles = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        const CurvePoint& before = loop[i == 0 ? m - 1 : i - 1];
        const CurvePoint& here = loop[i];
        const CurvePoint& after = loop[i + 1 < m ? i + 1 : 0];
        double in[3], out[3];
        for (int k = 0; k < 3; ++k) {
            in[k] = double(here[k]) - before[k];
            out[k] = double(after[k]) - here[k];
        }
        const double cross[3] = {in[1] * out[2] - in[2] * out[1], in[2] * out[0] - in[0] * out[2],
                                 in[0] * out[1] - in[1] * out[0]};
        const double sine = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
        const double cosine = in[0] * out[0] + in[1] * out[1] + in[2] * out[2];
        const double lengths = std::sqrt((in[0] * in[0] + in[1] * in[1] + in[2] * in[2]) *
                                         (out[0] * out[0] + out[1] * out[1] + out[2] * out[2]));
        if (cosine < 0.0 && sine <= kReversalSine * lengths)
            turning.reversals.push_back(i);
        angles += std::atan2(sine, cosine);
    }
    turning.turns = angles / (2.0 * std::numbers::pi);
    return turning;
}

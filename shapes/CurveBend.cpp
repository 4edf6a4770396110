#include "CurveBend.h"

#include <array>
#include <cmath>

namespace {

using Vec = std::array<double, 3>;

Vec at(std::span<const float> xyz, std::size_t i) { return {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]}; }
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double length(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Radius of the circle through a, b, c: the product of the sides over twice the parallelogram's area.
double circumradius(const Vec& a, const Vec& b, const Vec& c)
{
    const Vec ab = sub(b, a), bc = sub(c, b), ac = sub(c, a);
    const Vec cross = {ab[1] * bc[2] - ab[2] * bc[1], ab[2] * bc[0] - ab[0] * bc[2], ab[0] * bc[1] - ab[1] * bc[0]};
    const double area = length(cross);
    if (area == 0.0)
        return std::numeric_limits<double>::infinity();
    return length(ab) * length(bc) * length(ac) / (2.0 * area);
}

} // namespace

CurveBend tightestBend(std::span<const float> samples)
{
    CurveBend tightest;
    if (samples.size() < 12)
        return tightest;
    // the last sample repeats the first, so the loop has n distinct ones
    const std::size_t n = samples.size() / 3 - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const double radius = circumradius(at(samples, i == 0 ? n - 1 : i - 1), at(samples, i), at(samples, i + 1));
        if (radius < tightest.radius)
            tightest = {radius, i};
    }
    return tightest;
}

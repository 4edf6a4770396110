#include "CameraFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The rows of the turn glRotatef(pitch, 1, 0, 0) * glRotatef(yaw, 0, 1, 0) applies.
struct Turn {
    double m[3][3];
};

Turn turnOf(const CameraView& view)
{
    const double toRadians = std::numbers::pi / 180.0;
    const double cp = std::cos(view.pitch * toRadians), sp = std::sin(view.pitch * toRadians);
    const double cy = std::cos(view.yaw * toRadians), sy = std::sin(view.yaw * toRadians);
    // Rx(pitch) * Ry(yaw)
    return {{{cy, 0.0, sy}, {sp * sy, cp, -sp * cy}, {-cp * sy, sp, cp * cy}}};
}

}  // namespace

CameraFrame fitCamera(std::span<const std::span<const float>> pointSets, std::span<const CameraView> views,
                      double aspect)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    double low[3] = {inf, inf, inf}, high[3] = {-inf, -inf, -inf};
    for (const std::span<const float> points : pointSets)
        for (std::size_t i = 0; i + 2 < points.size(); i += 3)
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], static_cast<double>(points[i + a]));
                high[a] = std::max(high[a], static_cast<double>(points[i + a]));
            }
    CameraFrame frame;
    if (!(low[0] <= high[0]) || views.empty())
        return frame;
    double centre[3];
    double radius = 0.0;  // of the box, so that the camera never sits on a point
    for (int a = 0; a < 3; ++a) {
        centre[a] = (low[a] + high[a]) / 2.0;
        radius = std::hypot(radius, (high[a] - low[a]) / 2.0);
    }
    // a single point still gets a picture of some size around it
    radius = std::max(radius, 1e-6 * (1.0 + std::abs(centre[0]) + std::abs(centre[1]) + std::abs(centre[2])));

    const double tanY = std::tan(kFieldOfViewYDegrees / 2.0 * std::numbers::pi / 180.0) * kFitReach;
    const double tanX = tanY * aspect;
    // a point at eye depth d (in front: d = distance - z) shows at x / (d tanX): the distance
    // that puts each point on its edge is z + |x| / tanX, the largest of them fits them all
    double distance = 0.0, nearestZ = -inf, farthestZ = inf;
    for (const CameraView& view : views) {
        const Turn t = turnOf(view);
        for (const std::span<const float> points : pointSets)
            for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
                const double p[3] = {points[i] - centre[0], points[i + 1] - centre[1], points[i + 2] - centre[2]};
                double q[3];
                for (int r = 0; r < 3; ++r)
                    q[r] = t.m[r][0] * p[0] + t.m[r][1] * p[1] + t.m[r][2] * p[2];
                distance = std::max({distance, q[2] + std::abs(q[0]) / tanX, q[2] + std::abs(q[1]) / tanY});
                nearestZ = std::max(nearestZ, q[2]);
                farthestZ = std::min(farthestZ, q[2]);
            }
    }
    // the nearest point stays a little in front of the camera
    distance = std::max(distance, nearestZ + 0.1 * radius);
    const double nearest = distance - nearestZ, farthest = distance - farthestZ;
    for (int a = 0; a < 3; ++a)
        frame.centre[a] = static_cast<float>(centre[a]);
    frame.distance = static_cast<float>(distance);
    frame.nearPlane = static_cast<float>(nearest * 0.5);
    frame.farPlane = static_cast<float>(farthest * 1.5 + radius * 0.1);
    return frame;
}

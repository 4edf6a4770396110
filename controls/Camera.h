// How the mouse moves the camera: the viewer's and the page's, so a drag is the same in both.
#pragma once

#include <algorithm>

namespace camera {

// A left drag turns the scene 1 degree a pixel, a right drag moves the camera this far a pixel.
inline constexpr float kDegreesPerPixel = 1.0f;
inline constexpr float kZoomPerPixel = 0.2f;

// Where R puts the camera back: its distance from the scene's centre and no turn.
inline constexpr float kResetDistance = 5.0f;

// The wheel moves the camera this far a notch, between these distances: from just beyond the
// near plane with the largest shape in view to where the scene is a few pixels across.
inline constexpr float kWheelZoomStep = 0.5f;
inline constexpr float kWheelNearestDistance = 1.5f;
inline constexpr float kWheelFarthestDistance = 100.0f;

// The camera distance after one wheel notch towards the scene (up) or away from it; a right drag
// may have left the camera outside the range, and a notch brings it back into it.
inline float wheelDistance(float distance, bool towards)
{
    return std::clamp(distance + (towards ? -kWheelZoomStep : kWheelZoomStep), kWheelNearestDistance,
                      kWheelFarthestDistance);
}

}  // namespace camera

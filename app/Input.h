// Keyboard and mouse: they change the state (and for D the GL state, for N the
// knot) and return; none of them draws, the next timer frame shows the change.
#pragma once

#include <algorithm>

void onKey(unsigned char key, int x, int y);
// F1: the key help, as H.
void onSpecialKey(int key, int x, int y);
void onMouseButton(int button, int state, int x, int y);
void onMouseMotion(int x, int y);

// 0 filled, 1 outlines, 2 vertices, then 0 again.
int nextDrawMode(int drawMode);
// Polygon mode with depth test and culling on for filled polygons, off otherwise.
void applyDrawMode(int drawMode);
// 3, 4, ..., 10, then 2.
int nextLeafCount(int leafCount);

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

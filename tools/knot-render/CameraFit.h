// Where the camera goes so that a shape of any size and place fills the
// picture: the point it looks at (the centre of the points' box), the distance
// from which every point lies inside the view with a margin, and near and far
// planes around the points' depths. The camera is the viewer's: 40 degrees
// high, turned by pitch about X and then yaw about Y around the centre.
#pragma once

#include <span>
#include <vector>

struct CameraView {
    float pitch = 0.0f;  // degrees, as the viewer's cameraAngleX
    float yaw = 0.0f;    // degrees, as cameraAngleY
};

struct CameraFrame {
    float centre[3] = {0.0f, 0.0f, 0.0f};
    float distance = 5.0f;
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
};

// The fraction of the picture's half width and half height the points may reach.
inline constexpr double kFitReach = 0.9;
inline constexpr double kFieldOfViewYDegrees = 40.0;

// One camera for every view (a turntable's frames share it): every point of `pointSets`
// (x, y, z each) within kFitReach of the picture's edges in each view, the picture being
// `aspect` (width / height). Without points, the viewer's camera.
CameraFrame fitCamera(std::span<const std::span<const float>> pointSets, std::span<const CameraView> views,
                      double aspect);

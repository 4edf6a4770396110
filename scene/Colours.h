// The light, the materials and the colours the scene is drawn with.
#pragma once

namespace colours {
inline constexpr float lightAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
inline constexpr float lightDiffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
inline constexpr float lightSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr float lightPosition[4] = {0.0f, 0.0f, 1.0f, 0.0f};  // directional, from the eye
inline constexpr float materialAmbient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr float materialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
inline constexpr float materialSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr float materialShininess = 128.0f;
inline constexpr float torusDiffuse[4] = {0.5f, 0.5f, 0.5f, 0.5f};  // alpha 0.5: blended over the knot
inline constexpr float knotEdge[4] = {0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr float knotPath[4] = {1.0f, 0.5f, 0.0f, 1.0f};
inline constexpr float knotPoint[4] = {1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr float text[4] = {1.0f, 1.0f, 1.0f, 1.0f};
}  // namespace colours

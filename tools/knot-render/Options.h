// The command line of knot-render, GNU style: `--opt value` or `--opt=value`,
// `-o FILE` or `-oFILE`. Parsing touches neither GL nor the scene, so a bad
// command line fails before any window or file is made.
#pragma once

#include <optional>
#include <string>

enum class DrawMode { Fill = 0, Line = 1, Point = 2 };  // the viewer's drawMode numbers
// The viewer's trefoil, or a tube along a torus knot T(p, q) or a curve file in its place.
enum class RenderShape { Knot, TorusKnot, Curve };

// How the tube of a torus knot or curve is made; unset fields take these defaults.
struct TubeOptions {
    std::optional<int> p, q;                 // T(2, 3)
    std::optional<float> majorRadius;        // 1
    std::optional<float> minorRadius;        // 0.4
    std::optional<float> tubeRadius;         // 0.15
    std::optional<int> sectorCount;          // 180
    std::optional<int> sideCount;            // 18
    std::optional<bool> smooth;              // flat
    std::optional<int> tubeMode;             // 0 Project, 1 Transform
    std::optional<int> upAxis;               // 1 X, 2 Y, 3 Z
    std::string curveFile;
};

struct RenderOptions {
    std::string outputFile;                          // required
    int width = 800;                                 // at least 1; the GL's own limit is checked later
    int height = 800;
    int leafCount = 3;                               // 2..10, as key N steps it in the viewer
    RenderShape shape = RenderShape::Knot;
    TubeOptions tube;                                // torus-knot and curve only
    bool showPath = false;
    bool showTexture = false;                        // also set by --texture-file
    std::string textureFile = "grid4096x512.png";    // relative to the working directory
    bool showTorus = true;
    DrawMode drawMode = DrawMode::Fill;
    float yaw = 0.0f;                                // degrees about the vertical axis (cameraAngleY)
    float pitch = 0.0f;                              // degrees about the horizontal axis (cameraAngleX)
    float distance = 5.0f;                           // any finite value, as a right drag allows
};

struct CommandLine {
    enum class Action { Render, Help, Version, Error };
    Action action = Action::Render;
    RenderOptions options;
    std::string error;  // one sentence, without the program prefix, when action is Error
};

// Reads argv[1..argc-1] in order; the first problem found decides the error.
CommandLine parseCommandLine(int argc, const char* const* argv);

const char* helpText();
const char* versionText();

// The command line of knot-render, GNU style: `--opt value` or `--opt=value`,
// `-o FILE` or `-oFILE`. Parsing touches neither GL nor the scene, so a bad
// command line fails before any window or file is made.
#pragma once

#include "Background.h"
#include "FrameNames.h"
#include "ShapeOptions.h"
#include "ShapeParameters.h"
#include "ToolOptions.h"

#include <optional>
#include <string>

enum class DrawMode { Fill = 0, Line = 1, Point = 2 };  // the viewer's drawMode numbers
struct RenderOptions {
    std::string outputFile;                          // required
    std::optional<PictureFormat> format;             // --format; unset: the name's extension decides
    int width = 800;                                 // at least 1; the GL's own limit is checked later
    int height = 800;
    // The viewer's trefoil (its N from 2 to 10, as key N steps it, and every other value
    // knot-export takes), or a tube along a torus knot or a curve file in its place; never
    // the torus, which the scene draws anyway.
    ShapeParameters shape;
    shapeoptions::GivenOptions given;                // the shape options given, as typed
    bool showPath = false;
    bool showTexture = false;                        // also set by --texture-file
    std::string textureFile = "grid4096x512.png";    // relative to the working directory
    std::optional<bool> showTorus;                   // unset: drawn, except beside a curve of one's own
    DrawMode drawMode = DrawMode::Fill;
    float yaw = 0.0f;                                // degrees about the vertical axis (cameraAngleY)
    float pitch = 0.0f;                              // degrees about the horizontal axis (cameraAngleX)
    std::optional<float> distance;                   // more than 0, within the camera's depth; wins over --fit
    bool fit = false;                                // --fit given
    bool showOverlay = true;
    bool showEdges = true;
    bool showMarkers = true;
    Background background;
    int samples = kDefaultSamples;
    int turntableFrames = 0;                         // 0: one still
    FramePattern frames;                             // the output name's frame number, for numbered PNGs

    static constexpr int kDefaultSamples = 4;
    static constexpr int kMaxSamples = 64;
    static constexpr int kMaxTurntableFrames = 3600;
};

// A --distance outside the viewer's wheel range, where a picture may be cut or tiny; empty otherwise.
std::string distanceWarning(const RenderOptions& options);

// --format, else WebP for a name ending in .webp, else PNG.
PictureFormat pictureFormat(const RenderOptions& options);

// Whether the torus is drawn, as the options decide.
bool torusShown(const RenderOptions& options);
// Whether the camera is placed to fit the shape: --fit, or a torus knot or curve, unless --distance is given.
bool framedToFit(const RenderOptions& options);

using CommandLine = tooloptions::CommandLine<RenderOptions>;

// Reads argv[1..argc-1] in order; the first problem found decides the error.
CommandLine parseCommandLine(int argc, const char* const* argv);

std::string helpText();
const char* versionText();

// One frame of the viewer's default scene, and one in outline mode (key D
// once), drawn by the viewer's own drawScene into an 800 x 800 offscreen
// framebuffer and timed up to glFinish. Every repetition is one frame, so the
// aggregates are statistics over single frames: median and 99th percentile.
// Beside them, the frame's passes alone (knot, torus, overlay) after the same
// clear, material and camera, to show which of them a frame's time goes to.
// Then the largest mesh the shape keys reach (ShapeKeys.h): the rebuild a key
// makes to reach it, and a frame of it in every draw mode, which must both fit
// in the frame after the key.
#include "DiscardOutput.h"
#include "HiddenGl.h"
#include "KnotPass.h"
#include "Overlay.h"
#include "Scene.h"
#include "SceneFrame.h"
#include "ShapeKeys.h"
#include "ShownShape.h"
#include "Texture.h"
#include "ViewerState.h"

#include <GL/gl.h>
#include "RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const texturePath = KNOT_TEXTURE_PATH;
constexpr int frameSize = 800;
constexpr int framesPerScene = 600;

using Clock = std::chrono::steady_clock;

double percentile99(const std::vector<double>& samples)
{
    if (samples.empty())
        return 0.0;
    std::vector<double> sorted(samples);
    std::sort(sorted.begin(), sorted.end());
    // nearest rank: the smallest sample that 99 % of the samples do not exceed
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

void timedFrame(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        drawScene();
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void sceneFrame(benchmark::State& state, int drawMode)
{
    applyDrawMode(drawMode);
    timedFrame(state);
    applyDrawMode(0);
}

enum class Pass { knot, torus, overlay };

// what drawScene does around the pass, untimed, then the pass alone up to glFinish
void timedPass(benchmark::State& state, int drawMode, Pass pass)
{
    applyDrawMode(drawMode);
    for (auto _ : state) {
        beginFrame();
        glFinish();
        const auto start = Clock::now();
        switch (pass) {
        case Pass::knot:
            drawKnotPass();
            break;
        case Pass::torus:
            drawTorusPass();
            break;
        case Pass::overlay:
            drawOverlay();
            break;
        }
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        glPopMatrix();
    }
    applyDrawMode(0);
}

void configure(benchmark::internal::Benchmark* benchmark, int frames = framesPerScene)
{
    benchmark->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(frames)
        ->ComputeStatistics("p99", percentile99)
        ->ReportAggregatesOnly(true);
}

// The first frames of each mode compile the driver's shaders; the viewer pays
// that once, not per frame.
void warmUp()
{
    for (const int mode : {0, 1, 2, 0}) {
        applyDrawMode(mode);
        for (int frame = 0; frame < 10; ++frame)
            drawScene();
        glFinish();
    }
}

// The largest mesh a key reaches, of a kind: every count at its key limit, flat (four vertices
// a quad), the tube as thin as the keys make it, so that no fold hides a part of it.
ShapeParameters largestReachable(ShapeKind kind)
{
    ShapeParameters shape;
    shape.kind = kind;
    TubeParameters& tube = *shape.tubeParameters();
    tube.sectorCount = shapekeys::kMostSectors;
    tube.sideCount = shapekeys::kMostSides;
    tube.smooth = false;
    return shape;
}

// The key that reaches the largest mesh: one side more at the most sectors, from the shape
// with one side fewer, timed from the key's change to the rebuilt mesh and its soundness.
void largestRebuild(benchmark::State& state, ShapeKind kind)
{
    ShapeParameters fewer = largestReachable(kind);
    fewer.tubeParameters()->sideCount -= 1;
    const ShapeParameters largest = largestReachable(kind);
    for (auto _ : state) {
        showShape(fewer);
        const auto start = Clock::now();
        showShape(largest);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["vertices"] = static_cast<double>(shownTube().getVertexCount());
    showShape(ShapeParameters{});
}

void largestFrame(benchmark::State& state, ShapeKind kind, int drawMode)
{
    showShape(largestReachable(kind));
    applyDrawMode(drawMode);
    // the driver's first frames of a mode compile its shaders
    for (int frame = 0; frame < 5; ++frame)
        drawScene();
    glFinish();
    timedFrame(state);
    state.counters["vertices"] = static_cast<double>(shownTube().getVertexCount());
    applyDrawMode(0);
    showShape(ShapeParameters{});
}

}  // namespace

int main(int argc, char** argv)
{
    openHiddenGl(frameSize, frameSize);
    viewerState.windowWidth = frameSize;
    viewerState.windowHeight = frameSize;
    initGl();
    setPerspective();
    {
        DiscardOutput discard;
        std::streambuf* console = std::cout.rdbuf(&discard);
        viewerState.textureId = loadTexture(texturePath, true);
        std::cout.rdbuf(console);
    }
    warmUp();
    benchmark::AddCustomContext("gl_renderer", glRendererName());
    benchmark::AddCustomContext("gl_version", glVersionName());

    for (const int mode : {0, 1}) {
        const std::string scene = mode == 0 ? "frame/default" : "frame/drawMode1";
        configure(benchmark::RegisterBenchmark(scene.c_str(), sceneFrame, mode));
        configure(benchmark::RegisterBenchmark((scene + "/part/knot_pass").c_str(), timedPass, mode, Pass::knot), 200);
        configure(benchmark::RegisterBenchmark((scene + "/part/torus").c_str(), timedPass, mode, Pass::torus), 200);
        configure(benchmark::RegisterBenchmark((scene + "/part/overlay").c_str(), timedPass, mode, Pass::overlay), 200);
    }
    for (const auto& [kind, name] : {std::pair{ShapeKind::Knot, "knot"}, std::pair{ShapeKind::TorusKnot, "torus-knot"}}) {
        configure(benchmark::RegisterBenchmark((std::string("largest/rebuild/") + name).c_str(), largestRebuild, kind),
                  200);
        for (const int mode : {0, 1, 2})
            configure(benchmark::RegisterBenchmark(
                          (std::string("largest/frame/") + name + "/drawMode" + std::to_string(mode)).c_str(),
                          largestFrame, kind, mode),
                      200);
    }
    return runBenchmarks(argc, argv);
}

// knot-render: draws the viewer's scene, with the viewer's own frame code, into
// an offscreen framebuffer and writes it as a PNG file. See helpText().
#include "HiddenWindow.h"
#include "OffscreenTarget.h"
#include "Options.h"

#include "CurveFromFile.h"
#include "CurveTube.h"
#include "FatalSignals.h"
#include "FrameLoop.h"
#include "Input.h"
#include "OutputFile.h"
#include "Png.h"
#include "Scene.h"
#include "Texture.h"
#include "TorusKnotCurve.h"
#include "ViewerState.h"

#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int usageFailure = 2;
constexpr int renderFailure = 1;

int fail(const std::string& message, int status)
{
    std::cerr << "knot-render: " << message << std::endl;
    return status;
}

// The texture is read and uploaded here without loadTexture, which would print
// the image's report (the tool prints nothing on success) and drop the reason
// for a failure.
bool loadSceneTexture(const std::string& fileName, std::string& error)
{
    Png image;
    try {
        if (!image.read(fileName.c_str())) {
            error = image.getMessage();
            return false;
        }
    } catch (const std::bad_alloc&) {
        error = "out of memory while reading it";
        return false;
    }
    viewerState.textureId = uploadTexture(image, true, &error);
    return viewerState.textureId != 0;
}

void applyOptions(const RenderOptions& options)
{
    viewerState.windowWidth = options.width;
    viewerState.windowHeight = options.height;
    viewerState.cameraAngleX = options.pitch;
    viewerState.cameraAngleY = options.yaw;
    viewerState.cameraDistance = options.distance;
    viewerState.showPath = options.showPath;
    viewerState.showTexture = options.showTexture;
    viewerState.showTorus = options.showTorus;
    viewerState.leafCount = options.leafCount;
    knot.setLeafCount(options.leafCount);
    viewerState.drawMode = static_cast<int>(options.drawMode);
}

// The curve of a torus knot or a curve file, or the one-line reason there is none.
CurveResult sweptCurve(const RenderOptions& options)
{
    const TubeOptions& t = options.tube;
    const int sectors = t.sectorCount.value_or(kDefaultCurveSampleCount);
    if (options.shape == RenderShape::Curve)
        return curveFromFile(t.curveFile, sectors);
    return torusKnotCurve(
        t.p.value_or(kDefaultTorusKnotP), t.q.value_or(kDefaultTorusKnotQ),
        positiveOr(t.majorRadius.value_or(kDefaultTorusKnotMajorRadius), kDefaultTorusKnotMajorRadius),
        positiveOr(t.minorRadius.value_or(kDefaultTorusKnotMinorRadius), kDefaultTorusKnotMinorRadius), sectors);
}

int render(const RenderOptions& options)
{
    // a path that cannot be written fails at once, not after the picture is drawn
    OutputFile output;
    if (!output.open(options.outputFile, true))
        return fail(output.error(), renderFailure);

    // a curve file that gives no curve fails before any window is made
    std::optional<CurveTube> tube;
    // the scene's pointer must not outlive the tube
    struct Unset {
        ~Unset() { tubeInPlaceOfKnot = nullptr; }
    } unset;
    if (options.shape != RenderShape::Knot) {
        CurveResult curve = sweptCurve(options);
        if (!curve.error.empty())
            return fail(curve.error, usageFailure);
        const TubeOptions& t = options.tube;
        tube.emplace(std::move(curve.samples), t.tubeRadius.value_or(CurveTube::kDefaultTubeRadius),
                     t.sideCount.value_or(18), t.smooth.value_or(false), t.upAxis.value_or(3), t.tubeMode.value_or(0));
        tubeInPlaceOfKnot = &*tube;
    }

    HiddenWindow window;
    std::string error;
    if (!window.open("knot-render", error))
        return fail(error, renderFailure);

    if (!framebufferObjectsSupported())
        return fail("this GL has no framebuffer objects (needs GL 3.0 or GL_ARB_framebuffer_object)", renderFailure);
    if (const int limit = maxTargetSide(); options.width > limit || options.height > limit)
        return fail("--size: " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                        " is beyond this GL's limit of " + std::to_string(limit) + " pixels a side",
                    usageFailure);

    OffscreenTarget target;
    if (!target.create(options.width, options.height, error))
        return fail(error, renderFailure);

    initGl();
    applyOptions(options);
    applyDrawMode(viewerState.drawMode);
    if (std::string why; options.showTexture && !loadSceneTexture(options.textureFile, why))
        return fail("cannot load the texture '" + options.textureFile + "': " + why, renderFailure);

    setPerspective();
    drawScene();
    std::vector<unsigned char> pixels;
    try {
        pixels = target.readPixels();
    } catch (const std::bad_alloc&) {
        return fail("out of memory while reading the rendered pixels", renderFailure);
    }
    // a frame that raised a GL error may be missing parts, so it is not written
    if (const std::string glError = takeGlErrors(); !glError.empty())
        return fail("drawing the scene failed (" + glError + ")", renderFailure);

    Png image;
    if (!image.save(output, options.width, options.height, 4, pixels.data()))
        return fail(output.error().empty() ? image.getMessage() : output.error(), renderFailure);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    removeTemporaryFilesOnFatalSignals();
    const CommandLine command = parseCommandLine(argc, argv);
    switch (command.action) {
    case CommandLine::Action::Help:
        std::cout << helpText();
        return 0;
    case CommandLine::Action::Version:
        std::cout << versionText();
        return 0;
    case CommandLine::Action::Error:
        return fail(command.error, usageFailure);
    case CommandLine::Action::Render:
        break;
    }
    return render(command.options);
}

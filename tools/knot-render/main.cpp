// knot-render: draws the viewer's scene, with the viewer's own frame code, into
// an offscreen framebuffer and writes it as a PNG or WebP file, or a turntable's
// frames. See helpText().
// glBlendFuncSeparate is not GL 1.1, so ask glext.h for its prototype
#define GL_GLEXT_PROTOTYPES
#include "CameraFit.h"
#include "DisplayLoss.h"
#include "HiddenWindow.h"
#include "OffscreenTarget.h"
#include "OutputFile.h"
#include "Options.h"

#include "AvailableMemory.h"
#include "BuiltShape.h"
#include "FatalSignals.h"
#include "MeshBudget.h"
#include "MeshExport.h"
#include "PictureOutput.h"
#include "Png.h"
#include "Scene.h"
#include "SceneFrame.h"
#include "StandardStreams.h"
#include "Texture.h"
#include "TextureFile.h"
#include "ShapeOptions.h"
#include "TubeSoundness.h"
#include "ViewerState.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <new>
#include <span>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int usageFailure = 2;
constexpr int renderFailure = 1;

int fail(const std::string& message, int status)
{
    std::cerr << "knot-render: " << message << std::endl;
    displayloss::failed(status);
    return status;
}

// The texture is read and uploaded here without loadTexture, which would print
// the image's report (the tool prints nothing on success) and drop the reason
// for a failure. 0 when it is in place, else the status to fail with.
int loadSceneTexture(const std::string& fileName, std::string& error)
{
    Png image;
    TextureFile texture = readTextureFile(fileName, image, false);
    if (!texture.read) {
        error = std::move(texture.error);
        return texture.notPng ? usageFailure : renderFailure;
    }
    viewerState.textureId = uploadTexture(image, true, &error);
    if (viewerState.textureId != 0)
        return 0;
    error = "cannot load the texture '" + fileName + "': " + error;
    return renderFailure;
}

void applyOptions(const RenderOptions& options)
{
    viewerState.windowWidth = options.width;
    viewerState.windowHeight = options.height;
    viewerState.cameraAngleX = options.pitch;
    viewerState.cameraAngleY = options.yaw;
    viewerState.cameraDistance = options.distance.value_or(ViewerState{}.cameraDistance);
    viewerState.showPath = options.showPath;
    viewerState.showTexture = options.showTexture;
    viewerState.showTorus = torusShown(options);
    viewerState.showOverlay = options.showOverlay;
    // a picture has no key to press
    viewerState.showHint = false;
    viewerState.showEdges = options.showEdges;
    viewerState.showPoints = options.showMarkers;
    viewerState.drawMode = static_cast<int>(options.drawMode);
    const TrefoilKnotParameters& k = options.shape.knot;
    viewerState.leafCount = k.leafCount;
    knot.set(k.majorRadius, k.minorRadius, k.tube.tubeRadius, k.leafCount, k.tube.sectorCount, k.tube.sideCount,
             k.tube.smooth, k.tube.upAxis, k.tube.tubeMode);
}

// The yaw of picture k of the run: a turntable's frames go once round from --yaw.
float yawOf(const RenderOptions& options, int k)
{
    if (options.turntableFrames == 0)
        return options.yaw;
    return options.yaw + static_cast<float>(360.0 * k / options.turntableFrames);
}

// The camera that shows every picture of the run whole: the drawn tube, and the torus when it shows.
void frameToFit(const RenderOptions& options)
{
    const IndexedMesh& tube = tubeInPlaceOfKnot ? static_cast<const IndexedMesh&>(*tubeInPlaceOfKnot) : knot;
    std::vector<std::span<const float>> points = {tube.getVertices()};
    if (viewerState.showTorus)
        points.emplace_back(torus.getVertices());
    std::vector<CameraView> views;
    for (int k = 0; k < std::max(1, options.turntableFrames); ++k)
        views.push_back({options.pitch, yawOf(options, k)});
    const CameraFrame frame =
        fitCamera(points, views, static_cast<double>(options.width) / static_cast<double>(options.height));
    std::copy(std::begin(frame.centre), std::end(frame.centre), std::begin(viewerState.sceneCentre));
    viewerState.cameraDistance = frame.distance;
    viewerState.nearPlane = frame.nearPlane;
    viewerState.farPlane = frame.farPlane;
}

void applyBackground(const Background& background)
{
    // the value lines lie on the background itself: on a light one they are drawn black
    const float luminance = 0.2126f * background.rgba[0] + 0.7152f * background.rgba[1] + 0.0722f * background.rgba[2];
    if (!background.transparent && luminance > 0.5f)
        std::fill(std::begin(viewerState.textColour), std::begin(viewerState.textColour) + 3, 0.0f);
    glClearColor(background.rgba[0], background.rgba[1], background.rgba[2], background.rgba[3]);
    // the picture's alpha is then the scene's cover: the torus's 0.5 over the background adds
    // its share to what is behind it, rather than squaring itself
    if (background.transparent)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

int render(const RenderOptions& options)
{
    // a path that cannot be written fails at once, not after the picture is drawn
    PictureOutput output;
    if (std::string error; !output.open(options, error))
        return fail(error, renderFailure);

    // a curve file that gives no curve fails before any window is made
    std::optional<BuiltShape> shape;
    // the scene's pointer must not outlive the tube
    struct Unset {
        ~Unset() { tubeInPlaceOfKnot = nullptr; }
    } unset;
    // a mesh that cannot fit is refused before anything is built, as knot-export refuses it
    for (const std::string& refusal : {meshSizeError(options.shape), memoryError(options.shape, availableMemory())})
        if (!refusal.empty())
            return fail(refusal, usageFailure);
    if (options.shape.kind != ShapeKind::Knot) {
        try {
            shape.emplace(options.shape);
        } catch (const std::bad_alloc&) {
            return fail("out of memory while building the mesh", renderFailure);
        }
        if (!shape->error().empty())
            return fail(shape->error(), shape->outOfMemory() ? renderFailure : usageFailure);
        tubeInPlaceOfKnot = shape->curveTube();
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
    if (const int most = maxTargetSamples(); options.samples > most)
        return fail("--samples: " + std::to_string(options.samples) + " is beyond this GL's limit of " +
                        std::to_string(most) + " samples a pixel",
                    usageFailure);

    OffscreenTarget target;
    if (!target.create(options.width, options.height, error, options.samples))
        return fail(error, renderFailure);
    if (target.givenSamples() != options.samples)
        std::cerr << "knot-render: warning: --samples " << options.samples << " gives " << target.givenSamples()
                  << " samples a pixel: the next count this GL draws with" << std::endl;

    initGl();
    try {
        applyOptions(options);
    } catch (const std::bad_alloc&) {
        return fail("out of memory while building the mesh", renderFailure);
    }
    if (const std::string warning = distanceWarning(options); !warning.empty())
        std::cerr << "knot-render: warning: " << warning << std::endl;
    // a value the shape raised or ignored is said in knot-export's words
    {
        ShapeParameters used = shape ? shape->used() : options.shape;
        if (!shape)
            used.knot = knot.parameters();
        for (const std::string& warning : meshexport::adjustmentWarnings(options.shape, options.given, used))
            std::cerr << "knot-render: warning: " << warning << std::endl;
    }
    // the picture is made all the same: it shows the user what the fault looks like
    if (const TubeSoundness soundness = shape ? shapeSoundness(*shape) : tubeSoundness(knot); !soundness.sound())
        std::cerr << "knot-render: warning: " << shapeoptions::soundnessMessage(soundness) << std::endl;
    if (shape)
        for (const std::string& warning :
             {shapeoptions::sectorsWarning(*shape), shapeoptions::curveTubeWarning(*shape, options.given)})
            if (!warning.empty())
                std::cerr << "knot-render: warning: " << warning << std::endl;
    applyDrawMode(viewerState.drawMode);
    if (std::string why; options.showTexture)
        if (const int status = loadSceneTexture(options.textureFile, why); status != 0)
            return fail(why, status);

    applyBackground(options.background);
    if (framedToFit(options))
        frameToFit(options);
    setPerspective();

    const OffscreenTarget::Alpha alpha =
        options.background.transparent ? OffscreenTarget::Alpha::AsDrawn : OffscreenTarget::Alpha::Opaque;
    for (int k = 0; k < std::max(1, options.turntableFrames); ++k) {
        viewerState.cameraAngleY = yawOf(options, k);
        drawScene();
        std::vector<unsigned char> pixels;
        try {
            pixels = target.readPixels(alpha);
        } catch (const std::bad_alloc&) {
            return fail("out of memory while reading the rendered pixels", renderFailure);
        }
        // a frame that raised a GL error may be missing parts, so it is not written
        if (const std::string glError = takeGlErrors(); !glError.empty())
            return fail("drawing the scene failed (" + glError + ")", renderFailure);
        if (!output.add(k, pixels.data(), error))
            return fail(error, renderFailure);
    }
    if (!output.finish(error))
        return fail(error, renderFailure);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    openStandardStreams();
    removeTemporaryFilesOnFatalSignals();
    const CommandLine command = parseCommandLine(argc, argv);
    switch (command.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        // a closed or full standard output is said, as every write that fails is
        if (std::string error; !writeWholeFile("-", command.action == CommandLine::Action::Help ? helpText() : versionText(), error))
            return fail(error, renderFailure);
        return 0;
    case CommandLine::Action::Error:
        return fail(command.error, usageFailure);
    case CommandLine::Action::Run:
        break;
    }
    return render(command.options);
}

// knot-render: draws the viewer's scene, with the viewer's own frame code, into
// an offscreen framebuffer and writes it as a PNG file. See helpText().
#include "DisplayLoss.h"
#include "HiddenWindow.h"
#include "OffscreenTarget.h"
#include "Options.h"

#include "AvailableMemory.h"
#include "BuiltShape.h"
#include "FatalSignals.h"
#include "FrameLoop.h"
#include "Input.h"
#include "MeshBudget.h"
#include "OutputFile.h"
#include "Png.h"
#include "Scene.h"
#include "StandardStreams.h"
#include "Texture.h"
#include "TextureFile.h"
#include "ShapeOptions.h"
#include "TubeSoundness.h"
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
    viewerState.cameraDistance = options.distance;
    viewerState.showPath = options.showPath;
    viewerState.showTexture = options.showTexture;
    viewerState.showTorus = options.showTorus;
    viewerState.leafCount = options.shape.knot.leafCount;
    knot.setLeafCount(options.shape.knot.leafCount);
    viewerState.drawMode = static_cast<int>(options.drawMode);
}

int render(const RenderOptions& options)
{
    // a path that cannot be written fails at once, not after the picture is drawn
    OutputFile output;
    if (!output.open(options.outputFile, true))
        return fail(output.error(), renderFailure);
    displayloss::watch(output, options.outputFile);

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

    OffscreenTarget target;
    if (!target.create(options.width, options.height, error))
        return fail(error, renderFailure);

    initGl();
    applyOptions(options);
    // the picture is made all the same: it shows the user what the fault looks like
    if (const TubeSoundness soundness = shape ? shapeSoundness(*shape) : tubeSoundness(knot); !soundness.sound())
        std::cerr << "knot-render: warning: " << shapeoptions::soundnessMessage(soundness) << std::endl;
    applyDrawMode(viewerState.drawMode);
    if (std::string why; options.showTexture)
        if (const int status = loadSceneTexture(options.textureFile, why); status != 0)
            return fail(why, status);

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
    displayloss::pictureCommitted();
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

#include "ViewerStart.h"

#include "AvailableMemory.h"
#include "MeshBudget.h"
#include "MeshExport.h"
#include "OutputFile.h"
#include "Png.h"
#include "ProgramFolder.h"
#include "ShapeOptions.h"
#include "ShownShape.h"
#include "Texture.h"
#include "TextureFile.h"
#include "TextureSearch.h"
#include "ViewerOptions.h"
#include "Scene.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int usageFailure = 2;
constexpr int textureFailure = 1;
constexpr int writeFailure = 1;

// Kept as typed, so that messages name the file in the user's words.
std::string givenTexture;
std::unique_ptr<Png> givenImage;  // read before the window, uploaded once GL is there

int fail(const std::string& message, int status)
{
    std::fprintf(stderr, "knot-viewer: %s\n", message.c_str());
    return status;
}

// Joins without tidying: "a.png" in /home/u becomes /home/u/a.png, and "../a.png" keeps its dots.
// The empty test guards front(), which is undefined on an empty string.
std::string absolute(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    return workingFolder() + "/" + path;
}

}  // namespace

int startFromCommandLine(int argc, char** argv)
{
    const ViewerCommandLine command = parseViewerCommandLine(withoutGlutOptions(argc, argv));
    switch (command.action) {
    case ViewerCommandLine::Action::Help:
    case ViewerCommandLine::Action::Version:
        // a closed or full standard output is said, as every write that fails is
        if (std::string error;
            !writeWholeFile("-", command.action == ViewerCommandLine::Action::Help ? viewerHelpText() : viewerVersionText(), error))
            return fail(error, writeFailure);
        return 0;
    case ViewerCommandLine::Action::Error:
        return fail(command.error, usageFailure);
    case ViewerCommandLine::Action::Run:
        break;
    }
    const ShapeParameters& shape = command.options.shape;
    // a mesh that cannot fit is refused before it is built, as the tools refuse it
    for (const std::string& refusal : {meshSizeError(shape), memoryError(shape, availableMemory())})
        if (!refusal.empty())
            return fail(refusal, usageFailure);
    if (const std::string error = showShape(shape); !error.empty())
        return fail(error, usageFailure);
    // a value the shape raised or ignored, and what it is as built, in the tools' words
    for (const std::string& warning : meshexport::adjustmentWarnings(shape, command.options.given, shownShape()))
        std::fprintf(stderr, "knot-viewer: warning: %s\n", warning.c_str());
    // shown all the same: the picture shows what the fault looks like
    if (const TubeSoundness& soundness = shownSoundness(); !soundness.sound())
        std::fprintf(stderr, "knot-viewer: warning: %s\n", shapeoptions::soundnessMessage(soundness).c_str());
    if (const BuiltShape* built = shownBuiltShape())
        for (const std::string& warning :
             {shapeoptions::sectorsWarning(*built), shapeoptions::curveTubeWarning(*built, command.options.given)})
            if (!warning.empty())
                std::fprintf(stderr, "knot-viewer: warning: %s\n", warning.c_str());

    givenTexture = command.options.textureFile;
    if (!givenTexture.empty()) {
        givenImage = std::make_unique<Png>();
        // the reason beside Png's sentence, as the tools say it
        if (const TextureFile read = readTextureFile(givenTexture, *givenImage, false); !read.read)
            return fail(read.error, textureFailure);
    }
    return -1;
}

// initViewerState puts leafCount back to its default, so running this before it would lose the
// shape's count.
void adoptShownShape() { viewerState.leafCount = shownShape().knot.leafCount; }

void loadViewerTexture()
{
    if (givenImage) {
        std::string problem;
        viewerState.textureId = uploadTexture(*givenImage, true, &problem);
        if (viewerState.textureId == 0) {
            std::fprintf(stderr, "knot-viewer: cannot use the texture '%s': %s\n", givenTexture.c_str(), problem.c_str());
        } else {
            givenImage->printReport();
            viewerState.textureFile = absolute(givenTexture);
        }
        givenImage.reset();
        return;
    }
    const TextureChoice choice = chooseTexture(workingFolder(), programFolder());
    if (choice.file.empty()) {
        std::fprintf(stderr, "knot-viewer: %s\n", choice.notFound.c_str());
        return;
    }
    // a file that cannot be used is said once, and the search goes on to the next place
    for (const std::string& file : textureCandidates(workingFolder(), programFolder())) {
        Png image;
        const TextureFile read = readTextureFile(file, image, false);
        std::string problem = read.error;
        if (read.read) {
            viewerState.textureId = uploadTexture(image, true, &problem);
            if (viewerState.textureId != 0) {
                image.printReport();
                viewerState.textureFile = absolute(file);
                return;
            }
            problem = "cannot use the texture '" + file + "': " + problem;
        }
        std::fprintf(stderr, "knot-viewer: %s\n", problem.c_str());
    }
    std::fprintf(stderr, "knot-viewer: no texture: running untextured\n");
}

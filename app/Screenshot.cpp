/*
 * Copies the frame from GL into memory, turns it the right way up and writes it as a PNG under the
 * next free stem. The pixels are read once, before the search for a name, so a retry under another
 * number saves the same frame.
 */
#include "Screenshot.h"

#include "OutputFile.h"
#include "Png.h"
#include "SaveNames.h"
#include "Scene.h"

#include <GL/gl.h>

#include <cerrno>
#include <cstring>
#include <iostream>

std::string readFramePixels(int width, int height)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::string upsideDown(rowBytes * static_cast<std::size_t>(height), '\0');
    // Makes GL pack the rows without padding, the layout that the offsets by rowBytes count on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    // GL's first row is the bottom one
    std::string pixels(upsideDown.size(), '\0');
    // With a height of 3, row 0 is copied from GL's row 2, row 1 from row 1 and row 2 from row 0.
    for (int row = 0; row < height; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * rowBytes],
                    &upsideDown[static_cast<std::size_t>(height - 1 - row) * rowBytes], rowBytes);
    // the scene clears to alpha 0 and blends the torus at 0.5; the window shows no alpha
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = static_cast<char>(255);
    return pixels;
}

void saveScreenshot()
{
    const int width = viewerState.windowWidth;
    const int height = viewerState.windowHeight;
    const std::string pixels = readFramePixels(width, height);
    std::string error;
    const std::string stem = saveUnderNextFreeStem(".", {".png"}, [&](const std::string& stem) {
        OutputFile file;
        Png image;
        // The image is written only if the new file could be opened, so an existing picture is
        // never touched.
        if (file.openNew(stem + ".png") &&
            image.save(file, width, height, 4, reinterpret_cast<const unsigned char*>(pixels.data())))
            return SaveTry::Saved;
        if (file.reason() == std::strerror(EEXIST))
            return SaveTry::NameTaken;
        // When the file reports no error, the failure came from the PNG side, so its message is
        // used.
        error = file.error().empty() ? image.getMessage() : file.error();
        return SaveTry::Failed;
    });
    if (stem.empty()) {
        if (error.empty())
            std::cerr << "knot-viewer: cannot save the picture: knot-0001.png to knot-" << kMaxSaveNumber
                      << ".png are all taken" << std::endl;
        else
            std::cerr << "knot-viewer: " << error << std::endl;
        return;
    }
    std::cout << "saved " << stem << ".png" << std::endl;
}

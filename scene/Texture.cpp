#include "Texture.h"

#include "Png.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

struct PixelFormat {
    GLenum format = 0;
    GLint components = 0;
};

bool formatFor(int bitCount, PixelFormat& chosen)
{
    if (bitCount == 24)
        chosen = {GL_RGB, 3};
    else if (bitCount == 32)
        chosen = {GL_RGBA, 4};
    else if (bitCount == 8)
        chosen = {GL_LUMINANCE, 1};
    else
        return false;
    return true;
}

// Level 0 of a texture larger than the GL takes would fail with a GL error that
// nobody reads, and gluBuild2DMipmaps would quietly shrink the image instead:
// ask first, by the side limit and then by a proxy texture, which also knows
// the driver's memory limit. Neither query changes a binding or a name.
bool glTakes(const Png& image, const PixelFormat& pixel, GLint& largestSide)
{
    largestSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestSide);
    if (image.getWidth() > largestSide || image.getHeight() > largestSide)
        return false;
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, static_cast<GLint>(pixel.format), image.getWidth(), image.getHeight(), 0,
                 pixel.format, GL_UNSIGNED_BYTE, nullptr);
    GLint proxyWidth = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxyWidth);
    return proxyWidth != 0;
}

}  // namespace

unsigned int uploadTexture(const Png& image, bool repeat, std::string* problem)
{
    PixelFormat pixel;
    if (!formatFor(image.getBitCount(), pixel)) {
        if (problem != nullptr)
            *problem = "its pixel format is not supported";
        return 0;
    }
    if (GLint largestSide = 0; !glTakes(image, pixel, largestSide)) {
        if (problem != nullptr)
            *problem = "its " + std::to_string(image.getWidth()) + "x" + std::to_string(image.getHeight()) +
                       " pixels exceed this GL's largest texture (" + std::to_string(largestSide) +
                       " pixels a side)";
        return 0;
    }

    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);

    // modulate so the lit material colour still shades the texels
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR_MIPMAP_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    const GLfloat wrap = static_cast<GLfloat>(repeat ? GL_REPEAT : GL_CLAMP);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    // rows go up in the order the image holds them: its top row lies at t = 0
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(pixel.format), image.getWidth(), image.getHeight(), 0,
                 pixel.format, GL_UNSIGNED_BYTE, image.getPixels());
    gluBuild2DMipmaps(GL_TEXTURE_2D, pixel.components, image.getWidth(), image.getHeight(), pixel.format,
                      GL_UNSIGNED_BYTE, image.getPixels());
    return id;
}

unsigned int loadTexture(const char* fileName, bool repeat)
{
    Png image;
    if (!image.read(fileName))
        return 0;
    const unsigned int id = uploadTexture(image, repeat);
    if (id != 0)
        image.printReport();
    return id;
}

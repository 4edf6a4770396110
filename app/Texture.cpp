/*
 * Decodes a PNG, chooses the GL format from its bits per pixel and uploads it as a mipmapped
 * texture. Both steps that can refuse the image come before the first GL call, so a refusal leaves
 * the current texture binding as it was.
 */
#include "Texture.h"

#include "Png.h"

#include <GL/gl.h>
#include <GL/glu.h>

unsigned int loadTexture(const char* fileName, bool repeat)
{
    Png image;
    if (!image.read(fileName))
        return 0;

    GLenum format = 0;
    GLint components = 0;
    const int bitCount = image.getBitCount();
    if (bitCount == 24) {
        format = GL_RGB;
        components = 3;
    } else if (bitCount == 32) {
        format = GL_RGBA;
        components = 4;
    } else if (bitCount == 8) {
        format = GL_LUMINANCE;
        components = 1;
    } else {
        // Another depth, 16 bits for example, ends here before a texture name exists, so there is
        // nothing to delete.
        return 0;
    }

    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);

    // modulate so the lit material colour still shades the texels
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
    // This filter reads the smaller levels too: without the full chain built below, the texture
    // would be incomplete and GL would draw as if untextured.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR_MIPMAP_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    const GLfloat wrap = static_cast<GLfloat>(repeat ? GL_REPEAT : GL_CLAMP);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    // rows go up in the order the image holds them: its top row lies at t = 0
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.getWidth(), image.getHeight(), 0, format,
                 GL_UNSIGNED_BYTE, image.getPixels());
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, image.getWidth(), image.getHeight(), format, GL_UNSIGNED_BYTE,
                      image.getPixels());

    image.printReport();
    return id;
}

// Texture loading: one PNG file becomes a mipmapped GL_TEXTURE_2D.
#pragma once

// Reads fileName into a new texture object with its whole mipmap chain,
// wrapping by repetition (or GL_CLAMP when repeat is false) on both axes, and
// prints the image's report. Needs a current GL context. Returns the texture's
// name, left bound; 0 when the file cannot be read, in which case no GL call is
// made and nothing is printed.
unsigned int loadTexture(const char* fileName, bool repeat);

// Texture loading: one PNG file becomes a mipmapped GL_TEXTURE_2D.
#pragma once

#include <string>

class Png;

// Reads fileName into a new texture object with its whole mipmap chain,
// wrapping by repetition (or GL_CLAMP when repeat is false) on both axes, and
// prints the image's report once the texture is complete. Needs a current GL
// context. Returns the texture's name, left bound; 0 when the file cannot be
// read or the image cannot become a texture, in which case no texture is made
// and nothing is printed.
unsigned int loadTexture(const char* fileName, bool repeat);

// The GL half of loadTexture, for an image that Png::read has already given
// (so the file can be read, and its failure explained, apart from GL). Prints
// nothing. Returns 0, creating no texture object, when the image's bit count
// is not 24, 32 or 8, or when it is larger than this GL's largest texture;
// `problem`, when given, then says why in a phrase ("its pixel format is not
// supported", "its 20000x1 pixels exceed ...").
unsigned int uploadTexture(const Png& image, bool repeat, std::string* problem = nullptr);

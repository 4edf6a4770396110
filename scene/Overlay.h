// The text drawn over every frame: the shape's values top left, a key hint bottom left, and
// the key help while it is on; the words are controls/OverlayText's and controls/KeyTable's.
#pragma once

// Draws the overlay in window pixels; leaves both matrices and the matrix mode as found.
void drawOverlay();
// One string at window position (x, y), unlit and untextured; leaves the
// current colour and lighting as found and texturing enabled.
void drawText(const char* text, int x, int y, const float colour[4], void* font);

// Window pixels from here to endOverlayPixels: both matrices pushed, an orthographic projection.
void beginOverlayPixels();
void endOverlayPixels();
// A dark translucent box behind text, filled whatever the draw mode, over everything drawn.
void drawBacking(int left, int bottom, int right, int top);

// GLUT's 8 x 13 font, in which every line of the overlay is drawn.
inline constexpr int kGlyphWidth = 8;
inline constexpr int kLinePitch = 13;

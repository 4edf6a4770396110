// Where a hidden context draws: a framebuffer object with an RGBA8 colour and a
// depth24/stencil8 renderbuffer, so the frame has the viewer's depth and
// stencil buffers without a visible window (a hidden window's pixels are undefined).
#pragma once

#include <string>
#include <vector>

// True when the current GL has framebuffer objects (GL 3.0 or ARB_framebuffer_object).
bool framebufferObjectsSupported();
// The largest width and height the current GL can render into (renderbuffer and viewport limits).
int maxTargetSide();
// Empties the GL's error flags: "" when none was set, else "GL error 0x...." for the first.
std::string takeGlErrors();

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Makes the buffers and binds them for drawing and reading. Needs a current
    // context; false with one sentence in `error` when the GL cannot provide them.
    bool create(int width, int height, std::string& error);

    // The frame drawn so far, RGBA rows top first (as Png keeps them), alpha opaque.
    std::vector<unsigned char> readPixels() const;

private:
    void release();

    int width = 0;
    int height = 0;
    unsigned int framebuffer = 0;
    unsigned int colour = 0;
    unsigned int depthStencil = 0;
};

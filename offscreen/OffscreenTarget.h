// Where a hidden context draws: a framebuffer object with an RGBA8 colour and a
// depth24/stencil8 renderbuffer, so the frame has the viewer's depth and
// stencil buffers without a visible window (a hidden window's pixels are undefined).
// With more than one sample a pixel, the frame is drawn into multisampled
// buffers and resolved into a plain colour buffer (glBlitFramebuffer) before it
// is read, so edges come out in the intermediate shades of their coverage.
#pragma once

#include <string>
#include <vector>

// True when the current GL has framebuffer objects (GL 3.0 or ARB_framebuffer_object).
bool framebufferObjectsSupported();
// The largest width and height the current GL can render into (renderbuffer and viewport limits).
int maxTargetSide();
// The most samples a pixel the current GL's framebuffers take (GL_MAX_SAMPLES); 1 without multisampling.
int maxTargetSamples();
// Empties the GL's error flags: "" when none was set, else "GL error 0x...." for the first.
std::string takeGlErrors();

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Makes the buffers and binds them for drawing. Needs a current context; false with one
    // sentence in `error` when the GL cannot provide them. `samples` above 1 asks for that many
    // samples a pixel (the GL may give more), at most maxTargetSamples().
    bool create(int width, int height, std::string& error, int samples = 1);
    // The samples a pixel the GL gave, after create: the next count it has at or above the one asked.
    int givenSamples() const { return samplesGiven; }

    enum class Alpha { Opaque, AsDrawn };
    // The frame drawn so far, RGBA rows top first (as Png keeps them). Opaque: alpha 255, as a
    // window shows it. AsDrawn: the alpha the frame holds, colours divided by it (the blend
    // leaves them premultiplied), so the picture lies over any background as it was drawn.
    std::vector<unsigned char> readPixels(Alpha alpha = Alpha::Opaque) const;

private:
    void release();

    int width = 0;
    int height = 0;
    int samples = 1;
    int samplesGiven = 1;
    unsigned int framebuffer = 0;   // drawn into
    unsigned int colour = 0;
    unsigned int depthStencil = 0;
    unsigned int resolved = 0;      // multisampled only: the plain framebuffer the frame is read from
    unsigned int resolvedColour = 0;
};

// the framebuffer entry points are not GL 1.1, so ask glext.h for their prototypes
#define GL_GLEXT_PROTOTYPES
#include "OffscreenTarget.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

std::string hex(GLenum value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

bool hasExtension(std::string_view name)
{
    // glGetString gives null when no context is current, and in a core profile it gives null for
    // this name too, so a null list counts as not having the extension.
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr)
        return false;
    const std::string_view all(extensions);
    // A plain find could stop inside a longer extension name, so a hit counts only when a blank or
    // an end of the list stands on both sides of it; otherwise the search goes on one character
    // further.
    for (std::size_t at = all.find(name); at != std::string_view::npos; at = all.find(name, at + 1)) {
        const bool starts = at == 0 || all[at - 1] == ' ';
        const bool ends = at + name.size() == all.size() || all[at + name.size()] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

}  // namespace

std::string takeGlErrors()
{
    // Only the first flag read is reported. The flags after it are read just to clear them, so the
    // next caller does not take them for its own.
    const GLenum first = glGetError();
    if (first == GL_NO_ERROR)
        return {};
    // each flag is cleared as it is read; a lost context would keep reporting one
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return "GL error " + hex(first);
}

bool framebufferObjectsSupported()
{
    // The version text opens with the major number, so "4.6 ..." reads as 4 and is enough. A text
    // that opens with a word, as OpenGL ES's does, fails the scan and leaves the answer to the
    // extension list.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    if (version != nullptr && std::sscanf(version, "%d", &major) == 1 && major >= 3)
        return true;
    return hasExtension("GL_ARB_framebuffer_object");
}

int maxTargetSamples()
{
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    // samples stays 0 if the query sets nothing, and the floor of 1 turns that into plain drawing.
    return std::max(1, static_cast<int>(samples));
}

int maxTargetSide()
{
    GLint renderbuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // A square picture has to fit all three limits: a renderbuffer limit of 16384 with a viewport
    // of 32768 x 8192 gives 8192.
    return std::min({renderbuffer, viewport[0], viewport[1]});
}

// Deleting the buffers is a GL call, so the context they were made in has to be current when a
// created target is destroyed. A target that holds no buffers makes no GL call here.
OffscreenTarget::~OffscreenTarget() { release(); }

namespace {

// A renderbuffer of `format` with `samples` a pixel (1: a plain one), left unbound.
GLuint makeRenderbuffer(GLenum format, int samples, int width, int height)
{
    // A failed allocation does not show in the returned name, which is set either way; it is left
    // in the GL's error flag, which create() reads after its last call of this function.
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return buffer;
}

}  // namespace

bool OffscreenTarget::create(int newWidth, int newHeight, std::string& error, int newSamples)
{
    // Dropping the old buffers first lets create() be called again on the same target, for
    // instance for another size.
    release();
    // Flags left by earlier GL calls would otherwise be taken below for a failed allocation.
    takeGlErrors();
    width = newWidth;
    height = newHeight;
    samples = std::max(1, newSamples);

    colour = makeRenderbuffer(GL_RGBA8, samples, width, height);
    depthStencil = makeRenderbuffer(GL_DEPTH24_STENCIL8, samples, width, height);
    // Same format and size as the multisampled colour, as a resolving blit needs, but one sample a
    // pixel so that it can be read.
    if (samples > 1)
        resolvedColour = makeRenderbuffer(GL_RGBA8, 1, width, height);
    // storage is where a size the GL cannot hold shows, as GL_OUT_OF_MEMORY
    if (const GLenum storage = glGetError(); storage != GL_NO_ERROR) {
        error = "cannot allocate a " + std::to_string(width) + "x" + std::to_string(height) +
                (samples > 1 ? " framebuffer of " + std::to_string(samples) + " samples" : std::string(" framebuffer")) +
                " (GL error " + hex(storage) + ")";
        // glGetError took one flag only; the others are emptied so that they do not surface in a
        // later check.
        takeGlErrors();
        release();
        return false;
    }

    // The framebuffer read from is set up before the one drawn into, because the last one bound
    // stays bound: on success the caller draws straight into `framebuffer`.
    if (samples > 1) {
        glGenFramebuffers(1, &resolved);
        glBindFramebuffer(GL_FRAMEBUFFER, resolved);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColour);
        if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
            error = "the resolving framebuffer is not complete (status " + hex(status) + ")";
            release();
            return false;
        }
    }
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // One packed buffer serves as both depth and stencil. It has the colour buffer's sample count,
    // as a framebuffer whose attachments differ in samples is incomplete.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);

    if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
        // the GL took the size but cannot draw into buffers that large (llvmpipe: 12000x12000)
        error = "this GL cannot draw a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                (samples > 1 ? " at " + std::to_string(samples) + " samples a pixel" : std::string()) +
                " (its framebuffer is incomplete, status " + hex(status) + "); give a smaller --size" +
                (samples > 1 ? " or fewer --samples" : std::string());
        release();
        return false;
    }
    // The GL may round a sample count up, so 3 asked can become 4. The count is read back from the
    // colour buffer, and never reported below the one asked even if the query leaves 0.
    samplesGiven = samples;
    if (samples > 1) {
        GLint given = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &given);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        samplesGiven = std::max(samples, static_cast<int>(given));
    }
    return true;
}

std::vector<unsigned char> OffscreenTarget::readPixels(Alpha alpha) const
{
    // Widened before multiplying, since a picture's bytes can pass the range of int: 30000 x 30000
    // x 4 is 3,600,000,000.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> upsideDown(rowBytes * static_cast<std::size_t>(height));
    // resolved is nonzero only when create() was given more than one sample, so a plain target
    // skips the blit and is read from the framebuffer still bound.
    if (resolved != 0) {
        // multisampled buffers cannot be read: their samples are averaged into the plain one first
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        // Source and destination rectangles must be equal in size when samples are resolved; the
        // GL refuses a blit that would also scale.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    glFinish();
    // No padding between rows, so each is exactly rowBytes long, as the copy below takes for
    // granted. The setting stays in the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    if (resolved != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);  // the next frame draws where this one did

    // GL's first row is the bottom one
    std::vector<unsigned char> pixels(upsideDown.size());
    // With a height of 3, row 0 is copied from GL's row 2, row 1 from 1 and row 2 from 0.
    for (int row = 0; row < height; ++row)
        std::memcpy(&pixels[static_cast<std::size_t>(row) * rowBytes],
                    &upsideDown[static_cast<std::size_t>(height - 1 - row) * rowBytes], rowBytes);
    if (alpha == Alpha::AsDrawn) {
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            // Adding a / 2 rounds the division to nearest: a stored 64 at alpha 128 becomes (64 *
            // 255 + 64) / 128 = 128. Alpha 0 gives black instead of a division by zero, and a
            // colour above its alpha is capped at 255. The alpha byte itself is kept.
            const unsigned a = pixels[i + 3];
            for (std::size_t c = i; c < i + 3; ++c)
                pixels[c] = static_cast<unsigned char>(a == 0 ? 0 : std::min(255u, (pixels[c] * 255u + a / 2) / a));
        }
        return pixels;
    }
    // the viewer clears to alpha 0 and blends the torus at 0.5: a window shows
    // no alpha, so neither does the picture
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return pixels;
}

// Each renderbuffer is deleted after the framebuffer it is attached to. All the names end at 0,
// which marks them as not held, so a second call does nothing and create() can start afresh.
void OffscreenTarget::release()
{
    if (framebuffer != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (colour != 0)
        glDeleteRenderbuffers(1, &colour);
    if (depthStencil != 0)
        glDeleteRenderbuffers(1, &depthStencil);
    if (resolved != 0)
        glDeleteFramebuffers(1, &resolved);
    if (resolvedColour != 0)
        glDeleteRenderbuffers(1, &resolvedColour);
    framebuffer = colour = depthStencil = resolved = resolvedColour = 0;
}

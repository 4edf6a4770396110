/*
 * Gives the tests one hidden GL context and an offscreen buffer, and copies pixels back from it.
 * openGlWindow must run before readBackBuffer, which reads whatever framebuffer is current. A
 * failure to get either the context or the buffer ends the process with status 1.
 */
#include "GlWindow.h"

#include "HiddenWindow.h"
#include "OffscreenTarget.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// kept until exit: the tests share one context, as the viewer has one
HiddenWindow* context = nullptr;
OffscreenTarget* target = nullptr;
int targetWidth = 0;
int targetHeight = 0;

[[noreturn]] void giveUp(const std::string& why)
{
    std::fprintf(stderr, "gl tests: %s\n", why.c_str());
    std::exit(1);
}
}  // namespace

void openGlWindow(int width, int height)
{
    std::string error;
    if (context == nullptr) {
        context = new HiddenWindow;
        if (!context->open("gl-test", error))
            giveUp(error);
        if (!framebufferObjectsSupported())
            giveUp("this GL has no framebuffer objects");
    }
    // A kept buffer still holds the pixels drawn before, until something clears it.
    if (target != nullptr && targetWidth == width && targetHeight == height)
        return;
    delete target;
    target = new OffscreenTarget;
    if (!target->create(width, height, error))
        giveUp(error);
    targetWidth = width;
    targetHeight = height;
}

std::vector<unsigned char> readBackBuffer(int width, int height)
{
    std::vector<unsigned char> buffer(static_cast<std::size_t>(width) * height * 4);
    glFinish();
    // No padding between rows, to match the vector's exact size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    return buffer;
}

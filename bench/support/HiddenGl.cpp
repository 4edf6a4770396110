/*
 * Sets up one GL context and one framebuffer for the whole process on the first openHiddenGl call,
 * and ends the program with status 1 when a step fails. The name functions ask whichever context
 * is current, so openHiddenGl has to come before them.
 */
#include "HiddenGl.h"

#include "HiddenWindow.h"
#include "OffscreenTarget.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {
// kept until exit: the benchmarks draw into it until the program ends
HiddenWindow* context = nullptr;
OffscreenTarget* target = nullptr;

std::string glString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "unknown";
}

[[noreturn]] void giveUp(const std::string& why)
{
    std::fprintf(stderr, "benchmark: %s\n", why.c_str());
    std::exit(1);
}
}  // namespace

void openHiddenGl(int width, int height)
{
    // A later call returns here with its width and height unused: the first call's size stays.
    if (context != nullptr)
        return;
    std::string error;
    context = new HiddenWindow;
    if (!context->open("knot-bench", error))
        giveUp(error);
    if (!framebufferObjectsSupported())
        giveUp("this GL has no framebuffer objects");
    target = new OffscreenTarget;
    if (!target->create(width, height, error))
        giveUp(error);
    glViewport(0, 0, width, height);
}

std::string glRendererName() { return glString(GL_RENDERER); }
std::string glVersionName() { return glString(GL_VERSION); }

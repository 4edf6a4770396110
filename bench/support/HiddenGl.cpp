#include "HiddenGl.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/freeglut.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>

namespace {
int window = 0;

void onNothing() {}

std::string glString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "unknown";
}
}  // namespace

void openHiddenGl(int width, int height)
{
    if (window != 0)
        return;
    int argc = 1;
    char name[] = "knot-bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(width, height);
    glutInitWindowPosition(10, 10);
    window = glutCreateWindow(name);
    glutDisplayFunc(onNothing);
    // hidden before the event loop ever runs, so X never maps it
    glutHideWindow();
    glutMainLoopEvent();

    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depthStencil = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "benchmark: the offscreen framebuffer is incomplete\n");
        std::exit(1);
    }
    glViewport(0, 0, width, height);
}

std::string glRendererName() { return glString(GL_RENDERER); }
std::string glVersionName() { return glString(GL_VERSION); }

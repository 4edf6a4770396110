#include "GlWindow.h"

#include <GL/freeglut.h>

#include <chrono>
#include <thread>

namespace {
int window = 0;
bool shown = false;

void onTestDisplay() { shown = true; }
}  // namespace

void openGlWindow(int width, int height)
{
    if (window != 0) {
        glutSetWindow(window);
        return;
    }
    int argc = 1;
    char name[] = "gl-test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(width, height);
    glutInitWindowPosition(10, 10);
    window = glutCreateWindow(name);
    glutDisplayFunc(onTestDisplay);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    for (int i = 0; i < 200 && !shown; ++i)
        pumpGlEvents(10);
    glutSetWindow(window);
}

void pumpGlEvents(int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < until);
}

std::vector<unsigned char> readBackBuffer(int width, int height)
{
    std::vector<unsigned char> buffer(static_cast<std::size_t>(width) * height * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    return buffer;
}

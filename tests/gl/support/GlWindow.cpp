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

Rgba pixelAt(const std::vector<unsigned char>& buffer, int width, int x, int y)
{
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]};
}

int countPixels(const std::vector<unsigned char>& buffer, Rgba low, Rgba high)
{
    int count = 0;
    for (std::size_t i = 0; i + 3 < buffer.size(); i += 4) {
        const int r = buffer[i], g = buffer[i + 1], b = buffer[i + 2];
        if (r >= low.r && r <= high.r && g >= low.g && g <= high.g && b >= low.b && b <= high.b)
            ++count;
    }
    return count;
}

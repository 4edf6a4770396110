#include "HiddenWindow.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// glutMainLoopEvent insists on a display callback; nothing is ever drawn to the window itself
void drawNothing() {}

// An X server still closing another client's connection can turn a new one
// away for a moment, so a refusal is tried again a few times before it counts.
Display* openDisplay()
{
    for (int attempt = 0;; ++attempt) {
        if (Display* connection = XOpenDisplay(nullptr))
            return connection;
        if (attempt == 4)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace

HiddenWindow::~HiddenWindow()
{
    if (window != 0) {
        glutDestroyWindow(window);
        glutExit();
    }
}

bool HiddenWindow::open(std::string& error)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        error = "no X display: DISPLAY is not set (run it under xvfb-run)";
        return false;
    }
    // freeglut would exit with its own message; this one names the display and the tool.
    // The connection stays open until freeglut has its own: closing it first
    // could get freeglut's turned away in the same way.
    Display* connection = openDisplay();
    if (connection == nullptr) {
        error = "cannot open the X display '" + std::string(display) + "'";
        return false;
    }

    // GLUT sees none of our arguments, so it cannot mistake an option for one of its own
    static char name[] = "knot-render";
    static char* arguments[] = {name, nullptr};
    int count = 1;
    glutInit(&count, arguments);
    glutInitDisplayMode(GLUT_RGBA);
    glutInitWindowSize(1, 1);
    // freeglut maps every top-level window before glutCreateWindow returns; the
    // withdrawal below is handled by the next event pass, before anything is drawn
    window = glutCreateWindow(name);
    glutDisplayFunc(drawNothing);
    glutHideWindow();
    glutMainLoopEvent();
    XCloseDisplay(connection);
    return true;
}

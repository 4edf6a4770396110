#include "HiddenWindow.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <thread>

struct HiddenWindow::Connection {
    Display* display = nullptr;
    Colormap colormap = 0;
    Window window = 0;
    GLXContext context = nullptr;
    std::string program;  // freeglut keeps the argv[0] it was given
};

namespace {

HiddenWindow::LostDisplayHandler lostDisplayHandler = nullptr;

int onConnectionLost(Display* display)
{
    lostDisplayHandler(DisplayString(display));
    // a handler that returned anyway ends the process as Xlib would
    std::_Exit(1);
}

// freeglut's fatal error (in glutInit, its own connection to the server): the server went
// away after ours was opened. Told as a lost display where one is watched; else freeglut's
// line, and the end it would make. Its callback must not return.
void onGlutError(const char* format, va_list arguments)
{
    if (lostDisplayHandler != nullptr) {
        const char* name = std::getenv("DISPLAY");
        lostDisplayHandler(name != nullptr ? name : "");
    }
    std::fputs("freeglut: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    std::exit(1);
}

// An X server still closing another client's connection can turn a new one
// away for a moment, so a refusal is tried again a few times before it counts.
Display* openDisplay()
{
    for (int attempt = 0;; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        if (attempt == 4)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace

void HiddenWindow::whenDisplayLost(LostDisplayHandler handler)
{
    lostDisplayHandler = handler;
    XSetIOErrorHandler(handler != nullptr ? onConnectionLost : nullptr);
}

HiddenWindow::HiddenWindow() : connection(std::make_unique<Connection>()) {}

HiddenWindow::~HiddenWindow()
{
    Connection& c = *connection;
    if (c.display == nullptr)
        return;
    if (c.context != nullptr) {
        glXMakeCurrent(c.display, None, nullptr);
        glXDestroyContext(c.display, c.context);
    }
    if (c.window != 0)
        XDestroyWindow(c.display, c.window);
    if (c.colormap != 0)
        XFreeColormap(c.display, c.colormap);
    XCloseDisplay(c.display);
    if (glutGet(GLUT_INIT_STATE))
        glutExit();
}

bool HiddenWindow::open(const std::string& title, std::string& error)
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        error = "no X display: DISPLAY is not set (run it under xvfb-run)";
        return false;
    }
    // freeglut would exit with its own message; this one names the display and the tool
    Connection& c = *connection;
    c.display = openDisplay();
    if (c.display == nullptr) {
        error = "cannot open the X display '" + std::string(name) + "'";
        return false;
    }

    int attributes[] = {GLX_RGBA, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, None};
    const int screen = DefaultScreen(c.display);
    XVisualInfo* visual = glXChooseVisual(c.display, screen, attributes);
    if (visual == nullptr) {
        error = "the X display '" + std::string(name) + "' offers no RGB visual with a depth buffer for GL";
        return false;
    }
    const Window root = RootWindow(c.display, screen);
    c.colormap = XCreateColormap(c.display, root, visual->visual, AllocNone);
    XSetWindowAttributes settings{};
    settings.colormap = c.colormap;
    // created but never mapped: a drawable for the context, never a window on the screen
    c.window = XCreateWindow(c.display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                             CWColormap | CWBorderPixel, &settings);
    XStoreName(c.display, c.window, title.c_str());
    c.context = glXCreateContext(c.display, visual, nullptr, True);
    XFree(visual);
    if (c.context == nullptr || !glXMakeCurrent(c.display, c.window, c.context)) {
        error = "cannot create a GL context on the X display '" + std::string(name) + "'";
        return false;
    }

    // GLUT sees none of our arguments, so it cannot mistake an option for one of its own
    c.program = title;
    char* arguments[] = {c.program.data(), nullptr};
    int count = 1;
    glutInitErrorFunc(onGlutError);
    glutInit(&count, arguments);
    return true;
}

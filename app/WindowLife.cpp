#include "WindowLife.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>

namespace {

bool badWindow = false;

int noteBadWindow(Display*, XErrorEvent* event)
{
    if (event->error_code == BadWindow || event->error_code == BadDrawable)
        badWindow = true;
    return 0;
}

int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool currentWindowExists()
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == None)
        return false;
    // the query's error comes back only after the sync, and must not reach
    // Xlib's default handler, which would end the process with status 1
    XSync(display, False);
    badWindow = false;
    const auto previous = XSetErrorHandler(noteBadWindow);
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(display, static_cast<Window>(window), &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    return found != 0 && !badWindow;
}

void onWindowStatus(int state)
{
    // an iconified window is hidden too, and still there
    if (state != GLUT_HIDDEN || currentWindowExists())
        return;
    // freeglut's clean-up at exit destroys the window once more; the error that
    // the server answers with belongs to a window that is already gone
    XSetErrorHandler(ignoreError);
    std::exit(0);
}

void ignoreClosedStdout() { std::signal(SIGPIPE, SIG_IGN); }

/*
 * Detects that the window has gone by asking the X server, and ends the process when it has. The
 * error handler and windowExists work as a pair: the handler notes errors about the watched window
 * in a flag, which windowExists reads after a round trip.
 */
#include "WindowLife.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>

namespace {

constexpr int hiddenPollMs = 250;
// GLX's own error for a drawable that does not exist (glxproto.h), after the extension's error base
constexpr int glxBadDrawableOffset = 2;

Display* display = nullptr;
XID window = None;
// Matches no error code, as those are unsigned, until watchWindow learns GLX's error base.
int glxBadDrawable = -1;
XErrorHandler previousHandler = nullptr;
bool windowErrorSeen = false;
bool hidden = false;
// True while a timer is pending, so hiding, showing and hiding again quickly does not start a
// second chain.
bool polling = false;

// Runs inside Xlib, so it makes no request of its own.
int onXError(Display* from, XErrorEvent* event)
{
    const bool aboutTheWindow = event->resourceid == window &&
                                (event->error_code == BadWindow || event->error_code == BadDrawable ||
                                 event->error_code == glxBadDrawable);
    if (aboutTheWindow) {
        windowErrorSeen = true;
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(from, event) : 0;
}

void endIfGone()
{
    if (!windowExists())
        std::exit(0);
}

void pollHiddenWindow(int)
{
    polling = false;
    if (!hidden)
        return;
    endIfGone();
    polling = true;
    // GLUT timers fire once, so each check arms the next.
    glutTimerFunc(hiddenPollMs, pollHiddenWindow, 0);
}

}  // namespace

void watchWindow()
{
    display = glXGetCurrentDisplay();
    window = glXGetCurrentDrawable();
    if (display == nullptr || window == None)
        return;
    int errorBase = 0;
    int eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase))
        glxBadDrawable = errorBase + glxBadDrawableOffset;
    previousHandler = XSetErrorHandler(onXError);
}

bool windowExists()
{
    // With nothing to watch the window counts as present, so the process is not ended by mistake.
    if (display == nullptr || window == None)
        return true;
    // the answer, or the error, is in once the sync returns
    XSync(display, False);
    // Cleared after the first sync has delivered errors from earlier requests, so the flag speaks
    // for the query below alone.
    windowErrorSeen = false;
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(display, static_cast<Window>(window), &attributes);
    XSync(display, False);
    return found != 0 && !windowErrorSeen;
}

void onWindowStatus(int state)
{
    hidden = state == GLUT_HIDDEN;
    if (!hidden)
        return;
    endIfGone();
    if (!polling) {
        polling = true;
        glutTimerFunc(hiddenPollMs, pollHiddenWindow, 0);
    }
}

void ignoreClosedStdout() { std::signal(SIGPIPE, SIG_IGN); }

// How the viewer's process ends when its window or its console goes away.
#pragma once

// GLUT window-status callback. Another X client can destroy the window
// outright (xdotool windowclose, a killed window manager's cleanup); freeglut
// then sees only an unmap and would keep running with no window. A hidden
// window that no longer exists ends the process with status 0, as the window
// manager's close does.
void onWindowStatus(int state);

// True while the current GL drawable, the viewer's window, exists on the X server.
bool currentWindowExists();

// A console reader that goes away (knot-viewer | head -3) must not kill the
// window: SIGPIPE is ignored, so a write to the closed pipe fails with EPIPE,
// std::cout turns bad and writes nothing more.
void ignoreClosedStdout();

// How the viewer's process ends when its window or its console goes away.
#pragma once

// Another X client can destroy the window outright (xdotool windowclose);
// freeglut then sees at most an unmap and would run on with no window, or end
// with status 1 on the X error of a frame that was being swapped. Called once
// after the window exists: errors about the window's own id mean that it is
// gone and are not fatal, and the window is looked for whenever it is hidden.
void watchWindow();

// GLUT window-status callback: a hidden window that no longer exists ends the
// process with status 0, as the window manager's close does. A window that is
// only hidden (iconified, unmapped) is looked for again every quarter second
// until it shows, since destroying an unmapped window tells nobody.
void onWindowStatus(int state);

// True while the viewer's window exists on the X server.
bool windowExists();

// A console reader that goes away (knot-viewer | head -3) must not kill the
// window: SIGPIPE is ignored, so a write to the closed pipe fails with EPIPE
// and the console (ConsoleOutput.h) writes nothing more.
void ignoreClosedStdout();

// Start-up of the window and the three callbacks of the frame loop.
#pragma once

// GLUT initialisation, the 800 x 800 window at (10, 10) titled argv[0], and every callback.
void initGlut(int argc, char** argv);

// Draws nothing while the window is larger than viewportFor allows.
void onDisplay();
void onTimer(int value);
// Reports the window's real size, then shrinks a window larger than viewportFor allows to that.
void onReshape(int width, int height);

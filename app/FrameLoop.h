// Start-up of the window and GL state, and the three callbacks of the frame loop.
#pragma once

// GLUT initialisation, the 800 x 800 window at (10, 10) titled argv[0], and every callback.
void initGlut(int argc, char** argv);
// Fixed-function state that holds for the whole run, then the light.
void initGl();
// Light 0, fixed relative to the camera (the model-view matrix is the identity here).
void initLights();
// Viewport and 40-degree perspective from the window size in the state.
void setPerspective();

struct ViewportSize {
    int width = 0;
    int height = 0;
};
// The window's size, each side at most the GL's GL_MAX_VIEWPORT_DIMS.
ViewportSize viewportFor(int width, int height);

// One frame of the scene without the swap: beginFrame, the knot pass, the
// torus pass, the overlay, then the camera matrix is popped again.
void drawScene();
// Clears, sets the frame's material and pushes the camera onto the model-view stack.
void beginFrame();
// The translucent torus, when it is switched on.
void drawTorusPass();

// Draws nothing while the window is larger than viewportFor allows.
void onDisplay();
void onTimer(int value);
// Reports the window's real size, then shrinks a window larger than viewportFor allows to that.
void onReshape(int width, int height);

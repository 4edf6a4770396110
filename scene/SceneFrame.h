// One frame of the scene and the GL state it needs, drawn the same by the viewer's window and
// by knot-render's framebuffer.
#pragma once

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

// Polygon mode with depth test and culling on for filled polygons (draw mode 0), off otherwise.
void applyDrawMode(int drawMode);

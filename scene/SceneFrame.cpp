/*
 * Draws a frame with fixed-function OpenGL, taking the camera, window size and switches from the
 * shared viewerState. setPerspective leaves an identity model-view matrix current, and beginFrame
 * pushes the camera on top of it. drawScene runs the passes in a fixed order and pops that matrix
 * at the end, so one frame's camera does not add to the next.
 */
#include "SceneFrame.h"

#include "KnotPass.h"
#include "Overlay.h"
#include "Scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

void initGl()
{
    glShadeModel(GL_SMOOTH);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glClearDepth(1.0);
    // Less-or-equal lets a surface drawn again at the same depth pass; GL_LESS would drop the
    // second drawing.
    glDepthFunc(GL_LEQUAL);

    initLights();
}

void initLights()
{
    glLightfv(GL_LIGHT0, GL_AMBIENT, colours::lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, colours::lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, colours::lightSpecular);
    glLightfv(GL_LIGHT0, GL_POSITION, colours::lightPosition);
    glEnable(GL_LIGHT0);
}

void setPerspective()
{
    const ViewportSize viewport = viewportFor(viewerState.windowWidth, viewerState.windowHeight);
    glViewport(0, 0, viewport.width, viewport.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // a window minimised to height 0 would make the aspect a division by zero
    const int height = viewport.height == 0 ? 1 : viewport.height;
    // An 800 x 600 viewport gives 1.33; 800 x 0 counts as height 1 and gives 800.
    const float aspect = static_cast<float>(viewport.width) / static_cast<float>(height);
    gluPerspective(40.0, aspect, viewerState.nearPlane, viewerState.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

ViewportSize viewportFor(int width, int height)
{
    // a viewport or drawable beyond this crashes the software rasteriser's threads (32767 x 32767)
    GLint most[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, most);
    // A limit still at 0 after the query leaves the size as asked; with a limit of 16384, a width
    // of 20000 becomes 16384.
    const auto clamp = [](int size, GLint limit) { return limit > 0 ? std::min(size, static_cast<int>(limit)) : size; };
    return {clamp(width, most[0]), clamp(height, most[1])};
}

void beginFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glMaterialfv(GL_FRONT, GL_AMBIENT, colours::materialAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colours::materialDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, colours::materialSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, colours::materialShininess);

    glPushMatrix();
    // The last call acts on a vertex first: the scene centre moves to the origin, the turns about
    // y and then x pivot there, and the result moves cameraDistance away from the eye. In another
    // order the scene would swing around a different point.
    glTranslatef(0, 0, -viewerState.cameraDistance);
    glRotatef(viewerState.cameraAngleX, 1, 0, 0);
    glRotatef(viewerState.cameraAngleY, 0, 1, 0);
    const float* centre = viewerState.sceneCentre;
    if (centre[0] != 0.0f || centre[1] != 0.0f || centre[2] != 0.0f)
        glTranslatef(-centre[0], -centre[1], -centre[2]);
}

void drawTorusPass()
{
    // drawn after the knot, so that blending lets the knot show through
    if (!viewerState.showTorus)
        return;
    glBindTexture(GL_TEXTURE_2D, 0);
    // Outlasts this pass; the next beginFrame puts the frame's own diffuse colour back.
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colours::torusDiffuse);
    torus.drawSurface();
}

void drawScene()
{
    beginFrame();
    drawKnotPass();
    drawTorusPass();
    if (viewerState.showOverlay)
        drawOverlay();
    glPopMatrix();
}

void applyDrawMode(int drawMode)
{
    // Any mode other than 0 and 1 draws points.
    if (drawMode == 0) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        return;
    }
    // outlines and vertices show the hidden and back-facing parts too
    glPolygonMode(GL_FRONT_AND_BACK, drawMode == 1 ? GL_LINE : GL_POINT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

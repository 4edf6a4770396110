#include "Input.h"

#include "Scene.h"
#include "TrefoilKnot.h"
#include "ViewerState.h"

#include <GL/freeglut.h>

#include <cstdlib>

namespace {
constexpr float zoomPerPixel = 0.2f;
}  // namespace

int nextDrawMode(int drawMode) { return (drawMode + 1) % 3; }

void applyDrawMode(int drawMode)
{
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

int nextLeafCount(int leafCount)
{
    const int next = leafCount + 1;
    return next > TrefoilKnot::kViewerMaxLeafCount ? TrefoilKnot::kMinLeafCount : next;
}

void onKey(unsigned char key, int, int)
{
    switch (key) {
    case 27:
        std::exit(0);
    case ' ':
        viewerState.showTexture = !viewerState.showTexture;
        break;
    case 'D':
    case 'd':
        viewerState.drawMode = nextDrawMode(viewerState.drawMode);
        applyDrawMode(viewerState.drawMode);
        break;
    case 'N':
    case 'n':
        viewerState.leafCount = nextLeafCount(viewerState.leafCount);
        knot.setLeafCount(viewerState.leafCount);
        break;
    case 'P':
    case 'p':
        viewerState.showPath = !viewerState.showPath;
        break;
    case 'T':
    case 't':
        viewerState.showTorus = !viewerState.showTorus;
        break;
    default:
        break;
    }
}

void onMouseButton(int button, int state, int x, int y)
{
    // every event records the position, so the next drag step never jumps
    viewerState.mouseX = static_cast<float>(x);
    viewerState.mouseY = static_cast<float>(y);

    const bool down = state == GLUT_DOWN;
    if (state != GLUT_DOWN && state != GLUT_UP)
        return;
    if (button == GLUT_LEFT_BUTTON)
        viewerState.leftButtonDown = down;
    else if (button == GLUT_RIGHT_BUTTON)
        viewerState.rightButtonDown = down;
}

void onMouseMotion(int x, int y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    if (viewerState.leftButtonDown) {
        viewerState.cameraAngleY = (fx - viewerState.mouseX) + viewerState.cameraAngleY;
        viewerState.mouseX = fx;
        viewerState.cameraAngleX = (fy - viewerState.mouseY) + viewerState.cameraAngleX;
        viewerState.mouseY = fy;
    }
    // with both buttons held the rotation has just taken the vertical delta, so this zooms by 0
    if (viewerState.rightButtonDown) {
        const float d = fy - viewerState.mouseY;
        viewerState.mouseY = fy;
        viewerState.cameraDistance = viewerState.cameraDistance - d * zoomPerPixel;
    }
}

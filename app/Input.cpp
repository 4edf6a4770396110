/*
 * GLUT's key and mouse events become changes to viewerState, which the drawing code reads on the
 * next frame. Keys that alter the shape go through changeShape, which edits a copy of the shown
 * parameters and hands it to showShape for rebuilding. The draw mode also sets GL state at once.
 * Mouse buttons record a position and which button is held, and motion events turn the distance
 * from that position into orbit or zoom.
 */
#include "Input.h"

#include "MeshSave.h"
#include "ReproducingCommands.h"
#include "Scene.h"
#include "ShapeKeys.h"
#include "ShownShape.h"
#include "TrefoilKnot.h"
#include "ViewerState.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>

namespace {
constexpr float zoomPerPixel = 0.2f;
// GLUT reports the wheel as these two buttons, one press a notch
constexpr int wheelUpButton = 3;
constexpr int wheelDownButton = 4;

// The shown shape with one change, rebuilt now; a shape that cannot be built stays as it was.
void changeShape(const std::function<void(ShapeParameters&)>& change)
{
    // Without a shown shape there are no parameters to start from, so the shape keys do nothing; N
    // still reaches the knot directly in nextShapeValue.
    if (!shapeShown())
        return;
    ShapeParameters asked = shownShape();
    change(asked);
    if (const std::string error = showShape(asked); !error.empty())
        std::cerr << "knot-viewer: " << error << std::endl;
    // Read back from the shown shape, not from the request: if a step from 5 to 6 leaves is
    // refused, the count returns to 5 and the next N starts there.
    viewerState.leafCount = shownShape().knot.leafCount;
}

void changeTube(void (*change)(TubeParameters&))
{
    // tube() can return null, and then the edit is skipped while the unchanged parameters still go
    // to showShape.
    changeShape([change](ShapeParameters& shape) {
        if (TubeParameters* tube = shape.tube())
            change(*tube);
    });
}

// `direction` is -1 for fewer or thinner and +1 for more or thicker.
void stepTube(void (*step)(TubeParameters&, int), int direction)
{
    changeShape([step, direction](ShapeParameters& shape) {
        if (TubeParameters* tube = shape.tube())
            step(*tube, direction);
    });
}

void nextShapeValue()
{
    if (shapeShown() && shownShape().kind == ShapeKind::TorusKnot) {
        changeShape([](ShapeParameters& shape) {
            const auto [p, q] = shapekeys::nextTorusKnot(shape.torusKnot.p, shape.torusKnot.q);
            shape.torusKnot.p = p;
            shape.torusKnot.q = q;
        });
        return;
    }
    // a curve has no count of its own to step
    if (shapeShown() && shownShape().kind == ShapeKind::Curve)
        return;
    // The new count is stored before changeShape runs because the lambda reads it from
    // viewerState. The knot is set directly as well, since changeShape returns at once when no
    // shape is shown.
    viewerState.leafCount = nextLeafCount(viewerState.leafCount);
    knot.setLeafCount(viewerState.leafCount);
    changeShape([](ShapeParameters& shape) { shape.knot.leafCount = viewerState.leafCount; });
}

void resetCamera()
{
    // A default ViewerState supplies the starting values, so they are not repeated here. Just the
    // distance and the two angles are restored; display switches and the shape stay as they are.
    const ViewerState initial;
    viewerState.cameraDistance = initial.cameraDistance;
    viewerState.cameraAngleX = initial.cameraAngleX;
    viewerState.cameraAngleY = initial.cameraAngleY;
}

}  // namespace

int nextDrawMode(int drawMode) { return (drawMode + 1) % 3; }

// The GL keeps these settings between frames, so a call on each change of mode is enough.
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
        // std::exit runs the atexit handlers, which gives reports still waiting for a slow reader
        // a last chance to go out.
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
        nextShapeValue();
        break;
    case 'P':
    case 'p':
        viewerState.showPath = !viewerState.showPath;
        break;
    case 'T':
    case 't':
        viewerState.showTorus = !viewerState.showTorus;
        break;
    case 'K':
    case 'k':
        changeShape([](ShapeParameters& shape) { shape.kind = shapekeys::nextKind(shape.kind, !shape.curve.file.empty()); });
        break;
    case ',':
    // Keys with a second character, such as < on the comma key of a US keyboard, work with or
    // without Shift.
    case '<':
        stepTube(shapekeys::stepSectors, -1);
        break;
    case '.':
    case '>':
        stepTube(shapekeys::stepSectors, +1);
        break;
    case '[':
        stepTube(shapekeys::stepSides, -1);
        break;
    case ']':
        stepTube(shapekeys::stepSides, +1);
        break;
    case '-':
    case '_':
        stepTube(shapekeys::stepTubeRadius, -1);
        break;
    case '+':
    case '=':
        stepTube(shapekeys::stepTubeRadius, +1);
        break;
    case 'S':
    case 's':
        changeTube(shapekeys::toggleSmooth);
        break;
    case 'M':
    case 'm':
        changeTube(shapekeys::toggleTubeMode);
        break;
    case 'R':
    case 'r':
        resetCamera();
        break;
    case 'H':
    case 'h':
    case '?':
        viewerState.showHelp = !viewerState.showHelp;
        break;
    case 'I':
    case 'i':
        // Leaves only a request: onDisplay takes the picture once the next frame is drawn and
        // before the swap, when the back buffer holds a complete image.
        viewerState.screenshotAsked = true;
        break;
    case 'E':
    case 'e':
        if (shapeShown())
            saveShownMesh();
        break;
    case 'C':
    case 'c':
        if (shapeShown())
            printReproducingCommands();
        break;
    default:
        break;
    }
}

void onSpecialKey(int key, int, int)
{
    if (key == GLUT_KEY_F1)
        viewerState.showHelp = !viewerState.showHelp;
}

void onMouseButton(int button, int state, int x, int y)
{
    // every event records the position, so the next drag step never jumps
    viewerState.mouseX = static_cast<float>(x);
    viewerState.mouseY = static_cast<float>(y);

    const bool down = state == GLUT_DOWN;
    if (state != GLUT_DOWN && state != GLUT_UP)
        return;
    // A notch counts on its press; the release falls through and matches neither button below.
    if ((button == wheelUpButton || button == wheelDownButton) && down) {
        viewerState.cameraDistance = wheelDistance(viewerState.cameraDistance, button == wheelUpButton);
        return;
    }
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
        // One pixel is one degree, as beginFrame passes the angles to glRotatef: a drag from x 100
        // to 130 adds 30 degrees. Storing the position afterwards makes the next event add only
        // its own movement.
        viewerState.cameraAngleY = (fx - viewerState.mouseX) + viewerState.cameraAngleY;
        viewerState.mouseX = fx;
        viewerState.cameraAngleX = (fy - viewerState.mouseY) + viewerState.cameraAngleX;
        viewerState.mouseY = fy;
    }
    // with both buttons held the rotation has just taken the vertical delta, so this zooms by 0
    if (viewerState.rightButtonDown) {
        // Dragging down brings the camera nearer: 50 pixels take 50 * 0.2 = 10 off the distance.
        // No limit applies here, unlike in wheelDistance.
        const float d = fy - viewerState.mouseY;
        viewerState.mouseY = fy;
        viewerState.cameraDistance = viewerState.cameraDistance - d * zoomPerPixel;
    }
}

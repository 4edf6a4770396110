/*
 * Turns key presses, wheel notches and drags into changes of viewerState and of the shown shape. A
 * key is looked up by name in the key table and its action runs in doKeyAction, which either
 * changes a field or goes through changeShape, where a copy of the shown shape is edited and
 * handed to showShape. The mouse handlers share the last pointer position and the two button
 * flags, so each drag step is measured from the event before it.
 */
#include "Input.h"

#include "Camera.h"
#include "FloatText.h"
#include "KeyTable.h"
#include "MeshSave.h"
#include "ReproducingCommands.h"
#include "Scene.h"
#include "SceneFrame.h"
#include "ShapeKeys.h"
#include "ShownShape.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

namespace {
// GLUT reports the wheel as these two buttons, one press a notch
constexpr int wheelUpButton = 3;
constexpr int wheelDownButton = 4;

// The shown shape with one change, rebuilt now; a shape that cannot be built stays as it was.
void changeShape(const std::function<void(ShapeParameters&)>& change)
{
    if (!shapeShown())
        return;
    ShapeParameters asked = shownShape();
    change(asked);
    if (const std::string error = showShape(asked); !error.empty())
        std::cerr << "knot-viewer: " << error << std::endl;
    // Read back from the shape on show, not from `asked`: when the change was refused, this also
    // undoes a leaf count that nextShapeValue had already stepped.
    viewerState.leafCount = shownShape().knot.leafCount;
}

// A shape without tube parameters gives a null pointer here; the change is then skipped and the
// copy goes to showShape unaltered.
void changeTube(void (*change)(TubeParameters&))
{
    changeShape([change](ShapeParameters& shape) {
        if (TubeParameters* tube = shape.tubeParameters())
            change(*tube);
    });
}

// A key that leaves a value beyond its range (given as an option) says why it did nothing.
void stepTube(void (*step)(TubeParameters&, int), int direction)
{
    // Stays false when no shape is shown or the shape has no tube, so `before` is read below only
    // after it has been filled.
    bool stayed = false;
    TubeParameters before;
    changeShape([step, direction, &stayed, &before](ShapeParameters& shape) {
        if (TubeParameters* tube = shape.tubeParameters()) {
            before = *tube;
            step(*tube, direction);
            // An unchanged tube is not enough for a message: withinKeys must also refuse the tube
            // as it was before the step. A step that stops at the end of the normal range
            // therefore stays silent.
            stayed = tube->sectorCount == before.sectorCount && tube->sideCount == before.sideCount &&
                     tube->tubeRadius == before.tubeRadius && !shapekeys::withinKeys(before);
        }
    });
    if (!stayed)
        return;
    using namespace shapekeys;
    // The step function itself tells which value was asked for, and the last branch takes every
    // function but the two named. A further kind of step needs its own branch, or it is reported
    // as a tube radius.
    if (step == stepSectors)
        std::cerr << "knot-viewer: " << before.sectorCount << " sectors stay: the keys step them from " << kFewestSectors
                  << " to " << kMostSectors << std::endl;
    else if (step == stepSides)
        std::cerr << "knot-viewer: " << before.sideCount << " sides stay: the keys step them from " << kFewestSides
                  << " to " << kMostSides << std::endl;
    else
        std::cerr << "knot-viewer: the tube " << shortestFloatText(before.tubeRadius) << " stays: the keys step it from "
                  << shortestFloatText(static_cast<float>(kThinnestTubeHundredths / 100.0)) << " to "
                  << shortestFloatText(static_cast<float>(kThickestTubeHundredths / 100.0)) << std::endl;
}

// Steps the count that belongs to the shown kind: p and q of a torus knot, nothing for a curve,
// the leaf count otherwise. With no shape shown the leaf count still steps, in viewerState and in
// the scene's knot, because only changeShape returns early.
void nextShapeValue()
{
    if (shapeShown() && shownShape().kind == ShapeKind::TorusKnot) {
        changeShape([](ShapeParameters& shape) {
            // Both numbers come from one call made before either field is written, so the new q is
            // never worked out from the new p.
            const auto [p, q] = shapekeys::nextTorusKnot(shape.torusKnot.p, shape.torusKnot.q);
            shape.torusKnot.p = p;
            shape.torusKnot.q = q;
        });
        return;
    }
    // a curve has no count of its own to step
    if (shapeShown() && shownShape().kind == ShapeKind::Curve)
        return;
    // This must come before changeShape, whose lambda reads the new count from viewerState.
    viewerState.leafCount = shapekeys::nextLeafCount(viewerState.leafCount);
    knot.setLeafCount(viewerState.leafCount);
    changeShape([](ShapeParameters& shape) { shape.knot.leafCount = viewerState.leafCount; });
}

// The pointer position and button flags are left alone, so a drag under way carries on from the
// reset view.
void resetCamera()
{
    viewerState.cameraDistance = camera::kResetDistance;
    viewerState.cameraAngleX = 0.0f;
    viewerState.cameraAngleY = 0.0f;
}

}  // namespace

void doKeyAction(KeyAction action)
{
    switch (action) {
    // std::exit does not return, so no break follows; it runs the exit handlers and destroys the
    // static objects.
    case KeyAction::Quit: std::exit(0);
    case KeyAction::Texture: viewerState.showTexture = !viewerState.showTexture; break;
    case KeyAction::DrawMode:
        viewerState.drawMode = shapekeys::nextDrawMode(viewerState.drawMode);
        // The draw mode is GL state as well as a field, so it is applied here, as soon as it
        // changes.
        applyDrawMode(viewerState.drawMode);
        break;
    case KeyAction::NextValue: nextShapeValue(); break;
    case KeyAction::Path: viewerState.showPath = !viewerState.showPath; break;
    case KeyAction::Torus: viewerState.showTorus = !viewerState.showTorus; break;
    case KeyAction::NextShape:
        // The second argument tells nextKind whether a curve file was named, that is, whether
        // there is a curve to step to.
        changeShape([](ShapeParameters& shape) { shape.kind = shapekeys::nextKind(shape.kind, !shape.curve.file.empty()); });
        break;
    case KeyAction::FewerSectors: stepTube(shapekeys::stepSectors, -1); break;
    case KeyAction::MoreSectors: stepTube(shapekeys::stepSectors, +1); break;
    case KeyAction::FewerSides: stepTube(shapekeys::stepSides, -1); break;
    case KeyAction::MoreSides: stepTube(shapekeys::stepSides, +1); break;
    case KeyAction::ThinnerTube: stepTube(shapekeys::stepTubeRadius, -1); break;
    case KeyAction::ThickerTube: stepTube(shapekeys::stepTubeRadius, +1); break;
    case KeyAction::Shading: changeTube(shapekeys::toggleSmooth); break;
    case KeyAction::TubeMode: changeTube(shapekeys::toggleTubeMode); break;
    case KeyAction::ResetCamera: resetCamera(); break;
    case KeyAction::Help: viewerState.showHelp = !viewerState.showHelp; break;
    // Only counted here: the pixels can be read once onDisplay has drawn the next frame.
    case KeyAction::SavePicture: ++viewerState.screenshotsAsked; break;
    case KeyAction::SaveMesh:
        if (shapeShown())
            saveShownMesh();
        break;
    case KeyAction::Commands:
        if (shapeShown())
            printReproducingCommands();
        break;
    }
}

void onKey(unsigned char key, int, int)
{
    // the table names keys as a browser does: Escape by name, every other by its character
    const std::string name = key == 27 ? std::string("Escape") : std::string(1, static_cast<char>(key));
    // A key that the table does not give the viewer yields an empty optional and is ignored.
    if (const std::optional<KeyAction> action = actionOfKey(name, KeyAudience::Viewer))
        doKeyAction(*action);
}

// F1 has no character code, so GLUT reports it here and not through onKey; other special keys do
// nothing.
void onSpecialKey(int key, int, int)
{
    if (key == GLUT_KEY_F1)
        if (const std::optional<KeyAction> action = actionOfKey("F1", KeyAudience::Viewer))
            doKeyAction(*action);
}

void onMouseButton(int button, int state, int x, int y)
{
    // every event records the position, so the next drag step never jumps
    viewerState.mouseX = static_cast<float>(x);
    viewerState.mouseY = static_cast<float>(y);

    const bool down = state == GLUT_DOWN;
    if (state != GLUT_DOWN && state != GLUT_UP)
        return;
    // Only the press moves the camera. The release of a wheel button goes on to the tests below
    // and matches neither of them.
    if ((button == wheelUpButton || button == wheelDownButton) && down) {
        viewerState.cameraDistance = camera::wheelDistance(viewerState.cameraDistance, button == wheelUpButton);
        return;
    }
    if (button == GLUT_LEFT_BUTTON)
        viewerState.leftButtonDown = down;
    else if (button == GLUT_RIGHT_BUTTON)
        viewerState.rightButtonDown = down;
}

// While neither flag is set, as in a drag with the middle button, nothing changes, the recorded
// position included.
void onMouseMotion(int x, int y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    if (viewerState.leftButtonDown) {
        // Sideways movement turns about Y, vertical movement about X. From mouseX 100 to x 110 the
        // angle grows by 10 * kDegreesPerPixel, and storing 110 makes the next event count from
        // there.
        viewerState.cameraAngleY = (fx - viewerState.mouseX) * camera::kDegreesPerPixel + viewerState.cameraAngleY;
        viewerState.mouseX = fx;
        viewerState.cameraAngleX = (fy - viewerState.mouseY) * camera::kDegreesPerPixel + viewerState.cameraAngleX;
        viewerState.mouseY = fy;
    }
    // with both buttons held the rotation has just taken the vertical delta, so this zooms by 0
    if (viewerState.rightButtonDown) {
        // From y 200 to 220, d is 20 and the distance changes by -20 * kZoomPerPixel.
        const float d = fy - viewerState.mouseY;
        viewerState.mouseY = fy;
        viewerState.cameraDistance = viewerState.cameraDistance - d * camera::kZoomPerPixel;
    }
}

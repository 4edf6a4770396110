// What the viewer shows and how: the camera, the window, the switches of the keys. The viewer
// and knot-render keep one such record (scene/Scene.h), read and written on the GL thread; the
// page fills one for the commands it prints.
#pragma once

#include "Camera.h"
#include "ShapeParameters.h"

#include <string>

struct ViewerState {
    int windowWidth = 800;
    int windowHeight = 800;
    float cameraDistance = camera::kResetDistance;
    float cameraAngleX = 0.0f;  // degrees, from vertical drags
    float cameraAngleY = 0.0f;  // degrees, from horizontal drags
    float mouseX = 0.0f;        // last recorded pointer position, window pixels
    float mouseY = 0.0f;
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    int drawMode = 0;   // 0 filled, 1 outlines, 2 vertices
    int leafCount = TrefoilKnotParameters::kDefaultLeafCount;  // the viewer's copy of the knot's N, kept equal by key N
    bool showTexture = false;
    bool showPath = false;
    bool showPoints = true;
    bool showTorus = true;
    bool showEdges = true;    // the tube's black quad edges
    bool showOverlay = true;  // the value lines and the key hint
    bool showHint = true;     // the key hint alone: a picture has no key to press
    // the value lines and the N hint, drawn on the background itself: white on the viewer's black,
    // a dark colour on a light background of knot-render's
    float textColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The point the camera looks at and turns about, and the depth range it sees: a picture
    // framed on a shape of any size and place moves them; the viewer keeps these.
    float sceneCentre[3] = {0.0f, 0.0f, 0.0f};
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    unsigned int textureId = 0;
    void* overlayFont = nullptr;  // a GLUT bitmap font handle, set statically
    bool showHelp = false;          // the key help over the scene (H)
    int screenshotsAsked = 0;       // the next frame is saved once it is drawn, once a press (I)
    std::string textureFile = {};   // where the texture came from, absolute, for knot-render's command
};

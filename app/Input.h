// Keyboard and mouse: they change the state (and for D the GL state, for N the
// knot) and return; none of them draws, the next timer frame shows the change.
// What a key does is the key table's (controls/KeyTable).
#pragma once

void onKey(unsigned char key, int x, int y);
// F1: the key help, as H.
void onSpecialKey(int key, int x, int y);
void onMouseButton(int button, int state, int x, int y);
void onMouseMotion(int x, int y);

// The action of a key row, done on the viewer's state.
enum class KeyAction;
void doKeyAction(KeyAction action);

// The key and mouse help drawn over the scene while H (or ? or F1) has it on.
#pragma once

// The viewer's help lines (controls/KeyTable) in a dark box in the middle of the window;
// leaves the matrices as found.
void drawHelpOverlay();

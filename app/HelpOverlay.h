// The key and mouse help drawn over the scene while H (or ? or F1) has it on.
#pragma once

#include <string>
#include <vector>

// One line a key or mouse action, in the order a newcomer needs them.
std::vector<std::string> helpLines();

// The lines in a dark box in the middle of the window; leaves the matrices as found.
void drawHelpOverlay();

// The viewer's start from its command line: the options read and checked, the
// shape built and the texture found, each before the step of main that needs it.
#pragma once

// Reads the options (GLUT's own passed over, as glutInit takes them), answers --help and
// --version, and builds the shape they name, all without a display. Returns -1 to go on,
// else the status to exit with: 0 after --help or --version, 2 for a bad command line or a
// shape that cannot be built, 1 for a --texture file that cannot be read; the error is one
// line on standard error.
int startFromCommandLine(int argc, char** argv);

// Every default of the state except its texture and font, then the knot's report (unless a
// tube is shown in its place).
void initViewerState();

// After initViewerState: the state takes the shape's N.
void adoptShownShape();

// After initGl: the texture from --texture, else grid4096x512.png in the working folder, else
// beside the program; when there is none, one line on standard error says where it looked.
void loadViewerTexture();

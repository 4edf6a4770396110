// The C functions the page calls (through the emscripten glue's ccall / the
// exported _knot_* names). A shape is a pointer the page holds until it frees
// it; the arrays it hands out are views on the wasm heap, valid until then.
// No function throws: an allocation that fails is a message.
#pragma once

#include <cstdint>

class WebShape;

extern "C" {

// Builds one shape; `kind` is a ShapeKind (0 knot, 1 torus, 2 torus knot, 3 curve). Values go to
// the record of that kind and are clamped as the shapes clamp them. Null only when nothing could
// be built at all (a mesh too large for memory): then knot_build_error() says why. A shape that
// has no mesh (a (p, q) that is no single curve, a bad curve text) is returned with its error.
WebShape* knot_build(int kind, int leaves, int p, int q, float major, float minor, float tube, int sectors,
                     int sides, int smooth, int upAxis, int tubeMode, const char* curveText, const char* curveName);
const char* knot_build_error();
void knot_free(WebShape* shape);

// Empty strings when there is nothing to say.
const char* knot_error(const WebShape* shape);
const char* knot_warning(const WebShape* shape);

// The array numbered as WebArray, its first element and its number of elements (floats or
// 32-bit numbers).
const void* knot_array(const WebShape* shape, int which);
std::uint32_t knot_array_length(const WebShape* shape, int which);

// A value of the record as the shape used it, numbered as knot_build's arguments after the
// curve's: 0 kind, 1 leaves, 2 p, 3 q, 4 major, 5 minor, 6 tube, 7 sectors, 8 sides, 9 smooth,
// 10 up axis, 11 tube mode. NaN for one the kind has not.
double knot_used(const WebShape* shape, int field);

// The same value of a record as a program starts from it, before any clamp: the page's defaults.
double knot_default(int kind, int field);

// Writes the closed mesh as a file (0 glb, 1 stl, 2 obj, 3 3mf); its bytes stay until the next write.
// 1 on success, else 0 and knot_write_error() says why.
int knot_write(WebShape* shape, int format);
const char* knot_write_error();
const char* knot_file(const WebShape* shape);
std::uint32_t knot_file_size(const WebShape* shape);

// The points of a curve shape's text.
std::uint32_t knot_curve_points(const WebShape* shape);

// The desktop viewer's shape keys on one value: , . sectors, [ ] sides, - + the tube radius (a
// direction of -1 or +1), N's next torus knot (`which` 0 for p, 1 for q), K's next kind (a
// ShapeKind; `haveCurve` when a curve was given), the wheel's camera distance (`towards` 1 for a
// notch towards the scene).
int knot_key_sectors(int sectors, int direction);
int knot_key_sides(int sides, int direction);
float knot_key_tube(float tube, int direction);
int knot_key_next_torus_knot(int p, int q, int which);
int knot_key_next_kind(int kind, int haveCurve);
float knot_key_wheel(float distance, int towards);
// N on the knot: the next number of leaves, 10 wrapping to 2.
int knot_key_next_leaves(int leaves);

// Whether the shape option `name` (as the programs name it: "major", "tube-mode", ...) describes
// the ShapeKind `kind`, from the programs' one table of shape options.
int knot_option_applies(const char* name, int kind);

// The page's keys, from the viewer's one key table: the action of a key (named as
// KeyboardEvent.key names it) as a word ("next-value", "fewer-sectors", ..., "help"), or an
// empty string for a key that does nothing on the page.
const char* knot_key_action(const char* key);
// The help panel's lines, one a line.
const char* knot_help();
// The mouse: 0 degrees a pixel of a left drag, 1 camera distance a pixel of a right drag,
// 2 the distance R resets the camera to.
float knot_camera_step(int which);

// The overlay, in the viewer's words, one a line: the value lines read from the shape's mesh;
// whether the shape is the plain trefoil (`kind` is the kind edited, a ShapeKind), which has
// no more than those; the lines of what is in use below them (for a curve not given yet the
// shape in its place is the knot); the hint at the bottom for a plain trefoil or another shape.
const char* knot_value_lines(const WebShape* shape);
int knot_is_plain(const WebShape* shape, int kind);
const char* knot_in_use_lines(const WebShape* shape, int kind, int drawMode, int showPath);
const char* knot_hint(int plain);

// The viewer's key C: the knot-export and knot-render command lines (one a line) that make the
// shape's mesh and the view's picture again. `drawMode` 0 fill, 1 outlines, 2 points; `texture`
// when the grid texture is shown; the camera in degrees and scene units.
const char* knot_commands(const WebShape* shape, int width, int height, int drawMode, int showPath, int showTorus,
                          int texture, float yaw, float pitch, float distance);
}


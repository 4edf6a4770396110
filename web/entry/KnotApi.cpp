/*
 * Offers the shape code to a page through C functions that take numbers and C strings and return
 * numbers or pointers. knot_build() makes a WebShape that the caller owns, passes to the reading
 * and writing calls and ends with knot_free(). Building and writing report failure by their result
 * and leave the reason in a string kept here. The knot_key step functions need no shape: they pass
 * the given values through the shared key rules and return the outcome.
 */
#include "KnotApi.h"

#include "Camera.h"
#include "KeyTable.h"
#include "OverlayText.h"
#include "ShapeOptionTable.h"
#include "MeshBudget.h"
#include "ReproducingCommands.h"
#include "ShapeKeys.h"
#include "ViewerState.h"
#include "WebShape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/heap.h>
// Nothing in C++ calls these functions, so without this mark the linker could drop them.
#define KNOT_API EMSCRIPTEN_KEEPALIVE
#else
#define KNOT_API
#endif

namespace {

// Kept outside any shape because a refused build returns no shape to ask. The next knot_build()
// clears it.
std::string buildError;
std::string writeError;
// Separate from text, so asking for lines does not disturb commands the caller still holds.
std::string commands;
std::string text;  // the last lines asked for, held until the next ask

// Puts a line break between lines and none at the end: "a" and "b" give "a\nb". All callers share
// one string, so a caller must copy the result before asking for other lines. Running out of
// memory gives an empty string.
template <typename Lines>
const char* joinedLines(const Lines& lines)
{
    try {
        text.clear();
        for (const std::string& line : lines) {
            if (!text.empty())
                text += '\n';
            text += line;
        }
    } catch (const std::bad_alloc&) {
        text.clear();
    }
    return text.c_str();
}

// A number outside 0 to 3 counts as 0. The cast needs ShapeKind's values to agree with the numbers
// record() spells out.
ShapeKind kindOf(int kind) { return static_cast<ShapeKind>(kind >= 0 && kind <= 3 ? kind : 0); }

// Values the kind has no use for are dropped: a torus ignores tube and tubeMode, and a curve keeps
// only the tube's values.
ShapeParameters record(int kind, int leaves, int p, int q, float major, float minor, float tube, int sectors,
                       int sides, int smooth, int upAxis, int tubeMode)
{
    ShapeParameters shape;
    shape.kind = kind == 1 ? ShapeKind::Torus : kind == 2 ? ShapeKind::TorusKnot : kind == 3 ? ShapeKind::Curve : ShapeKind::Knot;
    if (shape.kind == ShapeKind::Torus) {
        shape.torus = {major, minor, sectors, sides, smooth != 0, upAxis};
        return shape;
    }
    // Kind must be set by now, and the torus must have returned: it has no tube record, so this
    // pointer would be null.
    TubeParameters& tubeValues = *shape.tubeParameters();
    tubeValues = {tube, sectors, sides, smooth != 0, upAxis, tubeMode};
    if (shape.kind == ShapeKind::Knot) {
        shape.knot.majorRadius = major;
        shape.knot.minorRadius = minor;
        shape.knot.leafCount = leaves;
    } else if (shape.kind == ShapeKind::TorusKnot) {
        shape.torusKnot.p = p;
        shape.torusKnot.q = q;
        shape.torusKnot.majorRadius = major;
        shape.torusKnot.minorRadius = minor;
    }
    return shape;
}

// The most the heap may grow to: a job beyond it is refused before it starts.
std::uint64_t heapLimit()
{
#ifdef __EMSCRIPTEN__
    return emscripten_get_heap_max();
#else
    // Outside Emscripten no heap limit is known, so the largest number stands for none.
    return std::numeric_limits<std::uint64_t>::max();
#endif
}

}  // namespace

extern "C" {

// Returns null when the job is refused or memory runs out, with the reason in knot_build_error().
// A shape that is returned can still carry its own message, read with knot_error().
KNOT_API WebShape* knot_build(int kind, int leaves, int p, int q, float major, float minor, float tube, int sectors,
                              int sides, int smooth, int upAxis, int tubeMode, const char* curveText,
                              const char* curveName)
{
    buildError.clear();
    const ShapeParameters asked = record(kind, leaves, p, q, major, minor, tube, sectors, sides, smooth, upAxis, tubeMode);
    // Both checks run before either is looked at; if both refuse, the size message is the one
    // reported.
    for (const std::string& refusal : {meshSizeError(asked), memoryError(asked, heapLimit())})
        if (!refusal.empty()) {
            buildError = refusal;
            return nullptr;
        }
    try {
        return new WebShape(asked, curveText ? curveText : "", curveName ? curveName : "curve");
    } catch (const std::bad_alloc&) {
        buildError = "out of memory while building the mesh";
        return nullptr;
    }
}

KNOT_API const char* knot_build_error() { return buildError.c_str(); }

// Null is allowed, as delete ignores it. Pointers obtained from the shape must not be used
// afterwards.
KNOT_API void knot_free(WebShape* shape) { delete shape; }

KNOT_API const char* knot_error(const WebShape* shape) { return shape->error().c_str(); }

KNOT_API const char* knot_warning(const WebShape* shape) { return shape->warning().c_str(); }

// An array holds either floats or whole numbers; an empty float result sends the call to the
// numbers. The result does not say which, so the caller must know the element type from the array
// it asked for.
KNOT_API const void* knot_array(const WebShape* shape, int which)
{
    const auto array = static_cast<WebArray>(which);
    try {
        const auto floats = shape->floats(array);
        return floats.empty() ? static_cast<const void*>(shape->numbers(array).data()) : floats.data();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Counts elements, not bytes, and makes the same choice as knot_array() so that pointer and length
// agree. Out of memory gives 0, matching the null there.
KNOT_API std::uint32_t knot_array_length(const WebShape* shape, int which)
{
    const auto array = static_cast<WebArray>(which);
    try {
        const auto floats = shape->floats(array);
        return static_cast<std::uint32_t>(floats.empty() ? shape->numbers(array).size() : floats.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
}

namespace {

// Fields 0 to 11 follow the order of knot_build()'s number parameters, kind to tubeMode. The
// result is a double so that one type carries counts, radii and NaN, which marks a value the kind
// lacks: field 1 is the leaf count for a knot and NaN for a torus.
double recordValue(const ShapeParameters& used, int field)
{
    const TubeParameters* tube = used.tubeParameters();
    const bool torus = used.kind == ShapeKind::Torus;
    const double none = std::numeric_limits<double>::quiet_NaN();
    // A curve falls through to the knot's radii here; the radii flag keeps them from being
    // returned.
    const float major = torus ? used.torus.majorRadius : used.kind == ShapeKind::TorusKnot ? used.torusKnot.majorRadius : used.knot.majorRadius;
    const float minor = torus ? used.torus.minorRadius : used.kind == ShapeKind::TorusKnot ? used.torusKnot.minorRadius : used.knot.minorRadius;
    const bool radii = used.kind != ShapeKind::Curve;
    switch (field) {
    case 0: return static_cast<double>(used.kind);
    case 1: return used.kind == ShapeKind::Knot ? used.knot.leafCount : none;
    case 2: return used.kind == ShapeKind::TorusKnot ? used.torusKnot.p : none;
    case 3: return used.kind == ShapeKind::TorusKnot ? used.torusKnot.q : none;
    case 4: return radii ? major : none;
    case 5: return radii ? minor : none;
    case 6: return tube ? tube->tubeRadius : none;
    case 7: return tube ? tube->sectorCount : used.torus.sectorCount;
    case 8: return tube ? tube->sideCount : used.torus.sideCount;
    case 9: return (tube ? tube->smooth : used.torus.smooth) ? 1 : 0;
    case 10: return tube ? tube->upAxis : used.torus.upAxis;
    case 11: return tube ? tube->tubeMode : none;
    default: return none;
    }
}

}  // namespace

extern "C" {

KNOT_API double knot_used(const WebShape* shape, int field) { return recordValue(shape->used(), field); }

// Reads a freshly made record, so the page need not keep its own copy of the defaults.
KNOT_API double knot_default(int kind, int field)
{
    ShapeParameters fresh;
    fresh.kind = static_cast<ShapeKind>(kind >= 0 && kind <= 3 ? kind : 0);
    return recordValue(fresh, field);
}

// Returns 1 on success, after which knot_file() and knot_file_size() give the bytes. On 0 the
// reason is in knot_write_error(). An unknown format number is written as GLB.
KNOT_API int knot_write(WebShape* shape, int format)
{
    writeError.clear();
    const WebFormat chosen = format == 1   ? WebFormat::Stl
                             : format == 2 ? WebFormat::Obj
                             : format == 3 ? WebFormat::ThreeMf
                                           : WebFormat::Glb;
    try {
        return shape->write(chosen, writeError) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        writeError = "out of memory while writing the mesh file";
        return 0;
    }
}

KNOT_API const char* knot_write_error() { return writeError.c_str(); }

// The bytes may contain zeros, so read them by knot_file_size(), not as a C string.
KNOT_API const char* knot_file(const WebShape* shape) { return shape->file().data(); }

KNOT_API std::uint32_t knot_file_size(const WebShape* shape) { return static_cast<std::uint32_t>(shape->file().size()); }
}

extern "C" {

KNOT_API std::uint32_t knot_curve_points(const WebShape* shape)
{
    return static_cast<std::uint32_t>(shape->curvePointCount());
}

// The count is put in an otherwise default record because the shared step works on a whole one.
// Only the count comes back, and no state is kept between calls.
KNOT_API int knot_key_sectors(int sectors, int direction)
{
    TubeParameters tube;
    tube.sectorCount = sectors;
    shapekeys::stepSectors(tube, direction);
    return tube.sectorCount;
}

KNOT_API int knot_key_sides(int sides, int direction)
{
    TubeParameters tube;
    tube.sideCount = sides;
    shapekeys::stepSides(tube, direction);
    return tube.sideCount;
}

KNOT_API float knot_key_tube(float radius, int direction)
{
    TubeParameters tube;
    tube.tubeRadius = radius;
    shapekeys::stepTubeRadius(tube, direction);
    return tube.tubeRadius;
}

// Returns half of the pair per call, p for 0 and q otherwise. Both calls must pass the old p and
// q; passing the new p to the second would step from a different pair.
KNOT_API int knot_key_next_torus_knot(int p, int q, int which)
{
    const auto [nextP, nextQ] = shapekeys::nextTorusKnot(p, q);
    return which == 0 ? nextP : nextQ;
}

KNOT_API int knot_key_next_kind(int kind, int haveCurve)
{
    const auto shown = static_cast<ShapeKind>(kind >= 0 && kind <= 3 ? kind : 0);
    return static_cast<int>(shapekeys::nextKind(shown, haveCurve != 0));
}

KNOT_API float knot_key_wheel(float distance, int towards)
{
    return camera::wheelDistance(distance, towards != 0);
}

// An unknown or null name gives 0, the same answer as an option that does not apply to the kind.
KNOT_API int knot_option_applies(const char* name, int kind)
{
    const std::string_view option = name ? name : "";
    for (const shapeoptions::ShapeOptionRow& row : shapeoptions::shapeOptionTable())
        if (row.name == option)
            return row.describes(kindOf(kind)) ? 1 : 0;
    return 0;
}

KNOT_API int knot_key_next_leaves(int leaves) { return shapekeys::nextLeafCount(leaves); }

// A key without an action gives an empty string. The word is returned as a bare pointer, so
// actionWord()'s text must end in a null character.
KNOT_API const char* knot_key_action(const char* key)
{
    const std::optional<KeyAction> action = actionOfKey(key ? key : "", KeyAudience::Page);
    return action ? actionWord(*action).data() : "";
}

KNOT_API const char* knot_help() { return joinedLines(helpLines(KeyAudience::Page)); }

KNOT_API float knot_camera_step(int which)
{
    switch (which) {
    case 0: return camera::kDegreesPerPixel;
    case 1: return camera::kZoomPerPixel;
    case 2: return camera::kResetDistance;
    default: return 0.0f;
    }
}

// The shape is asked for each form in turn, and the first pointer that is not null decides the
// lines.
KNOT_API const char* knot_value_lines(const WebShape* shape)
{
    if (const TrefoilKnot* knot = shape->knot())
        return joinedLines(overlaytext::valueLines(*knot));
    if (const Torus* torus = shape->torus())
        return joinedLines(overlaytext::valueLines(*torus));
    if (const CurveTube* tube = shape->curveTube())
        return joinedLines(overlaytext::valueLines(*tube));
    return "";
}

// The kind the page shows must be a knot as well: with a curve chosen but not yet given, a plain
// trefoil in its place answers 0.
KNOT_API int knot_is_plain(const WebShape* shape, int kind)
{
    return kindOf(kind) == ShapeKind::Knot && overlaytext::isPlainTrefoil(shape->used()) ? 1 : 0;
}

KNOT_API const char* knot_in_use_lines(const WebShape* shape, int kind, int drawMode, int showPath)
{
    ShapeParameters shown = shape->used();
    // a curve not given yet: the knot stands in its place with its tube
    if (kindOf(kind) == ShapeKind::Curve && shown.kind != ShapeKind::Curve) {
        // Copied before the kind changes below, because tubeParameters() goes by the kind. A torus
        // has no tube, so the default one is used. All this alters a copy, not the shape.
        const TubeParameters* tube = shown.tubeParameters();
        shown.curve.tube = tube ? *tube : TubeParameters{};
        shown.curve.file.clear();
        shown.kind = ShapeKind::Curve;
    }
    try {
        return joinedLines(overlaytext::inUseLines(shown, shape->curvePointCount(), drawMode, showPath != 0,
                                                   shape->warning()));
    } catch (const std::bad_alloc&) {
        return "";
    }
}

KNOT_API const char* knot_hint(int plain) { return plain ? overlaytext::kLeavesHint : overlaytext::kHelpHint; }

// Gives two lines, the export command and then the render command, built from the values the shape
// really used. The pointer holds until the next call.
KNOT_API const char* knot_commands(const WebShape* shape, int width, int height, int drawMode, int showPath,
                                   int showTorus, int texture, float yaw, float pitch, float distance)
{
    ViewerState view;
    view.windowWidth = width;
    view.windowHeight = height;
    view.drawMode = drawMode;
    view.showPath = showPath != 0;
    view.showTorus = showTorus != 0;
    view.showTexture = texture != 0;
    // No texture is uploaded here; the number only marks one as present.
    view.textureId = texture != 0 ? 1 : 0;
    // Yaw turns about the vertical axis and belongs in Y, pitch in X, though yaw comes first among
    // the parameters.
    view.cameraAngleY = yaw;
    view.cameraAngleX = pitch;
    view.cameraDistance = distance;
    try {
        commands = exportCommand("knot-export", shape->used(), "knot.3mf") + "\n" +
                   renderCommand("knot-render", shape->used(), view, "grid4096x512.png", "knot.png");
    } catch (const std::bad_alloc&) {
        commands.clear();
    }
    return commands.c_str();
}
}

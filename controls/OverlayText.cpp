/*
 * Turns a built mesh and its parameter record into the overlay's lines of text. The valueLines
 * overloads read numbers from the mesh through its getters, while inUseLines and isPlainTrefoil
 * read only the record and the arguments beside it. Both kinds of number pass through the two line
 * overloads, where the argument's type picks the format. Nothing is kept between calls.
 */
#include "OverlayText.h"

#include "CurveTube.h"
#include "Torus.h"
#include "TrefoilKnot.h"

#include <cstdio>

namespace overlaytext {

namespace {

// "Label: value", radii fixed with 3 decimals as a fixed-point stream prints them (printf's
// "%.3f"); without a stream, which would bring its locale machinery into the web build.
std::string line(float value, const char* label)
{
    // The longest finite float has 39 digits before the point; with sign, point, 3 decimals and
    // the terminator that is 45 characters, so 64 are enough.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.3f", static_cast<double>(value));
    return label + std::string(digits);
}

// An integer matches this template exactly and so wins over the float overload, which would need a
// conversion; a float goes to the plain function. A double would land here too and print with six
// decimals.
template <typename Count>
std::string line(Count value, const char* label)
{
    return label + std::to_string(value);
}

const char* shadingWord(bool smooth) { return smooth ? "smooth" : "flat"; }

// the file's own name: its folders say nothing about the shape
std::string fileName(const std::string& path)
{
    // Only '/' counts as a separator: "curves/a.txt" gives "a.txt", and a name without one is
    // returned whole.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The floats are compared exactly, so a radius counts as unchanged only when it is the very same
// float. A field missing from this list would not count as a difference.
bool sameTube(const TubeParameters& a, const TubeParameters& b)
{
    return a.tubeRadius == b.tubeRadius && a.sectorCount == b.sectorCount && a.sideCount == b.sideCount &&
           a.smooth == b.smooth && a.upAxis == b.upAxis && a.tubeMode == b.tubeMode;
}

}  // namespace

std::array<std::string, 8> valueLines(const TrefoilKnot& knot)
{
    return {line(knot.getMajorRadius(), "Major Radius: "), line(knot.getMinorRadius(), "Minor Radius: "),
            line(knot.getTubeRadius(), "Tube Radius: "),   line(knot.getLeafCount(), "N Count: "),
            line(knot.getSectorCount(), "Sector Count: "), line(knot.getSideCount(), "Side Count: "),
            line(knot.getVertexCount(), "Vertex Count: "), line(knot.getIndexCount(), "Index Count: ")};
}

std::array<std::string, 5> valueLines(const CurveTube& tube)
{
    return {line(tube.getTubeRadius(), "Tube Radius: "), line(tube.getSectorCount(), "Sector Count: "),
            line(tube.getSideCount(), "Side Count: "), line(tube.getVertexCount(), "Vertex Count: "),
            line(tube.getIndexCount(), "Index Count: ")};
}

std::array<std::string, 6> valueLines(const Torus& torus)
{
    return {line(torus.getMajorRadius(), "Major Radius: "), line(torus.getMinorRadius(), "Minor Radius: "),
            line(torus.getSectorCount(), "Sector Count: "), line(torus.getSideCount(), "Side Count: "),
            line(torus.getVertexCount(), "Vertex Count: "), line(torus.getIndexCount(), "Index Count: ")};
}

// The order of the pushes is the order on screen. curvePoints matters only for a curve that has a
// file.
std::vector<std::string> inUseLines(const ShapeParameters& shape, std::size_t curvePoints, int drawMode,
                                    bool showPath, const std::string& unsound)
{
    std::vector<std::string> lines;
    switch (shape.kind) {
    case ShapeKind::Knot:
        lines.emplace_back("Shape: trefoil knot");
        break;
    case ShapeKind::TorusKnot:
        lines.push_back("Shape: torus knot T(" + std::to_string(shape.torusKnot.p) + ", " +
                        std::to_string(shape.torusKnot.q) + ")");
        break;
    case ShapeKind::Curve:
        // the page's curve kind before a file is dropped on it
        if (shape.curve.file.empty())
            lines.emplace_back("Shape: curve (none given yet)");
        else
            lines.push_back("Shape: curve " + fileName(shape.curve.file) + ", " + std::to_string(curvePoints) +
                            " points");
        break;
    case ShapeKind::Torus:
        lines.emplace_back("Shape: torus");
        break;
    }
    // The pointer is null for a record without tube values, and then both lines are left out.
    if (const TubeParameters* tube = shape.tubeParameters()) {
        lines.push_back(std::string("Shading: ") + shadingWord(tube->smooth));
        lines.push_back(std::string("Tube Mode: ") + (tube->tubeMode == 1 ? "Transform" : "Project"));
    }
    // Indexed by draw mode, so the order must stay 0 fill, 1 outlines, 2 points. A mode outside 0
    // to 2 reads as "fill", and the path hides the draw mode whatever it is.
    static const char* const drawWords[] = {"fill", "outlines", "points"};
    lines.push_back(std::string("Draw Mode: ") +
                    (showPath ? "path" : drawWords[drawMode >= 0 && drawMode < 3 ? drawMode : 0]));
    if (!unsound.empty())
        lines.push_back("Not a sound solid: " + unsound);
    return lines;
}

bool isPlainTrefoil(const ShapeParameters& shape)
{
    if (shape.kind != ShapeKind::Knot)
        return false;
    // A default-constructed record is the reference, so a changed default is followed here by
    // itself. leafCount is left out of the comparison on purpose: pressing N must not end the
    // plain trefoil.
    const TrefoilKnotParameters plain;
    return shape.knot.majorRadius == plain.majorRadius && shape.knot.minorRadius == plain.minorRadius &&
           sameTube(plain.tube, shape.knot.tube);
}

}  // namespace overlaytext

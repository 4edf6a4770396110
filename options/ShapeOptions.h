// The options that describe a shape, one table for every program: each row
// writes its value into every record of a ShapeParameters that has the value
// (--major sets the trefoil's, the torus's and the torus knot's), so the record
// of whichever --shape is chosen, before or after, holds it; and it notes the
// option as given, with the text as typed, for the checks after the parse and
// for the warnings that name a value the shape did not use.
#pragma once

#include "BuiltShape.h"
#include "ShapeOptionTable.h"
#include "ShapeParameters.h"
#include "ToolOptions.h"
#include "TubeSoundness.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shapeoptions {

// The shape options given on a command line: the long name (without "--") and the text of its value.
class GivenOptions {
public:
    void note(std::string_view name, std::string_view text) { texts[std::string(name)] = std::string(text); }
    bool has(std::string_view name) const { return texts.find(name) != texts.end(); }
    // The value as typed, or null when the option was not given.
    const std::string* text(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> texts;
};

// Bounds a program puts on a count beyond the shapes' own minimums (the viewer's range of N).
struct CountRange {
    int min;
    int max;
};

// Rows for these options, by long name: shape, major, minor, tube, leaves, p, q, curve-file,
// sectors, sides, smooth, flat, tube-mode, up. `leaves`, when given, bounds --leaves.
std::vector<tooloptions::Option> shapeOptionRows(std::initializer_list<std::string_view> names, ShapeParameters& shape,
                                                 GivenOptions& given, std::optional<CountRange> leaves = {});

// "option '--p' does not apply to the knot" for the first option given, in the table's order,
// whose row does not list `kind`, with "; it belongs to --shape torus-knot" when the row lists
// one kind alone; or empty.
std::string misplacedOption(const GivenOptions& given, ShapeKind kind);

// The --shape word of a kind: "knot", "torus", "torus-knot", "curve".
std::string_view shapeWord(ShapeKind kind);

// "the knot", "the torus", "the torus knot", "the curve".
const char* kindInWords(ShapeKind kind);

// What every program checks once the parse is through: a torus knot that is no single curve,
// a curve without its file. Empty when the record can be built.
std::string shapeError(const ShapeParameters& shape);

// The way to mend a tube's fault in the options' words: "; use more --sectors or --tube-mode transform";
// ThinnerTube names `largestTube`, the radius that fits ("; use --tube 0.76 or thinner").
std::string fixAdvice(TubeFix fix, float largestTube = 0.0f);
// The reason and its advice as one line, as the programs print it.
std::string soundnessMessage(const TubeSoundness& soundness);

// A shape sampled too coarsely to follow its curve (MinimumSectors.h): "180 sectors are too few to
// follow the torus knot: ...; use --sectors 6000018 or more". Empty when it has enough.
std::string sectorsWarning(const BuiltShape& shape);

// A curve's tube at its default radius where the curve is far larger than the knots (points in
// millimetres, say): the tube it would have at the proportion of the wavy ring of the README.
// Empty when --tube was given, for the other kinds, and for curves of about the knots' size.
std::string curveTubeWarning(const BuiltShape& shape, const GivenOptions& given);

}  // namespace shapeoptions

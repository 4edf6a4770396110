/*
 * Makes the command-line rows that fill a ShapeParameters, and words the checks made on it
 * afterwards. A caller names the rows it wants; each row's handler reads its text, stores the
 * value in the kinds of shape that have such a parameter, and notes the text under the option's
 * name in GivenOptions. Since a value does not wait for the kind to be known, --shape may stand
 * before or after the options it governs. The handlers hold references to the caller's
 * ShapeParameters and GivenOptions, which must outlive the rows. misplacedOption and shapeError
 * need the final kind, so they belong after the whole command line is read.
 */
#include "ShapeOptions.h"

#include "TorusKnotCurve.h"

#include <functional>
#include <utility>

namespace shapeoptions {

namespace {

using tooloptions::Handler;

// Read in both directions: readWord finds the kind of a word, shapeWord the word of a kind. The
// first entry is also what shapeWord falls back to, so its place matters.
constexpr std::pair<std::string_view, ShapeKind> shapeWords[] = {
    {"knot", ShapeKind::Knot}, {"torus", ShapeKind::Torus}, {"torus-knot", ShapeKind::TorusKnot},
    {"curve", ShapeKind::Curve}};
constexpr std::pair<std::string_view, int> axisWords[] = {{"x", 1}, {"y", 2}, {"z", 3}};
constexpr std::pair<std::string_view, int> modeWords[] = {{"project", 0}, {"transform", 1}};

// The tubes of every kind that has one, so a tube value lands in whichever kind is chosen.
std::vector<TubeParameters*> tubes(ShapeParameters& s) { return {&s.knot.tube, &s.torusKnot.tube, &s.curve.tube}; }

// A value read by `read`, then handed to `store` and noted under `name`.
template <typename T>
Handler valueRow(std::string_view name, GivenOptions& given, std::function<std::string(std::string_view, T&)> read,
                 std::function<void(T)> store)
{
    // `name` is kept as a view and `given` as a reference: the characters and the object behind
    // them must live as long as the handler. Both callbacks are moved in, so the handler owns
    // them.
    return [name, &given, read = std::move(read), store = std::move(store)](std::string_view text) {
        // A fresh value for each call, so a text that fails to read leaves the shape as it was.
        T value{};
        std::string problem = read(text, value);
        // An empty problem means success. Storing and noting happen together or not at all, so a
        // noted option has always reached the shape.
        if (problem.empty()) {
            store(value);
            given.note(name, text);
        }
        return problem;
    };
}

std::function<std::string(std::string_view, float&)> readFloat()
{
    return [](std::string_view text, float& value) { return tooloptions::readFloat(text, value); };
}

std::function<std::string(std::string_view, int&)> readInt(std::optional<CountRange> range = {})
{
    // The range is captured by value, so the handler does not depend on the caller's optional.
    // Without one, the reader is called with no limits of its own.
    return [range](std::string_view text, int& value) {
        return range ? tooloptions::readInt(text, value, range->min, range->max) : tooloptions::readInt(text, value);
    };
}

template <typename T, std::size_t N>
std::function<std::string(std::string_view, T&)> readWord(const std::pair<std::string_view, T> (&words)[N])
{
    // The table is held by reference, not copied: pass only arrays that outlive the handler, as
    // the namespace-scope tables above do. A temporary would leave it dangling.
    return [&words](std::string_view text, T& value) { return tooloptions::readWord(text, words, value); };
}

Handler flagRow(std::string_view name, GivenOptions& given, std::function<void()> store)
{
    // A flag has no text to read, so the argument is ignored, the note is empty and the handler
    // cannot fail.
    return [name, &given, store = std::move(store)](std::string_view) {
        store();
        given.note(name, "");
        return std::string();
    };
}

// Makes the row of one name, or nothing for a name it does not know. In each Option the 0 stands
// where a one-letter form would go, and the bool tells whether a value follows. `leaves` limits
// the "leaves" row alone; the other counts are read without a range.
std::optional<tooloptions::Option> row(std::string_view name, ShapeParameters& s, GivenOptions& g,
                                       std::optional<CountRange> leaves)
{
    if (name == "shape")
        return tooloptions::Option{"shape", 0, true,
                                   valueRow<ShapeKind>(name, g, readWord(shapeWords), [&s](ShapeKind k) { s.kind = k; })};
    if (name == "major")
        return tooloptions::Option{"major", 0, true, valueRow<float>(name, g, readFloat(), [&s](float r) {
                                       // The curve has no such radius, so the value goes to the
                                       // other three kinds. "--major 2 --shape torus" and "--shape
                                       // torus --major 2" therefore leave the same parameters.
                                       s.knot.majorRadius = s.torus.majorRadius = s.torusKnot.majorRadius = r;
                                   })};
    if (name == "minor")
        return tooloptions::Option{"minor", 0, true, valueRow<float>(name, g, readFloat(), [&s](float r) {
                                       s.knot.minorRadius = s.torus.minorRadius = s.torusKnot.minorRadius = r;
                                   })};
    if (name == "tube")
        return tooloptions::Option{"tube", 0, true, valueRow<float>(name, g, readFloat(), [&s](float r) {
                                       // The torus is not among the tubes, so this value leaves it
                                       // unchanged.
                                       for (TubeParameters* t : tubes(s))
                                           t->tubeRadius = r;
                                   })};
    if (name == "leaves")
        return tooloptions::Option{"leaves", 0, true,
                                   valueRow<int>(name, g, readInt(leaves), [&s](int n) { s.knot.leafCount = n; })};
    if (name == "p")
        return tooloptions::Option{"p", 0, true, valueRow<int>(name, g, readInt(), [&s](int n) { s.torusKnot.p = n; })};
    if (name == "q")
        return tooloptions::Option{"q", 0, true, valueRow<int>(name, g, readInt(), [&s](int n) { s.torusKnot.q = n; })};
    if (name == "curve-file")
        return tooloptions::Option{"curve-file", 0, true,
                                   valueRow<std::string>(
                                       name, g,
                                       [](std::string_view text, std::string& value) {
                                           return tooloptions::readFileName(text, value);
                                       },
                                       [&s](std::string file) { s.curve.file = std::move(file); })};
    if (name == "sectors")
        return tooloptions::Option{"sectors", 0, true, valueRow<int>(name, g, readInt(), [&s](int n) {
                                       // The torus keeps its own count outside TubeParameters, so
                                       // tubes() does not reach it and it has to be set apart. The
                                       // same holds for sides, smoothness and the up axis below.
                                       s.torus.sectorCount = n;
                                       for (TubeParameters* t : tubes(s))
                                           t->sectorCount = n;
                                   })};
    if (name == "sides")
        return tooloptions::Option{"sides", 0, true, valueRow<int>(name, g, readInt(), [&s](int n) {
                                       s.torus.sideCount = n;
                                       for (TubeParameters* t : tubes(s))
                                           t->sideCount = n;
                                   })};
    if (name == "smooth" || name == "flat") {
        // Worked out now and captured by value, because the handler runs later. With both flags on
        // one command line the last one handled decides: "--smooth --flat" ends with smooth false
        // in every kind.
        const bool smooth = name == "smooth";
        // one name for both, as the two set one value
        return tooloptions::Option{name, 0, false, flagRow("smooth", g, [&s, smooth] {
                                       s.torus.smooth = smooth;
                                       for (TubeParameters* t : tubes(s))
                                           t->smooth = smooth;
                                   })};
    }
    if (name == "tube-mode")
        return tooloptions::Option{"tube-mode", 0, true, valueRow<int>(name, g, readWord(modeWords), [&s](int mode) {
                                       for (TubeParameters* t : tubes(s))
                                           t->tubeMode = mode;
                                   })};
    if (name == "up")
        return tooloptions::Option{"up", 0, true, valueRow<int>(name, g, readWord(axisWords), [&s](int axis) {
                                       s.torus.upAxis = axis;
                                       for (TubeParameters* t : tubes(s))
                                           t->upAxis = axis;
                                   })};
    return std::nullopt;
}

}  // namespace

const std::string* GivenOptions::text(std::string_view name) const
{
    // Null means the option was not given, which differs from an empty text. The pointer leads to
    // the stored string itself, so it must not be kept longer than this object.
    const auto found = texts.find(name);
    return found == texts.end() ? nullptr : &found->second;
}

std::vector<tooloptions::Option> shapeOptionRows(std::initializer_list<std::string_view> names, ShapeParameters& shape,
                                                 GivenOptions& given, std::optional<CountRange> leaves)
{
    std::vector<tooloptions::Option> rows;
    // Rows come out in the order of the names. A name that row() does not know is dropped without
    // an error, so a misspelt one shows only as a missing option.
    for (const std::string_view name : names)
        if (std::optional<tooloptions::Option> made = row(name, shape, given, leaves))
            rows.push_back(std::move(*made));
    return rows;
}

std::string_view shapeWord(ShapeKind kind)
{
    // The reverse of the reading table, searched from the front: TorusKnot gives "torus-knot", the
    // very word --shape accepts, so messages can quote it as something to type.
    for (const auto& [word, k] : shapeWords)
        if (k == kind)
            return word;
    return shapeWords[0].first;
}

const char* kindInWords(ShapeKind kind)
{
    // There is no default label, so compilers that warn about unhandled enumerators point here
    // when a kind is added. The return after the switch serves values outside the enumeration.
    switch (kind) {
    case ShapeKind::Knot: return "the knot";
    case ShapeKind::Torus: return "the torus";
    case ShapeKind::TorusKnot: return "the torus knot";
    case ShapeKind::Curve: return "the curve";
    }
    return "the knot";
}

// Returns the message for the first given option that does not fit the kind, or an empty string.
// "First" is by the order of `rows`, not of the command line. In a row, `given` is the name looked
// up among the notes and `option` the one shown to the user.
std::string misplacedOption(const GivenOptions& given, ShapeKind kind, std::initializer_list<Applies> rows)
{
    for (const Applies& row : rows) {
        if (!given.has(row.given))
            continue;
        bool applies = false;
        for (const ShapeKind k : row.kinds)
            applies = applies || k == kind;
        if (applies)
            continue;
        // With the torus chosen and a row whose only kind is Knot, this reads "... does not apply
        // to the torus", and the next step adds "; it belongs to --shape knot". A row with two or
        // more kinds gets no such hint, as no single shape could be named.
        std::string message = "option " + tooloptions::quoted(row.option) + " does not apply to " + kindInWords(kind);
        // an option of one kind alone is most often given without its --shape
        if (row.kinds.size() == 1)
            message += "; it belongs to --shape " + std::string(shapeWord(*row.kinds.begin()));
        return message;
    }
    return {};
}

std::string shapeError(const ShapeParameters& shape)
{
    // Only the chosen kind is checked, so values stored for the others cannot cause an error here.
    // For a curve the test is just that a file was named; reading it comes later.
    if (shape.kind == ShapeKind::TorusKnot)
        return torusKnotError(shape.torusKnot.p, shape.torusKnot.q);
    if (shape.kind == ShapeKind::Curve && shape.curve.file.empty())
        return "the curve needs its points: give --curve-file FILE";
    return {};
}

std::string fixAdvice(TubeFix fix)
{
    // Each advice starts with "; " because it is joined to the end of a reason. SmallerRadii and
    // None have no advice here and give an empty string, which leaves the reason unchanged.
    switch (fix) {
    case TubeFix::MoreSectorsOrTransform: return "; use more --sectors or --tube-mode transform";
    case TubeFix::ThinnerTubeOrMoreSectors: return "; use a thinner --tube or more --sectors";
    case TubeFix::MoreSides: return "; use --sides 3 or more";
    case TubeFix::SmallerRadii:
    case TubeFix::None: break;
    }
    return {};
}

std::string soundnessMessage(const TubeSoundness& soundness) { return soundness.reason + fixAdvice(soundness.fix); }

}  // namespace shapeoptions

/*
 * Keeps one constant row for each shape option and makes the help text from the rows.
 * shapeOptionHelp finds the row of each name a program lists, takes its paragraph from optionHelp,
 * adds the program's own words and has helpEntry wrap the whole. The kinds of a row are a bit
 * mask, so the same table also tells which options a shape does not take. A row and its paragraph
 * are tied only by the name: a new row needs a branch in optionHelp too, or its help has no text.
 */
#include "ShapeOptionTable.h"

#include "CurveFile.h"
#include "CurveTube.h"
#include "FloatText.h"
#include "MinimumSectors.h"

#include <algorithm>
#include <bit>

namespace shapeoptions {

namespace {

using enum ShapeKind;
constexpr unsigned kEveryKind = kindBit(Knot) | kindBit(Torus) | kindBit(TorusKnot) | kindBit(Curve);
constexpr unsigned kTubes = kindBit(Knot) | kindBit(TorusKnot) | kindBit(Curve);
// The order counts, as readers of the table walk it from the top. "q" has no usage because the "p"
// row shows both, yet it needs a row of its own to be checked against the shape. "flat" has none,
// since it is noted as "smooth".
constexpr ShapeOptionRow table[] = {
    {"major", "--major R", kindBit(Knot) | kindBit(Torus) | kindBit(TorusKnot)},
    {"minor", "--minor R", kindBit(Knot) | kindBit(Torus) | kindBit(TorusKnot)},
    {"tube", "--tube R", kTubes},
    {"leaves", "--leaves N", kindBit(Knot)},
    {"p", "--p P, --q Q", kindBit(TorusKnot)},
    {"q", {}, kindBit(TorusKnot)},
    {"curve-file", "--curve-file FILE", kindBit(Curve)},
    {"sectors", "--sectors N", kEveryKind},
    {"sides", "--sides N", kEveryKind},
    {"smooth", "--smooth, --flat", kEveryKind},
    {"tube-mode", "--tube-mode MODE", kTubes},
    {"up", "--up AXIS", kEveryKind},
};

}  // namespace

std::span<const ShapeOptionRow> shapeOptionTable() { return table; }

// One bit a kind, so "curve-file" counts 1 and "major" 3.
int ShapeOptionRow::kindCount() const { return std::popcount(kinds); }

// Names the row's only kind when kindCount() is 1; with several it is the first in the order of
// this list. A mask without any kind falls back to Knot.
ShapeKind ShapeOptionRow::firstKind() const
{
    for (const ShapeKind kind : {Knot, Torus, TorusKnot, Curve})
        if (describes(kind))
            return kind;
    return Knot;
}

// Numbers come from the constants the code itself uses, so the help follows when a default
// changes. Tildes in the texts are for helpEntry to turn into blanks; "q" gets an empty text, as
// the one for "p" covers both.
std::string optionHelp(std::string_view name)
{
    const auto text = [](float value) { return shortestFloatText(value); };
    const auto count = [](auto value) { return std::to_string(value); };
    using Knot_ = TrefoilKnotParameters;
    using TorusKnot_ = TorusKnotParameters;
    if (name == "major")
        return "major radius (default " + text(Knot_::kDefaultMajorRadius) + "); torus-knot: the torus's (" +
               text(TorusKnot_::kDefaultMajorRadius) + ")";
    if (name == "minor")
        return "minor radius (default " + text(Knot_::kDefaultMinorRadius) + "); torus-knot: the torus's (" +
               text(TorusKnot_::kDefaultMinorRadius) + ")";
    if (name == "tube")
        return "tube radius (knot " + text(Knot_::kDefaultTubeRadius) + ", torus-knot and curve " +
               text(kDefaultCurveTubeRadius) + ")";
    if (name == "leaves")
        return "knot only: the number of leaves (default " + count(Knot_::kDefaultLeafCount) + ")";
    if (name == "p")
        return "torus-knot only: turns about the axis and through the hole, coprime and at least 1 (default T(" +
               count(TorusKnot_::kDefaultP) + ",~" + count(TorusKnot_::kDefaultQ) + "))";
    if (name == "curve-file")
        return "curve only (required): one point a line, x y z separated by blanks or a comma, # to the line end "
               "a comment; the loop closes back to the first point; at least " +
               count(CurveTube::kMinSamples) +
               " points. A smooth spline through them is swept; a point whose neighbours both lie behind it on "
               "one line (the curve turns back) is refused. A line may hold at most " +
               count(kMaxCurveLineBytes) + " bytes";
    if (name == "sectors")
        return "steps along the path: the knot's (default " + count(Knot_::kDefaultSectorCount) + ", at least " +
               count(Knot_::kMinSectorCount) + "), a torus knot's or a curve's (default " +
               count(kDefaultCurveSampleCount) + ", at least " + count(kMinCurveSampleCount) +
               "). To follow its curve a tube needs " + count(kSectorsPerTurn) + " for each turn: " +
               count(kSectorsPerTurn) + "~N for the knot, " + count(kSectorsPerTurn) + "~(p~+~q) for T(p,~q), " +
               count(kSectorsPerTurn) + " for each full turn of a curve file's points";
    if (name == "sides")
        return "steps around the tube, at least " + count(TubeParameters::kMinSideCount) + " (default " +
               count(TubeParameters::kDefaultSideCount) + ")";
    if (name == "smooth")
        return "one normal per vertex, or one per quad with vertices of its own (default flat)";
    if (name == "tube-mode")
        return "project (default: the rings carried along the path) or transform (each ring by its own frame)";
    if (name == "up")
        return "x, y or z (default z): the axis that points up";
    return {};
}

std::string helpEntry(std::string_view usage, std::string_view text)
{
    // Counted from 0, so 25 blanks or characters stand before the text.
    constexpr std::size_t textColumn = 25;
    constexpr std::size_t width = 84;
    // At least two blanks must separate usage and text. "--curve-file FILE" has 17 characters and
    // with the indent of 6 reaches 23, which just fits; a usage of 18 or more pushes the text to
    // the next line.
    std::string entry = "      " + std::string(usage);
    // a long usage takes a line of its own
    entry += entry.size() + 1 < textColumn ? std::string(textColumn - entry.size(), ' ') : "\n" + std::string(textColumn, ' ');
    // Where the current line begins in entry, so that entry.size() - lineStart is its length so
    // far.
    std::size_t lineStart = entry.rfind('\n') == std::string::npos ? 0 : entry.rfind('\n') + 1;
    bool first = true;
    std::size_t at = 0;
    while (at < text.size()) {
        // The last word has no blank after it, so its end is the text's end; at then moves past
        // the size and the loop stops.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        // The 1 is the blank before the word. A line may be exactly 84 long, and a word too long
        // for a line is put on one whole, never split. The first word is placed without a test, so
        // no line is left empty before it.
        if (!first && entry.size() - lineStart + 1 + word.size() > width) {
            entry += "\n" + std::string(textColumn, ' ');
            // The indent belongs to the new line and counts towards its width.
            lineStart = entry.size() - textColumn;
        } else if (!first) {
            entry += ' ';
        }
        // a tilde holds two words together, as in "6 N"
        for (const char c : word)
            entry += c == '~' ? ' ' : c;
        first = false;
        at = end + 1;
    }
    return entry + "\n";
}

std::string shapeOptionHelp(std::initializer_list<HelpLine> lines)
{
    // Entries come in the order the caller lists them, not the table's. A name without a row, or
    // whose row has no usage, adds nothing.
    std::string help;
    for (const HelpLine& line : lines)
        for (const ShapeOptionRow& row : shapeOptionTable())
            if (row.name == line.name && !row.usage.empty()) {
                std::string text = optionHelp(row.name);
                // a program's sentence, or a clause when it starts with ';'
                if (!line.extra.empty())
                    text += (line.extra.front() == ';' ? "" : ". ") + std::string(line.extra);
                help += helpEntry(row.usage, text);
            }
    return help;
}

}  // namespace shapeoptions

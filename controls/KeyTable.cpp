/*
 * Answers key lookups and writes the help panel from one constant table. A key name goes through
 * actionOfKey to a KeyAction, and actionWord turns that action into text, while helpLines walks
 * the same rows and asks keyHelp for each line's wording. Lookup and help skip the same rows for
 * the page, so its panel lists no key that does nothing there. Nothing here changes at run time,
 * and the views handed out point at string literals.
 */
#include "KeyTable.h"

#include "ShapeKeys.h"

#include <algorithm>

namespace {

// "0.01" for 1: the radii keys move in exact hundredths
std::string hundredths(int value)
{
    // Adding 100 gives at least three digits, so the last two are the fraction with its leading
    // zero: 1 gives "101" and so "0.01", 100 gives "200" and so "1.00". The value must not be
    // negative.
    const std::string digits = std::to_string(100 + value);
    return std::to_string(value / 100) + "." + digits.substr(digits.size() - 2);
}

using enum KeyAction;
// Row order matters: a row with an empty label is covered by the line above it, so each "more" row
// must follow its "fewer" row. A row with a label but no help text needs its own case in keyHelp,
// or its line shows the label alone. Unused key slots are empty views.
constexpr KeyRow table[] = {
    {{"n", "N"}, NextValue, "N", "the next N (knot) or T(p, q) (torus knot)", {}},
    {{"k", "K"}, NextShape, "K", "next shape: knot, torus knot, curve (--curve-file)",
     "next shape: knot, torus knot, curve (a dropped file)"},
    {{",", "<"}, FewerSectors, ", .", {}, {}},
    {{".", ">"}, MoreSectors, {}, {}, {}},
    {{"["}, FewerSides, "[ ]", {}, {}},
    {{"]"}, MoreSides, {}, {}, {}},
    {{"-", "_"}, ThinnerTube, "- +", {}, {}},
    {{"+", "="}, ThickerTube, {}, {}, {}},
    {{"s", "S"}, Shading, "S", "smooth or flat shading", {}},
    {{"m", "M"}, TubeMode, "M", "tube mode: project or transform", {}},
    {{"d", "D"}, DrawMode, "D", "fill, outlines, points", {}},
    {{"p", "P"}, Path, "P", "the path line instead of the tube", {}},
    {{"t", "T"}, Torus, "T", "the torus on or off", {}},
    {{" "}, Texture, "space", "the texture on or off", {}},
    {{"r", "R"}, ResetCamera, "R", "reset the camera", {}},
    {{"i", "I"}, SavePicture, "I", "save the picture as knot-NNNN.png", "download the picture as PNG"},
    {{"e", "E"}, SaveMesh, "E", "save the mesh as knot-NNNN.3mf and .glb", "download the mesh as 3MF and glb"},
    {{"c", "C"}, Commands, "C", "print the knot-export and knot-render commands",
     "show the knot-export and knot-render commands"},
    {{"h", "H", "?", "F1"}, Help, "H ? F1", "this help on or off", {}},
    {{"Escape"}, Quit, "Escape", "quit", {}, false},
};

struct MouseRow {
    std::string_view label;
    std::string_view help;
};
// Only helpLines reads these rows; no lookup goes through them.
constexpr MouseRow mouseTable[] = {{"left drag", "orbit"}, {"right drag", "zoom"}, {"wheel", "zoom"}};

// "  " and the label in a column of 11, then the help
std::string helpLine(std::string_view label, std::string_view help)
{
    std::string line = "  ";
    line += label;
    // The test keeps the unsigned subtraction from wrapping round on a long label, which still
    // gets one blank before its help. "space" has 5 characters and gets 6 blanks.
    line.append(label.size() < 11 ? 11 - label.size() : 1, ' ');
    line += help;
    return line;
}

}  // namespace

std::span<const KeyRow> keyTable() { return table; }

std::string keyHelp(const KeyRow& row, KeyAudience audience)
{
    using namespace shapekeys;
    // Only the first row of each pair has a case, as the second has no label and helpLines never
    // asks for it; asked directly, it gives an empty string.
    switch (row.action) {
    case FewerSectors:
        return "fewer or more sectors (" + std::to_string(kFewestSectors) + " to " + std::to_string(kMostSectors) +
               ", by " + std::to_string(kSectorStep) + ")";
    case FewerSides:
        return "fewer or more sides (" + std::to_string(kFewestSides) + " to " + std::to_string(kMostSides) + ")";
    case ThinnerTube:
        return "thinner or thicker tube (" + hundredths(kThinnestTubeHundredths) + " to " +
               hundredths(kThickestTubeHundredths) + ", by 0.01)";
    default: break;
    }
    // The page's wording is optional, so a row without one falls back to the viewer's.
    const bool ownPageLine = audience == KeyAudience::Page && !row.pageHelp.empty();
    return std::string(ownPageLine ? row.pageHelp : row.help);
}

std::optional<KeyAction> actionOfKey(std::string_view key, KeyAudience audience)
{
    for (const KeyRow& row : keyTable()) {
        if (audience == KeyAudience::Page && !row.onPage)
            continue;
        // The match is exact and case-sensitive, which is why rows list both "n" and "N". An empty
        // key is refused first, since it would equal the unused slots and return the first row's
        // action.
        if (!key.empty() && std::find(row.keys.begin(), row.keys.end(), key) != row.keys.end())
            return row.action;
    }
    return std::nullopt;
}

std::string_view actionWord(KeyAction action)
{
    // Without a default label, a compiler that checks enum switches can point out a new action
    // that has no word yet.
    switch (action) {
    case KeyAction::NextValue: return "next-value";
    case KeyAction::NextShape: return "next-shape";
    case KeyAction::FewerSectors: return "fewer-sectors";
    case KeyAction::MoreSectors: return "more-sectors";
    case KeyAction::FewerSides: return "fewer-sides";
    case KeyAction::MoreSides: return "more-sides";
    case KeyAction::ThinnerTube: return "thinner-tube";
    case KeyAction::ThickerTube: return "thicker-tube";
    case KeyAction::Shading: return "shading";
    case KeyAction::TubeMode: return "tube-mode";
    case KeyAction::DrawMode: return "draw-mode";
    case KeyAction::Path: return "path";
    case KeyAction::Torus: return "torus";
    case KeyAction::Texture: return "texture";
    case KeyAction::ResetCamera: return "reset-camera";
    case KeyAction::SavePicture: return "save-picture";
    case KeyAction::SaveMesh: return "save-mesh";
    case KeyAction::Commands: return "commands";
    case KeyAction::Help: return "help";
    case KeyAction::Quit: return "quit";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

std::vector<std::string> helpLines(KeyAudience audience)
{
    std::vector<std::string> lines = {"Keys"};
    for (const KeyRow& row : keyTable()) {
        if (row.label.empty() || (audience == KeyAudience::Page && !row.onPage))
            continue;
        lines.push_back(helpLine(row.label, keyHelp(row, audience)));
    }
    lines.emplace_back("Mouse");
    for (const MouseRow& row : mouseTable)
        lines.push_back(helpLine(row.label, row.help));
    return lines;
}

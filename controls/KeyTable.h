// Every key of the viewer and of the web page, one row a key: the names of the keys that do
// it, what it does, and its line in the help. The viewer's dispatch, the page's dispatch and
// both help panels are read from these rows, so a key is taught in one place.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class KeyAction {
    NextValue,     // N: the next N, or the next T(p, q)
    NextShape,     // K
    FewerSectors,
    MoreSectors,
    FewerSides,
    MoreSides,
    ThinnerTube,
    ThickerTube,
    Shading,       // S
    TubeMode,      // M
    DrawMode,      // D
    Path,          // P
    Torus,         // T
    Texture,       // space
    ResetCamera,   // R
    SavePicture,   // I
    SaveMesh,      // E
    Commands,      // C
    Help,          // H ? F1
    Quit,          // Escape
};

// Who reads a row: the desktop viewer, or the web page (which downloads where the viewer saves).
enum class KeyAudience { Viewer, Page };

struct KeyRow {
    std::array<std::string_view, 4> keys;  // as a browser names them: "n", "N", ",", " ", "F1", "Escape"
    KeyAction action;
    std::string_view label;     // the keys as the help shows them; empty: the line of the row before
    std::string_view help;      // the viewer's help line; empty for a range, which keyHelp words
    std::string_view pageHelp;  // the page's, where it says another thing; empty: the same
    bool onPage = true;         // the page has no Escape to quit
};

// The rows in the order of the help: what a newcomer needs first.
std::span<const KeyRow> keyTable();

// A row's help line for `audience`, the keys' ranges written out from their limits.
std::string keyHelp(const KeyRow& row, KeyAudience audience);

// The action of the key named `key` (a browser's KeyboardEvent.key; the viewer names its
// characters so, Escape and F1 included), or none for a key that does nothing there.
std::optional<KeyAction> actionOfKey(std::string_view key, KeyAudience audience);

// A lowercase word for an action, for the page's dispatch: "next-value", "fewer-sectors", ...
std::string_view actionWord(KeyAction action);

// The help panel: "Keys", one line a help row, then "Mouse" and the drags.
std::vector<std::string> helpLines(KeyAudience audience);

// The one key table: each key does one thing, each thing has its row, and both help panels
// are read from it.
#include "KeyTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Counts over the whole table how many rows name each key and each action, so a key listed twice
// or an action with two rows ends up with a count of 2. The counting must finish before the loops
// below can judge it.
TEST(KeyTable, EveryKeyHasOneActionAndEveryActionOneRow)
{
    std::map<std::string, int> rowsOfKey;
    std::map<KeyAction, int> rowsOfAction;
    for (const KeyRow& row : keyTable()) {
        ++rowsOfAction[row.action];
        // Slots of row.keys that a row leaves unused are empty strings. They are skipped, or they
        // would pool into one key with many rows.
        for (const std::string_view key : row.keys)
            if (!key.empty())
                ++rowsOfKey[std::string(key)];
        EXPECT_FALSE(row.keys[0].empty()) << actionWord(row.action);
        // every row with a line of its own says something
        if (!row.label.empty()) {
            EXPECT_FALSE(keyHelp(row, KeyAudience::Viewer).empty()) << actionWord(row.action);
        }
        EXPECT_FALSE(actionWord(row.action).empty());
    }
    for (const auto& [key, rows] : rowsOfKey)
        EXPECT_EQ(rows, 1) << "key '" << key << "'";
    for (const auto& [action, rows] : rowsOfAction)
        EXPECT_EQ(rows, 1) << actionWord(action);
    // Finds an action without a row, provided the actions count up from 0 without gaps and Quit
    // stays the last of them.
    EXPECT_EQ(rowsOfAction.size(), static_cast<std::size_t>(KeyAction::Quit) + 1);
    // a row without a label of its own shares the line of the row before it
    ASSERT_FALSE(keyTable().empty());
    EXPECT_FALSE(keyTable().front().label.empty());
}

TEST(KeyTable, KeysAreFoundByTheirNamesInEitherCaseAndNothingElseActs)
{
    // An empty optional means the key does nothing for that audience: Escape quits the viewer but
    // is dead on the page. '<' and '=' act although the help prints only ', .' and '- +', and "nn"
    // shows that a name must match as a whole.
    struct Case {
        const char* key;
        std::optional<KeyAction> viewer;
        std::optional<KeyAction> page;
    };
    const Case cases[] = {
        {"n", KeyAction::NextValue, KeyAction::NextValue},   {"N", KeyAction::NextValue, KeyAction::NextValue},
        {"<", KeyAction::FewerSectors, KeyAction::FewerSectors}, {"=", KeyAction::ThickerTube, KeyAction::ThickerTube},
        {" ", KeyAction::Texture, KeyAction::Texture},       {"F1", KeyAction::Help, KeyAction::Help},
        {"?", KeyAction::Help, KeyAction::Help},             {"Escape", KeyAction::Quit, std::nullopt},
        {"x", std::nullopt, std::nullopt},                   {"", std::nullopt, std::nullopt},
        {"nn", std::nullopt, std::nullopt},                  {"F2", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(actionOfKey(c.key, KeyAudience::Viewer), c.viewer) << "'" << c.key << "'";
        EXPECT_EQ(actionOfKey(c.key, KeyAudience::Page), c.page) << "'" << c.key << "'";
    }
}

TEST(KeyTable, TheViewersHelpNamesEveryKeyWithItsLimits)
{
    // Order, wording and spacing are compared exactly. A line starts with two spaces and its keys
    // are padded so that the text begins at column 13, which the next test relies on.
    const std::vector<std::string> expected = {
        "Keys",
        "  N          the next N (knot) or T(p, q) (torus knot)",
        "  K          next shape: knot, torus knot, curve (--curve-file)",
        "  , .        fewer or more sectors (18 to 216, by 18)",
        "  [ ]        fewer or more sides (3 to 24)",
        "  - +        thinner or thicker tube (0.01 to 1.00, by 0.01)",
        "  S          smooth or flat shading",
        "  M          tube mode: project or transform",
        "  D          fill, outlines, points",
        "  P          the path line instead of the tube",
        "  T          the torus on or off",
        "  space      the texture on or off",
        "  R          reset the camera",
        "  I          save the picture as knot-NNNN.png",
        "  E          save the mesh as knot-NNNN.3mf and .glb",
        "  C          print the knot-export and knot-render commands",
        "  H ? F1     this help on or off",
        "  Escape     quit",
        "Mouse",
        "  left drag  orbit",
        "  right drag zoom",
        "  wheel      zoom",
    };
    EXPECT_EQ(helpLines(KeyAudience::Viewer), expected);
}

TEST(KeyTable, ThePagesHelpIsTheViewersButWhereThePageDownloadsAndCannotQuit)
{
    const std::vector<std::string> viewer = helpLines(KeyAudience::Viewer);
    const std::vector<std::string> page = helpLines(KeyAudience::Page);
    ASSERT_EQ(page.size() + 1, viewer.size());
    std::set<std::string> differing;
    // Walks both lists together: v visits each viewer line, while p moves on only for lines the
    // page has too. Skipping Escape keeps them in step, and the size check above keeps p inside
    // the page's list.
    for (std::size_t v = 0, p = 0; v < viewer.size(); ++v) {
        if (viewer[v].starts_with("  Escape"))
            continue;
        const std::string label = viewer[v].substr(0, 13);
        EXPECT_EQ(page[p].substr(0, 13), label);
        // The character at index 2 follows the two-space indent, so a line for "  K" is recorded
        // as "K".
        if (page[p] != viewer[v])
            differing.insert(label.substr(2, 1));
        ++p;
    }
    EXPECT_EQ(differing, (std::set<std::string>{"C", "E", "I", "K"}));
}

}  // namespace

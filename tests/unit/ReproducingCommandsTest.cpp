// The printed commands, read back by the tools' own parsers: the same shape, bytes and view.
#include "BuiltShape.h"
#include "Export.h"
#include "MeshSave.h"
#include "ReproducingCommands.h"
#include "ShapeMeshFile.h"
#include "ViewerState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// --- the printed commands, read back by the tools' own parsers ----------------------------------

std::vector<std::string> shellSplit(const std::string& line)
{
    // as a POSIX shell splits words of plain characters, single quotes and backslash escapes
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Set once a quote opens, so '' counts as a word though it adds no characters; without it the
    // empty string would vanish from the list.
    bool any = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\'')
                quoted = false;
            else
                word += c;
        } else if (c == '\'') {
            quoted = true;
            any = true;
        } else if (c == '\\' && i + 1 < line.size()) {
            // Taken only outside quotes: the next character is literal, and ++i keeps the loop
            // from reading it again. So 'it'\''s' comes back as it's, in one word. A backslash
            // that ends the line has nothing to escape and is kept as a plain character.
            word += line[++i];
        } else if (c == ' ') {
            // Several spaces in a row push nothing, as the word is empty and no quote was opened
            // since the last push.
            if (any || !word.empty())
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    // The last word has no space after it to push it.
    if (any || !word.empty())
        words.push_back(word);
    return words;
}

TEST(ReproducingCommands, ShellWordsReadBackAsThemselves)
{
    // The empty string and the inner quotes are the hard cases; a wrong split shows as more or
    // fewer than one word.
    for (const std::string word : {"plain-0.5", "with space", "it's", "", "$HOME", "a'b c'd"})
        EXPECT_EQ(shellSplit(shellWord(word)), std::vector<std::string>{word}) << shellWord(word);
}

TEST(ReproducingCommands, TheExportCommandParsesBackToTheSameShapeAndBytes)
{
    ShapeParameters shape;
    shape.kind = ShapeKind::TorusKnot;
    shape.torusKnot.p = 3;
    shape.torusKnot.q = 4;
    shape.torusKnot.tube = {0.17f, 72, 7, true, 3, 1};
    const std::vector<std::string> words = shellSplit(exportCommand("/a b/knot-export", shape, "out.glb"));
    ASSERT_EQ(words.front(), "/a b/knot-export");
    // The parser takes the arguments without the program's name. The views point into words, which
    // must stay alive and unchanged while args is used.
    const std::vector<std::string_view> args(words.begin() + 1, words.end());
    const knotexport::ParseResult parsed = knotexport::parseArguments(args);
    ASSERT_EQ(parsed.action, knotexport::Action::Run) << parsed.error;
    EXPECT_EQ(parsed.options.output, "out.glb");
    const knotexport::Exported exported = knotexport::exportMesh(parsed.options);
    ASSERT_EQ(exported.error, "");
    std::string error;
    // One side is written straight from the record, the other from the options parsed out of the
    // command, so a value lost or rounded in the text shows as differing bytes.
    EXPECT_EQ(meshFileBytes(shape, "glb", error), exported.bytes) << error;
    EXPECT_EQ(meshfiles::describeShape(exported.used), meshfiles::describeShape(BuiltShape(shape).used()));
}

TEST(ReproducingCommands, TheRenderCommandCarriesTheViewAndTheCamera)
{
    ViewerState view;
    view.windowWidth = 640;
    view.windowHeight = 480;
    view.drawMode = 2;
    view.showPath = true;
    view.showTorus = false;
    view.showTexture = true;
    view.textureId = 1;
    view.cameraAngleX = -12.5f;
    view.cameraAngleY = 0.1f;
    view.cameraDistance = 7.25f;
    // Yaw comes from cameraAngleY and pitch from cameraAngleX, so the two angles differ here to
    // show a swap. The float 0.1f must print as 0.1, without the digits of its binary value.
    const std::string line = renderCommand("knot-render", ShapeParameters{}, view, "/t/grid.png", "k.png");
    EXPECT_EQ(line, "knot-render --size 640x480 --shape knot --leaves 3 --major 1 --minor 0.5 --tube 0.2 --sectors 90 "
                    "--sides 18 --flat --tube-mode project --draw point --path --texture-file /t/grid.png --no-torus "
                    "--yaw 0.1 --pitch -12.5 --distance 7.25 -o k.png");
}

}  // namespace

/*
 * Builds each command as a list of unquoted words and quotes them only when joined writes the
 * line. shapeWords supplies the shape's options to both commands, so the mesh and the picture are
 * described alike; renderCommand puts the window size before them and the view's options after.
 * Words added to a list must not be quoted already, or they would be quoted twice.
 */
#include "ReproducingCommands.h"

#include "FloatText.h"
#include "ViewerState.h"

#include <charconv>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// Option and value stay separate words, so a value with blanks is quoted by itself and reaches the
// tool as one argument.
void add(Words& words, const char* option, const std::string& value)
{
    words.emplace_back(option);
    words.push_back(value);
}

// Every option of the shape's kind, up axis aside (the viewer keeps Z up).
Words shapeWords(const ShapeParameters& shape)
{
    Words words;
    add(words, "--shape", shapeKindName(shape.kind));
    switch (shape.kind) {
    case ShapeKind::Knot:
        add(words, "--leaves", std::to_string(shape.knot.leafCount));
        add(words, "--major", shortestFloatText(shape.knot.majorRadius));
        add(words, "--minor", shortestFloatText(shape.knot.minorRadius));
        break;
    case ShapeKind::TorusKnot:
        add(words, "--p", std::to_string(shape.torusKnot.p));
        add(words, "--q", std::to_string(shape.torusKnot.q));
        add(words, "--major", shortestFloatText(shape.torusKnot.majorRadius));
        add(words, "--minor", shortestFloatText(shape.torusKnot.minorRadius));
        break;
    case ShapeKind::Curve:
        add(words, "--curve-file", shape.curve.file);
        break;
    case ShapeKind::Torus: break;
    }
    // The tube options are written even when they hold default values, and one of --smooth and
    // --flat is given each time, so the command does not lean on the tool's defaults. A null
    // pointer means there are no tube values to write.
    if (const TubeParameters* tube = shape.tubeParameters()) {
        add(words, "--tube", shortestFloatText(tube->tubeRadius));
        add(words, "--sectors", std::to_string(tube->sectorCount));
        add(words, "--sides", std::to_string(tube->sideCount));
        words.emplace_back(tube->smooth ? "--smooth" : "--flat");
        add(words, "--tube-mode", tube->tubeMode == 1 ? "transform" : "project");
    }
    return words;
}

std::string joined(const std::string& program, const Words& words)
{
    // The program's path is quoted like the other words, as its folders may contain blanks.
    std::string line = shellWord(program);
    // appended in two steps: g++ 12 at -O3 warns falsely (-Wrestrict) on " " + std::string
    for (const std::string& word : words) {
        line += ' ';
        line += shellWord(word);
    }
    return line;
}

}  // namespace

std::string shellWord(const std::string& word)
{
    // An empty word is not plain: it comes out as '' because the shell would otherwise drop it and
    // the next word would be taken as the option's value.
    bool plain = !word.empty();
    for (const char c : word)
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::string_view("_-./=:,+@%").find(c) != std::string_view::npos);
    if (plain)
        return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'.
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string exportCommand(const std::string& program, const ShapeParameters& shape, const std::string& output)
{
    Words words = shapeWords(shape);
    add(words, "-o", output);
    return joined(program, words);
}

std::string renderCommand(const std::string& program, const ShapeParameters& shape, const ViewerState& view,
                          const std::string& textureFile, const std::string& output)
{
    Words words;
    add(words, "--size", std::to_string(view.windowWidth) + "x" + std::to_string(view.windowHeight));
    // The words can be moved out because the list is a temporary that lives until the loop ends.
    for (std::string& word : shapeWords(shape))
        words.push_back(std::move(word));
    // These are option values and differ from the overlay's words for the same modes; a mode
    // outside 0 to 2 falls back to "fill".
    static const char* const drawWords[] = {"fill", "line", "point"};
    add(words, "--draw", drawWords[view.drawMode >= 0 && view.drawMode < 3 ? view.drawMode : 0]);
    if (view.showPath)
        words.emplace_back("--path");
    // The switch alone is not enough: with a texture id of 0 the option is left out.
    if (view.showTexture && view.textureId != 0)
        add(words, "--texture-file", textureFile);
    if (!view.showTorus)
        words.emplace_back("--no-torus");
    // Yaw is the turn about the Y axis and pitch the turn about X, hence the crossed names.
    add(words, "--yaw", shortestFloatText(view.cameraAngleY));
    add(words, "--pitch", shortestFloatText(view.cameraAngleX));
    add(words, "--distance", shortestFloatText(view.cameraDistance));
    add(words, "-o", output);
    return joined(program, words);
}

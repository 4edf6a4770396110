// The viewer's own command line, read with the tools' one table, and its warnings, in their words.
#include "Export.h"
#include "Files.h"
#include "ShownShape.h"
#include "ViewerOptions.h"
#include "ViewerStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The list comes by value so that a braced list of words can stand for a command line, without the
// program's name. The views point at string literals, which last for the whole run.
ViewerCommandLine parse(std::vector<std::string_view> args) { return parseViewerCommandLine(args); }

// --- options -----------------------------------------------------------------------------------

TEST(ViewerOptions, GoodLinesFillTheRecordOfTheNamedShape)
{
    const ViewerCommandLine knot = parse({"--leaves", "5", "--tube", "0.3", "--smooth", "--sides", "7"});
    // An assertion, so that a refused line stops here with its error shown, rather than filling
    // the log with wrong fields.
    ASSERT_EQ(knot.action, ViewerCommandLine::Action::Run) << knot.error;
    // No --shape is given, so the kind is the one a new record starts with.
    EXPECT_EQ(knot.options.shape.kind, ShapeKind::Knot);
    EXPECT_EQ(knot.options.shape.knot.leafCount, 5);
    EXPECT_FLOAT_EQ(knot.options.shape.knot.tube.tubeRadius, 0.3f);
    EXPECT_TRUE(knot.options.shape.knot.tube.smooth);
    EXPECT_EQ(knot.options.shape.knot.tube.sideCount, 7);

    // --major=1.5 joins its value with an equals sign while the others take the next word, so both
    // spellings are read in one line. 3 and 5 share no divisor, as the pair must.
    const ViewerCommandLine torusKnot =
        parse({"--shape", "torus-knot", "--p", "3", "--q", "5", "--major=1.5", "--tube-mode", "transform", "--texture", "t.png"});
    ASSERT_EQ(torusKnot.action, ViewerCommandLine::Action::Run) << torusKnot.error;
    EXPECT_EQ(torusKnot.options.shape.torusKnot.p, 3);
    EXPECT_EQ(torusKnot.options.shape.torusKnot.q, 5);
    EXPECT_FLOAT_EQ(torusKnot.options.shape.torusKnot.majorRadius, 1.5f);
    // The word transform is kept as the number 1.
    EXPECT_EQ(torusKnot.options.shape.torusKnot.tube.tubeMode, 1);
    EXPECT_EQ(torusKnot.options.textureFile, "t.png");

    EXPECT_EQ(parse({"--help"}).action, ViewerCommandLine::Action::Help);
    EXPECT_EQ(parse({"-h", "--bogus"}).action, ViewerCommandLine::Action::Help) << "help wins over what follows";
    EXPECT_EQ(parse({"--version"}).action, ViewerCommandLine::Action::Version);
}

// One refused command line and the whole message it must give. Both hold pointers to literals, so
// a row can be copied freely.
struct BadLine {
    std::vector<std::string_view> args;
    const char* error;
};

// Holds no state of its own; it ties the rows below to the one test body.
class ViewerBadOptions : public ::testing::TestWithParam<BadLine> {};

TEST_P(ViewerBadOptions, FailWithTheToolsWording)
{
    const ViewerCommandLine r = parse(GetParam().args);
    EXPECT_EQ(r.action, ViewerCommandLine::Action::Error);
    EXPECT_EQ(r.error, GetParam().error);
}

// Each row breaks one rule and keeps the others, so the message can have one cause. --leaves 4
// lies within 2..10 and the curve has its file, which leaves the wrong shape as the fault. For
// T(2, 4) the greatest common divisor is 2, hence a link of 2 curves.
INSTANTIATE_TEST_SUITE_P(
    Lines, ViewerBadOptions,
    ::testing::Values(BadLine{{"--bogus"}, "unknown option '--bogus' (see --help)"},
                      BadLine{{"--shape", "torus"}, "--shape: 'torus' is not one of knot, torus-knot, curve"},
                      BadLine{{"--leaves", "11"}, "--leaves: '11' is out of range (2..10)"},
                      BadLine{{"--sides", "3x"}, "--sides: '3x' is not an integer"},
                      BadLine{{"--p", "3"}, "option '--p' does not apply to the knot; it belongs to --shape torus-knot"},
                      BadLine{{"--shape", "curve", "--leaves", "4", "--curve-file", "c.txt"},
                              "option '--leaves' does not apply to the curve; it belongs to --shape knot"},
                      BadLine{{"--shape", "curve"}, "the curve needs its points: give --curve-file FILE"},
                      BadLine{{"--shape", "torus-knot", "--p", "2", "--q", "4"},
                              "torus knot T(2, 4): p and q must be coprime (both are divisible by 2; this would be a "
                              "link of 2 curves)"},
                      BadLine{{"--tube"}, "option '--tube' needs a value"}));

TEST(ViewerOptions, GlutsOwnOptionsArePassedOverAsGlutInitTakesThem)
{
    // -display and -geometry take the word after them, and the other four stand alone. If a value
    // such as :9 stayed behind, the viewer's parser would meet it as a stray word.
    const char* argv[] = {"knot-viewer", "-display", ":9", "--leaves", "4", "-geometry", "300x300", "-iconic",
                          "-sync", "-direct", "-gldebug", "--smooth"};
    // Of 12 words the program's name, two pairs and four single flags go, 9 in all, and 3 are left
    // in their order.
    const std::vector<std::string_view> left = withoutGlutOptions(static_cast<int>(std::size(argv)), argv);
    EXPECT_EQ(left, (std::vector<std::string_view>{"--leaves", "4", "--smooth"}));
}

}  // namespace

namespace {

// The values the viewer's shape raised or ignored, and a shape sampled too coarsely, are said
// on standard error in knot-export's words, line for line, before any window is made.
TEST(ViewerWarnings, AreTheExportsForTheSameValues)
{
    const std::vector<std::string> cases[] = {
        {"--major", "0"},
        {"--minor", "-1", "--tube", "-0.1"},
        {"--sectors", "2"},
        {"--shape", "torus-knot", "--p", "2", "--q", "5", "--sectors", "36"},
    };
    for (const std::vector<std::string>& values : cases) {
        // argv needs writable characters, so the words are copied into strings. The list must be
        // complete before pointers are taken, since growing it could move them.
        std::vector<std::string> line = {"knot-viewer"};
        line.insert(line.end(), values.begin(), values.end());
        std::vector<char*> argv;
        for (std::string& word : line)
            argv.push_back(word.data());
        ::testing::internal::CaptureStderr();
        // -1 is the answer of a start that was not stopped: warnings are said and the viewer goes
        // on, unlike the 1 of an unreadable texture.
        EXPECT_EQ(startFromCommandLine(static_cast<int>(argv.size()), argv.data()), -1);
        const std::string said = ::testing::internal::GetCapturedStderr();

        // These views look into the row's own strings, which outlive the export.
        std::vector<std::string_view> exportArgs(values.begin(), values.end());
        exportArgs.insert(exportArgs.end(), {"-o", "k.obj"});
        const knotexport::Exported exported = knotexport::exportMesh(knotexport::parseArguments(exportArgs).options);
        std::string expected;
        // Warnings come before cautions; the text is compared whole, so this order counts.
        for (const std::vector<std::string>* lines : {&exported.warnings, &exported.cautions})
            for (const std::string& warning : *lines)
                expected += "knot-viewer: warning: " + warning + "\n";
        // Without this, a row that raised nothing on either side would pass by comparing two empty
        // texts.
        EXPECT_FALSE(expected.empty()) << values.front();
        EXPECT_EQ(said, expected) << values.front();
    }
    // The shape shown is shared by the whole process, so the default one is put back for the tests
    // that run later.
    ASSERT_EQ(showShape(ShapeParameters{}), "");
}

}  // namespace

namespace {

// --texture names the file and the reason beside Png's sentence, as the tools do.
TEST(ViewerTexture, AFileThatCannotBeReadIsNamedWithItsReason)
{
    const TempDir dir("viewer-texture");
    writeFile(dir.at("text.png"), "not an image");
    std::filesystem::create_directory(dir.at("folder"));
    struct Case {
        std::string file;
        std::string said;
    };
    // The first two rows share the decoder's sentence, and just the reason in brackets tells a
    // missing file from a folder.
    const Case cases[] = {
        {dir.at("none.png"), "Failed to open the PNG file to read. (No such file or directory)"},
        {dir.at("folder"), "Failed to open the PNG file to read. (a directory, not a regular file)"},
        {dir.at("text.png"), "Failed to decode PNG file [code:27]. (not a PNG file)"},
    };
    for (const Case& c : cases) {
        // The path is copied because argv takes writable characters, while the row's own string is
        // still needed for the expected text.
        std::string program = "knot-viewer", option = "--texture", file = c.file;
        char* argv[] = {program.data(), option.data(), file.data()};
        ::testing::internal::CaptureStderr();
        // 1 ends the program with a failure, where -1 would let it go on.
        EXPECT_EQ(startFromCommandLine(3, argv), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "knot-viewer: cannot load the texture '" + c.file + "': " + c.said + "\n");
    }
    ASSERT_EQ(showShape(ShapeParameters{}), "");
}

}  // namespace

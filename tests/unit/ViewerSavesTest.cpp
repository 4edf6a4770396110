// The viewer's saves: free names, files never replaced, and knot-export's bytes for every kind.
#include "BuiltShape.h"
#include "Export.h"
#include "Files.h"
#include "MeshSave.h"
#include "OutputFile.h"
#include "SaveNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// --- saving ------------------------------------------------------------------------------------

TEST(SaveNames, TheFirstNumberFreeForEveryExtensionOfTheSave)
{
    // The folder starts empty, so the numbers below depend on nothing but the files made here.
    const TempDir dir("knot-save-names");
    const std::string folder = dir.path().string();
    EXPECT_EQ(nextFreeStem(folder, {".png"}), "knot-0001");
    writeFile(dir.path() / "knot-0001.png", "x");
    writeFile(dir.path() / "knot-0002.3mf", "x");
    fs::create_symlink("nowhere", dir.path() / "knot-0003.glb");
    // 0001 is taken as a .png. 0002 exists as .3mf alone, which does not matter to a save that
    // writes a .png.
    EXPECT_EQ(nextFreeStem(folder, {".png"}), "knot-0002");
    // The .png at 0001 is no hindrance to a save of these two extensions.
    EXPECT_EQ(nextFreeStem(folder, {".3mf", ".glb"}), "knot-0001");
    // Now 0001 falls to the .glb, 0002 to the .3mf and 0003 to the link, so a number must be free
    // for both extensions at once.
    writeFile(dir.path() / "knot-0001.glb", "x");
    EXPECT_EQ(nextFreeStem(folder, {".3mf", ".glb"}), "knot-0004") << "a dangling link takes its name too";
}

// Another viewer in the folder may take the name between the look and the write: the save moves
// on to the next free name rather than lose the picture; any other failure ends it.
TEST(SaveNames, ANameTakenMeanwhileMovesTheSaveToTheNext)
{
    const TempDir dir("knot-save-race");
    const std::string folder = dir.path().string();
    // Records the stems in the order they are offered, to show that none is skipped or tried
    // twice.
    std::vector<std::string> tried;
    const std::string saved = saveUnderNextFreeStem(folder, {".png"}, [&](const std::string& stem) {
        tried.push_back(stem);
        const fs::path name = dir.path() / (stem + ".png");
        // The first two calls make the file themselves and report the name as taken; the third
        // finds its name free and writes.
        if (tried.size() < 3) {
            writeFile(name, "the other viewer's");  // taken just before this one writes
            return SaveTry::NameTaken;
        }
        // The chain stops at the first step that fails, and the file has its final name after the
        // commit alone.
        OutputFile file;
        return file.openNew(name.string()) && file.write("mine") && file.commit() ? SaveTry::Saved : SaveTry::Failed;
    });
    EXPECT_EQ(saved, "knot-0003");
    EXPECT_EQ(tried, (std::vector<std::string>{"knot-0001", "knot-0002", "knot-0003"}));
    EXPECT_EQ(readFile(dir.path() / "knot-0003.png"), "mine");
    // A failure other than a taken name is not tried again under another number; it comes back as
    // an empty stem.
    EXPECT_EQ(saveUnderNextFreeStem(folder, {".png"}, [](const std::string&) { return SaveTry::Failed; }), "");
}

TEST(OutputFileNew, NeverReplacesWhatIsThereNowOrAtTheCommit)
{
    const TempDir dir("knot-open-new");
    const fs::path old = dir.path() / "old.png";
    writeFile(old, "old");
    // One object serves the whole test, so it must be usable again after a refused open and after
    // a failed commit.
    OutputFile file;
    EXPECT_FALSE(file.openNew(old.string()));
    EXPECT_EQ(file.error(), "cannot write '" + old.string() + "': File exists");
    fs::create_symlink("missing", dir.path() / "link.png");
    // The link's target does not exist, yet the name is in use. A check that followed the link
    // would take it for free.
    EXPECT_FALSE(file.openNew(dir.at("link.png")));

    // a file that appears while the save is written stays as it is
    const fs::path late = dir.path() / "late.png";
    ASSERT_TRUE(file.openNew(late.string()));
    ASSERT_TRUE(file.write("new"));
    // The name was free at the open, so the refusal has to come from the commit itself.
    writeFile(late, "theirs");
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(readFile(late), "theirs");
    EXPECT_EQ(listDirectory(dir.path()), (std::vector<std::string>{"late.png", "link.png", "old.png"}))
        << "no temporary file is left";

    // After the failed commit the same object opens, writes and commits a new file, with nothing
    // left of the earlier text.
    ASSERT_TRUE(file.openNew(dir.at("fresh.png")));
    ASSERT_TRUE(file.write("new"));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(readFile(dir.path() / "fresh.png"), "new");
}

TEST(MeshSave, TheViewersFilesAreKnotExportsBytesForEveryKind)
{
    ShapeParameters knot;
    knot.knot.leafCount = 5;
    knot.knot.tube.sideCount = 9;
    ShapeParameters torusKnot;
    torusKnot.kind = ShapeKind::TorusKnot;
    torusKnot.torusKnot.tube.smooth = true;
    ShapeParameters curve;
    curve.kind = ShapeKind::Curve;
    curve.curve.file = std::string(KNOT_FIXTURES_DIR) + "/curve-wavy-ring.txt";
    // Three kinds times two formats give six comparisons, each against the export's own result for
    // the same shape.
    for (const ShapeParameters& shape : {knot, torusKnot, curve})
        for (const std::string format : {"3mf", "glb"}) {
            knotexport::Options options;
            options.shape = shape;
            options.format = format == "3mf" ? meshfiles::Format::ThreeMf : meshfiles::Format::Glb;
            const knotexport::Exported exported = knotexport::exportMesh(options);
            std::string error;
            const std::string bytes = meshFileBytes(shape, format, error);
            EXPECT_EQ(error, "");
            EXPECT_FALSE(bytes.empty());
            // Compared as a plain truth so that a failure prints the kind and format, not two
            // binary files.
            EXPECT_TRUE(bytes == exported.bytes) << shapeKindName(shape.kind) << " " << format;
        }
}

TEST(MeshSave, AShapeThatIsNoSolidIsNotSaved)
{
    ShapeParameters folded;
    // A tube of radius 1 is far too thick for the default knot, whose radii are 1 and 0.5.
    folded.knot.tube.tubeRadius = 1.0f;
    std::string error;
    EXPECT_EQ(meshFileBytes(folded, "3mf", error), "");
    // rfind from position 0 can match at the start alone, so this checks the opening words and
    // leaves the reason after them free.
    EXPECT_EQ(error.rfind("the mesh is not saved: ", 0), 0u) << error;
}

}  // namespace

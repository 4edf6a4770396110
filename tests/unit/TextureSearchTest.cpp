// Where the viewer finds its texture: the working folder first, then beside the program.
#include "Files.h"
#include "TextureSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// --- the texture's place ------------------------------------------------------------------------

// Runs `check` with the working folder at `dir`, then goes back.
template <typename Check>
void inFolder(const fs::path& dir, Check check)
{
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    check();
    fs::current_path(before);
}

TEST(TextureSearch, WorkingFolderFirstThenBesideTheProgramElseSaysWhere)
{
    const TempDir work("knot-texture-work");
    const TempDir program("knot-texture-program");
    const std::string w = work.path().string();
    const std::string p = program.path().string();
    inFolder(work.path(), [&] {
        const TextureChoice none = chooseTexture(w, p);
        EXPECT_EQ(none.file, "");
        EXPECT_EQ(none.notFound, "no texture: grid4096x512.png is neither in the working folder " + w +
                                     " nor beside the program in " + p + "; running untextured");
        EXPECT_EQ(chooseTexture(w, w).notFound,
                  "no texture: grid4096x512.png is not in the working folder " + w + "; running untextured");
        writeFile(program.path() / kTextureName, "png");
        EXPECT_EQ(chooseTexture(w, p).file, p + "/" + kTextureName);
        // anything at the name in the working folder is taken, to be refused as it is
        ASSERT_EQ(mkfifo(kTextureName, 0600), 0);
        EXPECT_EQ(chooseTexture(w, p).file, kTextureName);
    });
}

}  // namespace

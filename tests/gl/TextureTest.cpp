// loadTexture against Mesa: the uploaded levels, the sampling state, when the
// report appears, and that a failed load leaves GL exactly as it was.
#include "Files.h"
#include "GlWindow.h"
#include "Png.h"
#include "Texture.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int textureWidth = 4096;
constexpr int textureHeight = 512;

// Every byte differs from its neighbours and no two rows are alike, so a
// flipped, shifted or truncated upload shows up in a byte comparison.
std::vector<unsigned char> gridPixels()
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(textureWidth) * textureHeight * 4);
    for (int y = 0; y < textureHeight; ++y)
        for (int x = 0; x < textureWidth; ++x) {
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * textureWidth + x) * 4];
            p[0] = static_cast<unsigned char>(x);
            // Red repeats every 256 columns, so the low half of green carries the high bits of x,
            // at most 4095 >> 8 = 15, and its high half the low bits of y. Column 300 of row 5
            // gets red 44, green 1 | 80 = 81 and blue 5.
            p[1] = static_cast<unsigned char>(x >> 8 | y << 4);
            p[2] = static_cast<unsigned char>(y);
            p[3] = 255;
        }
    return pixels;
}

// While the report is being written, notes whether the bound texture already
// holds its whole mipmap chain.
class UploadProbe : public std::stringbuf {
public:
    bool checked = false;
    // Means something only once checked is true; until then false just says that nothing was
    // written.
    bool chainPresentAtFirstWrite = false;

protected:
    // Strings reach a stream buffer here, and single characters that find no room reach overflow.
    // Both look before they store, so whichever comes first sees GL as it was when the report
    // began.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        look();
        return std::stringbuf::xsputn(s, n);
    }
    int_type overflow(int_type c) override
    {
        look();
        return std::stringbuf::overflow(c);
    }

private:
    void look()
    {
        // Later writes are ignored, as they could not tell whether the chain was there when the
        // report started.
        if (checked)
            return;
        checked = true;
        GLint w = 0, h = 0;
        // Level 12 is the last one of a 4096 x 512 image and measures 1 x 1; a level that was
        // never made reports 0. The probe therefore fits the grid image only, and needs its
        // texture to be bound during the report.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 12, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 12, GL_TEXTURE_HEIGHT, &h);
        chainPresentAtFirstWrite = w == 1 && h == 1;
    }
};

class TextureLoading : public ::testing::Test {
protected:
    // GoogleTest runs this once for TextureLoading and again for the derived TextureFailures,
    // which is a suite of its own but shares these static members. The teardown between them frees
    // the objects, so each suite gets a fresh directory and image.
    static void SetUpTestSuite()
    {
        temp = new TempDir("texture-test");
        dir = temp->path();
        pixels = new std::vector<unsigned char>(gridPixels());
        Png png;
        ASSERT_TRUE(png.save(gridFile().c_str(), textureWidth, textureHeight, 4, pixels->data())) << png.getMessage();
    }
    static void TearDownTestSuite()
    {
        delete pixels;
        pixels = nullptr;
        delete temp;
        temp = nullptr;
    }
    void SetUp() override
    {
        openGlWindow();
        // Errors left by an earlier test are read away here, so that the checks below see only
        // those of the load.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    static std::string gridFile() { return (dir / "grid4096x512.png").string(); }

    // Runs loadTexture with standard output captured.
    static unsigned load(const std::string& fileName, bool repeat, std::string& printed, UploadProbe* probe = nullptr)
    {
        UploadProbe local;
        // A caller passes its own probe when it wants to ask it afterwards what it saw; otherwise
        // the local one merely collects the text.
        UploadProbe& buffer = probe != nullptr ? *probe : local;
        std::streambuf* previous = std::cout.rdbuf(&buffer);
        const unsigned id = loadTexture(fileName.c_str(), repeat);
        // The old buffer must be back before this returns: the local probe is destroyed then, and
        // std::cout would go on writing into it.
        std::cout.rdbuf(previous);
        printed = buffer.str();
        return id;
    }

    // Asks about whichever texture is bound, so it describes the loaded one only because a
    // successful load leaves its texture bound. levelSize depends on the same.
    static GLint parameter(GLenum name)
    {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
    static GLint levelSize(GLint level, GLenum name)
    {
        // Starts at -1 because 0 is a real answer: GL reports it for a level that does not exist.
        GLint value = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        return value;
    }

    static inline TempDir* temp = nullptr;
    static inline fs::path dir;
    static inline std::vector<unsigned char>* pixels = nullptr;
};

TEST_F(TextureLoading, UploadsTheImageWithAFullMipmapChain)
{
    std::string printed;
    const unsigned id = load(gridFile(), true, printed);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(glIsTexture(id), GL_TRUE);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), id);

    EXPECT_EQ(levelSize(0, GL_TEXTURE_WIDTH), textureWidth);
    EXPECT_EQ(levelSize(0, GL_TEXTURE_HEIGHT), textureHeight);
    // 4096 halves twelve times to 1; the shorter side stays at 1 from level 9
    EXPECT_EQ(levelSize(9, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(levelSize(9, GL_TEXTURE_HEIGHT), 1);
    EXPECT_EQ(levelSize(12, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(levelSize(12, GL_TEXTURE_HEIGHT), 1);
    // Nothing follows the 1 x 1 level, so a width of 0 here shows that the chain ends where it
    // should.
    EXPECT_EQ(levelSize(13, GL_TEXTURE_WIDTH), 0);

    // This filter blends between mipmap levels, and GL does not apply a texture that uses it while
    // a level is absent, so it depends on the full chain checked above.
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    // The environment mode belongs to the texture unit and not to the texture object, hence the
    // separate query.
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_MODULATE);

    // level 0 holds the file's rows in file order: the image's top row at t = 0
    std::vector<unsigned char> level0(pixels->size());
    // A row is 4096 * 4 = 16384 bytes, a multiple of 4, so no padding comes between rows and the
    // buffer can be compared as a whole.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, level0.data());
    EXPECT_TRUE(level0 == *pixels) << "level 0 differs from the decoded image";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoading, ClampsWhenNotRepeating)
{
    std::string printed;
    const unsigned id = load(gridFile(), false, printed);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
    // Only the wrap modes follow the flag; the mipmap filter is the same as for a repeating
    // texture.
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoading, PrintsTheReportOnceAfterTheUpload)
{
    UploadProbe probe;
    std::string printed;
    ASSERT_NE(load(gridFile(), true, printed, &probe), 0u);
    // The data size is 4096 * 512 * 4 = 8388608 bytes. Comparing the whole text also catches a
    // report that is printed twice.
    EXPECT_EQ(printed,
              "===== Png =====\n"
              "Width: 4096 pixels\n"
              "Height: 512 pixels\n"
              "Bit Count: 32 bits\n"
              "Data Size: 8388608 bytes\n"
              "\n");
    // Checked first, because without any write the flag below would be false for a different
    // reason.
    ASSERT_TRUE(probe.checked);
    EXPECT_TRUE(probe.chainPresentAtFirstWrite) << "the report began before the mipmaps were built";
}

TEST_F(TextureLoading, EveryCallMakesANewTexture)
{
    std::string printed;
    const unsigned first = load(gridFile(), true, printed);
    const unsigned second = load(gridFile(), true, printed);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    // The first texture must outlive the second load: nothing is reused or replaced, so each
    // returned name is a separate object for the caller to delete.
    EXPECT_EQ(glIsTexture(first), GL_TRUE);
    EXPECT_EQ(glIsTexture(second), GL_TRUE);
}

// Each case creates its file, or leaves it out, when the test runs and returns the path to load.
// The plain function pointer takes lambdas only if they capture nothing.
struct UnreadableFile {
    const char* name;
    std::string (*prepare)(const fs::path& dir);
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// the bytes of the struct.
void PrintTo(const UnreadableFile& f, std::ostream* out) { *out << f.name; }

class TextureFailures : public TextureLoading, public ::testing::WithParamInterface<UnreadableFile> {};

// No GL call at all: the binding, the texture environment and the set of
// texture objects are as they were, and nothing is printed.
TEST_P(TextureFailures, ReturnZeroAndTouchNothing)
{
    const std::string fileName = GetParam().prepare(dir);

    GLuint marker = 0;
    glGenTextures(1, &marker);
    // GL promises no order of names, so every name up to well past the ones in use is looked at
    const auto textureObjects = [limit = marker + 4096] {
        std::vector<GLuint> names;
        // The limit is fixed when the lambda is made, so both calls look at the same names, 1 to
        // marker + 4095.
        for (GLuint name = 1; name < limit; ++name)
            if (glIsTexture(name) == GL_TRUE)
                names.push_back(name);
        return names;
    };
    glBindTexture(GL_TEXTURE_2D, marker);
    // A successful load sets GL_MODULATE, so GL_REPLACE is a value that would reveal a load that
    // touched the environment before failing.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_REPLACE));
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Taken after the bind, since a generated name becomes a texture object only when it is first
    // bound; the marker is thus in both lists.
    const std::vector<GLuint> objectsBefore = textureObjects();

    std::string printed;
    EXPECT_EQ(load(fileName, true, printed), 0u);
    EXPECT_EQ(printed, "");

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), marker);
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_REPLACE);
    EXPECT_EQ(textureObjects(), objectsBefore) << "the failed load made a texture object";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glBindTexture(GL_TEXTURE_2D, 0);
    // Unbinding does not undo the environment, which the unit keeps for later tests, so GL's
    // default mode is set again by hand.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(GL_MODULATE));
}

const UnreadableFile unreadableFiles[] = {
    {"MissingFile", [](const fs::path& d) { return (d / "absent.png").string(); }},
    {"NotAPng",
     [](const fs::path& d) {
         const fs::path p = d / "text.png";
         // The temporary stream closes at the end of this statement, so the text is in the file
         // before the path is returned. The name ends in .png, which leaves only the contents to
         // give it away.
         std::ofstream(p) << "not an image, just some text that is long enough\n";
         return p.string();
     }},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TextureFailures, ::testing::ValuesIn(unreadableFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A valid image wider than any texture the GL takes: gluBuild2DMipmaps would
// shrink it without a word and level 0 would fail with an error nobody reads.
TEST_F(TextureLoading, ImageBeyondTheLargestTextureIsAFailedLoad)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    // One pixel over the limit and a single row high: with a limit of 16384 the image is 16385 x 1
    // and takes only about 64 KB.
    const int wide = largest + 1;
    const std::vector<unsigned char> row(static_cast<std::size_t>(wide) * 4, 200);
    const std::string fileName = (dir / "wide.png").string();
    Png png;
    ASSERT_TRUE(png.save(fileName.c_str(), wide, 1, 4, row.data())) << png.getMessage();

    GLuint marker = 0;
    glGenTextures(1, &marker);
    glBindTexture(GL_TEXTURE_2D, marker);
    std::string printed;
    EXPECT_EQ(load(fileName, true, printed), 0u);
    EXPECT_EQ(printed, "") << "no report for an image that did not become a texture";
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), marker);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The file decodes without trouble, so the refusal comes from the upload. loadTexture returns
    // just 0, while uploadTexture called directly also gives the reason.
    ASSERT_TRUE(png.read(fileName.c_str()));
    std::string problem;
    EXPECT_EQ(uploadTexture(png, true, &problem), 0u);
    EXPECT_EQ(problem, "its " + std::to_string(wide) + "x1 pixels exceed this GL's largest texture (" +
                           std::to_string(largest) + " pixels a side)");
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &marker);
}

// The largest side still loads, with its report.
TEST_F(TextureLoading, ImageAtTheLargestSideLoads)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const std::vector<unsigned char> row(static_cast<std::size_t>(largest) * 4, 200);
    const std::string fileName = (dir / "widest.png").string();
    Png png;
    ASSERT_TRUE(png.save(fileName.c_str(), largest, 1, 4, row.data())) << png.getMessage();
    std::string printed;
    const unsigned id = load(fileName, true, printed);
    EXPECT_NE(id, 0u);
    // Exactly the limit must be accepted and kept at full width, so a size check has to refuse
    // only what is greater than the limit.
    EXPECT_EQ(levelSize(0, GL_TEXTURE_WIDTH), largest);
    EXPECT_NE(printed.find("Width: " + std::to_string(largest) + " pixels\n"), std::string::npos) << printed;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

// knot-export and knot-render given arguments that once slipped through or
// failed with a message that hid the fix: scales that overflow or collapse the
// mesh, textures that are no PNG file, curve files as editors and spreadsheets
// write them, options given without their --shape, a folder that refuses the
// write, memory that runs out while a curve file is read. Each case gives its
// status, its one line on standard error, and the folder as it was before (no
// temporary file left, the old file intact) unless the file is to be replaced.
#include "DeviceNode.h"
#include "Files.h"
#include "Process.h"
#include "ViewerProcess.h"

#include <gtest/gtest.h>

#include <lodepng.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const std::string oldContent = "old contents\n";
// every refusal here is decided before the file is read or the mesh written; a case that
// still runs by then is waiting on its input or reading it whole
constexpr int runDeadlineMs = 10000;

// Paths below `dir` and what each holds (its bytes, or "<dir>", "<fifo>", "<node>").
std::map<std::string, std::string> snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        const fs::file_status status = entry.symlink_status();
        if (fs::is_directory(status))
            entries[name] = "<dir>";
        else if (fs::is_fifo(status))
            entries[name] = "<fifo>";
        else if (!fs::is_regular_file(status))
            entries[name] = "<node>";
        else if (fs::file_size(entry.path()) < (1u << 20))
            entries[name] = readFile(entry.path());
        else
            entries[name] = "<large file of " + std::to_string(fs::file_size(entry.path())) + " bytes>";
    }
    return entries;
}

std::vector<unsigned char> smallPng()
{
    std::vector<unsigned char> png;
    const std::vector<unsigned char> rgba(8 * 8 * 4, 90);
    lodepng::encode(png, rgba, 8, 8);
    return png;
}

void writeBytes(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// A PNG whose image data lost a byte to the disk: its chunk's checksum no longer agrees.
std::vector<unsigned char> damagedPng()
{
    std::vector<unsigned char> png = smallPng();
    unsigned char* idat = lodepng_chunk_find(png.data() + 8, png.data() + png.size(), "IDAT");
    lodepng_chunk_data(idat)[2] ^= 0x40;
    return png;
}

// The line the tools give for a damaged PNG: Png's sentence and the codec's own text for its code.
std::string damagedPngReason()
{
    const std::vector<unsigned char> png = damagedPng();
    unsigned char* pixels = nullptr;
    unsigned width = 0, height = 0;
    const unsigned code = lodepng_decode32(&pixels, &width, &height, png.data(), png.size());
    std::free(pixels);
    return "Failed to decode PNG file [code:" + std::to_string(code) + "]. (" + lodepng_error_text(code) + ")";
}

const std::string wavyRing = readFile(KNOT_SOURCE_DIR "/tests/fixtures/curve-wavy-ring.txt");

struct HostileArgument {
    const char* name;
    const char* program;  // knot-export or knot-render
    std::vector<std::string> args;
    // makes the case's files in the folder; a reason to skip when it cannot here
    std::string (*prepare)(const fs::path& dir);
    int status;
    std::string line;     // all of standard error, without the line end; empty for none
    std::string target;   // holds oldContent before the run
    bool replaced = false;  // the target is the new file afterwards, else oldContent
    ChildSettings settings = {};
};

void PrintTo(const HostileArgument& c, std::ostream* out) { *out << c.name; }

std::string nothing(const fs::path&) { return {}; }

ChildSettings asNobody()
{
    ChildSettings settings;
    settings.asNobody = true;
    return settings;
}

// Far below the 4 GiB a sparse curve file takes to read, far above what a tool needs to start.
ChildSettings memoryOf1GiB()
{
    ChildSettings settings;
    settings.addressSpaceLimit = rlim_t{1} << 30;
    return settings;
}

std::string sparseCurveFile(const fs::path& dir)
{
    writeFile(dir / "big.txt", "");
    fs::resize_file(dir / "big.txt", std::uintmax_t{4} << 30);
    return {};
}

const std::string exportLine = "knot-export: ";
const std::string renderLine = "knot-render: ";
const std::string openFailed = "Failed to open the PNG file to read.";

const HostileArgument hostileArguments[] = {
    // scaled coordinates that leave single precision, at either end
    {"ScaleOverflowsGltf", "knot-export", {"--scale", "3e38", "-o", "out.gltf"}, nothing, 2,
     exportLine + "--scale 3e38 is too large: the mesh's coordinates overflow single precision", "out.gltf"},
    {"ScaleOverflowsTorus3mf", "knot-export", {"--shape", "torus", "--scale", "3e38", "-o", "out.3mf"}, nothing, 2,
     exportLine + "--scale 3e38 is too large: the mesh's coordinates overflow single precision", "out.3mf"},
    {"SizeBecomesZeroAsAFloat", "knot-export", {"--size", "1e-45", "-o", "out.obj"}, nothing, 2,
     exportLine + "--size 1e-45 is too small: the mesh's points would run together in single precision", "out.obj"},
    {"ScaleIsSubnormal", "knot-export", {"--scale", "1e-39", "-o", "out.stl"}, nothing, 2,
     exportLine + "--scale 1e-39 is too small: the mesh's points would run together in single precision", "out.stl"},
    {"SmallestNormalScaleIsWritten", "knot-export", {"--scale", "2e-38", "-o", "out.obj"}, nothing, 0, "", "out.obj",
     true},

    // textures: each refused through Png's own checks, with the reason beside its sentence
    {"TextureIsADirectory", "knot-export", {"--texture-file", "folder", "-o", "out.glb"},
     [](const fs::path& d) { fs::create_directory(d / "folder"); return std::string(); }, 1,
     exportLine + "cannot load the texture 'folder': " + openFailed + " (a directory, not a regular file)", "out.glb"},
    {"TextureIsAFifo", "knot-export", {"--texture-file", "fifo.png", "-o", "out.glb"},
     [](const fs::path& d) { return mkfifo((d / "fifo.png").c_str(), 0600) == 0 ? "" : std::string("no FIFO here"); },
     1, exportLine + "cannot load the texture 'fifo.png': " + openFailed + " (a FIFO, not a regular file)", "out.glb"},
    {"TextureIsAnEndlessDevice", "knot-export", {"--texture-file", "zero.png", "-o", "out.glb"},
     [](const fs::path& d) { return makeMemoryDevice((d / "zero.png").string(), 5); }, 1,
     exportLine + "cannot load the texture 'zero.png': " + openFailed + " (a character device, not a regular file)",
     "out.glb"},
    {"TextureIsMissing", "knot-export", {"--texture-file", "none.png", "-o", "out.glb"}, nothing, 1,
     exportLine + "cannot load the texture 'none.png': " + openFailed + " (No such file or directory)", "out.glb"},
    {"TextureIsEmpty", "knot-export", {"--texture-file", "empty.png", "-o", "out.glb"},
     [](const fs::path& d) { writeFile(d / "empty.png", ""); return std::string(); }, 1,
     exportLine + "cannot load the texture 'empty.png': " + openFailed + " (an empty file)", "out.glb"},
    {"TextureIsText", "knot-export", {"--texture-file", "notes.png", "-o", "out.glb"},
     [](const fs::path& d) { writeFile(d / "notes.png", "not an image\n"); return std::string(); }, 2,
     exportLine + "cannot load the texture 'notes.png': Failed to decode PNG file [code:27]. (not a PNG file)",
     "out.glb"},
    {"TextureIsASparseNonPngOf3Gigabytes", "knot-export", {"--texture-file", "sparse.png", "-o", "out.glb"},
     [](const fs::path& d) {
         writeFile(d / "sparse.png", "");
         fs::resize_file(d / "sparse.png", std::uintmax_t{3} << 30);
         return std::string();
     },
     2, exportLine + "cannot load the texture 'sparse.png': Failed to decode PNG file [code:28]. (not a PNG file)",
     "out.glb"},
    {"TextureIsDamaged", "knot-export", {"--texture-file", "damaged.png", "-o", "out.glb"},
     [](const fs::path& d) { writeBytes(d / "damaged.png", damagedPng()); return std::string(); }, 1,
     exportLine + "cannot load the texture 'damaged.png': " + damagedPngReason(), "out.glb"},
    {"RenderTextureIsText", "knot-render", {"--size", "32x32", "--texture-file", "notes.png", "-o", "out.png"},
     [](const fs::path& d) { writeFile(d / "notes.png", "not an image\n"); return std::string(); }, 2,
     renderLine + "cannot load the texture 'notes.png': Failed to decode PNG file [code:27]. (not a PNG file)",
     "out.png"},
    {"RenderTextureIsADirectory", "knot-render", {"--size", "32x32", "--texture-file", "folder", "-o", "out.png"},
     [](const fs::path& d) { fs::create_directory(d / "folder"); return std::string(); }, 1,
     renderLine + "cannot load the texture 'folder': " + openFailed + " (a directory, not a regular file)", "out.png"},

    // curve files as other programs write them
    {"CurveFileStartsWithAByteOrderMark", "knot-export", {"--shape", "curve", "--curve-file", "bom.txt", "-o", "out.obj"},
     [](const fs::path& d) { writeFile(d / "bom.txt", "\xEF\xBB\xBF" + wavyRing); return std::string(); }, 0, "",
     "out.obj", true},
    {"CurveFileHasADecimalComma", "knot-export", {"--shape", "curve", "--curve-file", "comma.txt", "-o", "out.obj"},
     [](const fs::path& d) { writeFile(d / "comma.txt", "0 0 0\n1,5 0 0\n"); return std::string(); }, 2,
     exportLine + "comma.txt:2: expected 3 numbers (x y z), found more: '0'; a comma separates numbers and "
                  "decimals take a point (1.5, not 1,5)",
     "out.obj"},
    {"CurveFileHasDecimalCommas", "knot-export", {"--shape", "curve", "--curve-file", "commas.txt", "-o", "out.obj"},
     [](const fs::path& d) { writeFile(d / "commas.txt", "1,2 0,8 0\n"); return std::string(); }, 2,
     exportLine + "commas.txt:1: expected 3 numbers (x y z), found more: ',8 0'; a comma separates numbers and "
                  "decimals take a point (1.5, not 1,5)",
     "out.obj"},
    {"CurveFileHasAHeader", "knot-export", {"--shape", "curve", "--curve-file", "header.txt", "-o", "out.obj"},
     [](const fs::path& d) { writeFile(d / "header.txt", "\nx y z\n" + wavyRing); return std::string(); }, 2,
     exportLine + "header.txt:2: 'x' is not a number; a header line needs '#' in front (# x y z)", "out.obj"},
    {"CurveFileTooLargeForMemory", "knot-export", {"--shape", "curve", "--curve-file", "big.txt", "-o", "out.obj"},
     sparseCurveFile, 1, exportLine + "big.txt: out of memory while reading the curve file", "out.obj", false,
     memoryOf1GiB()},
    {"RenderCurveFileTooLargeForMemory", "knot-render",
     {"--shape", "curve", "--curve-file", "big.txt", "-o", "out.png"}, sparseCurveFile, 1,
     renderLine + "big.txt: out of memory while reading the curve file", "out.png", false, memoryOf1GiB()},

    // options of one shape given without it
    {"PWithoutItsShape", "knot-export", {"--p", "3", "-o", "out.obj"}, nothing, 2,
     exportLine + "option '--p' does not apply to the knot; it belongs to --shape torus-knot", "out.obj"},
    {"QForTheTorus", "knot-export", {"--shape", "torus", "--q", "5", "-o", "out.obj"}, nothing, 2,
     exportLine + "option '--q' does not apply to the torus; it belongs to --shape torus-knot", "out.obj"},
    {"CurveFileWithoutItsShape", "knot-export", {"--curve-file", "ring.txt", "-o", "out.obj"}, nothing, 2,
     exportLine + "option '--curve-file' does not apply to the knot; it belongs to --shape curve", "out.obj"},
    {"RenderCurveFileWithoutItsShape", "knot-render", {"--curve-file", "ring.txt", "-o", "out.png"}, nothing, 2,
     renderLine + "option '--curve-file' does not apply to the knot; it belongs to --shape curve", "out.png"},

    // a file that may be written, in a folder that may not: the folder is named
    {"FolderRefusesNewFiles", "knot-export", {"-o", "locked/out.obj"},
     [](const fs::path& d) {
         fs::create_directory(d / "locked");
         return std::string();
     },
     1, exportLine + "cannot write in the folder 'locked' for 'locked/out.obj': Permission denied", "locked/out.obj",
     false, asNobody()},
};

class HostileArguments : public ::testing::TestWithParam<HostileArgument> {
protected:
    // open to the user nobody, whom the folder case runs as when the tests run as root
    void SetUp() override
    {
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    }
    TempDir dir{"knot-hostile-arguments"};
    TempDir capture{"knot-hostile-capture"};
};

TEST_P(HostileArguments, StatusOneLineAndTheFolderAsExpected)
{
    const HostileArgument& c = GetParam();
    if (std::string(c.program) == "knot-render" && std::getenv("DISPLAY") == nullptr)
        FAIL() << "the end-to-end tier needs an X server";
#if defined(__SANITIZE_ADDRESS__)
    if (c.settings.addressSpaceLimit != RLIM_INFINITY)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    if (const std::string why = c.prepare(dir.path()); !why.empty())
        GTEST_SKIP() << why;
    writeFile(dir.path() / c.target, oldContent);
    const fs::path folder = (dir.path() / c.target).parent_path();
    const bool lockFolder = folder != dir.path();
    // the file stays writable by anyone: only its folder refuses the temporary file beside it
    fs::permissions(dir.path() / c.target, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                               ~fs::perms::others_exec);
    if (lockFolder)
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::map<std::string, std::string> before = snapshot(dir.path());

    ChildSettings settings = c.settings;
    settings.workDir = dir.path();
    settings.stdoutPath = capture.path() / "stdout";
    settings.stderrPath = capture.path() / "stderr";
    const auto started = Clock::now();
    Child child(buildDir() + "/" + c.program, c.args, settings);
    const bool ended = waitUntil([&] { return !child.running(); }, runDeadlineMs);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    if (lockFolder)
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(ended) << "still running after " << took << " ms";

    EXPECT_EQ(child.wait(), c.status);
    EXPECT_EQ(child.err(), c.line.empty() ? "" : c.line + "\n");
    std::map<std::string, std::string> after = snapshot(dir.path());
    if (c.replaced) {
        EXPECT_NE(after[c.target], oldContent);
        EXPECT_FALSE(after[c.target].empty());
        after[c.target] = oldContent;
    }
    EXPECT_EQ(after, before) << "a temporary file left, or a file changed";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileArguments, ::testing::ValuesIn(hostileArguments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

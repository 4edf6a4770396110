// knot-export as a user runs it: bad command lines and failing writes leave
// every file as it was, the formats agree with each other bit for bit, and
// readers written elsewhere (assimp, admesh) open the files and find the mesh.
#include "Bytes.h"
#include "DeviceNode.h"
#include "Files.h"
#include "ObjFile.h"
#include "Process.h"
#include "ViewerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// KNOT_BUILD_DIR has to expand to a quoted string, because it is joined to the program name as two
// adjacent literals.
const std::string exportProgram = KNOT_BUILD_DIR "/knot-export";

// Root is not stopped by permission bits, so the read-only directory case needs a child without
// privileges; otherwise its export would succeed whenever the tests run as root.
ChildSettings asNobody()
{
    ChildSettings settings;
    settings.asNobody = true;
    return settings;
}

// Going over RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process. With the signal
// ignored, write() fails with EFBIG instead, and the program gets the chance to report "File too
// large" itself.
ChildSettings fileSizeLimit(rlim_t bytes)
{
    ChildSettings settings;
    settings.fileSizeLimit = bytes;
    settings.ignoreFileSizeSignal = true;
    return settings;
}

// Sends the child's output to a path instead of collecting it, so that a device which refuses
// writes can stand behind standard output.
ChildSettings stdoutTo(const std::string& path)
{
    ChildSettings settings;
    settings.stdoutPath = path;
    return settings;
}

// A mask set here wins over the 022 that exportWith fills in when none is named.
ChildSettings withUmask(mode_t mask)
{
    ChildSettings settings;
    settings.umask = mask;
    return settings;
}


// The numbers that follow the first `label` in `text` on its line, up to the first other
// word ("Volume :  1.77" gives 1.77; "facets :  46   0" gives 46 and 0).
std::vector<double> numbersAfter(const std::string& text, const std::string& label)
{
    std::vector<double> numbers;
    const std::size_t at = text.find(label);
    // A missing label gives an empty list, so a caller comparing with expected numbers sees a
    // plain mismatch.
    if (at == std::string::npos)
        return numbers;
    const std::size_t from = at + label.size();
    // On a last line without a newline, find() returns npos; the length is then larger than what
    // is left, and substr() cuts it to the end of the text.
    std::istringstream line(text.substr(from, text.find('\n', from) - from));
    std::string word;
    while (line >> word) {
        // The colon may stand alone or touch the number: ":" becomes empty and is skipped below,
        // while ":1.77" becomes "1.77".
        if (word.starts_with(':'))
            word.erase(0, 1);
        if (word.empty())
            continue;
        double value = 0;
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word must be a number. A word such as "3x" parses as 3 but leaves the x over,
        // so it ends the list like any other word.
        if (ec != std::errc() || ptr != word.data() + word.size())
            break;
        numbers.push_back(value);
    }
    return numbers;
}

// The first number after `label`, or -1 without one.
double firstNumber(const std::string& text, const std::string& label)
{
    // Callers compare the result with counts or a positive volume, so the -1 for a missing label
    // cannot pass for a good value there.
    const std::vector<double> numbers = numbersAfter(text, label);
    return numbers.empty() ? -1 : numbers.front();
}

// The arrays of a mesh file, as floats and 0-based vertex numbers.
struct Mesh {
    // Flat arrays: three floats a vertex in v and vn, two in vt. Vertex k has its position at
    // v[3k] to v[3k + 2].
    std::vector<float> v, vt, vn;
    // Three entries a triangle, so the number of triangles is faces.size() / 3.
    std::vector<std::uint32_t> faces;
};

// An --as-built OBJ: every corner names one vertex for position, texture and normal.
Mesh parseAsBuiltObj(const std::string& text)
{
    ObjContents obj = parseObj(text);
    Mesh mesh{std::move(obj.v), std::move(obj.vt), std::move(obj.vn), {}};
    for (std::size_t k = 0; k < obj.faceV.size(); ++k) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in
        // functions returning void.
        EXPECT_TRUE(obj.faceV[k] == obj.faceVt[k] && obj.faceVt[k] == obj.faceVn[k])
            << "one number for position, texture and normal, corner " << k;
        // OBJ counts vertices from 1 and PLY from 0; taking 1 away lets the two face lists be
        // compared directly.
        mesh.faces.push_back(obj.faceV[k] - 1);
    }
    return mesh;
}

// Binary PLY with the vertex layout x y z nx ny nz s t and triangle lists.
Mesh parseBinaryPly(const std::string& bytes)
{
    Mesh mesh;
    // The 11 is the length of "end_header" and its newline, so headerEnd is the offset of the
    // first binary byte.
    const std::size_t headerEnd = bytes.find("end_header\n") + 11;
    const std::string header = bytes.substr(0, headerEnd);
    // firstNumber gives -1 when the header lacks the line, and converting a negative double to an
    // unsigned type is undefined. Raising it to 0 reads no records, and the size check at the end
    // then reports the bytes left over.
    const auto vertices = static_cast<std::size_t>(std::max(0.0, firstNumber(header, "element vertex ")));
    const auto faces = static_cast<std::size_t>(std::max(0.0, firstNumber(header, "element face ")));
    std::size_t at = headerEnd;
    // A vertex record is 8 little-endian floats, 32 bytes. Values 0 to 2 go to the position, 3 to
    // 5 to the normal, and 6 and 7 to the texture coordinates, so the order of the choices below
    // follows the file's layout.
    for (std::size_t k = 0; k < vertices; ++k, at += 32)
        for (int c = 0; c < 8; ++c)
            (c < 3 ? mesh.v : c < 6 ? mesh.vn : mesh.vt).push_back(littleFloat(bytes, at + 4 * c));
    // A face record is 13 bytes: one count byte, stepped over by the + 1, and three 4-byte vertex
    // numbers.
    for (std::size_t f = 0; f < faces; ++f, at += 13)
        for (int c = 0; c < 3; ++c)
            mesh.faces.push_back(little32(bytes, at + 1 + 4 * c));
    // Catches both missing and surplus bytes. With 78 vertices and 120 faces, for example, the
    // data must end 78 * 32 + 120 * 13 = 4056 bytes after the header.
    EXPECT_EQ(at, bytes.size()) << "the records fill the file exactly";
    return mesh;
}

// Every test gets its own directory, open to other users, removed afterwards.
class KnotExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This is mode 0755: a child running as another user can enter and list the directory, but
        // only the owner can create files in it.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    }
    std::string path(const std::string& name) const { return temp.at(name); }

    // knot-export in the test's folder, with a umask of 022 unless the settings name one
    RunResult exportWith(const std::vector<std::string>& args, ChildSettings settings = {}) const
    {
        // Relative output names given by the tests land in the test's directory, where they are
        // then looked for. A workDir set by the caller is overwritten.
        settings.workDir = dir;
        // A fixed default keeps the modes of new files independent of the umask of whoever runs
        // the tests.
        if (!settings.umask)
            settings.umask = 022;
        return run(exportProgram, args, settings);
    }
    // The file the arguments write, which must succeed without a word on stderr but the warning
    // for a tube that passes through itself (a knot of 5 leaves or more).
    std::string exported(std::vector<std::string> args, const std::string& name)
    {
        // args is taken by value, so the caller's list can be reused for a second format without a
        // stale -o in it. The extension of name picks the format unless args hold --format.
        args.insert(args.end(), {"-o", path(name)});
        const RunResult r = exportWith(args);
        EXPECT_EQ(r.status, 0) << r.err;
        // Only the start of the warning is compared, so whatever follows it is accepted; any other
        // text on stderr fails the test.
        if (!r.err.starts_with("knot-export: warning: the tube passes through itself: ")) {
            EXPECT_EQ(r.err, "");
        }
        return readFile(path(name));
    }

    // Must stay declared before dir: members are initialised in the order of their declaration,
    // and dir is read from temp.
    TempDir temp{"knot-export-e2e"};
    const fs::path dir = temp.path();
};

// ---------------------------------------------------------------------------
// Bad command lines: exit 2, one line, and the existing file stays as it was.

struct UsageCase {
    std::vector<std::string> args;  // "OUT" stands for the existing target
    // Without the "knot-export: " in front and the newline at the end, which the test adds.
    std::string message;
};

// the parser's own cases are unit tests; these rows show its line reaches stderr with status 2
const UsageCase usageCases[] = {
    {{"--colour", "red", "-o", "OUT"}, "unknown option '--colour' (see --help)"},
    {{"--sides", "3x", "-o", "OUT"}, "--sides: '3x' is not an integer"},
    {{"--format", "fbx", "-o", "OUT"}, "--format: 'fbx' is not one of obj, ply, ply-ascii, stl, glb, gltf, 3mf"},
    {{"-o", "knot.fbx"},
     "the extension '.fbx' names no format knot-export writes (.obj, .ply, .stl, .glb, .gltf, .3mf); "
     "give --format obj, ply, ply-ascii, stl, glb, gltf or 3mf"},
    {{"--shape", "knot"}, "no output file: give -o FILE, or -o - for standard output"},
    {{"--sectors", "100000", "--sides", "100000", "-o", "OUT"},
     "100000 sectors by 100000 sides is too large a mesh for 32-bit vertex numbers"},
    {{"--shape", "torus-knot", "--p", "4", "--q", "6", "-o", "OUT"},
     "torus knot T(4, 6): p and q must be coprime (both are divisible by 2; this would be a link of 2 curves)"},
};

// Quotes each argument so that empty ones and ones with spaces stay visible: {"--sides", "3x"}
// gives '--sides' '3x', and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += (text.empty() ? "'" : " '") + arg + "'";
    return text;
}

// GoogleTest finds this through the argument's type, so it has to stay in the same namespace as
// UsageCase. Failures then show the command line instead of raw bytes.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << joined(c.args); }

class KnotExportUsage : public KnotExport, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(KnotExportUsage, ExitTwoOneLineAndNothingWritten)
{
    writeFile(path("target.obj"), "old contents");
    std::vector<std::string> args = GetParam().args;
    // Only an argument that is exactly OUT is replaced, so rows that leave it out run as they
    // stand. The real path is known only once the fixture exists, hence the marker in the table.
    std::replace(args.begin(), args.end(), std::string("OUT"), path("target.obj"));
    const RunResult r = exportWith(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "knot-export: " + GetParam().message + "\n");
    EXPECT_EQ(r.out, "");
    // The whole listing is compared, which also catches a leftover temporary file or a newly made
    // knot.fbx.
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"target.obj"});
    EXPECT_EQ(readFile(path("target.obj")), "old contents");
}

INSTANTIATE_TEST_SUITE_P(Table, KnotExportUsage, ::testing::ValuesIn(usageCases));

// Values that make no usable mesh: refused with one line and exit 2, like a bad command line.
TEST_F(KnotExport, UnusableMeshesExitTwoAndLeaveTheOldFile)
{
    // Each text is compared as a start, because some go on with computed figures. The last row
    // passes the check on vertex numbers: 700000 * 1000 quads with four vertices each are 2.8e9,
    // below 2^32 (about 4.29e9), so it is the memory estimate that must refuse it.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--leaves", "47"}, "knot-export: the tube folds over itself: ring points lie up to "},
        {{"--major", "3e38"}, "knot-export: --major 3e38 is too large: the mesh's coordinates overflow single precision\n"},
        {{"--shape", "torus-knot", "--tube", "0.9"}, "knot-export: the tube folds over itself: the path bends with a radius of "},
        // beyond the memory of most machines, though within 32-bit vertex numbers
        {{"--sectors", "700000", "--sides", "1000"}, "knot-export: 700000 sectors by 1000 sides needs about "},
    };
    // a machine that could hold the 1.2 TB job would start building it instead
    const std::string meminfo = readFile("/proc/meminfo");
    const std::size_t at = meminfo.find("MemAvailable:");
    // The 13 skips "MemAvailable:" itself; atof then passes over the blanks and stops before the
    // unit. 1.1e9 kB is about 1.1 TB, a little under the size of the job, and a missing line
    // counts as an ordinary machine.
    const bool hugeMachine = at != std::string::npos && std::atof(meminfo.c_str() + at + 13) > 1.1e9;  // kB
    writeFile(path("target.obj"), "old contents");
    for (const auto& [args, start] : cases) {
        // Only the memory row begins with --sectors, so the others run on every machine. A new row
        // that begins with it would be skipped on huge machines too.
        if (hugeMachine && args.front() == "--sectors")
            continue;
        std::vector<std::string> withOutput = args;
        withOutput.insert(withOutput.end(), {"-o", path("target.obj")});
        const RunResult r = exportWith(withOutput);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(r.err.starts_with(start)) << r.err;
        // The start alone would let further lines through; counting newlines holds the message to
        // one.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"target.obj"});
        EXPECT_EQ(readFile(path("target.obj")), "old contents");
    }
}

// A curve file that gives no curve: its one line, naming the file and the line, and exit 2.
TEST_F(KnotExport, BadCurveFilesExitTwoWithTheirLineAndLeaveTheOldFile)
{
    const std::pair<std::string, std::string> cases[] = {
        {"0 0 0\n1 0 0\n1 x 0\n0 1 0\n", ":3: 'x' is not a number"},
        {"0 0 0\n1 0 0\n1 1 0\n", ":3: only 3 distinct points, a closed curve needs at least 4"},
        {"0 0 0\n0 0 0\n", ":2: the same point as line 1 before it"},
    };
    writeFile(path("target.obj"), "old contents");
    for (const auto& [text, message] : cases) {
        writeFile(path("curve.txt"), text);
        const RunResult r = exportWith({"--shape", "curve", "--curve-file", path("curve.txt"), "-o", path("target.obj")});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err, "knot-export: " + path("curve.txt") + message + "\n");
        // The input curve.txt is rewritten for each case and belongs in the listing; anything
        // beyond these two names would be something the export left behind.
        EXPECT_EQ(listDirectory(dir), (std::vector<std::string>{"curve.txt", "target.obj"}));
        EXPECT_EQ(readFile(path("target.obj")), "old contents");
    }
    // none.txt is never created, so the reason in the message is the system's own text for a
    // missing file.
    const RunResult missing = exportWith({"--shape", "curve", "--curve-file", path("none.txt"), "-o", path("target.obj")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "knot-export: " + path("none.txt") + ": cannot be read: No such file or directory\n");
    EXPECT_EQ(readFile(path("target.obj")), "old contents");
}

TEST_F(KnotExport, AdjustedValuesAreWarnedAboutAndUsed)
{
    // exportWith is used here because exported() would fail on these warnings. Writing --sectors=5
    // also covers the form with an equals sign.
    const RunResult r =
        exportWith({"--as-built", "--sides", "1", "--sectors=5", "--tube", "0", "-o", path("thin.obj")});
    EXPECT_EQ(r.status, 0);
    // The warnings come in the order tube, sectors, sides, not in the order of the command line,
    // and the exact comparison fixes that order.
    EXPECT_EQ(r.err,
              "knot-export: warning: --tube 0 is not positive; using 0.2\n"
              "knot-export: warning: --sectors 5 is below the minimum; using 18\n"
              "knot-export: warning: --sides 1 is below the minimum; using 2\n"
              "knot-export: warning: the tube has two sides: it is a flat ribbon with no inside, not a solid; "
              "use --sides 3 or more\n");
    const Mesh mesh = parseAsBuiltObj(readFile(path("thin.obj")));
    // Four vertices a quad and three floats a vertex: 18 * 2 = 36 quads, 144 vertices, 432 floats.
    // The adjusted 18 and 2 must therefore have been used, not just announced.
    EXPECT_EQ(mesh.v.size(), 3u * 4 * 18 * 2) << "a flat tube of 18 sectors and 2 sides";
    // Two triangles a quad: 72 triangles, 216 vertex numbers.
    EXPECT_EQ(mesh.faces.size(), 3u * 2 * 18 * 2);
}

// The faults of curves and tubes as a user meets them: the exit status, the one line, and
// whether the file is written.
TEST_F(KnotExport, CurveAndTubeFaultsExitAndSayAsTheyShould)
{
    writeFile(path("line.txt"), "0 0 0\n1 0 0\n2 0 0\n3 0 0\n");
    // The fourth point, (3, 2, 0), has (2, 2, 0) both before and after it, so the path runs out
    // and straight back there.
    writeFile(path("cusp.txt"), "0 0 0\n2 0 0\n2 2 0\n3 2 0\n2 2 0\n0 2 0\n");
    // A square 100 units wide, as from a drawing in millimetres, beside which the default tube
    // radius of 0.15 is tiny.
    writeFile(path("square-mm.txt"), "0 0 0\n100 0 0\n100 100 0\n0 100 0\n");
    const std::string reverses = ": the curve turns back on itself: the points before and after this one lie behind "
                                 "it on one line, where a tube cannot follow it";
    const std::string ribbon = "the tube has two sides: it is a flat ribbon with no inside, not a solid";
    struct Case {
        std::vector<std::string> args;
        const char* file;
        int status;
        std::string err;  // the whole of it, or its start when it ends in "..."
    };
    // Statuses 0 and 2 are mixed on purpose. The same two-sided ribbon is refused for stl and 3mf
    // but only warned about for glb, and the p = 179 row is advised to use 6 * 180 = 1080 sectors
    // yet still gets its file.
    const Case cases[] = {
        {{"--sectors", "30000", "--sides", "3"}, "k.stl", 0, ""},
        {{"--shape", "curve", "--curve-file", path("line.txt"), "--tube-mode", "transform"}, "l.stl", 2,
         "knot-export: " + path("line.txt") + ":1" + reverses + " (also at line 4)\n"},
        {{"--shape", "curve", "--curve-file", path("cusp.txt")}, "c.obj", 2,
         "knot-export: " + path("cusp.txt") + ":4" + reverses + "\n"},
        {{"--sides", "2"}, "r.stl", 2, "knot-export: " + ribbon + " (stl files hold solids only); use --sides 3 or more\n"},
        {{"--sides", "2"}, "r.3mf", 2, "knot-export: " + ribbon + " (3mf files hold solids only); use --sides 3 or more\n"},
        {{"--sides", "2"}, "r.glb", 0, "knot-export: warning: " + ribbon + "; use --sides 3 or more\n"},
        {{"--shape", "torus-knot", "--tube", "0.9"}, "t.obj", 2,
         "knot-export: the tube folds over itself: the path bends with a radius of 0.8 at sample 18, within the "
         "tube's radius 0.9; use --tube 0.76 or thinner\n"},
        {{"--shape", "torus-knot", "--p", "179", "--q", "1"}, "a.obj", 0,
         "knot-export: warning: 180 sectors are too few to follow the torus knot: it needs 6 for each of its 180 "
         "turns; use --sectors 1080 or more\n"},
        {{"--shape", "curve", "--curve-file", path("square-mm.txt")}, "s.stl", 0,
         "knot-export: warning: the tube's default radius 0.15 is tiny beside the curve, which is ..."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", path(c.file)});
        const RunResult r = exportWith(args);
        EXPECT_EQ(r.status, c.status) << c.file << ": " << r.err;
        if (c.err.ends_with("...")) {
            // Drops the three dots, which are a mark in the table and not part of the message.
            EXPECT_TRUE(r.err.starts_with(c.err.substr(0, c.err.size() - 3))) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        } else {
            EXPECT_EQ(r.err, c.err) << c.file;
        }
        // Each case has a file name of its own, so a file written by an earlier case cannot hide a
        // missing one here.
        EXPECT_EQ(fs::exists(path(c.file)), c.status == 0) << c.file;
    }
}

TEST_F(KnotExport, HelpAndVersion)
{
    const RunResult help = exportWith({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: knot-export [OPTION]... -o FILE\n")) << help.out;
    EXPECT_NE(help.out.find("- writes to standard output"), std::string::npos);

    const RunResult r = exportWith({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "knot-export " + projectVersion() + "\n");
    // Neither option may create a file, so the directory is still empty after both runs.
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// Failing writes: exit 1 with the reason; the old file and the directory are as before.

struct WriteFailure {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // The message is expected to quote this text exactly as it was given, not as an absolute path.
    std::string target;  // relative to the test directory
    ChildSettings settings;
    std::string reason;
    bool readOnly = false;  // the directory "existing" without write permission
};

// The 65536-byte limit in the last row must stay below the size of the OBJ that the default
// options give, or that export would succeed.
const WriteFailure writeFailures[] = {
    {"MissingDirectory", "missing/knot.obj", ChildSettings{}, "No such file or directory"},
    {"TargetIsADirectory", "existing", ChildSettings{}, "Is a directory"},
    {"NoPermission", "existing/knot.obj", asNobody(), "Permission denied", true},
    // a file size limit stops write() short as a full disk would
    {"WriteStopsShort", "existing/knot.obj", fileSizeLimit(64 * 1024), "File too large"},
};

void PrintTo(const WriteFailure& c, std::ostream* out) { *out << c.name; }

class KnotExportWriteFailures : public KnotExport, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(KnotExportWriteFailures, ExitOneAndTheOldFileStays)
{
    fs::create_directory(path("existing"));
    writeFile(path("existing/knot.obj"), "old contents");
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // Mode 0555 for the read-only row, 0755 for the others. Without the owner's write bit the
    // directory also refuses the user who made it, so the row holds when the tests do not run as
    // root.
    fs::permissions(path("existing"), GetParam().readOnly ? readable : readable | fs::perms::owner_write);
    const RunResult r = exportWith({"-o", GetParam().target}, GetParam().settings);
    // Gives the write bit back before anything is checked, so that the directory's contents can be
    // removed at the end of the test.
    fs::permissions(path("existing"), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "knot-export: cannot write '" + GetParam().target + "': " + GetParam().reason + "\n");
    // Both levels are listed, because a temporary file could be left beside the target or in the
    // directory above it.
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"existing"});
    EXPECT_EQ(listDirectory(path("existing")), std::vector<std::string>{"knot.obj"});
    EXPECT_EQ(readFile(path("existing/knot.obj")), "old contents");
}

INSTANTIATE_TEST_SUITE_P(Table, KnotExportWriteFailures, ::testing::ValuesIn(writeFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The output's folder is tried before the shape is built or united: a path that cannot be
// written is the one line said, without the warnings that building the shape would give.
TEST_F(KnotExport, AnUnwritablePathFailsBeforeTheMeshIsMade)
{
    const RunResult r = exportWith({"--union", "--leaves", "10", "--sectors", "5", "-o", "missing/knot.stl"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "knot-export: cannot write 'missing/knot.stl': No such file or directory\n");
    EXPECT_TRUE(listDirectory(dir).empty());
}

TEST_F(KnotExport, FullStandardOutputIsAnError)
{
    const std::string full = path("full");
    // Making a device node usually needs privileges. The helper's text says why it could not, and
    // the test is then skipped rather than failed.
    if (const std::string why = makeMemoryDevice(full, kFullDeviceMinor); !why.empty())
        GTEST_SKIP() << why;
    // One text and one binary format.
    for (const char* format : {"obj", "stl"}) {
        const RunResult r = exportWith({"--format", format, "-o", "-"}, stdoutTo(full));
        EXPECT_EQ(r.status, 1) << format;
        EXPECT_EQ(r.err, "knot-export: cannot write to standard output: No space left on device\n");
    }
    // A text as short as the help may sit in a buffer until the program flushes it, so this run
    // also covers an error that shows only at the end.
    const RunResult help = exportWith({"--help"}, stdoutTo(full));
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.err, "knot-export: cannot write to standard output: No space left on device\n");
}

TEST_F(KnotExport, FileModesFollowTheUmaskOrTheReplacedFile)
{
    // New files start from 0666 less the mask: 0666 without 022 is 0644, and without 077 it is
    // 0600.
    const std::pair<mode_t, fs::perms> cases[] = {
        {022, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
        {077, fs::perms::owner_read | fs::perms::owner_write},
    };
    for (const auto& [mask, expected] : cases) {
        // The mask is written in decimal, giving new18.stl and new63.stl. The names must differ,
        // or the second export would replace the first file and be expected to keep its mode.
        const std::string name = "new" + std::to_string(mask) + ".stl";
        const RunResult r = exportWith({"-o", name}, withUmask(mask));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(fs::status(path(name)).permissions(), expected) << "umask " << mask;
    }
    writeFile(path("shared.obj"), "old");
    const fs::perms groupWritable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::group_write;
    fs::permissions(path("shared.obj"), groupWritable);
    // Under umask 077 a fresh file could not get the group bits of 0660, so finding them
    // afterwards shows that the mode was carried over from the replaced file.
    ASSERT_EQ(exportWith({"-o", "shared.obj"}, withUmask(077)).status, 0);
    EXPECT_EQ(fs::status(path("shared.obj")).permissions(), groupWritable);
    // Rules out that the mode matched only because the file was never touched.
    EXPECT_NE(readFile(path("shared.obj")), "old");
}

// ---------------------------------------------------------------------------
// The files: each format holds the same mesh, bit for bit.

TEST_F(KnotExport, ObjAndPlyHoldTheViewersKnotBitForBit)
{
    // Two separate runs, so equal arrays also show that the same options give the same mesh each
    // time.
    const Mesh obj = parseAsBuiltObj(exported({"--as-built"}, "knot.obj"));
    const Mesh ply = parseBinaryPly(exported({"--as-built"}, "knot.ply"));
    // the viewer's knot: 90 sectors by 18 sides, flat, four vertices a quad
    EXPECT_EQ(obj.v.size(), 3u * 6480);
    // 90 * 18 = 1620 quads give 1620 * 4 = 6480 vertices and 1620 * 2 = 3240 triangles.
    EXPECT_EQ(obj.vt.size(), 2u * 6480);
    EXPECT_EQ(obj.vn.size(), 3u * 6480);
    EXPECT_EQ(obj.faces.size(), 3u * 3240);
    // Bits are compared because == on floats takes 0 and -0 as equal. For the OBJ this means its
    // decimal text must carry enough digits to give back the very same float.
    EXPECT_EQ(bitsOf(obj.v), bitsOf(ply.v));
    EXPECT_EQ(bitsOf(obj.vt), bitsOf(ply.vt));
    EXPECT_EQ(bitsOf(obj.vn), bitsOf(ply.vn));
    EXPECT_EQ(obj.faces, ply.faces);
}

TEST_F(KnotExport, PlyHeaderAndSize)
{
    const std::string ply = exported({"--shape", "torus", "--sectors", "12", "--sides", "5"}, "torus.ply");
    const std::string header =
        "ply\nformat binary_little_endian 1.0\n"
        "comment knot-export torus major=1 minor=0.5 sectors=12 sides=5 smooth up=z\n"
        "element vertex 78\n"  // (12 + 1) * (5 + 1)
        "property float x\nproperty float y\nproperty float z\n"
        "property float nx\nproperty float ny\nproperty float nz\n"
        "property float s\nproperty float t\n"
        "element face 120\n"
        "property list uchar uint vertex_indices\nend_header\n";
    // ASSERT, because the size check below makes sense only once the header is known to have this
    // text and length.
    ASSERT_EQ(ply.substr(0, header.size()), header);
    // 32 bytes a vertex and 13 a face; 12 * 5 quads cut in two are the 120 faces.
    EXPECT_EQ(ply.size(), header.size() + 78 * 32 + 120 * 13);

    // The .txt extension names no format, so --format alone decides here.
    const std::string ascii = exported({"--shape", "torus", "--sectors", "12", "--sides", "5", "--format",
                                        "ply-ascii"}, "torus.txt");
    ASSERT_TRUE(ascii.starts_with("ply\nformat ascii 1.0\n"));
    const std::string body = ascii.substr(ascii.find("end_header\n") + 11);
    // In the ASCII form each vertex and each face takes one line, 198 in all after the header.
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 78 + 120);
}

TEST_F(KnotExport, StlHasOneFacetPerTriangleWithThePlysCorners)
{
    const std::vector<std::string> knot = {"--smooth", "--up", "y"};
    const std::string stl = exported(knot, "knot.stl");
    const Mesh ply = parseBinaryPly(exported(knot, "knot.ply"));
    const std::size_t triangles = ply.faces.size() / 3;
    ASSERT_EQ(triangles, 3240u);
    // An 80-byte header and a 4-byte count make 84; each facet has 12 bytes of normal, 36 of
    // corners and 2 of attributes. For 3240 triangles that is 162084 bytes.
    ASSERT_EQ(stl.size(), 84 + 50 * triangles);
    EXPECT_EQ(little32(stl, 80), triangles);
    // ASCII STL files begin with "solid", and some readers take a binary file that does so for
    // text.
    EXPECT_FALSE(stl.starts_with("solid"));
    // The + 12 in the offset skips the facet's normal. For triangle 1, corner 2, y: 84 + 50 + 12 +
    // 24 + 4 = 174. The PLY side goes through the vertex number, so the order of facets and
    // corners must agree as well.
    for (std::size_t f = 0; f < triangles; ++f)
        for (int corner = 0; corner < 3; ++corner)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(bitsOf(littleFloat(stl, 84 + 50 * f + 12 + 12 * corner + 4 * c)),
                          bitsOf(ply.v[3 * ply.faces[3 * f + corner] + c]))
                    << "triangle " << f;
}

TEST_F(KnotExport, StandardOutputGetsTheFilesBytes)
{
    for (const char* format : {"obj", "ply", "stl"}) {
        const std::string file = exported({"--format", format}, std::string("file.") + format);
        const RunResult r = exportWith({"--format", format, "-o", "-"});
        EXPECT_EQ(r.status, 0);
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing both files in full.
        EXPECT_TRUE(r.out == file) << format;
    }
}

TEST_F(KnotExport, ExtensionChoosesTheFormatAndReplacesTheOldFile)
{
    // The upper-case extension must be recognised like .stl, and the existing file makes this a
    // replacement.
    writeFile(path("knot.STL"), "old contents");
    const std::string stl = exported({}, "knot.STL");
    EXPECT_EQ(stl.size(), 84u + 50u * 3240u);
    EXPECT_EQ(listDirectory(dir), std::vector<std::string>{"knot.STL"});
}

// ---------------------------------------------------------------------------
// Readers from elsewhere.



// assimp joins vertices that agree in everything, so vertex counts are checked on
// meshes without such twins (a flat torus has them: its top and bottom bands are
// level, so neighbouring quads share corners and normal) and never on STL.
struct AssimpCase {
    std::vector<std::string> args;
    const char* file;
    long vertices;  // -1: not checked
    long faces;
};

// Smooth meshes repeat the seam in both directions: 91 * 13 = 1183 vertices for 90 sectors by 12
// sides, and 91 * 19 = 1729 for the torus with 18 sides. Faces are two a quad, 2 * 90 * 18 = 3240
// at the default size.
const AssimpCase assimpCases[] = {
    {{}, "knot.obj", 6480, 3240},
    {{}, "knot.ply", 6480, 3240},
    {{"--format", "ply-ascii"}, "knot-ascii.ply", 6480, 3240},
    {{}, "knot.stl", -1, 3240},
    {{"--smooth", "--leaves", "5", "--sides", "12"}, "smooth.obj", 91 * 13, 2 * 90 * 12},
    {{"--smooth", "--leaves", "5", "--sides", "12"}, "smooth.ply", 91 * 13, 2 * 90 * 12},
    {{"--shape", "torus"}, "torus.obj", 1729, 3240},
    {{"--shape", "torus", "--up", "x"}, "torus.ply", 1729, 3240},
    {{"--shape", "torus"}, "torus.stl", -1, 3240},
};

void PrintTo(const AssimpCase& c, std::ostream* out) { *out << c.file << " from " << joined(c.args); }

class KnotExportAssimp : public KnotExport, public ::testing::WithParamInterface<AssimpCase> {};

TEST_P(KnotExportAssimp, ReadsTheMeshWithItsCounts)
{
    // The returned bytes are not needed, but the call writes the file and checks that the export
    // itself went well.
    exported(GetParam().args, GetParam().file);
    const RunResult r = runTool("assimp", "assimp-utils", {"info", path(GetParam().file)}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The newline in the label ties it to the start of a line, so the same word further along
    // another line is not taken for it.
    EXPECT_EQ(firstNumber(r.out, "\nMeshes:"), 1) << r.out;
    EXPECT_EQ(firstNumber(r.out, "\nFaces:"), GetParam().faces) << r.out;
    if (GetParam().vertices >= 0) {
        EXPECT_EQ(firstNumber(r.out, "\nVertices:"), GetParam().vertices) << r.out;
    }
    EXPECT_NE(r.out.find("Primitive Types:    triangles"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Files, KnotExportAssimp, ::testing::ValuesIn(assimpCases));

// admesh matches facet edges by exact coordinates first, then within a tolerance.
// The closed mesh shares its seam corners bit for bit, so the exact check already
// finds the surface closed: one part, every normal and winding as written.
struct AdmeshCase {
    const char* name;
    std::vector<std::string> args;
    double volume;  // expected, within 5 %
};

// Both knots expect 0.12313 * 14.413 = 1.775. For the torus, R = 1 and r = 0.5 give 4.935 for a
// round tube; an 18-gon covers about 98 % of its circle, which the 5 % tolerance takes in.
const AdmeshCase admeshCases[] = {
    // the tube's 18-gon of radius 0.2 (area 0.12313) swept along the path (length 14.413)
    {"ViewerKnot", {}, 0.12313 * 14.413},
    {"SmoothKnotUpX", {"--smooth", "--up", "x"}, 0.12313 * 14.413},
    // 2 pi^2 R r^2, a little less for the polygons
    {"ViewerTorus", {"--shape", "torus"}, 2 * 9.8696 * 0.25},
};

void PrintTo(const AdmeshCase& c, std::ostream* out) { *out << c.name; }

class KnotExportAdmesh : public KnotExport, public ::testing::WithParamInterface<AdmeshCase> {};

TEST_P(KnotExportAdmesh, SurfaceClosesWithNormalsAsWritten)
{
    exported(GetParam().args, "mesh.stl");
    const RunResult r = runTool("admesh", "admesh", {path("mesh.stl")}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string& out = r.out;
    EXPECT_NE(out.find("File type          : Binary STL file"), std::string::npos) << out;
    // admesh's table: the original value, then the one after its repairs
    const std::pair<const char*, std::vector<double>> rows[] = {
        {"Number of facets", {3240, 3240}},
        {"Facets with 3 disconnected edges", {0, 0}},
        {"Number of parts", {1}},
        {"Degenerate facets", {0}},
        {"Facets removed", {0}},
        {"Facets added", {0}},
        {"Facets reversed", {0}},
        {"Backwards edges", {0}},
        {"Normals fixed", {0}},
    };
    // Whole lists are compared, so a row must hold exactly as many numbers as expected, and a
    // label absent from the output fails with an empty list.
    for (const auto& [label, expected] : rows)
        EXPECT_EQ(numbersAfter(out, label), expected) << label << "\n" << out;
    for (const char* label : {"Facets with 1 disconnected edge", "Facets with 2 disconnected edges",
                              "Total disconnected facets"})
        EXPECT_EQ(numbersAfter(out, label), (std::vector<double>{0, 0})) << label << "\n" << out;
    EXPECT_EQ(numbersAfter(out, "Edges fixed"), std::vector<double>{0}) << out;
    // The volume is signed: facets wound inwards would make it negative, far outside the
    // tolerance. For the knots the tolerance is about 0.089.
    EXPECT_NEAR(firstNumber(out, "Volume"), GetParam().volume, 0.05 * GetParam().volume)
        << "positive: normals outwards\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, KnotExportAdmesh, ::testing::ValuesIn(admeshCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Curve files: what a file may hold, every way it can be wrong (each with its
// one line naming the file and the line), a large file, and a torus knot given
// as a file of its samples, which the spline follows ever closer as the file
// grows denser.
#include "CatmullRom.h"
#include "CurveFile.h"
#include "CurveFromFile.h"
#include "TorusKnotCurve.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Points = std::vector<CurvePoint>;
using Vec = std::array<double, 3>;

// Every test gets its own directory, removed afterwards.
class CurveFiles : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test writes files without a
    // directory of its own.
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place with a unique suffix and creates the directory,
        // hence a mutable string handed over through data(); afterwards `pattern` holds the real
        // path.
        std::string pattern = (fs::temp_directory_path() / "curve-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // The error_code overload reports a failed removal through `ignored` instead of throwing,
        // so leftover files cannot turn a passed test into a failed one.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Writes `text` as the whole content of `name` in the test's directory, replacing an earlier
    // file of that name, and returns the full path that error messages are expected to begin with.
    std::string write(const std::string& name, const std::string& text) const
    {
        const std::string path = (dir / name).string();
        // Binary mode keeps CR LF and control bytes as given. The stream is a temporary, so it is
        // flushed and closed at the end of this statement, before a caller can open the path.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path dir;
};

// Four distinct points, the fewest a closed curve may have; the closing point is not repeated,
// which is how the reader returns a loop.
const Points kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// `points` is what must come back exactly, compared with ==, so a value off by one rounding step
// fails.
struct GoodFile {
    const char* name;
    const char* text;
    Points points;
};

// WithParamInterface rather than TestWithParam, because CurveFiles already brings in the
// ::testing::Test base and a second one would be ambiguous.
class CurveFileAccepts : public CurveFiles, public ::testing::WithParamInterface<GoodFile> {};

// A last point equal to the first is dropped, so five lines give four points. In exact_values
// 1e-400 is below the smallest double and must read as 0, while 1e-40 stays a subnormal float. The
// byte order mark is a separate literal because a digit straight after \xBF would be taken into
// the hex escape. The case names become test names, so they keep to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, CurveFileAccepts,
    ::testing::Values(
        GoodFile{"spaces", "0 0 0\n1 0 0\n1 1 0\n0 1 0\n", kSquare},
        GoodFile{"tabs_and_runs", "0\t0\t0\n1  0 \t 0\n1\t1\t0\n   0 1 0   \n", kSquare},
        GoodFile{"commas", "0,0,0\n1, 0, 0\n1 ,1 ,0\n0 , 1 , 0", kSquare},
        GoodFile{"comments_and_blank_lines",
                 "# a square\n\n0 0 0   # first\n1 0 0\n   \n# between\n1 1 0\n0 1 0 #last\n#", kSquare},
        GoodFile{"crlf", "0 0 0\r\n1 0 0\r\n1 1 0\r\n0 1 0\r\n", kSquare},
        GoodFile{"closing_point_repeated", "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 0\n", kSquare},
        GoodFile{"number_forms", "+0 -0.0e0 0\n1e0 .0 0.\n1.000 +1 0\n0 1 -0\n", kSquare},
        GoodFile{"exact_values", "0.1 -2.5e-3 123456.75\n1e30 0 0\n0 1e-30 0\n1e-40 1e-400 -3\n",
                 {{0.1f, -2.5e-3f, 123456.75f}, {1e30f, 0, 0}, {0, 1e-30f, 0}, {1e-40f, 0, -3}}},
        GoodFile{"byte_order_mark", "\xEF\xBB\xBF" "0 0 0\n1 0 0\n1 1 0\n0 1 0\n", kSquare}),
    [](const auto& info) { return std::string(info.param.name); });

// Split in more pieces than these texts have lines, pieces begin inside lines, hold no
// line or only part of a comment.
constexpr unsigned kPieceCounts[] = {1, 2, 3, 8};

// Goes once through a file on disk and then through the text directly at several piece counts;
// where the text is cut must not show in the points.
TEST_P(CurveFileAccepts, ReadsThePointsOfTheLoop)
{
    const GoodFile& good = GetParam();
    const CurveFileResult result = readCurveFile(write("curve.txt", good.text));
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.points, good.points);
    for (const unsigned pieces : kPieceCounts)
        EXPECT_EQ(parseCurvePoints(good.text, "curve.txt", pieces).points, good.points) << pieces << " pieces";
}

// The message starts with the line number, so a full error reads PATH:LINE: fault, for instance
// "curve.txt:3: 'one' is not a number".
struct BadFile {
    const char* name;
    std::string text;
    std::string message;  // after "PATH:"
};

class CurveFileRefuses : public CurveFiles, public ::testing::WithParamInterface<BadFile> {};

INSTANTIATE_TEST_SUITE_P(
    Files, CurveFileRefuses,
    ::testing::Values(
        BadFile{"word", "0 0 0\n1 0 0\n1 one 0\n0 1 0\n", "3: 'one' is not a number"},
        BadFile{"word_after_digits", "0 0 0\n1 0 0\n1 1 0x\n0 1 0\n", "3: '0x' is not a number"},
        BadFile{"two_commas", "0 0 0\n1,,0\n", "2: a number is missing"},
        BadFile{"leading_comma", ",0 0 0\n", "1: a number is missing"},
        BadFile{"control_bytes", "0 0 0\n\x01\x02 0 0\n", "2: '?\?' is not a number"},
        BadFile{"long_garbage", "0 0 " + std::string(100, 'z') + "\n",
                "1: 'zzzzzzzzzzzzzzzzzzzzzzzz...' is not a number"},
        BadFile{"nan", "0 0 0\n1 0 0\nnan 1 0\n0 1 0\n", "3: 'nan' is NaN or infinite"},
        BadFile{"infinity", "0 0 0\n1 0 -inf\n", "2: '-inf' is NaN or infinite"},
        BadFile{"overflow", "0 0 0\n1e999 0 0\n", "2: '1e999' is NaN or infinite"},
        BadFile{"beyond_float", "0 0 0\n0 0 4e38\n", "2: '4e38' is too large for a coordinate"},
        BadFile{"two_numbers", "0 0 0\n1 0\n", "2: expected 3 numbers (x y z), found 2"},
        BadFile{"four_numbers", "0 0 0\n1 0 0 7\n", "2: expected 3 numbers (x y z), found more: '7'"},
        BadFile{"trailing_comma", "0 0 0,\n", "1: expected 3 numbers (x y z), found more: ','"},
        BadFile{"repeated_point", "0 0 0\n1 0 0\n# same again\n1 0 0\n1 1 0\n",
                "4: the same point as line 2 before it"},
        BadFile{"three_points", "0 0 0\n1 0 0\n1 1 0\n", "3: only 3 distinct points, a closed curve needs at least 4"},
        BadFile{"closing_repeat_leaves_three", "0 0 0\n1 0 0\n1 1 0\n0 0 0\n",
                "4: only 3 distinct points, a closed curve needs at least 4"},
        BadFile{"back_and_forth", "0 0 0\n1 0 0\n0 0 0\n1 0 0\n1 1 0\n# end\n",
                "6: only 3 distinct points, a closed curve needs at least 4"},
        BadFile{"comments_only", "# nothing\n\n", "2: only 0 distinct points, a closed curve needs at least 4"},
        BadFile{"empty", "", "1: only 0 distinct points, a closed curve needs at least 4"},
        BadFile{"byte_order_mark_later", "0 0 0\n\xEF\xBB\xBF" "1 0 0\n", "2: '???1' is not a number"},
        BadFile{"decimal_comma", "0 0 0\n1,5 0 0\n",
                "2: expected 3 numbers (x y z), found more: '0'; a comma separates numbers and decimals take a "
                "point (1.5, not 1,5)"},
        BadFile{"decimal_commas", "1,2 0,8 0\n",
                "1: expected 3 numbers (x y z), found more: ',8 0'; a comma separates numbers and decimals take a "
                "point (1.5, not 1,5)"},
        BadFile{"decimal_comma_alone", "0 0 0\n0,5\n",
                "2: expected 3 numbers (x y z), found 2; a comma separates numbers and decimals take a point (1.5, "
                "not 1,5)"},
        BadFile{"separating_commas_and_a_fourth_number", "0, 0, 0, 1\n",
                "1: expected 3 numbers (x y z), found more: ', 1'"},
        BadFile{"header", "x y z\n0 0 0\n1 0 0\n", "1: 'x' is not a number; a header line needs '#' in front (# x y z)"},
        BadFile{"header_after_comments", "# ring\n\nX,Y,Z\n0 0 0\n",
                "3: 'X' is not a number; a header line needs '#' in front (# x y z)"},
        BadFile{"words_after_a_point", "0 0 0\nx y z\n", "2: 'x' is not a number"},
        BadFile{"word_after_a_number_on_the_first_line", "1 x 0\n", "1: 'x' is not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused file yields an error and no points, even when good lines came before the fault. The
// space in the file name checks that the path is repeated as it is, without quoting.
TEST_P(CurveFileRefuses, NamesTheFileTheLineAndTheFault)
{
    const BadFile& bad = GetParam();
    const std::string path = write("bad curve.txt", bad.text);
    const CurveFileResult result = readCurveFile(path);
    EXPECT_EQ(result.error, path + ":" + bad.message);
    EXPECT_TRUE(result.points.empty());
    // Line numbers must count from the start of the text, not of the piece holding the fault, so
    // the message has to match the one from the whole file.
    for (const unsigned pieces : kPieceCounts) {
        const CurveFileResult split = parseCurvePoints(bad.text, path, pieces);
        EXPECT_EQ(split.error, path + ":" + bad.message) << pieces << " pieces";
        EXPECT_TRUE(split.points.empty()) << pieces << " pieces";
    }
}

// These faults belong to no line, so the path is followed directly by the system's reason,
// compared here in its exact wording.
TEST_F(CurveFiles, AFileThatCannotBeReadIsNamed)
{
    const std::string missing = (dir / "missing.txt").string();
    EXPECT_EQ(readCurveFile(missing).error, missing + ": cannot be read: No such file or directory");
    const std::string folder = (dir / "folder").string();
    fs::create_directory(folder);
    // On Linux a directory can be opened for reading and fails only when read, so this case needs
    // the read itself to be checked, not just the opening.
    EXPECT_EQ(readCurveFile(folder).error, folder + ": cannot be read: Is a directory");
    EXPECT_TRUE(readCurveFile(folder).points.empty());
}

// Points and tangents are compared exactly: reading a file and sampling it must give the same
// floats as building the spline from the same points by hand.
TEST_F(CurveFiles, ACurveFromAFileIsItsPointsFollowedByTheSpline)
{
    const std::string path = write("square.txt", "0 0 0\n1 0 0\n1 1 0\n0 1 0\n");
    const CurveResult curve = curveFromFile(path, 90);
    EXPECT_EQ(curve.error, "");
    const CurveSamples spline = CatmullRomLoop(kSquare).sample(90);
    EXPECT_EQ(curve.samples.points, spline.points);
    EXPECT_EQ(curve.samples.tangents, spline.tangents);

    // A fault from the reader must come through curveFromFile with its wording unchanged and with
    // no samples beside it.
    const CurveResult bad = curveFromFile(write("bad.txt", "0 0 0\n1 0 0\n"), 90);
    EXPECT_EQ(bad.error, (dir / "bad.txt").string() + ":2: only 2 distinct points, a closed curve needs at least 4");
    EXPECT_TRUE(bad.samples.points.empty());
}

TEST_F(CurveFiles, ReadsALargeFileWhole)
{
    // The z coordinate climbs by 0.001 a line, so neighbours differ and the last point, at z
    // 99.999, is not taken for a repeat of the first, at z 0; the count read must therefore equal
    // the count written.
    std::string text;
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        const double t = 2.0 * std::numbers::pi * i / count;
        char line[96];
        std::snprintf(line, sizeof line, "%.9g\t%.9g, %.9g\n", std::cos(t), std::sin(t), 0.001 * i);
        text += line;
    }
    const CurveFileResult result = readCurveFile(write("large.txt", text));
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.points.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(result.points[0], (CurvePoint{1.0f, 0.0f, 0.0f}));
    // Checking the last point as well as the count shows that the end of the file arrived whole
    // and in its place.
    EXPECT_EQ(result.points[count - 1][2], static_cast<float>(0.001 * (count - 1)));
}

// The longest line taken, and a byte more, in every place a line can end: a line end,
// CR LF, the end of the text, and inside a comment that runs on past it. Split into
// many pieces too, so that the long line spans the boundaries of most of them.
struct LongLine {
    const char* name;
    std::string text;
    std::string error;  // empty: the square is read
};

// Needs size to be at least line.size(): the subtraction is unsigned, and a smaller size would
// wrap to a huge count. padded("0 0 0", 8) appends three spaces.
std::string padded(std::string line, std::size_t size) { return line + std::string(size - line.size(), ' '); }

TEST_F(CurveFiles, ALineLongerThanAnyPointLineIsRefusedWithItsNumber)
{
    const std::size_t most = kMaxCurveLineBytes;
    const std::string tooLong = "the line is longer than " + std::to_string(most) + " bytes";
    const std::string rest = "1 0 0\n1 1 0\n0 1 0\n";
    const LongLine cases[] = {
        {"longest_point_line", padded("0 0 0", most) + "\n" + rest, ""},
        {"longest_with_crlf", padded("0 0 0", most - 1) + "\r\n" + rest, ""},
        {"longest_last_line_without_end", "0 0 0\n1 0 0\n1 1 0\n" + padded("0 1 0", most), ""},
        {"longest_comment", "# " + std::string(most - 2, 'c') + "\n0 0 0\n" + rest, ""},
        {"one_byte_more", "0 0 0\n" + padded("1 0 0", most + 1) + "\n1 1 0\n0 1 0\n", "2: " + tooLong},
        {"one_byte_more_with_crlf", "0 0 0\n" + padded("1 0 0", most) + "\r\n1 1 0\n0 1 0\n", "2: " + tooLong},
        {"one_byte_more_without_end", "0 0 0\n" + rest + padded("0 0 1", most + 1), "5: " + tooLong},
        {"comment_of_a_megabyte", "0 0 0\n\n#" + std::string(1 << 20, '#') + "\n" + rest, "3: " + tooLong},
        {"after_a_fault_the_fault", "0 0 0\n0 0 0\n" + std::string(most + 1, '#') + "\n", "2: the same point as line 1 before it"},
        {"before_a_fault_the_line", std::string(most + 1, ' ') + "\n1 x 0\n", "1: " + tooLong},
    };
    for (const LongLine& c : cases)
        for (const unsigned pieces : {1u, 2u, 8u, 64u, 4096u}) {
            const CurveFileResult result = parseCurvePoints(c.text, "long.txt", pieces);
            EXPECT_EQ(result.error, c.error.empty() ? "" : "long.txt:" + c.error) << c.name << ", " << pieces << " pieces";
            EXPECT_EQ(result.points, c.error.empty() ? kSquare : Points{}) << c.name << ", " << pieces << " pieces";
        }
}

// A text large enough to be parsed in pieces, in every form a file may take, read and
// parsed in pieces as in one.
TEST_F(CurveFiles, ALargeTextParsesInPiecesAsInOne)
{
    std::string text = "# a large curve\n";
    for (int i = 0; i < 30000; ++i) {
        const double t = 2.0 * std::numbers::pi * i / 30000;
        // The forms keep different numbers of digits, down to four significant ones for %.3e, so
        // the points cannot be checked against the formula; the parse in one piece serves as the
        // reference instead.
        const char* const forms[] = {"%.9g %.9g %.9g\n", "%.7g,%.7g,%.7g\r\n", "\t%+.8g ,\t%.3e, %g  # note\n",
                                     "%.9g\t%.9g\t%.9g\n\n", "%.6g %.6g %.6g\n# between\n"};
        char line[128];
        std::snprintf(line, sizeof line, forms[i % 5], std::cos(t), std::sin(t), 0.25 * std::sin(3 * t));
        text += line;
    }
    // Guards the test's own premise: 262144 bytes is the size the text must exceed for splitting
    // to be exercised, so shortening the loop or the lines too far fails here instead of passing
    // quietly.
    ASSERT_GT(text.size(), 256u * 1024);
    const CurveFileResult serial = parseCurvePoints(text, "large.txt", 1);
    ASSERT_EQ(serial.error, "");
    ASSERT_EQ(serial.points.size(), 30000u);
    // Zero is a valid piece count as well and must give the same points as one piece.
    for (const unsigned pieces : {0u, 2u, 7u, 8u}) {
        const CurveFileResult split = parseCurvePoints(text, "large.txt", pieces);
        EXPECT_EQ(split.error, "") << pieces << " pieces";
        EXPECT_EQ(split.points, serial.points) << pieces << " pieces";
    }
    EXPECT_EQ(readCurveFile(write("large.txt", text)).points, serial.points);

    // two parses at once share no state: one of them may find the threads taken and go alone
    CurveFileResult first, second;
    // The lambda writes only `first` and this thread only `second`, while both read `text`. The
    // join has to come before `first` is compared, and before these locals go out of scope, as
    // they are captured by reference.
    std::thread other([&] { first = parseCurvePoints(text, "large.txt", 8); });
    second = parseCurvePoints(text, "large.txt", 8);
    other.join();
    EXPECT_EQ(first.points, serial.points);
    EXPECT_EQ(second.points, serial.points);
}

// Faults planted at and around a boundary between pieces, in a text above the size that
// is parsed in pieces. Its lines have one width, so that piece k of n begins at line
// k * kLines / n + 1 exactly: line kBoundary is the last of a piece for 2, 4, 6 and 8 pieces.
constexpr std::size_t kLines = 12000, kLineWidth = 24, kBoundary = 6000;
constexpr std::size_t B = kBoundary;

// The line number as x makes the points distinct, so a repeat exists only where a test copies
// another line's text: pointLine(6000) is "6000 1 -1.5". The longest result is 12 bytes, well
// inside the fixed width.
std::string pointLine(std::size_t line) { return std::to_string(line) + " " + std::to_string(line % 7) + " -1.5"; }

struct BoundaryFault {
    const char* name;
    std::map<std::size_t, std::string> lines;  // by line number; the others hold pointLine, or `fill`
    std::string message;                       // after "NAME:"
    const char* fill = nullptr;
};

// Builds the text line by line: a planted line comes first, then `fill` if there is one, then the
// line's own point.
std::string fixedWidthText(const BoundaryFault& fault)
{
    std::string text;
    for (std::size_t line = 1; line <= kLines; ++line) {
        const auto edit = fault.lines.find(line);
        std::string content = edit != fault.lines.end() ? edit->second : fault.fill ? fault.fill : pointLine(line);
        // Pads short content and would silently cut content longer than 23 bytes, so planted lines
        // must stay shorter. Without the equal width the boundaries would no longer fall on line
        // ends.
        content.resize(kLineWidth - 1, ' ');
        text += content + "\n";
    }
    return text;
}

// Both ends are included: comments(6001, 7500) covers 1500 lines.
std::map<std::size_t, std::string> comments(std::size_t from, std::size_t to)
{
    std::map<std::size_t, std::string> lines;
    for (std::size_t line = from; line <= to; ++line)
        lines[line] = "# only a comment";
    return lines;
}

std::string at(std::size_t line) { return std::to_string(line) + ": "; }
std::string samePointAs(std::size_t line) { return "the same point as line " + std::to_string(line) + " before it"; }

// Uses no temporary directory, since the texts go straight to parseCurvePoints.
class CurveTextPieces : public ::testing::TestWithParam<BoundaryFault> {};

INSTANTIATE_TEST_SUITE_P(
    Faults, CurveTextPieces,
    ::testing::Values(
        BoundaryFault{"repeat_across_the_boundary", {{B + 1, pointLine(B)}}, at(B + 1) + samePointAs(B)},
        BoundaryFault{"repeat_across_blank_and_comment_lines",
                      {{B - 1, "# x"}, {B, ""}, {B + 1, "   "}, {B + 2, pointLine(B - 2)}},
                      at(B + 2) + samePointAs(B - 2)},
        BoundaryFault{"repeat_across_a_piece_of_comments", [] {
                          auto lines = comments(B + 1, B + 1500);
                          lines[B + 1501] = pointLine(B);
                          return lines;
                      }(),
                      at(B + 1501) + samePointAs(B)},
        BoundaryFault{"repeat_within_a_piece", {{B + 3, pointLine(B + 2)}}, at(B + 3) + samePointAs(B + 2)},
        BoundaryFault{"bad_number_first_in_a_piece", {{B + 1, "1 x 0"}}, at(B + 1) + "'x' is not a number"},
        // a header's advice needs no point before it in any piece
        BoundaryFault{"words_first_in_a_piece_after_points", {{B + 1, "x y z"}}, at(B + 1) + "'x' is not a number"},
        BoundaryFault{"header_after_pieces_of_comments", {{B + 1, "x y z"}},
                      at(B + 1) + "'x' is not a number; a header line needs '#' in front (# x y z)", "# only a comment"},
        BoundaryFault{"fault_last_in_a_piece_then_a_repeat",
                      {{B, "1 2"}, {B + 1, pointLine(B - 1)}},
                      at(B) + "expected 3 numbers (x y z), found 2"},
        BoundaryFault{"fault_before_the_first_point_of_a_piece_then_a_repeat",
                      {{B + 1, "0 0 0 0#"}, {B + 2, pointLine(B)}},
                      at(B + 1) + "expected 3 numbers (x y z), found more: '0'"},
        BoundaryFault{"repeat_first_in_a_piece_then_a_fault",
                      {{B + 1, pointLine(B)}, {B + 2, "nan 0 0"}},
                      at(B + 1) + samePointAs(B)},
        BoundaryFault{"three_points_in_three_pieces_and_the_closing_repeat",
                      {{10, "0 0 0"}, {B, "1 0 0"}, {B + 1, "1 1 0"}, {kLines - 1, "0 0 0"}},
                      at(kLines) + "only 3 distinct points, a closed curve needs at least 4", "# only a comment"}),
    [](const auto& info) { return std::string(info.param.name); });

// One piece gives the plain reading from top to bottom; the other counts must report the identical
// line and wording, and no points.
TEST_P(CurveTextPieces, TheFirstFaultIsReportedAsInOnePiece)
{
    const std::string text = fixedWidthText(GetParam());
    ASSERT_GT(text.size(), 256u * 1024);
    for (const unsigned pieces : {1u, 0u, 2u, 3u, 8u}) {
        const CurveFileResult result = parseCurvePoints(text, "big.txt", pieces);
        EXPECT_EQ(result.error, "big.txt:" + GetParam().message) << pieces << " pieces";
        EXPECT_TRUE(result.points.empty()) << pieces << " pieces";
    }
}

double distanceOf(const Vec& a, const Vec& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// Distance from `point` to T(p, q) (R 1, r 0.4) just after the parameter `guess` (the
// next sample lies less than 0.03 further on): the closest of a hundred parameters
// there, then narrowed down between its neighbours; `guess` moves to it.
double distanceToTorusKnot(const Vec& point, int p, int q, double& guess)
{
    // Measures against the knot's formula in double precision, not against sampled points, so the
    // result holds the spline's error and not that of a second sampling.
    const auto at = [&](double t) { return distanceOf(point, torusKnotAt(p, q, 1.0, 0.4, t).position); };
    const double step = 1e-3;
    double best = guess;
    // The window is set from `guess`, which stays fixed during the scan while `best` moves. It
    // starts 0.01 early so that a closest point slightly behind the last one is still found, and
    // its short reach keeps the search on the stretch of knot being followed.
    for (double t = guess - 0.01; t < guess + 0.09; t += step)
        if (at(t) < at(best))
            best = t;
    // The true minimum lies within one step of the best try, so this bracket, 0.002 wide, holds
    // it, and the distance is taken to have a single low point inside.
    double low = best - step, high = best + step;
    for (int i = 0; i < 60; ++i) {
        // Ternary search: the third beyond the farther of the two inner points is dropped, leaving
        // 2/3 of the bracket. Sixty rounds shrink 0.002 to about 5e-14, close to the limit of a
        // double here.
        const double a = low + (high - low) / 3, b = high - (high - low) / 3;
        (at(a) < at(b) ? high : low) = at(a) < at(b) ? b : a;
    }
    guess = 0.5 * (low + high);
    return at(guess);
}

// T(2, 3) and T(3, 5) written as files of m samples, read back and followed by the
// spline: the farthest the spline strays from the analytic curve shrinks as m grows,
// by about the cube of the spacing, and a dense file is the curve to float rounding.
TEST_F(CurveFiles, ATorusKnotGivenAsAFileIsFollowedEverCloserAsTheFileGrowsDenser)
{
    // The first pair names its type so that the element type of the list can be deduced; the bare
    // {3, 5} is then converted to it.
    for (const auto& [p, q] : {std::pair{2, 3}, {3, 5}}) {
        std::vector<double> strays;
        for (int m : {40, 160, 640}) {
            const CurveResult knot = torusKnotCurve(p, q, 1.0f, 0.4f, m);
            std::string text;
            // Writes samples 0 to m - 1; the spline closes the loop from the last point back to
            // the first by itself.
            for (int i = 0; i < m; ++i) {
                char line[96];
                const CurvePoint P = knot.samples.point(i);
                // Nine significant digits bring a float back exactly, so the file adds no error of
                // its own to the distances measured below.
                std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", P[0], P[1], P[2]);
                text += line;
            }
            const CurveFileResult file = readCurveFile(write("knot.txt", text));
            ASSERT_EQ(file.error, "");
            // Sampled at the same 360 sectors whatever m is, so the three strays are comparable;
            // the 361st sample closes the loop.
            const CurveSamples followed = CatmullRomLoop(file.points).sample(360);
            ASSERT_EQ(followed.size(), 361u);
            // the samples run along the curve, so each one's closest parameter follows the last's
            double stray = 0.0, t = 0.0;
            // Has to run in order from the first sample: `t` starts at 0 and is moved by each
            // call, and the search looks only a short way past it.
            for (std::size_t i = 0; i < followed.size(); ++i) {
                const CurvePoint P = followed.point(i);
                stray = std::max(stray, distanceToTorusKnot({P[0], P[1], P[2]}, p, q, t));
            }
            strays.push_back(stray);
        }
        SCOPED_TRACE("T(" + std::to_string(p) + ", " + std::to_string(q) + ")");
        // m grows fourfold from file to file, so an error falling with the cube of the spacing
        // shrinks about 64 times. Asking for 16 leaves room for the coarse file, where that rate
        // is only approximate, yet rules out an error that merely halves or quarters with the
        // spacing.
        EXPECT_LT(strays[0], 0.02);
        EXPECT_LT(strays[1], strays[0] / 16);
        EXPECT_LT(strays[2], strays[1] / 16);
        // Tighter than the ratios alone would give: 0.02 / 16 / 16 is about 7.8e-5.
        EXPECT_LT(strays[2], 2e-5);
    }
}

} // namespace

// The tools' one option parser: strict numbers, the GNU-style grammar over a
// small table, and the one wording of each kind of error.
#include "ToolOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace tooloptions;

namespace {

// One text with the verdict of both parsers. A value field counts only where its error is None;
// elsewhere the 0 is a filler that the test does not compare.
struct NumberCase {
    const char* text;
    NumberError floatError;
    float floatValue;
    NumberError intError;
    int intValue;
};

// Float and int part ways on several rows. "1e3" is 1000 as a float but no integer at all, and
// "1e39" is out of range for a float yet not a number for an int. 2147483647 needs 31 bits and a
// float holds 24, so it rounds up to 2147483648. The smallest int is written as -2147483647 - 1
// because the literal 2147483648 does not fit an int before the minus is applied.
const NumberCase numberCases[] = {
    {"3", NumberError::None, 3.0f, NumberError::None, 3},
    {"-7", NumberError::None, -7.0f, NumberError::None, -7},
    {"0.25", NumberError::None, 0.25f, NumberError::NotANumber, 0},
    {".5", NumberError::None, 0.5f, NumberError::NotANumber, 0},
    {"1e3", NumberError::None, 1000.0f, NumberError::NotANumber, 0},
    {"3x", NumberError::NotANumber, 0, NumberError::NotANumber, 0},
    {"", NumberError::NotANumber, 0, NumberError::NotANumber, 0},
    {" 3", NumberError::NotANumber, 0, NumberError::NotANumber, 0},
    {"3 ", NumberError::NotANumber, 0, NumberError::NotANumber, 0},
    {"+3", NumberError::NotANumber, 0, NumberError::NotANumber, 0},
    {"0x10", NumberError::NotANumber, 0, NumberError::NotANumber, 0},
    {"1e", NumberError::NotANumber, 0, NumberError::NotANumber, 0},
    {"--3", NumberError::NotANumber, 0, NumberError::NotANumber, 0},
    {"nan", NumberError::NotFinite, 0, NumberError::NotANumber, 0},
    {"-inf", NumberError::NotFinite, 0, NumberError::NotANumber, 0},
    {"infinity", NumberError::NotFinite, 0, NumberError::NotANumber, 0},
    {"1e39", NumberError::OutOfRange, 0, NumberError::NotANumber, 0},
    // out of range only when the whole text is a number: else it is no number at all
    {"1e39x", NumberError::NotANumber, 0, NumberError::NotANumber, 0},
    {"99999999999x", NumberError::NotANumber, 0, NumberError::NotANumber, 0},
    {"2147483647", NumberError::None, 2147483648.0f, NumberError::None, 2147483647},
    {"-2147483648", NumberError::None, -2147483648.0f, NumberError::None, -2147483647 - 1},
    {"2147483648", NumberError::None, 2147483648.0f, NumberError::OutOfRange, 0},
    {"-2147483649", NumberError::None, -2147483648.0f, NumberError::OutOfRange, 0},
};

// The quotes make the empty text and the leading or trailing blanks visible in a failure message.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << "'" << c.text << "'"; }

class StrictNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(StrictNumbers, WholeTextFiniteAndInRange)
{
    const NumberCase& c = GetParam();
    // -123 is no expected value in the table, so finding it afterwards proves that the parser did
    // not write to its output.
    float f = -123.0f;
    EXPECT_EQ(parseFloat(c.text, f), c.floatError);
    EXPECT_EQ(f, c.floatError == NumberError::None ? c.floatValue : -123.0f) << "a rejected text leaves the value";
    int i = -123;
    EXPECT_EQ(parseInt(c.text, i), c.intError);
    EXPECT_EQ(i, c.intError == NumberError::None ? c.intValue : -123);
}

INSTANTIATE_TEST_SUITE_P(Table, StrictNumbers, ::testing::ValuesIn(numberCases));

// A small tool: one option of each kind, recording what it was given.
struct Record {
    bool flag = false;
    int count = 0;
    // Starts inside the 2..10 that its option accepts.
    int ranged = 5;
    float number = 0.0f;
    std::string file;
    int colour = 0;
};

// The order matters: the error for an unknown word lists the words as they stand here, "red,
// green".
constexpr std::pair<std::string_view, int> colourWords[] = {{"red", 1}, {"green", 2}};

struct Outcome {
    Parsed parsed;
    Record record;
};

// Runs one parse over a fresh record, so no case sees values from another. The arguments are views
// and are not copied here; the callers pass string literals, which outlive the call.
Outcome parseWith(std::vector<std::string_view> args)
{
    Outcome run;
    Record& r = run.record;
    // A row holds the long name, the short letter or 0 for none, whether a value follows, and the
    // handler. A handler returns an empty string on success, otherwise the message. The readers
    // are not told the option's name, so the "--count: " in front is added by the parser. The
    // handlers hold a reference to this function's record and must not outlive it; the table ends
    // with the function. An empty handler marks an option that stops the parse.
    const std::vector<Option> table = {
        {"flag", 'f', false, [&r](std::string_view) { r.flag = true; return std::string(); }},
        {"count", 0, true, [&r](std::string_view v) { return readInt(v, r.count); }},
        {"ranged", 0, true, [&r](std::string_view v) { return readInt(v, r.ranged, 2, 10); }},
        {"number", 0, true, [&r](std::string_view v) { return readFloat(v, r.number); }},
        {"output", 'o', true, [&r](std::string_view v) { return readFileName(v, r.file); }},
        {"colour", 0, true, [&r](std::string_view v) { return readWord(v, colourWords, r.colour); }},
        {"help", 'h', false, {}},
        {"version", 0, false, {}},
    };
    run.parsed = parse(table, args);
    return run;
}

TEST(OptionGrammar, AttachedSeparateShortAndLongFormsMeanTheSame)
{
    // The value -2.5 starts with a dash but is still taken as the value of --number, not as an
    // option.
    const Outcome separate = parseWith({"--count", "4", "--number", "-2.5", "-o", "a", "--colour", "green", "-f"});
    const Outcome attached = parseWith({"--count=4", "--number=-2.5", "-oa", "--colour=green", "--flag"});
    const Outcome longOutput = parseWith({"--count", "4", "--number", "-2.5", "--output", "a", "--colour", "green",
                                      "--flag"});
    for (const Outcome* run : {&separate, &attached, &longOutput}) {
        ASSERT_TRUE(run->parsed.ok()) << run->parsed.error;
        EXPECT_TRUE(run->parsed.stop.empty());
        EXPECT_TRUE(run->record.flag);
        EXPECT_EQ(run->record.count, 4);
        EXPECT_EQ(run->record.number, -2.5f);
        EXPECT_EQ(run->record.file, "a");
        EXPECT_EQ(run->record.colour, 2);
    }
}

TEST(OptionGrammar, LaterValuesWinAndValuesAreTakenWhateverTheyLookLike)
{
    // An option that needs a value takes the next argument unseen, so "--flag" becomes the file
    // name and the flag stays false. The final "--" only ends the options, and with nothing after
    // it there is no error.
    const Outcome run = parseWith({"--count", "1", "--count=2", "-o", "--flag", "--number", "-1e3", "--"});
    ASSERT_TRUE(run.parsed.ok()) << run.parsed.error;
    EXPECT_EQ(run.record.count, 2);
    EXPECT_EQ(run.record.file, "--flag");
    EXPECT_FALSE(run.record.flag);
    EXPECT_EQ(run.record.number, -1000.0f);
}

TEST(OptionGrammar, OptionWithoutHandlerEndsTheParse)
{
    // The parse ends at --help, so --bogus is never looked at. The stop field holds the long name
    // even when the short form -h was given.
    EXPECT_EQ(parseWith({"--help", "--bogus"}).parsed.stop, "help");
    EXPECT_EQ(parseWith({"-h"}).parsed.stop, "help");
    // Handlers run as the arguments are read: the first --count has already stored 3 when
    // --version stops the parse, and the bad "x" behind it is not reached.
    const Outcome version = parseWith({"--count", "3", "--version", "--count", "x"});
    EXPECT_TRUE(version.parsed.ok());
    EXPECT_EQ(version.parsed.stop, "version");
    EXPECT_EQ(version.record.count, 3);
    // but an error before it still counts
    EXPECT_EQ(parseWith({"--bogus", "--help"}).parsed.error, "unknown option '--bogus' (see --help)");
}

struct ErrorCase {
    std::vector<std::string_view> args;
    const char* message;
};

// Messages name the option as it was typed, "-o" or "--output", but without an attached value; a
// cluster such as "-xyz" is reported by its first letter. "--coun" shows that shortened names are
// not accepted. 99999999999 does not fit an int, yet with limits set it gets the same "(2..10)"
// wording as 11. A lone "-" and whatever follows "--" are plain arguments, which this grammar
// rejects.
const ErrorCase errorCases[] = {
    {{"--bogus"}, "unknown option '--bogus' (see --help)"},
    {{"--bogus=3"}, "unknown option '--bogus' (see --help)"},
    {{"-x"}, "unknown option '-x' (see --help)"},
    {{"-xyz"}, "unknown option '-x' (see --help)"},
    {{"--coun", "1"}, "unknown option '--coun' (see --help)"},
    {{"--count"}, "option '--count' needs a value"},
    {{"-o"}, "option '-o' needs a value"},
    {{"--flag=yes"}, "option '--flag' takes no value"},
    {{"--help=1"}, "option '--help' takes no value"},
    {{"--count", "3x"}, "--count: '3x' is not an integer"},
    {{"--count="}, "--count: '' is not an integer"},
    {{"--count", "2.5"}, "--count: '2.5' is not an integer"},
    {{"--count", "2147483648"}, "--count: '2147483648' is out of range"},
    {{"--ranged", "1"}, "--ranged: '1' is out of range (2..10)"},
    {{"--ranged=11"}, "--ranged: '11' is out of range (2..10)"},
    {{"--ranged", "99999999999"}, "--ranged: '99999999999' is out of range (2..10)"},
    {{"--ranged", "x"}, "--ranged: 'x' is not an integer"},
    {{"--number", "1,5"}, "--number: '1,5' is not a number"},
    {{"--number", " 10"}, "--number: ' 10' is not a number"},
    {{"--number", "nan"}, "--number: 'nan' is not a finite number"},
    {{"--number=-inf"}, "--number: '-inf' is not a finite number"},
    {{"--number", "1e999"}, "--number: '1e999' is out of range"},
    {{"--colour", "blue"}, "--colour: 'blue' is not one of red, green"},
    {{"-o", ""}, "-o: the file name is empty"},
    {{"--output="}, "--output: the file name is empty"},
    {{"extra"}, "unexpected argument 'extra'"},
    {{"-"}, "unexpected argument '-'"},
    {{""}, "unexpected argument ''"},
    {{"--", "--flag"}, "unexpected argument '--flag'"},
    // the first fault decides
    {{"--count", "x", "--bogus"}, "--count: 'x' is not an integer"},
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    for (std::string_view arg : c.args)
        *out << "'" << arg << "' ";
}

class OptionErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(OptionErrors, OneLineNamingTheFirstFault)
{
    const Outcome run = parseWith(GetParam().args);
    EXPECT_EQ(run.parsed.error, GetParam().message);
    // A failed parse must not also report a stop, or a caller could take it for a request such as
    // --help.
    EXPECT_TRUE(run.parsed.stop.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, OptionErrors, ::testing::ValuesIn(errorCases));

TEST(OptionReaders, RejectedValuesLeaveTheTargetAlone)
{
    int count = 7;
    EXPECT_FALSE(readInt("11", count, 2, 10).empty());
    EXPECT_EQ(count, 7);
    float number = 7.0f;
    EXPECT_FALSE(readFloat("inf", number).empty());
    EXPECT_EQ(number, 7.0f);
    std::string file = "kept";
    EXPECT_FALSE(readFileName("", file).empty());
    EXPECT_EQ(file, "kept");
    int colour = 7;
    // Words are matched with their case, so "RED" is not "red".
    EXPECT_FALSE(readWord("RED", colourWords, colour).empty());
    EXPECT_EQ(colour, 7);
}

}  // namespace

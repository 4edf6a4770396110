// The short decimal reader against std::from_chars, the reader it stands in front of:
// whenever it reads a number, the same float bit for bit and the same end; it refuses what
// it cannot read that way, leaving it to from_chars and the errors it gives rise to; and it
// reads the plain numbers that programs write into curve files. Each text is read alone in
// memory of its own size, where the sanitizer sees a byte read past it, and followed by
// bytes that would change the number if they were taken as part of it.
#include "DecimalFloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace {

// more than the reader takes at once, so that it may read 16 bytes from any start
constexpr std::size_t kSlack = 40;

// A text alone in memory, or followed by one of these, repeated: bytes that would make a
// longer number of it if they were taken as part of it.
enum class Layout { Alone, FollowedByDigits, FollowedByAPoint, FollowedByAnExponent };
constexpr Layout kLayouts[] = {Layout::Alone, Layout::FollowedByDigits, Layout::FollowedByAPoint,
                               Layout::FollowedByAnExponent};

std::string_view following(Layout layout)
{
    switch (layout) {
    case Layout::FollowedByDigits: return "98.7e6,5 4";
    case Layout::FollowedByAPoint: return ".5e-3 1";
    case Layout::FollowedByAnExponent: return "e+12,";
    case Layout::Alone: break;
    }
    return "";
}

struct Reading {
    bool read = false;
    std::uint32_t bits = 0;
    std::size_t length = 0;
};

// `text` read by parseShortDecimal in `layout`.
Reading readShort(std::string_view text, Layout layout)
{
    const std::string_view after = following(layout);
    const std::size_t size = text.size() + (after.empty() ? 0 : kSlack);
    const std::unique_ptr<char[]> memory(new char[size]);
    std::memcpy(memory.get(), text.data(), text.size());
    for (std::size_t k = text.size(); k < size; ++k)
        memory[k] = after[(k - text.size()) % after.size()];
    const char* const begin = memory.get();
    const float untouched = -12.5f;
    float value = untouched;
    const char* stop = nullptr;
    Reading reading;
    reading.read = parseShortDecimal(begin, begin + text.size(), begin + size, value, stop);
    if (reading.read) {
        reading.bits = std::bit_cast<std::uint32_t>(value);
        reading.length = static_cast<std::size_t>(stop - begin);
    } else {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(untouched)) << text;
        EXPECT_EQ(stop, nullptr) << text;
    }
    return reading;
}

bool endsNumber(std::string_view text, std::size_t at)
{
    return at == text.size() || text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == ',';
}

// Reads `text` in every layout and checks each reading against from_chars; returns in how
// many of them it was read.
int readsAsFromChars(std::string_view text)
{
    float expected = 0.0f;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto expectedLength = static_cast<std::size_t>(end - text.data());
    int reads = 0;
    for (const Layout layout : kLayouts) {
        const Reading reading = readShort(text, layout);
        if (!reading.read)
            continue;
        ++reads;
        std::string where = "'";
        where.append(text).append("' followed by '").append(following(layout)).append("'");
        EXPECT_EQ(status, std::errc()) << where;
        EXPECT_EQ(reading.bits, std::bit_cast<std::uint32_t>(expected)) << where;
        EXPECT_EQ(reading.length, expectedLength) << where;
        EXPECT_TRUE(endsNumber(text, reading.length)) << where;
    }
    return reads;
}

constexpr int kEveryLayout = static_cast<int>(std::size(kLayouts));

enum class Expect { Read, Refused, Either };

struct Case {
    std::string_view text;
    Expect expect;
};

using namespace std::string_view_literals;

// Either: the reader may leave these to from_chars or read them itself.
const Case kCases[] = {
    {"0", Expect::Read},
    {"-0", Expect::Read},
    {"0.0", Expect::Read},
    {"-0.000e5", Expect::Read},
    {"0e-400", Expect::Either},
    {"1", Expect::Read},
    {"1.5", Expect::Read},
    {"-2.12345678", Expect::Read},
    {"0.123456789", Expect::Read},
    {"-0.0123456789", Expect::Read},
    {"1.23456789e-05", Expect::Read},
    {"-1.234567e+02", Expect::Read},
    {"6.02214076E23", Expect::Either},
    {"123456.75", Expect::Read},
    {"0.1", Expect::Read},
    {"5.", Expect::Read},
    {".5", Expect::Read},
    {"-.5", Expect::Read},
    {"007", Expect::Read},
    {"0000000000000000000000001", Expect::Either},
    {"1e22", Expect::Read},
    {"1e-22", Expect::Either},
    {"1e23", Expect::Either},
    {"9007199254740993", Expect::Either},
    {"3.4028235e38", Expect::Either},
    {"1.1754944e-38", Expect::Either},
    {"1.40129846e-45", Expect::Either},
    {"0.100000000000000000000001", Expect::Either},
    // midpoints between two floats, and next to one
    {"16777217", Expect::Refused},
    {"16777219", Expect::Refused},
    {"33554434", Expect::Refused},
    {"33554435", Expect::Read},
    {"16777216.5", Expect::Read},
    {"-16777217", Expect::Refused},
    // a number ends where a separator or the text does, and nowhere else
    {"1.5 ", Expect::Read},
    {"1.5\t2", Expect::Read},
    {"1.5\r", Expect::Read},
    {"1.5,2", Expect::Read},
    {"-7e3 ,", Expect::Read},
    {"1.5x", Expect::Refused},
    {"1.5#", Expect::Refused},
    {"1.5\n", Expect::Refused},
    {"1.5e", Expect::Refused},
    {"1e", Expect::Refused},
    {"1e+", Expect::Refused},
    {"1e-x", Expect::Refused},
    {"1.5.5", Expect::Refused},
    {"1..5", Expect::Refused},
    {"1-2", Expect::Refused},
    {"1.5\0"sv, Expect::Refused},
    // not plain numbers
    {"", Expect::Refused},
    {"-", Expect::Refused},
    {".", Expect::Refused},
    {"-.", Expect::Refused},
    {"e5", Expect::Refused},
    {"+1", Expect::Refused},
    {"--1", Expect::Refused},
    {"-+1", Expect::Refused},
    {" 1", Expect::Refused},
    {",1", Expect::Refused},
    {"inf", Expect::Refused},
    {"-inf", Expect::Refused},
    {"infinity", Expect::Refused},
    {"nan", Expect::Refused},
    {"NaN", Expect::Refused},
    {"0x1p3", Expect::Refused},
    {"1e999", Expect::Refused},
    {"1e-400", Expect::Refused},
    {"4e38", Expect::Either},
    {"1e99999999999999999999", Expect::Refused},
};

TEST(ShortDecimal, ReadsPlainNumbersAsFromCharsAndRefusesTheRest)
{
    for (const Case& c : kCases) {
        const int reads = readsAsFromChars(c.text);
        if (c.expect == Expect::Read) {
            EXPECT_EQ(reads, kEveryLayout) << "'" << c.text << "' is left to from_chars";
        } else if (c.expect == Expect::Refused) {
            EXPECT_EQ(reads, 0) << "'" << c.text << "' is read";
        }
    }
}

// The same numbers with more after them, in a text 16 bytes long or longer: the reader reads
// it in the other way, the one that a number has where more of its file follows it.
TEST(ShortDecimal, ReadsANumberFollowedByMoreOfItsLineAlike)
{
    for (const Case& c : kCases) {
        for (const char* rest : {" 0.25 -1.5e-3 7", ",-12345.678 ,  9", "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"}) {
            const std::string text = std::string(c.text) + rest;
            const int reads = readsAsFromChars(text);
            // a separator can no longer end what was not a number before it
            if (c.expect == Expect::Read) {
                EXPECT_EQ(reads, kEveryLayout) << "'" << text << "' is left to from_chars";
            }
        }
    }
}

float randomFloat(std::mt19937_64& random)
{
    for (;;) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value))
            return value;
    }
}

// Floats as programs print them, of every size, with every ending a number may have.
TEST(ShortDecimal, ReadsPrintedFloatsAsFromChars)
{
    std::mt19937_64 random(7);
    const char* const formats[] = {"%.9g", "%.6e", "%.17g", "%.3f", "%g", "%.8g", "%.7E", "%.12g"};
    const char* const endings[] = {"", " ", "\t", "\r", ",", " 1"};
    for (int i = 0; i < 20000; ++i) {
        const float value = i % 2 == 0 ? randomFloat(random)
                                       : static_cast<float>(std::ldexp(static_cast<double>(random() >> 40),
                                                                       static_cast<int>(random() % 64) - 40));
        for (const char* format : formats) {
            char printed[512];
            std::snprintf(printed, sizeof printed, format, static_cast<double>(value));
            readsAsFromChars(std::string(printed) + endings[random() % std::size(endings)]);
        }
    }
}

// The numbers of a curve file, coordinates printed with 9 digits, are read here and not left
// to from_chars: all but the odd one very near a midpoint between two floats.
TEST(ShortDecimal, ReadsTheNumbersOfACurveFile)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
    int refused = 0;
    for (int i = 0; i < 100000; ++i) {
        char printed[64];
        const double scale = std::pow(10.0, static_cast<int>(random() % 10) - 6);
        const double value = static_cast<float>(coordinate(random) * scale);
        std::snprintf(printed, sizeof printed, "%.9g", value);
        refused += readsAsFromChars(printed) != kEveryLayout;
    }
    EXPECT_LE(refused, 2);
}

// Exact midpoints, with the integers between 2^24 and 2^53 that are, and numbers a few
// units of a double's last place from one: where rounding the double found to a float may
// not give the nearest float to the text.
TEST(ShortDecimal, ReadsNumbersByTheMidpointsBetweenFloatsAsFromChars)
{
    std::mt19937_64 random(13);
    for (int i = 0; i < 40000; ++i) {
        const float below = std::abs(randomFloat(random));
        const float above = std::nextafter(below, std::numeric_limits<float>::infinity());
        if (!std::isfinite(above))
            continue;
        const double midpoint = (static_cast<double>(below) + static_cast<double>(above)) / 2;
        for (const char* format : {"%.13g", "%.14g", "%.15g", "%.16g", "%.17g", "-%.15g"}) {
            char printed[64];
            std::snprintf(printed, sizeof printed, format, midpoint);
            readsAsFromChars(printed);
        }
    }
    for (int i = 0; i < 40000; ++i) {
        const int exponent = 24 + static_cast<int>(random() % 29);
        const double fraction = static_cast<double>(random() % (1 << 23)) / (1 << 23);
        const auto below = static_cast<float>(std::ldexp(1.0 + fraction, exponent));
        const float above = std::nextafter(below, std::numeric_limits<float>::infinity());
        const double midpoint = (static_cast<double>(below) + static_cast<double>(above)) / 2;
        for (const double near : {midpoint, midpoint - 1, midpoint + 1}) {
            char printed[64];
            std::snprintf(printed, sizeof printed, "%.0f", near);
            const int reads = readsAsFromChars(printed);
            if (near == midpoint) {
                EXPECT_EQ(reads, 0) << printed << " is a midpoint";
            }
        }
    }
}

// Digit strings of every shape: leading zeros, up to 25 digits, a point anywhere or none,
// exponents up to 50 either way, signs.
TEST(ShortDecimal, ReadsDigitStringsAsFromChars)
{
    std::mt19937_64 random(17);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        if (random() % 2 == 0)
            text += '-';
        const int digits = static_cast<int>(random() % 26);
        const int point = static_cast<int>(random() % (digits + 2));
        const int zeros = static_cast<int>(random() % (digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                text += '.';
            text += k < zeros && random() % 2 == 0 ? '0' : static_cast<char>('0' + random() % 10);
        }
        if (random() % 2 == 0) {
            text += random() % 2 == 0 ? 'e' : 'E';
            text += "\0-+"[random() % 3];
            if (text.back() == '\0')
                text.pop_back();
            text += std::to_string(random() % 51);
        }
        readsAsFromChars(text);
    }
}

// Short strings of the bytes that numbers and their separators are made of, at random.
TEST(ShortDecimal, ReadsRandomTextAsFromChars)
{
    std::mt19937_64 random(19);
    const char alphabet[] = "0123456789012345678901234567890123456789..--+eE ,\tx\r";
    for (int i = 0; i < 1000000; ++i) {
        std::string text(1 + random() % 20, ' ');
        for (char& c : text)
            c = alphabet[random() % (sizeof alphabet - 1)];
        readsAsFromChars(text);
    }
}

} // namespace

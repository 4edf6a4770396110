// A curve file's coordinates against std::from_chars: every token that from_chars reads
// whole, to a finite float, is read to that float bit for bit, whatever separator follows it;
// every other token is refused, but for the two that the reader takes on purpose (a leading
// '+', a number too small for a float, which is 0). The texts are the numbers programs print,
// the midpoints between floats, digit strings of every shape and random bytes of numbers.
#include "CurveFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

// A file of four points whose first line starts with `token` and `separator`.
CurveFileResult readFirst(const std::string& token, const char* separator)
{
    return parseCurvePoints(token + separator + " 2 3\n10 0 0\n0 10 0\n0 0 10\n", "t");
}

void readsAsFromChars(const std::string& token)
{
    float expected = 0.0f;
    const auto [end, status] = std::from_chars(token.data(), token.data() + token.size(), expected);
    const bool whole = status == std::errc() && end == token.data() + token.size() && std::isfinite(expected);
    const bool takenOnPurpose = token.starts_with('+') || status == std::errc::result_out_of_range;
    for (const char* separator : {"", ",", "\t", "\r"}) {
        const CurveFileResult read = readFirst(token, separator);
        const std::string where = "'" + token + "' then '" + separator + "'";
        if (whole) {
            ASSERT_EQ(read.error, "") << where;
            ASSERT_EQ(read.points.size(), 4u) << where;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read.points[0][0]), std::bit_cast<std::uint32_t>(expected)) << where;
        } else if (!takenOnPurpose) {
            EXPECT_NE(read.error, "") << where;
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

TEST(CurveNumbers, PlainAndOddTokensReadAsFromCharsOrAreRefused)
{
    for (const char* token :
         {"0", "-0", "0.0", "-0.000e5", "1", "1.5", "-2.12345678", "1.23456789e-05", "-1.234567e+02", "6.02214076E23",
          "5.", ".5", "-.5", "007", "1e22", "1e23", "9007199254740993", "3.4028235e38", "1.40129846e-45",
          "16777217", "33554435", "16777216.5", "0.100000000000000000000001",
          // not plain numbers: refused, each with its line's reason
          "-", ".", "-.", "e5", "--1", "-+1", "inf", "-inf", "nan", "NaN", "0x1p3", "1.5x", "1.5e", "1e+", "1..5",
          "1-2", "1e999", "4e38"})
        readsAsFromChars(token);
    // a '+' is taken as the tools that write curves write it; a number below the floats is 0
    EXPECT_EQ(readFirst("+1.5", "").points.at(0)[0], 1.5f);
    EXPECT_EQ(readFirst("1e-400", "").points.at(0)[0], 0.0f);
    EXPECT_NE(readFirst("1e39", "").error.find("too large for a coordinate"), std::string::npos);
}

// Floats as programs print them, of every size, and numbers by the midpoints between two
// floats, where a reader that rounds twice would miss the nearest.
TEST(CurveNumbers, PrintedFloatsAndMidpointsReadAsFromChars)
{
    std::mt19937_64 random(7);
    const char* const formats[] = {"%.9g", "%.6e", "%.17g", "%.3f", "%g", "%.7E"};
    for (int i = 0; i < 4000; ++i) {
        const float value = randomFloat(random);
        for (const char* format : formats) {
            char printed[512];
            std::snprintf(printed, sizeof printed, format, static_cast<double>(value));
            readsAsFromChars(printed);
        }
        const float above = std::nextafter(std::abs(value), std::numeric_limits<float>::infinity());
        if (!std::isfinite(above))
            continue;
        const double midpoint = (static_cast<double>(std::abs(value)) + static_cast<double>(above)) / 2;
        for (const char* format : {"%.15g", "%.17g", "-%.16g"}) {
            char printed[64];
            std::snprintf(printed, sizeof printed, format, midpoint);
            readsAsFromChars(printed);
        }
    }
}

// Digit strings of every shape (leading zeros, up to 25 digits, a point anywhere or none,
// exponents up to 50 either way, signs), and short random strings of the bytes numbers are
// made of.
TEST(CurveNumbers, DigitStringsAndRandomTextReadAsFromChars)
{
    std::mt19937_64 random(17);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (random() % 2 == 0)
            text += '-';
        const int digits = static_cast<int>(random() % 26);
        const int point = static_cast<int>(random() % (digits + 2));
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 2 == 0)
            text += std::string(random() % 2 == 0 ? "e" : "E") + "\0-+"[random() % 3] + std::to_string(random() % 51);
        std::erase(text, '\0');
        if (!text.empty())
            readsAsFromChars(text);
    }
    const char alphabet[] = "0123456789012345678901234567890123456789..--+eEx";
    for (int i = 0; i < 20000; ++i) {
        std::string text(1 + random() % 16, ' ');
        for (char& c : text)
            c = alphabet[random() % (sizeof alphabet - 1)];
        readsAsFromChars(text);
    }
}

}  // namespace

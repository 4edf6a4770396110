// The shortest text of a float, as every program prints the values a shape used: the
// standard library's to_chars where it has one, and the same text from the fallback of
// a library without it (the browser build runs this test under node).
#include "FloatText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FloatText, IsTheShortestTextInTheShorterForm)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"}, {-0.0f, "-0"}, {1.0f, "1"}, {30.0f, "30"}, {-20.0f, "-20"}, {7.5f, "7.5"}, {0.15f, "0.15"},
        {0.4f, "0.4"}, {1e-4f, "1e-04"}, {0.001f, "0.001"}, {123456789.0f, "123456792"}, {1e20f, "1e+20"},
        {3e38f, "3e+38"}, {1.17549435e-38f, "1.1754944e-38"}, {0.1f + 0.2f, "0.3"}, {16777216.0f, "16777216"},
        {-1.5e-7f, "-1.5e-07"}, {100.0f, "100"}, {1000000.0f, "1e+06"}, {123000.0f, "123000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortestFloatText(c.value), c.text) << c.text;
}

TEST(FloatText, ReadsBackAsTheSameFloat)
{
    for (float value = 1e-30f; value < 1e30f; value *= 7.3f)
        for (const float v : {value, -value, std::nextafter(value, 0.0f)})
            EXPECT_EQ(std::stof(shortestFloatText(v)), v) << shortestFloatText(v);
}

}  // namespace

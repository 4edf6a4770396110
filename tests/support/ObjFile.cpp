/*
 * Reads OBJ text line by line, choosing the target list by the first word. Bad numbers and counts
 * are recorded as test failures without stopping, so parsing goes on and the lists may then be
 * incomplete.
 */
#include "ObjFile.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <sstream>

float readFloat(std::string_view text)
{
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the end of the text: "1.5x" converts to 1.5 but stops at the x,
    // and fails.
    EXPECT_TRUE(ec == std::errc() && ptr == text.data() + text.size()) << "not a float: " << text;
    return value;
}

ObjContents parseObj(const std::string& text)
{
    ObjContents obj;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        std::string word;
        if (tag == "v" || tag == "vt" || tag == "vn") {
            std::vector<float>& target = tag == "v" ? obj.v : tag == "vt" ? obj.vt : obj.vn;
            std::size_t count = 0;
            while (fields >> word) {
                target.push_back(readFloat(word));
                ++count;
            }
            EXPECT_EQ(count, tag == "vt" ? 2u : 3u) << line;
        } else if (tag == "f") {
            std::size_t corners = 0;
            while (fields >> word) {
                unsigned a = 0, b = 0, c = 0;
                char extra = 0;
                // The extra %c catches trailing text: "1/2/3" gives 3, "1/2/3x" gives 4 and "1/2"
                // gives 2.
                EXPECT_EQ(std::sscanf(word.c_str(), "%u/%u/%u%c", &a, &b, &c, &extra), 3) << line;
                obj.faceV.push_back(a);
                obj.faceVt.push_back(b);
                obj.faceVn.push_back(c);
                ++corners;
            }
            EXPECT_EQ(corners, 3u) << line;
            ++obj.faces;
        } else if (tag != "#") {
            // Blank lines land here too, as their tag is empty.
            obj.unknownLines.push_back(line);
        }
    }
    return obj;
}

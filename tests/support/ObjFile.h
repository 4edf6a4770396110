// An OBJ file read back into the lists it holds, for tests that compare what
// knot-export wrote with the mesh it came from. Every malformed line is a test
// failure at the line that shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The arrays an OBJ file holds, in the order of their lines.
struct ObjContents {
    std::vector<float> v, vt, vn;
    std::vector<std::uint32_t> faceV, faceVt, faceVn;  // 1-based, as written
    std::size_t faces = 0;
    std::vector<std::string> unknownLines;
};

// `text` as a whole float, a test failure when it is anything else.
float readFloat(std::string_view text);

// Lines of v (3 numbers), vt (2), vn (3) and triangles of v/vt/vn corners.
ObjContents parseObj(const std::string& text);

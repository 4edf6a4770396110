// Floats as decimal text, each form written once: the shortest that reads back as the
// same float, as the programs print the values a shape used (messages, file comments,
// command lines), and the 9 significant digits of the mesh files' numbers.
#pragma once

#include "StandardLibraryFallbacks.h"

#include <string>

inline std::string shortestFloatText(float value)
{
    char buffer[32];
    const auto result = portable::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Enough digits for every float to read back bit for bit, as printf's "%.9g" writes them
// ("0.200000003", "1", "1.00000002e+30"); at most 15 characters. Returns the end.
inline char* nineDigitFloatText(char* first, char* last, float value)
{
    return portable::to_chars(first, last, value, std::chars_format::general, 9).ptr;
}

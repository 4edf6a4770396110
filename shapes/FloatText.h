// A float as the shortest decimal text that reads back as the same float, as the
// programs print the values a shape used (messages, file comments, command lines).
#pragma once

#include "StandardLibraryFallbacks.h"

#include <string>

inline std::string shortestFloatText(float value)
{
    char buffer[32];
    const auto result = portable::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The few C++17/20 library functions that an older standard library lacks
// (the libc++ 13 of Debian's emscripten: no float from_chars or to_chars, no
// bit_cast, no make_unique_for_overwrite), under the same names in namespace
// portable. Where the library has them, portable:: is the library's own
// function, so such a build runs exactly the code it would without this header.
#pragma once

#include <version>

#include <charconv>
#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_to_chars)
#include <fast_float/fast_float.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#endif
#if !defined(__cpp_lib_bit_cast)
#include <cstring>
#endif

namespace portable {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <typename To, typename From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept
{
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
#endif

#if defined(__cpp_lib_smart_ptr_for_overwrite)
using std::make_unique_for_overwrite;
#else
template <typename T>
    requires std::is_unbounded_array_v<T>
std::unique_ptr<T> make_unique_for_overwrite(std::size_t count)
{
    return std::unique_ptr<T>(new std::remove_extent_t<T>[count]);
}
#endif

#if defined(__cpp_lib_to_chars)
using std::from_chars;
using std::to_chars;
#else
using std::from_chars;  // the integer overloads, which every library has
using std::to_chars;

// fast_float reads exactly what from_chars reads, to the same nearest float; but where a
// finite decimal lies beyond the floats it gives infinity, and from_chars says so and leaves
// the value alone
inline std::from_chars_result from_chars(const char* first, const char* last, float& value)
{
    const float before = value;
    const fast_float::from_chars_result read = fast_float::from_chars(first, last, value);
    if (read.ec == std::errc() && (value == std::numeric_limits<float>::infinity() ||
                                   value == -std::numeric_limits<float>::infinity()) &&
        std::find_if(first, read.ptr, [](char c) { return c == 'i' || c == 'I'; }) == read.ptr) {
        value = before;
        return {read.ptr, std::errc::result_out_of_range};
    }
    return {read.ptr, read.ec};
}

inline std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format, int precision)
{
    const char* const pattern = format == std::chars_format::fixed ? "%.*f" : format == std::chars_format::scientific ? "%.*e" : "%.*g";
    char text[400];
    const int length = std::snprintf(text, sizeof text, pattern, precision, value);
    if (length < 0 || length > last - first)
        return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}

// The fewest significant digits that read back as the same value, written as std::to_chars
// writes them: in the fixed form or the scientific one, whichever is shorter (fixed on a tie),
// a whole number in the fixed form with its exact digits ("30", "1e+20", "123456792", "1e-05").
template <typename Float>
    requires std::is_floating_point_v<Float>
std::to_chars_result to_chars(char* first, char* last, Float value)
{
    const int most = sizeof(Float) == sizeof(float) ? 9 : 17;
    char scientific[64];
    int length = 0;
    for (int digits = 1; digits <= most; ++digits) {
        length = std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (static_cast<Float>(std::strtod(scientific, nullptr)) == value)
            break;
    }
    std::string text(scientific, static_cast<std::size_t>(std::max(length, 0)));
    const std::size_t mark = text.find('e');
    if (mark != std::string::npos) {
        // d.ddde+XX: the digits without the point, and the power of ten of the first
        const bool negative = text[0] == '-';
        std::string digits = text.substr(negative ? 1 : 0, mark - (negative ? 1 : 0));
        if (digits.size() > 1)
            digits.erase(1, 1);
        const int exponent = std::atoi(text.c_str() + mark + 1);
        const int count = static_cast<int>(digits.size());
        std::string fixed = negative ? "-" : "";
        if (exponent >= count - 1) {
            // a whole number (no float between two integers reads back from one): its exact
            // digits are as short as any and the closest
            char whole[64];
            const int wholeLength = std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
            fixed.assign(whole, static_cast<std::size_t>(std::max(wholeLength, 0)));
        } else if (exponent >= 0)
            fixed += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                     digits.substr(static_cast<std::size_t>(exponent + 1));
        else
            fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        if (fixed.size() <= text.size())
            text = fixed;
    }
    if (length < 0 || text.size() > static_cast<std::size_t>(last - first))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}
#endif

}  // namespace portable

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
#include <cerrno>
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

namespace detail {

// strtof reads what from_chars refuses (blanks, a '+', hexadecimal after "0x"), so the
// text is cut to the one decimal or inf/nan form from_chars takes before it is read.
inline std::size_t decimalLength(const char* first, const char* last)
{
    const char* at = first;
    if (at != last && *at == '-')
        ++at;
    const auto word = [&](const char* name) {
        const std::size_t n = std::strlen(name);
        if (static_cast<std::size_t>(last - at) < n)
            return false;
        for (std::size_t k = 0; k < n; ++k)
            if ((at[k] | 0x20) != name[k])
                return false;
        at += n;
        return true;
    };
    if (word("infinity") || word("inf") || word("nan"))
        return static_cast<std::size_t>(at - first);
    const auto digits = [&] {
        const char* from = at;
        while (at != last && *at >= '0' && *at <= '9')
            ++at;
        return at != from;
    };
    bool any = digits();
    if (at != last && *at == '.') {
        ++at;
        any = digits() || any;
    }
    if (!any)
        return 0;
    if (at != last && (*at == 'e' || *at == 'E')) {
        const char* mark = at++;
        if (at != last && (*at == '+' || *at == '-'))
            ++at;
        if (!digits())
            at = mark;
    }
    return static_cast<std::size_t>(at - first);
}

}  // namespace detail

inline std::from_chars_result from_chars(const char* first, const char* last, float& value)
{
    const std::size_t length = detail::decimalLength(first, last);
    if (length == 0)
        return {first, std::errc::invalid_argument};
    const std::string text(first, length);
    errno = 0;
    char* end = nullptr;
    const float read = std::strtof(text.c_str(), &end);
    if (errno == ERANGE)
        return {first + length, std::errc::result_out_of_range};
    value = read;
    return {first + (end - text.c_str()), std::errc()};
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

// The fewest significant digits that read back as the same value.
template <typename Float>
    requires std::is_floating_point_v<Float>
std::to_chars_result to_chars(char* first, char* last, Float value)
{
    const int most = sizeof(Float) == sizeof(float) ? 9 : 17;
    char text[64];
    int length = 0;
    for (int digits = 1; digits <= most; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (static_cast<Float>(std::strtod(text, nullptr)) == value)
            break;
    }
    if (length < 0 || length > last - first)
        return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}
#endif

}  // namespace portable

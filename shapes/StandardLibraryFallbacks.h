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
#include <algorithm>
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

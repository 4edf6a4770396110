#include "DecimalFloat.h"

#include "StandardLibraryFallbacks.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// 10^-22 .. 10^22 at power + 22: each the double nearest to it, 10^0 .. 10^22 exact (5^22 < 2^53)
constexpr double kPowersOfTen[] = {1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12,
                                   1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,
                                   1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,
                                   1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,
                                   1e22};
constexpr std::int64_t kMaxPower = 22;
// every integer up to this is exact in a double
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
// 19 digits always fit in 64 bits
constexpr int kMaxSignificantDigits = 19;
// an exponent is read no further than this; far beyond anything the fast case takes
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 40;

// A double's 52 fraction bits below the 23 that a float keeps.
constexpr std::uint64_t kDroppedBits = (std::uint64_t{1} << 29) - 1;
constexpr std::uint64_t kHalfFloatStep = std::uint64_t{1} << 28;
// the units of a double's last place that a product may be off by (2 and a hair), rounded up
constexpr std::uint64_t kMidpointMargin = 3;

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

bool endsNumber(const char* at, const char* end)
{
    return at == end || *at == ' ' || *at == '\t' || *at == '\r' || *at == ',';
}

// An exponent from `at` (just past the 'e' or 'E'): an optional sign and digits; false when
// there are no digits or too many. `at` moves past it.
bool readExponent(const char*& at, const char* end, std::int64_t& exponent)
{
    const bool negative = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+'))
        ++at;
    // from_chars would end the number before the 'e', where the caller finds no separator
    if (at == end || !isDigit(*at))
        return false;
    exponent = 0;
    for (; at != end && isDigit(*at); ++at) {
        exponent = exponent * 10 + (*at - '0');
        if (exponent > kExponentLimit)
            return false;
    }
    if (negative)
        exponent = -exponent;
    return true;
}

// The nearest float to mantissa * 10^power, unless a double product cannot tell it.
bool nearestFloat(std::uint64_t mantissa, std::int64_t power, bool negative, float& value)
{
    if (mantissa == 0) {
        value = negative ? -0.0f : 0.0f;
        return true;
    }
    if (mantissa > kMaxExactMantissa || power < -kMaxPower || power > kMaxPower)
        return false;
    // The mantissa is exact, and so is 10^power for power >= 0; 10^-k is off by at most 2^-53
    // of itself, and the product rounds once more: it is off from the exact value by at most
    // 2^-52 of itself and a hair, 2 units of its last place and a hair. (A division by 10^k
    // would be off by half a unit, but takes several times as long.) The sign goes in first,
    // as rounding is the same either side of 0.
    const auto whole = static_cast<std::int64_t>(mantissa);
    const double wide = static_cast<double>(negative ? -whole : whole) * kPowersOfTen[power + kMaxPower];
    // Every float and every midpoint between two neighbouring floats is a double (24 and 25
    // significant bits). When no midpoint is within kMidpointMargin units of the product, the
    // product and the exact value lie strictly between the same two neighbouring midpoints,
    // and both round to the one float between them: the nearest float to the text. The value
    // lies within 1e-22 .. 2^53 * 1e22, where floats are normal and finite; there the fraction
    // bits that a float drops tell how far the product is from the midpoint of its float step,
    // in units of its last place, and the midpoints of the binades either side are half a
    // float step away or more. Near a midpoint (once in some 2^26 numbers) the caller's
    // slower reading decides.
    const std::uint64_t dropped = portable::bit_cast<std::uint64_t>(wide) & kDroppedBits;
    if (dropped - (kHalfFloatStep - kMidpointMargin) <= 2 * kMidpointMargin)
        return false;
    value = static_cast<float>(wide);
    return true;
}

// One byte at a time: a number near the end of what may be read, or a long one.
bool parseBytewise(const char* begin, const char* end, float& value, const char*& stop)
{
    const char* at = begin;
    const bool negative = at != end && *at == '-';
    at += negative;
    const char* const digits = at;
    while (at != end && *at == '0')
        ++at;
    std::uint64_t mantissa = 0;
    int significant = 0;
    for (; at != end && isDigit(*at); ++at, ++significant) {
        if (significant == kMaxSignificantDigits)
            return false;
        mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
    }
    bool anyDigit = at != digits;
    std::int64_t fractionDigits = 0;
    if (at != end && *at == '.') {
        const char* const fraction = ++at;
        if (mantissa == 0)
            while (at != end && *at == '0')
                ++at;
        for (; at != end && isDigit(*at); ++at, ++significant) {
            if (significant == kMaxSignificantDigits)
                return false;
            mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
        }
        fractionDigits = at - fraction;
        anyDigit = anyDigit || at != fraction;
    }
    if (!anyDigit)
        return false;
    std::int64_t exponent = 0;
    if (at != end && (*at == 'e' || *at == 'E') && !readExponent(++at, end, exponent))
        return false;
    if (!endsNumber(at, end) || !nearestFloat(mantissa, exponent - fractionDigits, negative, value))
        return false;
    stop = at;
    return true;
}

#if defined(__SSE2__)

// Sixteen bytes of 0xff and then sixteen of 0: the sixteen from 16 - n on mark the first n.
alignas(32) constexpr unsigned char kFirstBytes[32] = {
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

__m128i firstBytes(unsigned count)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytes + 16 - count));
}

// Sixteen bytes at once, where 16 may be read. One byte at a time, the end of each run of
// digits is a branch that the processor guesses wrong about once a number or more; here the
// number's length comes from masks of its bytes, and its digits are summed at once.
bool parseWindow(const char* begin, const char* end, float& value, const char*& stop)
{
    const std::size_t length = static_cast<std::size_t>(end - begin);
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    const __m128i values = _mm_sub_epi8(text, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values);
    const unsigned inText = length >= 16 ? 0xffff : (1u << length) - 1;
    const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(isDigit)) & inText;
    const unsigned dots =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8('.')))) & inText;
    const unsigned sign = *begin == '-';
    // the digits and points after the sign; past the window the number may go on
    const unsigned bodyEnd = sign + static_cast<unsigned>(std::countr_zero(~(digits | dots) >> sign));
    if (bodyEnd >= 16)
        return parseBytewise(begin, end, value, stop);
    const unsigned body = (1u << bodyEnd) - 1;
    const unsigned points = dots & body;
    // two points, or no digit
    if ((points & (points - 1)) != 0 || (digits & body) == 0)
        return false;
    // where the point is, or would be
    const unsigned point = points != 0 ? static_cast<unsigned>(std::countr_zero(points)) : bodyEnd;

    // The digits closed up over the point, the whole ones moved up a byte, are in bytes 1 ..
    // 15 at most: read as a 16-digit number, they are below 10^15 and exact in a double, and
    // the number is that times 10^(exponent + point - 15) whether there is a point or not.
    const __m128i bodyDigits = _mm_and_si128(_mm_and_si128(values, isDigit), firstBytes(bodyEnd));
    const __m128i whole = _mm_and_si128(bodyDigits, firstBytes(point));
    const __m128i fraction = _mm_andnot_si128(firstBytes(point), bodyDigits);
    const __m128i joined = _mm_or_si128(_mm_slli_si128(whole, 1), fraction);
    // neighbours summed in pairs (16 bits), the pairs in fours (32 bits), the fours in eights
    const __m128i low = _mm_set1_epi16(0xff);
    const __m128i pairs = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(joined, low), _mm_set1_epi16(10)),
                                        _mm_srli_epi16(joined, 8));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(100 | (1 << 16)));
    const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(10000 | (1 << 16)));
    const std::uint64_t both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    const std::uint64_t scaled = (both & 0xffffffff) * 100000000 + (both >> 32);

    const char* at = begin + bodyEnd;
    std::int64_t exponent = 0;
    if (at != end && (*at == 'e' || *at == 'E') && !readExponent(++at, end, exponent))
        return false;
    const std::int64_t power = exponent + static_cast<std::int64_t>(point) - 15;
    if (!endsNumber(at, end) || !nearestFloat(scaled, power, sign != 0, value))
        return false;
    stop = at;
    return true;
}

#endif

} // namespace

bool parseShortDecimal(const char* begin, const char* end, const char* limit, float& value, const char*& stop)
{
#if defined(__SSE2__)
    if (end != begin && limit - begin >= 16)
        return parseWindow(begin, end, value, stop);
#else
    (void)limit;
#endif
    return parseBytewise(begin, end, value, stop);
}

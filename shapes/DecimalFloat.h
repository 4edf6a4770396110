// The common decimal number of a curve file read to float without std::from_chars, which
// takes the larger part of parsing a large file, and with exactly its result.
#pragma once

// The nearest float to the decimal number at `begin`, stored in `value`, with `stop` just
// after it, when the number is plain: an optional '-', digits with at most one '.' before,
// among or after them, an optional exponent (e or E, an optional sign, digits), few enough
// digits and a small enough exponent that one double product tells the float; and it ends
// at `end`, a blank (' ', '\t', '\r') or a ','. Then `value` and `stop` are what
// std::from_chars gives. False for anything else, leaving `value` and `stop` alone: the
// caller reads such a number the slow way, which also tells what is wrong with it.
// The text is [begin, end), but the memory up to `limit` (at or past `end`) may be read, so
// that a number is read 16 bytes at a time.
bool parseShortDecimal(const char* begin, const char* end, const char* limit, float& value, const char*& stop);

// A stream buffer that takes every character and keeps none: where the
// benchmarks send the reports the viewer prints, so that they stay out of the
// benchmark table without the program writing to any system file.
#pragma once

#include <streambuf>

class DiscardOutput : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char_type*, std::streamsize count) override { return count; }
};

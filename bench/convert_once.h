#pragma once

// One iconv call over the whole text, from one encoding to another: what a reader that knew the
// encoding would do, the floor the benchmarks measure the program beside.

#include <iconv.h>

#include <string>
#include <string_view>

inline std::string ConvertOnce(const char *to, const char *from, std::string_view text) {
    iconv_t converter = ::iconv_open(to, from);
    std::string out(text.size() * 3 + 16, '\0');
    char *in = const_cast<char *>(text.data()); // iconv only reads it
    std::size_t inLeft = text.size();
    char *next = out.data();
    std::size_t outLeft = out.size();
    ::iconv(converter, &in, &inLeft, &next, &outLeft);
    ::iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}

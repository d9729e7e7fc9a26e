// A byte source over a string, as tk::ParseItem reads one.
#pragma once

#include <cstddef>
#include <string>

struct ByteSource {
    std::string text;
    std::size_t pos = 0;
    int Peek() const { return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1; }
    int Get() {
        const int b = Peek();
        if (b >= 0) ++pos;
        return b;
    }
};

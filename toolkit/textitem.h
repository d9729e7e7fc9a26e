// What counts as one integer item in the launcher's text files.
//
// The files we write hold one value per line: an optional "-", the digits and
// CR LF. Reading is a little wider, so that a hand-edited file still works:
//
//   line  := blanks [sign] digit+ blanks end
//   sign  := "-" | "+"
//   blanks:= (space | tab)*
//   end   := CR LF | CR | LF | end of file
//
// Leading zeros are fine. Anything else on the line (an empty line, a
// fraction, a second number, letters) is not an item, and neither is a value
// outside -32768..32767. Reading an item consumes exactly its line, so
// nothing after the line end of the last item read is ever looked at.
#pragma once

#include <cstdint>

namespace tk {

enum class ItemResult { Ok, NotANumber, OutOfRange };

// Source: int Peek() and int Get(), each giving the next byte (0..255) or -1
// at the end of the file.
template <class Source>
ItemResult ParseItem(Source& in, std::int16_t& value) {
    auto blanks = [&] {
        while (in.Peek() == ' ' || in.Peek() == '\t') in.Get();
    };
    blanks();
    bool negative = false;
    if (in.Peek() == '-' || in.Peek() == '+') negative = in.Get() == '-';
    if (in.Peek() < '0' || in.Peek() > '9') return ItemResult::NotANumber;
    long magnitude = 0;  // saturates just past the range, so no overflow
    while (in.Peek() >= '0' && in.Peek() <= '9') {
        magnitude = magnitude * 10 + (in.Get() - '0');
        if (magnitude > 32768) magnitude = 32769;
    }
    blanks();
    switch (in.Peek()) {
    case -1:
        break;
    case '\n':
        in.Get();
        break;
    case '\r':
        in.Get();
        if (in.Peek() == '\n') in.Get();
        break;
    default:
        return ItemResult::NotANumber;
    }
    const long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < -32768 || signedValue > 32767) return ItemResult::OutOfRange;
    value = static_cast<std::int16_t>(signedValue);
    return ItemResult::Ok;
}

}  // namespace tk

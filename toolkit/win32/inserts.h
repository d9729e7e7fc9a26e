// Filling the inserts of a system message text, kept free of <windows.h>
// so that it is tested natively.
#pragma once

#include <string>

namespace tk::win32 {

// A system message taken with its inserts left as they stand ("%1" to "%99",
// each perhaps followed by a format such as "!s!") gets the subject for %1
// and nothing for the others, which no error of ours has a value for; "%%"
// is a percent sign. Anything else, a lone "%" included, stays as it is.
inline std::wstring FillInserts(const std::wstring& text, const std::wstring& subject) {
    const auto isDigit = [&](std::size_t at) { return at < text.size() && text[at] >= L'0' && text[at] <= L'9'; };
    std::wstring out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L'%') {
            out += L'%';
            i += 2;
        } else if (text[i] == L'%' && isDigit(i + 1) && text[i + 1] != L'0') {
            const bool first = text[i + 1] == L'1' && !isDigit(i + 2);
            std::size_t end = i + 2;
            if (isDigit(end)) ++end;
            if (end < text.size() && text[end] == L'!') {
                const std::size_t close = text.find(L'!', end + 1);
                if (close != std::wstring::npos) end = close + 1;
            }
            if (first) out += subject;
            i = end;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace tk::win32

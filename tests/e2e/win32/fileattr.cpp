// fileattr.exe: a file's attributes as Windows sees them.
// Usage: fileattr.exe <path> [<hex>]
// With a number it first gives the file those attributes. Prints
// "attributes <hex>" on its standard output, or "failed <error>", and then
// "end".
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include <shellapi.h>

namespace {

void Say(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    char line[64];
    if (!args || count < 2) {
        Say("usage: fileattr.exe <path> [<hex>]\n");
        return 2;
    }
    if (count >= 3 && !SetFileAttributesW(args[1], static_cast<DWORD>(wcstoul(args[2], nullptr, 16)))) {
        std::snprintf(line, sizeof line, "failed %lu\nend\n", GetLastError());
        Say(line);
        return 1;
    }
    const DWORD attributes = GetFileAttributesW(args[1]);
    if (attributes == INVALID_FILE_ATTRIBUTES) std::snprintf(line, sizeof line, "failed %lu\n", GetLastError());
    else std::snprintf(line, sizeof line, "attributes %lx\n", attributes);
    Say(line);
    Say("end\n");
    return attributes == INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

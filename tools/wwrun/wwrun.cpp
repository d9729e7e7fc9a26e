// Stand-in for the engine runtime. It opens no window: it writes how it was
// started to "<own name>-record.txt" in its own folder and exits 0, so that a
// test can read the command line, working directory and show state that the
// launcher gave it. A copy under another name records under that name. When
// WWRUN_RECORD_DIR is set, the record goes to that folder instead (for a
// game folder that nobody may write to).
//
// The record is UTF-8, one key=value per line. Values are written as they
// came, except that '%' and control characters are escaped as %XX so that one
// value is always one line.
#include <windows.h>

#include <string>

namespace {

std::wstring OwnPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);  // cut off: try again with more room
    }
}

std::wstring CurrentDirectory() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return {};
    std::wstring dir(size, L'\0');
    const DWORD n = GetCurrentDirectoryW(size, dir.data());
    dir.resize(n < size ? n : 0);
    return dir;
}

std::wstring EnvironmentValue(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD n = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(n < size ? n : 0);
    return value;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                            nullptr, nullptr);
    return out;
}

std::string Escaped(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '%') {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

void Line(std::string& record, const char* key, const std::string& value) {
    record += key;
    record += '=';
    record += Escaped(value);
    record += '\n';
}

}  // namespace

int main() {
    LARGE_INTEGER counter{}, frequency{};
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);

    const wchar_t* commandLine = GetCommandLineW();
    std::string record;
    Line(record, "commandline", Utf8(commandLine ? commandLine : L""));
    Line(record, "cwd", Utf8(CurrentDirectory()));
    Line(record, "flags", std::to_string(startup.dwFlags));
    Line(record, "show", std::to_string(startup.wShowWindow));
    Line(record, "qpc", std::to_string(counter.QuadPart));
    Line(record, "qpf", std::to_string(frequency.QuadPart));
    Line(record, "pid", std::to_string(GetCurrentProcessId()));

    // "<folder>\<name>.exe" -> "<folder>\<name>-record.txt"
    std::wstring path = OwnPath();
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::size_t dot = path.find_last_of(L'.');
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) path.resize(dot);
    const std::wstring folder = EnvironmentValue(L"WWRUN_RECORD_DIR");
    if (!folder.empty() && slash != std::wstring::npos) path = folder + L"\\" + path.substr(slash + 1);
    if (path.empty()) return 1;
    const std::wstring target = path + L"-record.txt";
    const std::wstring partial = path + L"-record.partial";

    // Written aside and renamed, so that a reader never sees half a record.
    const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written,
                              nullptr) &&
                    written == record.size();
    CloseHandle(file);
    if (!ok || !MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(partial.c_str());
        return 1;
    }
    return 0;
}

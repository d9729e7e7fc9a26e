// A winmm.dll planted where no program should load it from. When a process
// loads it, it writes "winmm-planted-loaded.txt" beside itself, naming the
// program that loaded it, so a test can tell that the binding searched the
// folder it lies in.
#include <windows.h>

#include <string>

namespace {

std::wstring ModulePath(HMODULE module) {
    wchar_t path[4096];
    const DWORD n = GetModuleFileNameW(module, path, 4096);
    return n > 0 && n < 4096 ? std::wstring(path, n) : std::wstring();
}

void LeaveMark(HINSTANCE self) {
    std::wstring mark = ModulePath(self);
    const std::size_t slash = mark.find_last_of(L'\\');
    if (slash == std::wstring::npos) return;
    mark.resize(slash + 1);
    mark += L"winmm-planted-loaded.txt";
    const std::wstring loader = ModulePath(nullptr);
    const HANDLE file = CreateFileW(mark.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    char text[8192];
    const int n = WideCharToMultiByte(CP_UTF8, 0, loader.c_str(), static_cast<int>(loader.size()), text,
                                      sizeof text - 1, nullptr, nullptr);
    const int length = n > 0 ? n : 0;
    text[length] = '\n';
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(length + 1), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) LeaveMark(self);
    return TRUE;
}

// Plays nothing: a program that bound this one stays silent.
extern "C" BOOL WINAPI sndPlaySoundA(LPCSTR, UINT) { return FALSE; }

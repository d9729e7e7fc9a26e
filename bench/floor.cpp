// The floor: the least a Win32 program can do to show the launcher's window.
// A window of the same style and client size, painted with the title picture
// straight from the program's resources; built with BENCH_CLICK, a left
// click in it starts the engine the way the launcher does and ends.
#include <windows.h>

namespace {

// The picture is drawn from the resource itself: no bitmap object, no
// memory DC, no copy of its pixels.
const BITMAPINFO* title;
const void* titleBits;

void LoadTitle() {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(100), MAKEINTRESOURCEW(2));  // RT_BITMAP
    if (!found) ExitProcess(2);
    title = static_cast<const BITMAPINFO*>(LockResource(LoadResource(nullptr, found)));
    const BITMAPINFOHEADER& h = title->bmiHeader;
    const DWORD colours = h.biClrUsed ? h.biClrUsed : h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
    titleBits = reinterpret_cast<const char*>(title) + h.biSize + colours * sizeof(RGBQUAD);
}

#ifdef BENCH_CLICK
[[noreturn]] void StartEngine() {
    // "<folder>\wwrun.exe" velkor -d alta -d ing, in a writable buffer
    // because CreateProcessW may write into it.
    static wchar_t line[MAX_PATH + 64];
    line[0] = L'"';
    const DWORD length = GetModuleFileNameW(nullptr, line + 1, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) ExitProcess(3);
    wchar_t* end = line + 1 + length;
    while (end > line + 1 && end[-1] != L'\\') --end;
    lstrcpyW(end, L"wwrun.exe\" velkor -d alta -d ing");
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINIMIZED;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        ExitProcess(4);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ExitProcess(0);
}
#endif

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const BITMAPINFOHEADER& h = title->bmiHeader;
        SetDIBitsToDevice(dc, 0, 0, h.biWidth, h.biHeight, 0, 0, 0, h.biHeight, titleBits, title,
                          DIB_RGB_COLORS);
        EndPaint(window, &paint);
        return 0;
    }
#ifdef BENCH_CLICK
    case WM_LBUTTONUP:
        StartEngine();
#endif
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    LoadTitle();
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = L"floor";
    RegisterClassW(&windowClass);
    RECT outer = {0, 0, 353, 418};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowW(L"floor", L"Velkor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return static_cast<int>(message.wParam);
}

// peek.exe: tells a test what top-level windows show, as Windows sees them.
// Usage: peek.exe form <class>   each visible top-level window of the class:
//                                "form <pid> <x> <y> <width> <height> <caption>"
//                                with the client area's place on the screen,
//                                then "focus <x> <y>", the client-area place of
//                                the control with the keyboard focus, or
//                                "focus none"
//        peek.exe colour         "colour <RRGGBB>", the system's face colour
//        peek.exe box            each visible message box:
//                                "box <pid> <caption>", then "text <line>" for
//                                its message and "button <x> <y> <caption>"
//                                with the centre of each button on the screen
//        peek.exe sys <class> minimize|restore
//                                sends each visible top-level window of the
//                                class what its frame's minimize button, or a
//                                click on it while minimized, sends
// Prints UTF-8 on its standard output and ends with "end".
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "utf8.h"

namespace {

void Say(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::wstring TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(length + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), length + 1));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

std::string Pid(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return std::to_string(pid);
}

std::wstring g_class;
WPARAM g_command = 0;

BOOL CALLBACK SendCommand(HWND window, LPARAM) {
    if (IsWindowVisible(window) && ClassOf(window) == g_class) PostMessageW(window, WM_SYSCOMMAND, g_command, 0);
    return TRUE;
}

BOOL CALLBACK SayControl(HWND control, LPARAM) {
    const std::wstring kind = ClassOf(control);
    if (!IsWindowVisible(control)) return TRUE;
    if (_wcsicmp(kind.c_str(), L"Static") == 0) {
        // The message, one line per "text"; the icon is a Static without text.
        std::wstring text = TextOf(control);
        std::size_t start = 0;
        while (!text.empty() && start <= text.size()) {
            const std::size_t end = text.find(L'\n', start);
            std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
            if (!line.empty() && line.back() == L'\r') line.pop_back();
            Say("text " + Utf8(line));
            if (end == std::wstring::npos) break;
            start = end + 1;
        }
    } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
        RECT r;
        GetWindowRect(control, &r);
        Say("button " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
            " " + Utf8(TextOf(control)));
    }
    return TRUE;
}

BOOL CALLBACK SayWindow(HWND window, LPARAM) {
    if (!IsWindowVisible(window) || ClassOf(window) != g_class) return TRUE;
    if (g_class == L"#32770") {
        Say("box " + Pid(window) + " " + Utf8(TextOf(window)));
        EnumChildWindows(window, SayControl, 0);
    } else {
        RECT client;
        GetClientRect(window, &client);
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        Say("form " + Pid(window) + " " + std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
            std::to_string(client.right) + " " + std::to_string(client.bottom) + " " + Utf8(TextOf(window)));
        GUITHREADINFO thread = {};
        thread.cbSize = sizeof thread;
        if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) && thread.hwndFocus &&
            thread.hwndFocus != window) {
            RECT r;
            GetWindowRect(thread.hwndFocus, &r);
            POINT at = {r.left, r.top};
            ScreenToClient(window, &at);
            Say("focus " + std::to_string(at.x) + " " + std::to_string(at.y));
        } else {
            Say("focus none");
        }
    }
    return TRUE;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring mode = args && count > 1 ? args[1] : L"";
    if (mode == L"colour") {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        char text[16];
        wsprintfA(text, "%02X%02X%02X", GetRValue(face), GetGValue(face), GetBValue(face));
        Say(std::string("colour ") + text);
        Say("end");
        return 0;
    }
    if (mode == L"sys" && count > 3) {
        const std::wstring command = args[3];
        g_class = args[2];
        g_command = command == L"minimize" ? SC_MINIMIZE : command == L"restore" ? SC_RESTORE : 0;
        if (g_command == 0) return 2;
        EnumWindows(SendCommand, 0);
        Say("end");
        return 0;
    }
    if (mode == L"box") {
        g_class = L"#32770";
    } else if (mode == L"form" && count > 2) {
        g_class = args[2];
    } else {
        Say("usage: peek.exe form <class> | peek.exe colour | peek.exe box | peek.exe sys <class> minimize|restore");
        return 2;
    }
    EnumWindows(SayWindow, 0);
    Say("end");
    return 0;
}

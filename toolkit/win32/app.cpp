// The Win32 host: one top-level window built from a form description, a
// child window for every shown control, and the run-time services.
//
// It knows nothing of the program it runs: everything it shows comes from the
// FormSpec and the program's resources.
#include "app.h"
#include "inserts.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace tk {

// A picture from the program's resources, found the first time a control
// is given it and kept until the end. It is drawn straight from the
// resource, which stays mapped with the program: no bitmap object and no
// copy of its pixels, and an 8-bit picture reaches the screen through its
// own palette at any display depth.
struct Image {
    int resource = 0;
    const BITMAPINFO* info = nullptr;
    const void* bits = nullptr;
    int width = 0, height = 0;
};

}  // namespace tk

namespace tk::win32 {
namespace {

// A number in decimal. std::to_wstring would bring a whole printf along.
std::wstring Decimal(unsigned long number) {
    wchar_t digits[16];
    wchar_t* first = digits + 16;
    do *--first = static_cast<wchar_t>(L'0' + number % 10);
    while (number /= 10);
    return std::wstring(first, digits + 16);
}

// The system's own text for an error number, without its line end, with
// its inserts filled: "%1 is not a valid Win32 application." names the
// program. The system's texts are taken with their inserts left as they
// stand and filled here, since FormatMessageW would read an argument for
// every insert a text happens to have.
std::wstring SystemErrorText(DWORD number, const std::wstring& subject) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, number, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result = length ? FillInserts(std::wstring(text, length), subject)
                                 : L"Error " + Decimal(number) + L".";
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r')) result.pop_back();
    return result;
}

// A Failure for the API call that has just failed, about the file or
// program named by subject.
Failure LastError(const std::wstring& what, const std::wstring& subject = {}) {
    return Failure(GetLastError(), what, subject);
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// Under the pointer: a control, the window's background (kWindow), or
// nothing of the window's at all.
constexpr int kNothing = kWindow - 1;

const wchar_t kFormClass[] = L"tkForm";
const wchar_t kPictureClass[] = L"tkPicture";

class WinHost final : public Host {
public:
    void Create(const FormSpec& spec);
    int Run(Handler& form);

    // Host
    std::wstring AppPath() override;
    void OpenRead(const std::wstring& path) override;
    std::size_t Read(char* buffer, std::size_t size) override;
    void OpenWrite(const std::wstring& path) override;
    void Write(const char* data, std::size_t size) override;
    void Close() override;
    unsigned long Shell(const std::wstring& commandLine, int windowStyle) override;
    void SndPlaySound(const char* name, unsigned flags) override;
    Picture GetPicture(int control) override;
    void SetPicture(int control, Picture picture) override;
    [[noreturn]] void End() override;
    [[noreturn]] void ReportUnhandled(const Failure& failure) override;

private:
    static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnPictureMessage(int control, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Image* ImageFor(int resource);
    void Load(Image& image);
    void Raise(int control, Event event, WPARAM keys = 0, LPARAM point = 0);
    int ControlUnder(HWND window, LPARAM point, POINT& local) const;
    void PaintPicture(HDC dc, const Image* image, int width, int height, int x, int y);

    const FormSpec* spec_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HWND form_ = nullptr;
    std::vector<HWND> windows_;     // per control; null for hidden controls
    std::vector<Picture> pictures_;  // per control
    std::vector<Image> images_;      // every picture the form names
    Image* background_ = nullptr;
    Handler* handler_ = nullptr;
    bool ended_ = false;             // after the report, no procedure runs again
    int pressed_ = kNothing;         // the control the left button went down on
    HWND focus_ = nullptr;           // the control that had the focus last
    HANDLE file_ = INVALID_HANDLE_VALUE;
    using SndPlaySoundA = BOOL(WINAPI*)(LPCSTR, UINT);
    SndPlaySoundA sndPlaySound_ = nullptr;
};

Image* WinHost::ImageFor(int resource) {
    if (resource == 0) return nullptr;
    for (Image& image : images_)
        if (image.resource == resource) return &image;
    return nullptr;
}

void WinHost::Load(Image& image) {
    if (image.info) return;
    const std::wstring failed = L"The picture " + Decimal(image.resource) +
                                L" could not be loaded from the program file.";
    HRSRC found = FindResourceW(instance_, MAKEINTRESOURCEW(image.resource), RT_BITMAP);
    HGLOBAL data = found ? LoadResource(instance_, found) : nullptr;
    const auto* info = data ? static_cast<const BITMAPINFO*>(LockResource(data)) : nullptr;
    if (!info) throw LastError(failed);
    // A bitmap resource is a BITMAPINFO, its colour table and the rows of
    // pixels, each row padded to four bytes.
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const DWORD size = SizeofResource(instance_, found);
    if (size < sizeof h || h.biSize < sizeof h || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
        throw Failure(ERROR_INVALID_DATA, failed);
    unsigned long long colours = h.biClrUsed ? h.biClrUsed : h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof h) colours += 3;  // the three masks
    const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const unsigned long long row = (static_cast<unsigned long long>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    const unsigned long long offset = h.biSize + colours * sizeof(RGBQUAD);
    if (offset + row * height > size) throw Failure(ERROR_INVALID_DATA, failed);
    image.bits = reinterpret_cast<const char*>(info) + offset;
    image.width = h.biWidth;
    image.height = height;
    image.info = info;
}

void WinHost::Create(const FormSpec& spec) {
    spec_ = &spec;
    instance_ = GetModuleHandleW(nullptr);

    auto addImage = [&](int resource) {
        if (resource != 0 && !ImageFor(resource)) images_.push_back(Image{resource});
    };
    images_.reserve(spec.controlCount + 1);
    addImage(spec.picture);
    for (int i = 0; i < spec.controlCount; ++i) addImage(spec.controls[i].picture);
    background_ = ImageFor(spec.picture);
    if (background_) Load(*background_);

    WNDCLASSEXW formClass = {};
    formClass.cbSize = sizeof formClass;
    formClass.lpfnWndProc = FormProc;
    formClass.hInstance = instance_;
    formClass.hIcon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(spec.icon), IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    formClass.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(spec.icon), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
    formClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    formClass.lpszClassName = kFormClass;
    WNDCLASSEXW pictureClass = formClass;
    pictureClass.lpfnWndProc = PictureProc;
    pictureClass.hIcon = pictureClass.hIconSm = nullptr;
    pictureClass.lpszClassName = kPictureClass;
    if (!RegisterClassExW(&formClass) || !RegisterClassExW(&pictureClass))
        throw LastError(L"The window class could not be registered.");

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT outer = {0, 0, spec.clientWidth, spec.clientHeight};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    form_ = CreateWindowExW(0, kFormClass, spec.caption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                            outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                            instance_, this);
    if (!form_) throw LastError(L"The window could not be created.");

    // Children in table order, which is the tab order. Hidden controls get
    // no picture window: they are never drawn and take no events.
    windows_.assign(spec.controlCount, nullptr);
    pictures_.assign(spec.controlCount, nullptr);
    for (int i = 0; i < spec.controlCount; ++i) {
        const ControlSpec& c = spec.controls[i];
        pictures_[i] = ImageFor(c.picture);
        HWND child = nullptr;
        if (c.kind == Kind::CommandButton) {
            // A plain push button: never the default, never the cancel button.
            child = CreateWindowExW(0, L"BUTTON", c.caption ? c.caption : L"",
                                    WS_CHILD | BS_PUSHBUTTON | (c.shown ? WS_VISIBLE | WS_TABSTOP : 0),
                                    c.x, c.y, c.width, c.height, form_, nullptr, instance_, nullptr);
        } else if (c.shown) {
            if (pictures_[i]) Load(*const_cast<Image*>(pictures_[i]));
            child = CreateWindowExW(0, kPictureClass, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, c.x,
                                    c.y, c.width, c.height, form_, nullptr, instance_, nullptr);
            if (child) SetWindowLongPtrW(child, GWLP_USERDATA, i + 1);
        }
        if ((c.shown || c.kind == Kind::CommandButton) && !child)
            throw LastError(L"The control " + std::wstring(c.name, c.name + strlen(c.name)) +
                            L" could not be created.");
        windows_[i] = child;
    }
}

int WinHost::Run(Handler& form) {
    handler_ = &form;
    Raise(kWindow, Event::Load);
    ShowWindow(form_, SW_SHOWDEFAULT);
    UpdateWindow(form_);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab walks the shown controls; with no default and no cancel
        // button, Enter and Escape press nothing.
        if (IsDialogMessageW(form_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void WinHost::Raise(int control, Event event, WPARAM keys, LPARAM point) {
    if (ended_ || !handler_) return;
    MouseArgs args;
    if (event == Event::MouseMove) {
        args.button = (keys & MK_LBUTTON ? 1 : 0) | (keys & MK_RBUTTON ? 2 : 0) | (keys & MK_MBUTTON ? 4 : 0);
        args.shift = (keys & MK_SHIFT ? 1 : 0) | (keys & MK_CONTROL ? 2 : 0) |
                     (GetKeyState(VK_MENU) < 0 ? 4 : 0);
        // Positions in twips, 15 to the pixel, as the window's layout is kept.
        args.x = static_cast<float>(static_cast<short>(LOWORD(point)) * 15);
        args.y = static_cast<float>(static_cast<short>(HIWORD(point)) * 15);
    }
    Dispatch(*this, *handler_, control, event, args);
}

// What lies under a mouse message's point (in the client coordinates of the
// window that got it), as Windows would send it the message were nothing
// capturing the mouse: one of the shown controls, the window's client area,
// or nothing of ours (another window over ours, our frame, the rest of the
// screen). local is the point in that control's or window's coordinates.
int WinHost::ControlUnder(HWND window, LPARAM point, POINT& local) const {
    POINT screen = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    ClientToScreen(window, &screen);
    HWND under = WindowFromPoint(screen);
    if (!under) return kNothing;
    local = screen;
    ScreenToClient(under, &local);
    if (under == form_) {
        RECT client;
        GetClientRect(form_, &client);
        return PtInRect(&client, local) ? kWindow : kNothing;
    }
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (windows_[i] == under) return static_cast<int>(i);
    return kNothing;
}

void WinHost::PaintPicture(HDC dc, const Image* image, int width, int height, int x, int y) {
    int drawnWidth = 0, drawnHeight = 0;
    if (image && image->info) {
        drawnWidth = image->width < width ? image->width : width;
        drawnHeight = image->height < height ? image->height : height;
        // The picture's top rows: a bottom-up picture counts its rows from
        // the bottom.
        const int fromBottom = image->info->bmiHeader.biHeight > 0 ? image->height - drawnHeight : 0;
        SetDIBitsToDevice(dc, x, y, drawnWidth, drawnHeight, 0, fromBottom, 0, image->height, image->bits,
                          image->info, DIB_RGB_COLORS);
    }
    // What the picture does not cover shows the system's face colour.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    RECT right = {x + drawnWidth, y, x + width, y + height};
    RECT below = {x, y + drawnHeight, x + drawnWidth, y + height};
    if (right.left < right.right) FillRect(dc, &right, face);
    if (below.top < below.bottom) FillRect(dc, &below, face);
}

LRESULT CALLBACK WinHost::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* host = reinterpret_cast<WinHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return host ? host->OnFormMessage(window, message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT WinHost::OnFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers everything: no flicker
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        PaintPicture(dc, background_, client.right, client.bottom, 0, 0);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_MOUSEMOVE:
        Raise(kWindow, Event::MouseMove, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        // As a dialog does: whenever the window becomes active, or is given
        // the focus itself (restored while it stayed active), the focus goes
        // on to the control that had it last, or to the first in the tab
        // order, so that Tab goes on from there. The control is noted as it
        // takes the focus, not as the window is left: a window can become
        // active again without having been left.
        if (LOWORD(wParam) == WA_INACTIVE) return 0;
        [[fallthrough]];
    case WM_SETFOCUS:
        SetFocus(focus_ ? focus_ : GetNextDlgTabItem(window, nullptr, FALSE));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK WinHost::PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int control = static_cast<int>(GetWindowLongPtrW(window, GWLP_USERDATA)) - 1;
    HWND form = GetParent(window);
    auto* host = form ? reinterpret_cast<WinHost*>(GetWindowLongPtrW(form, GWLP_USERDATA)) : nullptr;
    return host && control >= 0 ? host->OnPictureMessage(control, window, message, wParam, lParam)
                                : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT WinHost::OnPictureMessage(int control, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const ControlSpec& c = spec_->controls[control];
        PaintPicture(dc, pictures_[control], c.width, c.height, 0, 0);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_MOUSEMOVE: {
        // While the left button is held the control keeps the mouse, so
        // that it sees the release wherever it happens; the move still goes
        // to whatever lies under the pointer, as it would without that.
        if (GetCapture() != window) {
            Raise(control, Event::MouseMove, wParam, lParam);
            return 0;
        }
        POINT local;
        const int under = ControlUnder(window, lParam, local);
        if (under != kNothing) Raise(under, Event::MouseMove, wParam, MAKELPARAM(local.x, local.y));
        return 0;
    }
    case WM_SETFOCUS:
        focus_ = window;
        return 0;
    case WM_LBUTTONDOWN:
        pressed_ = control;
        SetFocus(window);
        SetCapture(window);
        return 0;
    case WM_LBUTTONUP: {
        // A click is the left button pressed and released over the same
        // control; a release anywhere else clicks nothing.
        POINT local;
        const bool click = pressed_ == control && ControlUnder(window, lParam, local) == control;
        pressed_ = kNothing;
        if (GetCapture() == window) ReleaseCapture();
        if (click) Raise(control, Event::Click);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != window) pressed_ = kNothing;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// --- Services ---------------------------------------------------------------

std::wstring WinHost::AppPath() {
    // The program file's path can be longer than MAX_PATH; grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) throw LastError(L"The program's folder could not be found.");
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // "C:\Games\start.exe" gives "C:\Games"; "X:\start.exe" gives "X:", so
    // that the folder, a backslash and a name always name a file in it.
    const std::size_t slash = path.find_last_of(L'\\');
    path.resize(slash == std::wstring::npos ? 0 : slash);
    return path;
}

void WinHost::OpenRead(const std::wstring& path) {
    Close();
    file_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) throw LastError(L"The file " + Quoted(path) + L" could not be opened.", path);
}

std::size_t WinHost::Read(char* buffer, std::size_t size) {
    DWORD got = 0;
    if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &got, nullptr))
        throw LastError(L"The file could not be read.");
    return got;
}

void WinHost::OpenWrite(const std::wstring& path) {
    Close();
    // CREATE_ALWAYS refuses to replace a hidden or system file (access
    // denied) unless it is asked for the same attributes, so an existing
    // file's are passed on. A read-only file still refuses, as it should.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    const DWORD existing = GetFileAttributesW(path.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY) &&
        (existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        attributes = existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    file_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, attributes,
                        nullptr);
    if (file_ == INVALID_HANDLE_VALUE)
        throw LastError(L"The file " + Quoted(path) + L" could not be opened for writing.", path);
}

void WinHost::Write(const char* data, std::size_t size) {
    DWORD written = 0;
    if (!WriteFile(file_, data, static_cast<DWORD>(size), &written, nullptr))
        throw LastError(L"The file could not be written.");
    if (written != size) throw Failure(ERROR_DISK_FULL, L"The file could not be written.");
}

void WinHost::Close() {
    if (file_ == INVALID_HANDLE_VALUE) return;
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
}

unsigned long WinHost::Shell(const std::wstring& commandLine, int windowStyle) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(windowStyle);
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets a copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        const std::wstring program = ProgramOf(commandLine);
        throw LastError(L"The program " + Quoted(program) + L" could not be started.", program);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
}

void WinHost::SndPlaySound(const char* name, unsigned flags) {
    if (!sndPlaySound_) {
        // Always the system's winmm.dll, by full path: a winmm.dll left in the
        // program's folder or the current directory is never loaded.
        wchar_t folder[MAX_PATH];
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) throw LastError(L"The system folder could not be found.");
        const std::wstring path = std::wstring(folder, length) + L"\\winmm.dll";
        HMODULE winmm = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!winmm) throw LastError(L"The sound library " + Quoted(path) + L" could not be loaded.", path);
        sndPlaySound_ = reinterpret_cast<SndPlaySoundA>(
            reinterpret_cast<void*>(GetProcAddress(winmm, "sndPlaySoundA")));
        if (!sndPlaySound_)
            throw LastError(L"The sound library " + Quoted(path) + L" has no sndPlaySoundA.", path);
    }
    sndPlaySound_(name, flags);  // a sound that cannot be played is no failure
}

Picture WinHost::GetPicture(int control) { return pictures_.at(control); }

void WinHost::SetPicture(int control, Picture picture) {
    if (picture) Load(*const_cast<Image*>(picture));
    pictures_.at(control) = picture;
    if (windows_[control]) InvalidateRect(windows_[control], nullptr, FALSE);
}

void WinHost::End() {
    Close();
    ExitProcess(0);
}

void WinHost::ReportUnhandled(const Failure& failure) {
    ended_ = true;
    Close();
    std::wstring text = failure.text();
    if (failure.number() != 0) text += L"\n\n" + SystemErrorText(failure.number(), failure.subject());
    MessageBoxW(form_, text.c_str(), spec_ ? spec_->caption : L"Error",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    ExitProcess(1);
}

WinHost& TheHost() {
    static WinHost host;
    return host;
}

}  // namespace

Host& CreateHost(const FormSpec& spec) {
    WinHost& host = TheHost();
    try {
        host.Create(spec);
    } catch (const Failure& failure) {
        host.ReportUnhandled(failure);
    }
    return host;
}

int RunForm(Host& host, Handler& form) { return static_cast<WinHost&>(host).Run(form); }

}  // namespace tk::win32

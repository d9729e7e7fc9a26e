// probe.exe: a small form of its own on the Win32 host, so that the tests can
// drive the toolkit without the launcher. It appends what its procedures see
// to "probe-record.txt" beside itself, one line per event:
//
//   load                   the form's Load
//   click <control>        a Click
//   move <control> <x> <y> a MouseMove, control -1 for the window, in pixels
//   shell <pid>            a process start has returned
//   played <n>             n sounds were asked for
//   bare-winmm <path>      where a bare-name load of winmm.dll came from
//
// Its first argument chooses what the procedures do (see Mode below).
#include <windows.h>

#include <string>

#include "utf8.h"

#include "win32/app.h"

namespace {

enum class Mode {
    Events,         // record, nothing else
    Fail,           // a click on the target throws an untrapped failure
    Shell,          // a click starts wwrun.exe beside the probe, quoted, and ends
    ShellUnquoted,  // the same with the path unquoted, as a launcher must not do
    Sound,          // Load plays probe.wav twice
    BareWinmm,      // Load loads winmm.dll by its bare name, as the host must not do
};

enum : int { kTarget, kHidden, kControlCount };

const tk::ControlSpec kControls[kControlCount] = {
    {"Target", tk::Kind::PictureBox, true, 20, 30, 80, 50, 0, nullptr},
    {"Hidden", tk::Kind::PictureBox, false, 130, 30, 80, 50, 0, nullptr},
};

const tk::FormSpec kSpec = {L"Probe Ação", 240, 160, 0, 0, kControls, kControlCount};

std::wstring Argument() {
    const std::wstring line = GetCommandLineW();
    std::size_t i = 0;
    if (!line.empty() && line[0] == L'"') {
        i = line.find(L'"', 1);
        i = i == std::wstring::npos ? line.size() : i + 1;
    } else {
        while (i < line.size() && line[i] != L' ') ++i;
    }
    while (i < line.size() && line[i] == L' ') ++i;
    return line.substr(i);
}

Mode ModeOf(const std::wstring& word) {
    if (word == L"fail") return Mode::Fail;
    if (word == L"shell") return Mode::Shell;
    if (word == L"shell-unquoted") return Mode::ShellUnquoted;
    if (word == L"sound") return Mode::Sound;
    if (word == L"bare-winmm") return Mode::BareWinmm;
    return Mode::Events;
}

class Probe final : public tk::Handler {
public:
    explicit Probe(tk::Host& host) : host_(host), mode_(ModeOf(Argument())) {}

    // Every event that reaches the form is recorded, so that a test also
    // sees one that should not have come (a click of the window, or any
    // event of the hidden control).
    bool Handles(int, tk::Event) const override { return true; }

    void Raise(int control, tk::Event event, const tk::MouseArgs& args) override {
        switch (event) {
        case tk::Event::Load:
            Note(control == tk::kWindow ? "load" : "load " + std::to_string(control));
            OnLoad();
            break;
        case tk::Event::Click:
            Note("click " + std::to_string(control));
            if (control == kTarget) OnClick();
            break;
        case tk::Event::MouseMove:
            // The host gives positions in twips, 15 to the pixel.
            Note("move " + std::to_string(control) + " " + std::to_string(static_cast<int>(args.x) / 15) + " " +
                 std::to_string(static_cast<int>(args.y) / 15));
            break;
        }
    }

private:
    void OnLoad() {
        if (mode_ == Mode::Sound) {
            tk::PlayWave(host_, "probe.wav");
            tk::PlayWave(host_, "probe.wav");
            Note("played 2");
        } else if (mode_ == Mode::BareWinmm) {
            HMODULE winmm = LoadLibraryW(L"winmm.dll");
            wchar_t path[MAX_PATH] = L"";
            if (winmm) GetModuleFileNameW(winmm, path, MAX_PATH);
            Note("bare-winmm " + Utf8(path));
        }
    }

    void OnClick() {
        switch (mode_) {
        case Mode::Fail:
            throw tk::Failure(2, L"The probe failed on purpose.");
        case Mode::Shell:
        case Mode::ShellUnquoted: {
            const std::wstring program = host_.AppPath() + L"\\wwrun.exe";
            const std::wstring line =
                (mode_ == Mode::Shell ? L"\"" + program + L"\"" : program) + L" probe -d x";
            Note("shell " + std::to_string(host_.Shell(line, tk::kMinimizedFocus)));
            host_.End();
        }
        default:
            break;
        }
    }

    void Note(const std::string& line) {
        const std::wstring path = host_.AppPath() + L"\\probe-record.txt";
        const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        const std::string text = line + "\n";
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }

    tk::Host& host_;
    const Mode mode_;
};

}  // namespace

int main() { return tk::win32::Run<Probe>(kSpec); }

#include "Form1.h"

#include "Engine.h"
#include "Module1.h"
#include "res/ids.h"

using Module1::LanguageChoice;
using Module1::ResolutionChoice;
using Module1::StartupDone;
using tk::Event;
using tk::Kind;

// name, kind, shown, x, y, width, height, picture at creation, caption
const tk::ControlSpec Form1::kControls[kControlCount] = {
    {"Picture1", Kind::PictureBox, false, 0, 248, 49, 25, IDB_START_PLAIN, nullptr},
    {"Picture2", Kind::PictureBox, false, 0, 272, 49, 25, IDB_START_LIT, nullptr},
    {"Picture3", Kind::PictureBox, true, 264, 344, 73, 57, IDB_START_PLAIN, nullptr},
    {"Command2", Kind::CommandButton, false, 8, 8, 57, 17, 0, L"SOM1"},
    {"Picture4", Kind::PictureBox, true, 288, 118, 41, 33, IDB_ENGLISH_LIT, nullptr},
    {"Picture5", Kind::PictureBox, false, 0, 216, 25, 33, IDB_ENGLISH_PLAIN, nullptr},
    {"Picture6", Kind::PictureBox, false, 24, 216, 25, 33, IDB_ENGLISH_LIT, nullptr},
    {"Picture7", Kind::PictureBox, true, 288, 80, 41, 33, IDB_PORTUGUESE_PLAIN, nullptr},
    {"Picture8", Kind::PictureBox, false, 0, 184, 25, 33, IDB_PORTUGUESE_PLAIN, nullptr},
    {"Picture9", Kind::PictureBox, false, 24, 184, 25, 33, IDB_PORTUGUESE_LIT, nullptr},
    {"Picture10", Kind::PictureBox, true, 272, 200, 71, 31, IDB_640_PLAIN, nullptr},
    {"Picture11", Kind::PictureBox, false, 0, 152, 25, 33, IDB_640_PLAIN, nullptr},
    {"Picture12", Kind::PictureBox, false, 24, 152, 25, 33, IDB_640_LIT, nullptr},
    {"Picture13", Kind::PictureBox, true, 272, 168, 72, 31, IDB_800_LIT, nullptr},
    {"Picture14", Kind::PictureBox, false, 0, 120, 25, 33, IDB_800_PLAIN, nullptr},
    {"Picture15", Kind::PictureBox, false, 24, 120, 25, 33, IDB_800_LIT, nullptr},
};

const tk::FormSpec Form1::kSpec = {
    L"Velkor", 353, 418, IDB_TITLE, IDI_PROGRAM, kControls, kControlCount,
};

// Click procedures take nothing; MouseMove procedures take the button and
// modifier state and the position, which none of them reads.
#define CLICK(control)                                                                        \
    {k##control, Event::Click, [](Form1& f, const tk::MouseArgs&) { f.control##_Click(); }}
#define MOUSEMOVE(control, procedure)                                                          \
    {control, Event::MouseMove,                                                                \
     [](Form1& f, const tk::MouseArgs& m) { f.procedure(m.button, m.shift, m.x, m.y); }}

const Form1::Binding Form1::kEvents[] = {
    {tk::kWindow, Event::Load, [](Form1& f, const tk::MouseArgs&) { f.Form_Load(); }},
    MOUSEMOVE(tk::kWindow, Form_MouseMove),
    CLICK(Command2),
    CLICK(Picture3),
    MOUSEMOVE(kPicture3, Picture3_MouseMove),
    CLICK(Picture4),
    MOUSEMOVE(kPicture4, Picture4_MouseMove),
    CLICK(Picture7),
    MOUSEMOVE(kPicture7, Picture7_MouseMove),
    CLICK(Picture10),
    MOUSEMOVE(kPicture10, Picture10_MouseMove),
    CLICK(Picture13),
    MOUSEMOVE(kPicture13, Picture13_MouseMove),
};
const int Form1::kEventCount = sizeof kEvents / sizeof kEvents[0];

#undef CLICK
#undef MOUSEMOVE

Form1::Form1(tk::Host& host)
    : Picture1(host, kPicture1), Picture2(host, kPicture2), Picture3(host, kPicture3),
      Command2(host, kCommand2), Picture4(host, kPicture4), Picture5(host, kPicture5),
      Picture6(host, kPicture6), Picture7(host, kPicture7), Picture8(host, kPicture8),
      Picture9(host, kPicture9), Picture10(host, kPicture10), Picture11(host, kPicture11),
      Picture12(host, kPicture12), Picture13(host, kPicture13), Picture14(host, kPicture14),
      Picture15(host, kPicture15), host_(host) {}

bool Form1::Handles(int control, Event event) const {
    for (const Binding& b : kEvents)
        if (b.control == control && b.event == event) return true;
    return false;
}

void Form1::Raise(int control, Event event, const tk::MouseArgs& args) {
    for (const Binding& b : kEvents)
        if (b.control == control && b.event == event) return b.procedure(*this, args);
}

std::wstring Form1::LauncherFile(const wchar_t* name) { return host_.AppPath() + L"\\" + name; }

// --- Start-up ---------------------------------------------------------------

void Form1::Form_Load() {
    if (StartupDone != 0) return;
    StartupDone = 1;  // first, so that the start-up is never begun twice
    Command2_Click();
    if (!ReadSettings()) return;
    try {
        MarkChoices();
    } catch (const tk::Failure&) {
        // The window keeps whatever pictures it already has.
    }
}

void Form1::Command2_Click() { tk::PlayWave(host_, "autorun.wav"); }

// --- Settings ---------------------------------------------------------------

bool Form1::ReadSettings() {
    const std::wstring path = LauncherFile(L"Preset.dat");
    tk::TextFile file(host_);
    try {
        file.OpenForInput(path);
        LanguageChoice = file.InputInteger();
        ResolutionChoice = file.InputInteger();
        file.Close();
        return true;
    } catch (const tk::Failure&) {
        // Each value was stored as it was read; the rest stays as it was.
        file.Close();
        return false;
    }
}

void Form1::SaveSettings() {
    const std::wstring path = LauncherFile(L"Preset.dat");
    tk::TextFile file(host_);
    try {
        file.OpenForOutput(path);
        file.PrintInteger(LanguageChoice);
        file.PrintInteger(ResolutionChoice);
        file.Close();
    } catch (const tk::Failure&) {
        // The game starts all the same; a file left open is closed by the end.
    }
}

// --- Game start -------------------------------------------------------------

void Form1::Picture3_Click() {
    tk::PlayWave(host_, "aperta.wav");
    SaveSettings();
    host_.Shell(EngineCommandLine(host_.AppPath(), LanguageChoice, ResolutionChoice),
                tk::kMinimizedFocus);
    host_.End();
}

// --- Option buttons ---------------------------------------------------------

void Form1::Picture4_Click() {
    tk::PlayWave(host_, "aperta.wav");
    LanguageChoice = 0;
}

void Form1::Picture7_Click() {
    tk::PlayWave(host_, "aperta.wav");
    LanguageChoice = 1;
}

void Form1::Picture13_Click() {
    tk::PlayWave(host_, "aperta.wav");
    ResolutionChoice = 0;
}

void Form1::Picture10_Click() {
    tk::PlayWave(host_, "aperta.wav");
    ResolutionChoice = 1;
}

// --- Resting pictures -------------------------------------------------------

void Form1::MarkChoices() {
    if (LanguageChoice == 0) {
        Picture4.SetPicture(Picture6.GetPicture());
        Picture7.SetPicture(Picture8.GetPicture());
    } else {
        Picture4.SetPicture(Picture5.GetPicture());
        Picture7.SetPicture(Picture9.GetPicture());
    }
    if (ResolutionChoice == 1) {
        Picture10.SetPicture(Picture12.GetPicture());
        Picture13.SetPicture(Picture14.GetPicture());
    } else {
        Picture10.SetPicture(Picture11.GetPicture());
        Picture13.SetPicture(Picture15.GetPicture());
    }
}

void Form1::Form_MouseMove(int, int, float, float) {
    Picture3.SetPicture(Picture1.GetPicture());
    MarkChoices();
}

// --- Hover pictures ---------------------------------------------------------

void Form1::Picture3_MouseMove(int, int, float, float) { Picture3.SetPicture(Picture2.GetPicture()); }
void Form1::Picture4_MouseMove(int, int, float, float) { Picture4.SetPicture(Picture6.GetPicture()); }
void Form1::Picture7_MouseMove(int, int, float, float) { Picture7.SetPicture(Picture9.GetPicture()); }
void Form1::Picture10_MouseMove(int, int, float, float) { Picture10.SetPicture(Picture12.GetPicture()); }
void Form1::Picture13_MouseMove(int, int, float, float) { Picture13.SetPicture(Picture15.GetPicture()); }

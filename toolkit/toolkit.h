// The window toolkit and its run-time services, as the launcher sees them.
//
// Plain C++ with no platform header: the launcher's code builds against this
// contract for Windows (toolkit/win32) and natively against the fake used by
// the tests (tests/fake).
#pragma once

#include <cstdint>
#include <string>

namespace tk {

// Every service reports trouble by throwing a Failure. An error trap is a
// try/catch of exactly this type around the steps it covers; whatever escapes
// an event procedure is an unhandled failure (see Dispatch below).
class Failure {
public:
    Failure(unsigned long number, std::wstring text, std::wstring subject = {})
        : number_(number), text_(std::move(text)), subject_(std::move(subject)) {}
    // The system's error number (0 where the system gave none).
    unsigned long number() const { return number_; }
    // What failed, in plain words, naming the file or program where there is one.
    const std::wstring& text() const { return text_; }
    // The path of that file or program, or empty: what the system's own text
    // for the number means by "%1".
    const std::wstring& subject() const { return subject_; }

private:
    unsigned long number_;
    std::wstring text_;
    std::wstring subject_;
};

// A picture is owned by the host for the whole run; controls only point at one.
struct Image;
using Picture = const Image*;

// ---------------------------------------------------------------------------
// The description a form is built from.

enum class Kind { PictureBox, CommandButton };

struct ControlSpec {
    const char* name;
    Kind kind;
    bool shown;
    int x, y, width, height;  // client-area pixels
    int picture;              // resource number of the picture at creation, 0 for none
    const wchar_t* caption;   // command buttons only
};

// Controls are listed in tab order: a control's index in the table is its tab
// index, and the index is how the host and the form name a control.
struct FormSpec {
    const wchar_t* caption;
    int clientWidth, clientHeight;
    int picture;  // background picture, drawn at the top left at its own size
    int icon;     // icon group
    const ControlSpec* controls;
    int controlCount;
};

// The control that takes a mouse event at (x, y) of the client area: the
// first shown control that covers the point, or kWindow for the background.
constexpr int kWindow = -1;
int ControlAt(const FormSpec& spec, int x, int y);

// ---------------------------------------------------------------------------
// Events.

enum class Event { Load, Click, MouseMove };

struct MouseArgs {
    int button = 0;  // mouse buttons held: 1 left, 2 right, 4 middle
    int shift = 0;   // modifier keys: 1 shift, 2 ctrl, 4 alt
    float x = 0, y = 0;
};

// What a form gives the host: which events it answers and the answer itself.
class Handler {
public:
    virtual bool Handles(int control, Event event) const = 0;
    virtual void Raise(int control, Event event, const MouseArgs& args) = 0;

protected:
    ~Handler() = default;
};

// ---------------------------------------------------------------------------
// The services of a host.

constexpr int kMinimizedFocus = 2;  // window style for Shell: minimized, with the focus

class Host {
public:
    // The folder that holds the program file. At the root of a drive it is
    // "X:", so that the folder, a backslash and a name always name a file.
    virtual std::wstring AppPath() = 0;

    // Byte files, one open at a time, by full path. TextFile builds the
    // launcher's items and lines on these.
    virtual void OpenRead(const std::wstring& path) = 0;  // a missing file fails
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;  // 0 at the end
    virtual void OpenWrite(const std::wstring& path) = 0;  // creates or empties
    virtual void Write(const char* data, std::size_t size) = 0;  // all or a failure
    virtual void Close() = 0;  // nothing happens when no file is open

    // Starts a program from a whole command line and returns its process
    // number without waiting; no working directory is passed and no handle kept.
    virtual unsigned long Shell(const std::wstring& commandLine, int windowStyle) = 0;

    // sndPlaySoundA of winmm.dll, bound on first use. A sound that cannot be
    // played is not a failure; a service that cannot be reached is.
    virtual void SndPlaySound(const char* name, unsigned flags) = 0;

    // The picture a control holds, and giving a control a picture, which it
    // shows at once.
    virtual Picture GetPicture(int control) = 0;
    virtual void SetPicture(int control, Picture picture) = 0;

    // Ends the program at once: a file still open is closed, the window goes
    // and nothing after the call runs.
    [[noreturn]] virtual void End() = 0;

    // The standard report of an unhandled failure, then the end of the
    // program with a non-zero exit code.
    [[noreturn]] virtual void ReportUnhandled(const Failure& failure) = 0;

protected:
    ~Host() = default;
};

// The program a command line names: its first piece, without the quotes
// around it if it has them.
std::wstring ProgramOf(const std::wstring& commandLine);

// Runs one event procedure at the event boundary: a Failure that escapes it
// is unhandled and ends the program through the report.
void Dispatch(Host& host, Handler& handler, int control, Event event, const MouseArgs& args = {});

// ---------------------------------------------------------------------------
// Run-time helpers shared by every host.

// Plays a wave file by its bare name and returns at once; a new sound stops
// one still playing.
void PlayWave(Host& host, const char* name);

// A control of a form, reached by its index.
class Control {
public:
    Control(Host& host, int index) : host_(&host), index_(index) {}
    Picture GetPicture() const { return host_->GetPicture(index_); }
    void SetPicture(Picture picture) const { host_->SetPicture(index_, picture); }
    int index() const { return index_; }

private:
    Host* host_;
    int index_;
};

// The launcher's text files: an item is a 16-bit signed integer on a line of
// its own. The rule for what counts as an item lives in ParseItem (textitem.h).
class TextFile {
public:
    explicit TextFile(Host& host) : host_(host) {}
    void OpenForInput(const std::wstring& path);
    void OpenForOutput(const std::wstring& path);
    // Reads the next item; fails on anything that is not one.
    std::int16_t InputInteger();
    // Writes the value in decimal as one line ending in CR LF.
    void PrintInteger(std::int16_t value);
    void Close();

    // The byte source ParseItem reads from: -1 at the end of the file.
    int Peek();
    int Get();

private:
    Host& host_;
    std::wstring path_;
    char buffer_[64];
    std::size_t pos_ = 0, end_ = 0;
    bool atEnd_ = false;
};

}  // namespace tk

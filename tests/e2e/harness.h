// The end-to-end harness: start.exe and the small test programs under Wine,
// on a virtual X display of our own, driven with real pointer events.
//
// One Environment per run owns the display (Xvfb), the Wine prefix (made once
// per build tree and reused) and a warm wineserver. Each test lays out a fresh
// folder under the run's work folder, starts programs with Wine, waits on
// conditions with deadlines, and ends what it started.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "bmp.h"

namespace e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

// --- Files -------------------------------------------------------------------

std::optional<std::string> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);  // also a dangling link
void MakeDirs(const std::string& path);
void RemoveAll(const std::string& path);  // clears immutable flags first
void CopyFile(const std::string& from, const std::string& to);
// "30 0D 0A": the bytes of a file as a test states them.
std::string Hex(const std::string& bytes);

// Makes a file or a folder unwritable for Wine as well: as root, whose
// override of file permissions reaches the wineserver, by the immutable flag,
// otherwise by its permissions. The returned step undoes it.
std::function<void()> MakeUnwritable(const std::string& path);

// --- Processes ---------------------------------------------------------------

class Process {
public:
    struct Options {
        std::vector<std::string> argv;
        std::vector<std::string> env;  // the whole environment
        std::string cwd;
        std::string stdoutPath, stderrPath;  // empty: /dev/null
        bool pipeStdin = false, pipeStdout = false;
    };

    Process() = default;
    explicit Process(const Options& options);
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();

    pid_t pid() const { return pid_; }
    bool Running();
    // The exit code once the process has ended within the time, else nothing.
    std::optional<int> Wait(Clock::duration timeout);
    // Kills the process and its group and reaps it.
    void Kill();
    void CloseStdin();
    // A line from the piped standard output, within the time.
    std::optional<std::string> ReadLine(Clock::duration timeout);

private:
    pid_t pid_ = -1;
    std::optional<int> code_;
    int stdin_ = -1, stdout_ = -1;
    std::string pending_;
};

// Polls the condition until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, Clock::duration timeout,
               Clock::duration step = 20ms);

// --- The X display -----------------------------------------------------------

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, top-down
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

class Screen {
public:
    bool Open(const std::string& display);
    void Close();
    ~Screen() { Close(); }

    // Top-level X windows whose name (_NET_WM_NAME or WM_NAME) is the text.
    std::vector<unsigned long> WindowsNamed(const std::string& name, bool viewableOnly = true);
    // The window's outer place on the screen.
    std::optional<Rect> Geometry(unsigned long window);
    std::string Name(unsigned long window);
    // A window property as 32-bit items (format 32 properties only).
    std::vector<long> Property32(unsigned long window, const char* name);

    Pixels Grab(const Rect& area);

    // Real pointer and key events through XTest.
    void MoveTo(int x, int y);
    void Click(int x, int y);
    void DoubleClick(int x, int y);
    void Drag(int fromX, int fromY, int toX, int toY);
    void Key(const char* keysym);
    // What a window manager sends when the close box is pressed.
    void RequestClose(unsigned long window);

private:
    void Sync();
    void* display_ = nullptr;
};

// --- Wine --------------------------------------------------------------------

class Environment;
Environment& Env();

// Paths of the built programs, the committed pictures and the work folder.
struct Paths {
    std::string windowsBuild, resources, work;
    std::string start, wwrun, probe, holdfile, plantedWinmm, peek;
};

// One sndPlaySoundA call as Wine's relay trace shows it, in call order.
struct SoundCall {
    std::string name;  // the 8-bit name, or "?" when the trace has none
    unsigned flags = 0;
    bool operator==(const SoundCall&) const = default;
};
void PrintTo(const SoundCall& call, std::ostream* os);
std::vector<SoundCall> ParseSoundTrace(const std::string& trace);

// What the stand-in engine recorded.
struct EngineRecord {
    std::string commandLine, cwd;
    unsigned long flags = 0;
    int show = -1;
};
std::optional<EngineRecord> ReadEngineRecord(const std::string& path);

// A message box as peek.exe reads it.
struct MessageBox {
    std::string caption;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::pair<int, int>>> buttons;  // caption, centre
    std::string Text() const;
};

class Environment {
public:
    // Sets everything up; on failure says why in the returned text.
    std::string SetUp();
    void TearDown();

    const Paths& paths() const { return paths_; }
    Screen& screen() { return screen_; }
    const std::string& display() const { return display_; }
    const std::string& prefix() const { return prefix_; }

    // Runs a Windows program: path is a Unix path or a DOS path ("X:\a.exe").
    Process StartWine(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const std::string& stderrPath,
                      const std::vector<std::string>& extraEnv = {}, bool pipes = false);
    // Runs peek.exe and returns its lines, without the closing "end".
    std::vector<std::string> Peek(const std::vector<std::string>& args);
    std::vector<MessageBox> MessageBoxes();
    // The client area of each shown window of the class, on the screen.
    std::vector<Rect> FormClients(const std::string& windowClass);
    // The client-area place of the control with the keyboard focus in the
    // first shown window of the class; nothing when no control has it.
    std::optional<std::pair<int, int>> FocusedControl(const std::string& windowClass);
    // The system's face colour, which a window shows where nothing is drawn.
    std::uint32_t FaceColour();

    // The DOS path of a Unix path under the prefix's Z: drive.
    static std::string DosPath(const std::string& unixPath);

private:
    std::string PrepareDisplay();
    std::string PreparePrefix();
    std::vector<std::string> WineEnvironment() const;
    bool RunTool(const std::vector<std::string>& argv, Clock::duration timeout);

    Paths paths_;
    std::string display_, prefix_;
    Process xvfb_;
    Screen screen_;
    int lock_ = -1;
};

// --- Pictures ----------------------------------------------------------------

// The five shown buttons of the launcher's window.
enum Button { kStart, kEnglish, kPortuguese, k640, k800, kButtonCount };
enum class Shows { Plain, Lit, Other };
const char* ButtonName(Button button);
// The button's rectangle in the client area.
Rect ButtonRect(Button button);
// A point inside the button, away from its edges.
std::pair<int, int> ButtonCentre(Button button);

// What each button shows.
struct Look {
    Shows shows[kButtonCount];
    bool operator==(const Look& other) const;
    std::string Describe() const;
};
// The resting look for the two choices: the start button plain, and in each
// pair the chosen button lit and the other plain.
Look Resting(int languageChoice, int resolutionChoice);

// The committed pictures, and what the client area must show for a look.
class Art {
public:
    bool Load(const std::string& resDir, std::string* error);
    const bmp::Image& title() const { return title_; }
    const bmp::Image& Picture(Button button, Shows shows) const;
    // The client area of the given size: the title picture, the background
    // colour beyond it, and each button's picture cut at its edges.
    Pixels Expected(const Look& look, int width, int height, std::uint32_t background) const;
    // What the buttons show in a grab of the client area.
    Look Classify(const Pixels& client) const;
    // Pixels outside the buttons that differ from the expected picture.
    int BackgroundMismatches(const Pixels& client, std::uint32_t background) const;

private:
    bmp::Image title_;
    bmp::Image pictures_[kButtonCount][2];
};

// Writes a 24-bit BMP of the pixels, for people to look at.
void SaveBmp(const Pixels& pixels, const std::string& path);
// A small PCM wave file.
std::string WaveFile(int milliseconds);

}  // namespace e2e

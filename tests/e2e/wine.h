// The Wine side of a run: one Environment owns the virtual X display (Xvfb),
// the 32-bit prefix (made once per build tree and reused) and a warm
// wineserver, starts Windows programs in that prefix, and asks peek.exe what
// Windows shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pixels.h"
#include "process.h"
#include "records.h"
#include "screen.h"

namespace e2e {

class Environment;
// The run's one environment.
Environment& Env();

// Paths of the built programs, the committed pictures and the work folder.
struct Paths {
    std::string windowsBuild, resources, work;
    std::string start, wwrun, probe, holdfile, plantedWinmm, peek, fileattr;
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
    // Runs a tool of ours that answers in lines and returns them, without
    // the closing "end".
    std::vector<std::string> Ask(const std::string& program, const std::vector<std::string>& args);
    // Runs peek.exe and returns its lines.
    std::vector<std::string> Peek(const std::vector<std::string>& args) { return Ask(paths_.peek, args); }
    std::vector<MessageBox> MessageBoxes();
    // The client area of each shown window of the class, on the screen.
    std::vector<Rect> FormClients(const std::string& windowClass);
    // The client-area place of the control with the keyboard focus in the
    // first shown window of the class; nothing when no control has it.
    std::optional<std::pair<int, int>> FocusedControl(const std::string& windowClass);
    // The system's face colour, which a window shows where nothing is drawn.
    std::uint32_t FaceColour();
    // A file's attributes as Windows sees them, after giving it the new ones
    // if there are any; nothing when they cannot be read or set.
    std::optional<unsigned> FileAttributes(const std::string& path, std::optional<unsigned> set = std::nullopt);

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

}  // namespace e2e

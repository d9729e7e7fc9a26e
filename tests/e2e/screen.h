// The virtual X display as the tests see and drive it: top-level windows and
// their properties, grabs of the screen, and real pointer and key events.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pixels.h"

namespace e2e {

class Screen {
public:
    // Connects to the display; false when it is not up or lacks XTest.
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
    // The left button pressed, or released, where the pointer is.
    void LeftButton(bool down);
    void Key(const char* keysym);
    // What a window manager sends when the close box is pressed; nothing for
    // window 0 (no window found).
    void RequestClose(unsigned long window);

private:
    void Sync();
    void* display_ = nullptr;
};

}  // namespace e2e

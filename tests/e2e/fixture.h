// The fixture every Wine test shares: a fresh folder per test, laid out like
// an installed game, one program under Wine at a time, its window found and
// read, and a cleanup that always runs.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

class WineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The game folder "<dir>/Game Files/Velkor Ação" with start.exe, the
    // stand-in engine, the two sounds (unless left out) and a planted
    // winmm.dll; a planted winmm.dll in the working directory too; and a
    // planted "<dir>/Game.exe", which an unquoted program path would run.
    void LayOutGame(bool sounds = true);
    // The same for the probe: probe.exe and wwrun.exe in the game folder.
    void LayOutProbe();

    // Starts a program under Wine in the working directory; its Wine trace
    // goes to trace_.
    void Launch(const std::string& program, const std::vector<std::string>& args = {},
                const std::vector<std::string>& env = {});
    void LaunchStart(const std::vector<std::string>& env = {}) { Launch(game_ + "/start.exe", {}, env); }

    // How long one of the waits below may take: its full time, or once the
    // test has failed only a short one, so that a broken test fails its later
    // checks one by one quickly instead of waiting out each of them.
    static Clock::duration Patience(Clock::duration full);

    // Waits for the program's form to be shown and painted; sets client_.
    bool WaitForForm(const std::string& windowClass = "tkForm");
    // The X window of the form; 0, and a failure, when none is found in time.
    unsigned long FormWindow(const std::string& caption = "Velkor");

    // Pointer actions at client-area places.
    void MoveTo(int x, int y);
    void ClickAt(int x, int y);
    void Hover(Button button);
    void Press(Button button);
    void MoveToBackground();  // a point of the title picture near no button
    // The left button pressed or released where the pointer is.
    void MouseDown() { Env().screen().LeftButton(true); }
    void MouseUp() { Env().screen().LeftButton(false); }
    // Closes the form as its close box does.
    void CloseForm(const std::string& caption = "Velkor") { Env().screen().RequestClose(FormWindow(caption)); }

    // Waits until the window shows the look, with the title picture around
    // the buttons; a failure says what each button showed and keeps a picture.
    void ExpectLook(const Look& look, const std::string& when);
    Pixels GrabClient();

    // The sound calls traced so far, once count of them are there; a failure
    // when fewer are traced in time.
    std::vector<SoundCall> SoundsOnce(std::size_t count);
    std::vector<SoundCall> Sounds();

    // Waits for the program to end and gives its exit code (-1 when it does not).
    int ExitCode(Clock::duration timeout = 15s);
    // Waits for a message box of the program and returns it.
    std::optional<MessageBox> WaitForMessageBox(Clock::duration timeout = 15s);
    // Presses the report's button with the pointer; the program must then
    // end with a non-zero code and leave no window of its form behind.
    void DismissAndExpectTheEnd(const MessageBox& box, const std::string& program);

    std::optional<EngineRecord> WaitForRecord(const std::string& path, Clock::duration timeout = 15s);

    // Something to undo at the end of the test, whatever happens.
    void Cleanup(std::function<void()> step) { cleanups_.push_back(std::move(step)); }

    // "\"<game folder>\\wwrun.exe\" <tail>"
    std::string EngineLine(const std::string& tail) const;

    std::string dir_, base_, game_, cwd_, trace_;
    std::string preset_, record_;
    Process program_;
    Rect client_;
    Art art_;

private:
    void LayOut(const std::string& program, const char* name);
    std::vector<std::function<void()>> cleanups_;
    int shots_ = 0;
};

}  // namespace e2e

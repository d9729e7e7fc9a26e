#include "fixture.h"

#include <algorithm>
#include <cctype>

namespace e2e {

namespace {

// What is left of each wait once the test has failed: enough for a program
// that is already done to be seen so, short enough that a test failing its
// looks one by one ends long before the run's watchdog.
constexpr Clock::duration kPatienceAfterFailure = 2s;

}  // namespace

Clock::duration WineTest::Patience(Clock::duration full) {
    return HasFailure() ? std::min(full, kPatienceAfterFailure) : full;
}

void WineTest::SetUp() {
    ASSERT_FALSE(Env().display().empty()) << "the Wine environment is not up";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
    dir_ = Env().paths().work + "/runs/" + name;
    RemoveAll(dir_);
    base_ = dir_ + "/Game Files";
    game_ = base_ + "/Velkor Ação";
    cwd_ = dir_ + "/Área de trabalho";
    MakeDirs(game_);
    MakeDirs(cwd_);
    trace_ = dir_ + "/wine-trace.txt";
    preset_ = game_ + "/Preset.dat";
    record_ = game_ + "/wwrun-record.txt";
    std::string error;
    ASSERT_TRUE(art_.Load(Env().paths().resources, &error)) << error;
}

void WineTest::TearDown() {
    const bool running = program_.Running();
    program_.Kill();
    for (auto it = cleanups_.rbegin(); it != cleanups_.rend(); ++it) (*it)();
    cleanups_.clear();
    EXPECT_FALSE(running) << "the program was still running at the end of the test";
    for (const std::string& folder : {game_, cwd_})
        EXPECT_FALSE(Exists(folder + "/winmm-planted-loaded.txt"))
            << "the winmm.dll planted in " << folder << " was loaded by "
            << ReadFile(folder + "/winmm-planted-loaded.txt").value_or("");
    EXPECT_FALSE(Exists(dir_ + "/Game-record.txt")) << "the planted Game.exe was run: the program path was not quoted";
}

void WineTest::LayOutGame(bool sounds) {
    LayOut(Env().paths().start, "start.exe");
    if (sounds) {
        WriteFile(game_ + "/autorun.wav", WaveFile(300));
        WriteFile(game_ + "/aperta.wav", WaveFile(100));
    }
}

void WineTest::LayOutProbe() { LayOut(Env().paths().probe, "probe.exe"); }

// The program and the stand-in engine in the game folder, and the planted
// files that every test checks were never used.
void WineTest::LayOut(const std::string& program, const char* name) {
    const Paths& p = Env().paths();
    CopyFile(program, game_ + "/" + name);
    CopyFile(p.wwrun, game_ + "/wwrun.exe");
    CopyFile(p.plantedWinmm, game_ + "/winmm.dll");
    CopyFile(p.plantedWinmm, cwd_ + "/winmm.dll");
    CopyFile(p.wwrun, dir_ + "/Game.exe");
}

void WineTest::Launch(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env) {
    // X window ids come again: the previous program must be gone first.
    if (program_.Running()) {
        ADD_FAILURE() << "a program was still running when the next was started";
        program_.Kill();
    }
    // Nothing under the pointer when the window opens.
    Env().screen().MoveTo(1010, 750);
    program_ = Env().StartWine(program, args, cwd_, trace_, env);
}

bool WineTest::WaitForForm(const std::string& windowClass) {
    std::vector<Rect> forms;
    const bool shown = WaitUntil(
        [&] {
            forms = Env().FormClients(windowClass);
            return !forms.empty() || !program_.Running();
        },
        Patience(20s), 50ms);
    if (!shown || forms.empty()) {
        ADD_FAILURE() << "no window of class " << windowClass << " was shown"
                      << (program_.Running() ? "" : " (the program has ended)");
        return false;
    }
    EXPECT_EQ(forms.size(), 1u) << "more than one window of class " << windowClass;
    client_ = forms.front();
    return true;
}

unsigned long WineTest::FormWindow(const std::string& caption) {
    std::vector<unsigned long> windows;
    if (!WaitUntil([&] { return !(windows = Env().screen().WindowsNamed(caption)).empty(); }, Patience(10s))) {
        ADD_FAILURE() << "no X window named \"" << caption << "\" was found";
        return 0;
    }
    return windows.front();
}

void WineTest::MoveTo(int x, int y) { Env().screen().MoveTo(client_.x + x, client_.y + y); }
void WineTest::ClickAt(int x, int y) { Env().screen().Click(client_.x + x, client_.y + y); }

void WineTest::Hover(Button button) {
    const auto [x, y] = ButtonCentre(button);
    MoveTo(x, y);
}

void WineTest::Press(Button button) {
    const auto [x, y] = ButtonCentre(button);
    ClickAt(x, y);
}

void WineTest::MoveToBackground() {
    // Alternate between two points of the sky, so that each call is a move.
    static int turn = 0;
    MoveTo(turn % 2 ? 150 : 160, 200);
    ++turn;
}

Pixels WineTest::GrabClient() { return Env().screen().Grab(client_); }

void WineTest::ExpectLook(const Look& look, const std::string& when) {
    Look seen;
    int wrong = 0;
    Pixels pixels;
    // The look must hold for a while: a repaint still to come must not slip by.
    std::optional<Clock::time_point> since;
    const bool ok = WaitUntil(
        [&] {
            pixels = GrabClient();
            if (pixels.rgb.empty()) return false;
            seen = art_.Classify(pixels);
            wrong = art_.BackgroundMismatches(pixels, 0);
            if (!(seen == look && wrong == 0)) {
                since.reset();
                return false;
            }
            if (!since) since = Clock::now();
            return Clock::now() - *since >= 120ms;
        },
        Patience(10s), 30ms);
    if (!ok) {
        const std::string shot = dir_ + "/look-" + std::to_string(++shots_) + ".bmp";
        if (!pixels.rgb.empty()) SaveBmp(pixels, shot);
        ADD_FAILURE() << when << ":\n  expected " << look.Describe() << "\n  shown    " << seen.Describe() << "\n  "
                      << wrong << " pixels of the title picture differ; the window is in " << shot;
    }
}

std::vector<SoundCall> WineTest::Sounds() { return ParseSoundTrace(ReadFile(trace_).value_or("")); }

std::vector<SoundCall> WineTest::SoundsOnce(std::size_t count) {
    std::vector<SoundCall> calls;
    if (!WaitUntil([&] { return (calls = Sounds()).size() >= count; }, Patience(10s)))
        ADD_FAILURE() << "only " << calls.size() << " of " << count << " sound calls were traced";
    return calls;
}

int WineTest::ExitCode(Clock::duration timeout) {
    const auto code = program_.Wait(Patience(timeout));
    if (!code) {
        const auto boxes = Env().MessageBoxes();
        ADD_FAILURE() << "the program did not end"
                      << (boxes.empty() ? "" : "; it shows a message box: " + boxes.front().Text());
        return -1;
    }
    return *code;
}

std::optional<MessageBox> WineTest::WaitForMessageBox(Clock::duration timeout) {
    std::vector<MessageBox> boxes;
    WaitUntil(
        [&] {
            boxes = Env().MessageBoxes();
            return !boxes.empty() || !program_.Running();
        },
        Patience(timeout), 50ms);
    if (boxes.empty()) return std::nullopt;
    return boxes.front();
}

void WineTest::DismissAndExpectTheEnd(const MessageBox& box, const std::string& program) {
    ASSERT_FALSE(box.buttons.empty()) << "the message box has no button";
    const auto [x, y] = box.buttons.front().second;
    Env().screen().Click(x, y);
    const int code = ExitCode();
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1);
    EXPECT_TRUE(Env().FormClients("tkForm").empty()) << "a window of " << program << " remains";
}

std::optional<EngineRecord> WineTest::WaitForRecord(const std::string& path, Clock::duration timeout) {
    WaitUntil([&] { return Exists(path); }, Patience(timeout));
    return ReadEngineRecord(path);
}

std::string WineTest::EngineLine(const std::string& tail) const {
    return "\"" + Environment::DosPath(game_) + "\\wwrun.exe\" " + tail;
}

}  // namespace e2e

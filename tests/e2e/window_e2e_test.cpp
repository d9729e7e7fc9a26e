// start.exe's window under Wine: caption, frame, icon, what it draws at its
// starting size and when enlarged, and the keyboard.
#include <gmock/gmock.h>

#include "fixture.h"

namespace e2e {
namespace {

using ::testing::ElementsAre;

class WindowTest : public WineTest {
protected:
    void SetUp() override {
        WineTest::SetUp();
        LayOutGame();
    }

    // Waits until every pixel of the client area is the expected one.
    void ExpectPixels(const Pixels& expected, const std::string& when) {
        Pixels shown;
        int wrong = -1;
        const bool ok = WaitUntil(
            [&] {
                shown = GrabClient();
                if (shown.width != expected.width || shown.height != expected.height) return false;
                wrong = 0;
                for (std::size_t i = 0; i < shown.rgb.size(); ++i)
                    if (shown.rgb[i] != expected.rgb[i]) ++wrong;
                return wrong == 0;
            },
            Patience(10s), 50ms);
        if (!ok) {
            SaveBmp(shown, dir_ + "/shown.bmp");
            SaveBmp(expected, dir_ + "/expected.bmp");
            ADD_FAILURE() << when << ": " << wrong << " pixels differ from the expected picture; see " << dir_
                          << "/shown.bmp and expected.bmp";
        }
    }

    // Waits until the control with the keyboard focus is the button.
    bool FocusComesTo(Button b) {
        const Rect r = ButtonRect(b);
        return WaitUntil([&] { return Env().FocusedControl("tkForm") == std::make_pair(r.x, r.y); }, Patience(5s), 50ms);
    }

    // Minimizes the window and restores it as its frame would; true once it
    // has come back at the size it had.
    bool MinimizeAndRestore() {
        const Rect before = client_;
        Env().Peek({"sys", "tkForm", "minimize"});
        if (!WaitForClientSize([](const Rect& r) { return r.width < 200 || r.height < 200; })) {
            ADD_FAILURE() << "the window was not minimized";
            return false;
        }
        Env().Peek({"sys", "tkForm", "restore"});
        if (!WaitForClientSize([&](const Rect& r) { return r.width == before.width && r.height == before.height; })) {
            ADD_FAILURE() << "the window did not come back at its size";
            return false;
        }
        return true;
    }

    // Waits for the client area to take the size.
    bool WaitForClientSize(const std::function<bool(const Rect&)>& fits) {
        return WaitUntil(
            [&] {
                const auto forms = Env().FormClients("tkForm");
                if (forms.empty() || !fits(forms.front())) return false;
                client_ = forms.front();
                return true;
            },
            Patience(10s), 50ms);
    }
};

TEST_F(WindowTest, OpensWithCaptionIconFrameAndTheInitialPictures) {
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    EXPECT_EQ(client_.width, 353);
    EXPECT_EQ(client_.height, 418);
    const unsigned long window = FormWindow("Velkor");
    ASSERT_NE(window, 0u) << "no X window named Velkor";
    Screen& screen = Env().screen();

    // The title picture, and in each shown button the top-left part of its
    // initial picture: the flags 41 x 33 of 43 x 36 and 44 x 36, the start
    // button the top 57 rows of 63.
    ExpectPixels(art_.Expected(Resting(0, 0), 353, 418, 0), "at the starting size");

    // Wine hands the window's icon to X as _NET_WM_ICON: width, height and
    // ARGB pixels for each size. The 32 x 32 one has transparent corners.
    const std::vector<long> icon = screen.Property32(window, "_NET_WM_ICON");
    bool found32 = false;
    for (std::size_t at = 0; at + 2 <= icon.size();) {
        const long w = icon[at], h = icon[at + 1];
        if (w <= 0 || h <= 0 || at + 2 + static_cast<std::size_t>(w * h) > icon.size()) break;
        if (w == 32 && h == 32) {
            found32 = true;
            auto alpha = [&](int x, int y) { return (static_cast<unsigned long>(icon[at + 2 + y * 32 + x]) >> 24) & 0xff; };
            EXPECT_EQ(alpha(0, 0), 0u);
            EXPECT_EQ(alpha(31, 0), 0u);
            EXPECT_EQ(alpha(0, 31), 0u);
            EXPECT_EQ(alpha(13, 13), 0xffu) << "the planet is not opaque";
        }
        at += 2 + static_cast<std::size_t>(w * h);
    }
    EXPECT_TRUE(found32) << "no 32 x 32 image in _NET_WM_ICON (" << icon.size() << " items)";

    // _MOTIF_WM_HINTS: flags, functions, decorations. A sizable frame with a
    // title, a system menu, minimize and maximize.
    const std::vector<long> motif = screen.Property32(window, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u) << "no _MOTIF_WM_HINTS";
    const long resize = 2, minimize = 8, maximize = 16, close = 32;
    EXPECT_EQ(motif[1] & (resize | minimize | maximize | close), resize | minimize | maximize | close)
        << "functions " << std::hex << motif[1];
    const long border = 2, resizeHandle = 4, title = 8, menu = 16, minimizeBox = 32, maximizeBox = 64;
    EXPECT_EQ(motif[2] & (border | resizeHandle | title | menu | minimizeBox | maximizeBox),
              border | resizeHandle | title | menu | minimizeBox | maximizeBox)
        << "decorations " << std::hex << motif[2];

    // For people to look at: the whole window with the frame that Wine draws.
    const auto outer = screen.Geometry(window);
    ASSERT_TRUE(outer);
    const std::string shot = Env().paths().work + "/velkor-window.bmp";
    SaveBmp(screen.Grab(*outer), shot);
    std::printf("The window is in %s\n", shot.c_str());

    screen.RequestClose(window);
    EXPECT_EQ(ExitCode(), 0);
}

TEST_F(WindowTest, EnlargedMaximizedOrRestoredItShowsTheWholeTitlePictureAndTheFaceColourBeyond) {
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    const unsigned long window = FormWindow("Velkor");
    ASSERT_NE(window, 0u);
    Screen& screen = Env().screen();
    const auto outer = screen.Geometry(window);
    ASSERT_TRUE(outer);
    const std::uint32_t face = Env().FaceColour();
    ExpectLook(Resting(0, 0), "at the starting size");

    // Dragged by the frame's lower right corner, 40 pixels each way.
    const int cornerX = outer->x + outer->width - 2, cornerY = outer->y + outer->height - 2;
    screen.Drag(cornerX, cornerY, cornerX + 40, cornerY + 40);
    ASSERT_TRUE(WaitForClientSize([](const Rect& r) { return r.width == 393 && r.height == 458; }))
        << "the window did not take the new size";
    ExpectPixels(art_.Expected(Resting(0, 0), 393, 458, face), "enlarged by 40 x 40");

    // Maximized by a double click on the caption: the buttons stay where they are.
    const auto enlarged = screen.Geometry(window);
    ASSERT_TRUE(enlarged);
    screen.DoubleClick(enlarged->x + enlarged->width / 2, (enlarged->y + client_.y) / 2);
    ASSERT_TRUE(WaitForClientSize([](const Rect& r) { return r.width > 600 && r.height > 600; }))
        << "the window was not maximized";
    ExpectPixels(art_.Expected(Resting(0, 0), client_.width, client_.height, face), "maximized");

    // Minimized and restored: it comes back maximized, with nothing moved.
    ASSERT_TRUE(MinimizeAndRestore());
    ExpectPixels(art_.Expected(Resting(0, 0), client_.width, client_.height, face), "minimized and restored");

    screen.RequestClose(window);
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_THAT(Sounds(), ElementsAre(SoundCall{"autorun.wav", 3}));
}

TEST_F(WindowTest, TabWalksTheShownButtonsAndEnterAndEscapePressNothing) {
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    const unsigned long window = FormWindow("Velkor");
    ASSERT_NE(window, 0u);
    ExpectLook(Resting(0, 0), "after start-up");
    // The window opens with the focus on the first button in tab order.
    ASSERT_TRUE(FocusComesTo(kStart)) << "the start button does not have the focus at first";
    for (const Button next : {kEnglish, kPortuguese, k640, k800, kStart}) {
        Env().screen().Key("Tab");
        EXPECT_TRUE(FocusComesTo(next)) << "Tab did not move the focus to " << ButtonName(next);
    }
    // On the start button, Enter and Escape do nothing; the Tab after them
    // shows that they were taken.
    Env().screen().Key("Return");
    Env().screen().Key("Escape");
    Env().screen().Key("Tab");
    EXPECT_TRUE(FocusComesTo(kEnglish));
    EXPECT_TRUE(program_.Running()) << "start.exe ended";
    EXPECT_FALSE(Exists(record_)) << "the engine was started";
    EXPECT_THAT(Sounds(), ElementsAre(SoundCall{"autorun.wav", 3}));
    ExpectLook(Resting(0, 0), "after the keys");

    Env().screen().RequestClose(window);
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_FALSE(Exists(preset_));
}

// The window gets the focus back to the button that had it whenever it is
// active again: after another program's window had the activation, and
// after being minimized and restored.
TEST_F(WindowTest, TheFocusComesBackToItsButtonWhenTheWindowIsActiveAgain) {
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    ExpectLook(Resting(0, 0), "after start-up");
    ASSERT_TRUE(FocusComesTo(kStart)) << "the start button does not have the focus at first";
    Env().screen().Key("Tab");
    Env().screen().Key("Tab");
    ASSERT_TRUE(FocusComesTo(kPortuguese)) << "two Tabs did not move the focus to the Portuguese flag";

    // Another program's window opens and takes the activation; when it
    // closes, the launcher's window is active again.
    CopyFile(Env().paths().probe, game_ + "/probe.exe");
    Process other = Env().StartWine(game_ + "/probe.exe", {"events"}, cwd_, dir_ + "/probe-trace.txt");
    const unsigned long otherWindow = FormWindow("Probe Ação");
    ASSERT_NE(otherWindow, 0u);
    const Rect flag = ButtonRect(kPortuguese);
    ASSERT_TRUE(WaitUntil([&] { return Env().FocusedControl("tkForm") != std::make_pair(flag.x, flag.y); }, 5s, 50ms))
        << "the other window did not take the activation";
    Env().screen().RequestClose(otherWindow);
    EXPECT_EQ(other.Wait(15s), 0) << "the other program did not end";
    EXPECT_TRUE(FocusComesTo(kPortuguese)) << "the focus did not come back after another window was active";

    // Minimized and restored.
    ASSERT_TRUE(MinimizeAndRestore());
    EXPECT_TRUE(FocusComesTo(kPortuguese)) << "the focus did not come back after the window was restored";

    // And Tab goes on from there.
    Env().screen().Key("Tab");
    EXPECT_TRUE(FocusComesTo(k640));
    CloseForm();
    EXPECT_EQ(ExitCode(), 0);
}

}  // namespace
}  // namespace e2e

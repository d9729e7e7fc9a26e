// start.exe under Wine as the player meets it: the remembered choices marked
// at start-up, the buttons lit under the pointer and resting again over the
// background, the option presses, and the choices kept for the next run.
#include <gmock/gmock.h>

#include "fixture.h"

namespace e2e {
namespace {

using ::testing::ElementsAre;

const SoundCall kAutorun{"autorun.wav", 3};
const SoundCall kAperta{"aperta.wav", 3};

Look With(Look look, Button button, Shows shows) {
    look.shows[button] = shows;
    return look;
}

struct StartupCase {
    const char* name;
    std::string preset;
    Look afterStartup;
    Look afterBackgroundMove;
};

const StartupCase kStartupCases[] = {
    {"OneAndOne", "1\r\n1\r\n", Resting(1, 1), Resting(1, 1)},
    // One value only: the read fails after storing it, so the marking is
    // skipped until the first move over the background.
    {"OneValueAlone", "1\r\n", Resting(0, 0), Resting(1, 0)},
    {"Empty", "", Resting(0, 0), Resting(0, 0)},
    {"FirstValueOutOfRange", "40000\r\n1\r\n", Resting(0, 0), Resting(0, 0)},
    {"NegativeLanguage", "-1\r\n1\r\n", Resting(-1, 1), Resting(-1, 1)},
};

void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class Startup : public WineTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(Startup, MarksWhatPresetHolds) {
    const StartupCase& c = GetParam();
    LayOutGame();
    WriteFile(preset_, c.preset);
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    ExpectLook(c.afterStartup, "after start-up");
    EXPECT_THAT(SoundsOnce(1), ElementsAre(kAutorun));
    MoveToBackground();
    ExpectLook(c.afterBackgroundMove, "after the first move over the background");
    CloseForm();
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Hex(ReadFile(preset_).value_or("(no file)")), Hex(c.preset)) << "Preset.dat changed";
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun));
}

INSTANTIATE_TEST_SUITE_P(Cases, Startup, ::testing::ValuesIn(kStartupCases),
                         [](const auto& info) { return std::string(info.param.name); });

using HoverTest = WineTest;

TEST_F(HoverTest, EachButtonLightsUnderThePointerAndRestsOverTheBackground) {
    LayOutGame();
    WriteFile(preset_, "0\r\n1\r\n");  // English and 640x480: one of each pair plain at rest
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    const Look rest = Resting(0, 1);
    ExpectLook(rest, "after start-up");
    for (const Button b : {kStart, kEnglish, kPortuguese, k640, k800}) {
        Hover(b);
        ExpectLook(With(rest, b, Shows::Lit), std::string("pointer over ") + ButtonName(b));
        MoveToBackground();
        ExpectLook(rest, std::string("pointer back over the background from ") + ButtonName(b));
    }
    // The place of a hidden holder is background too.
    Hover(kStart);
    ExpectLook(With(rest, kStart, Shows::Lit), "pointer over the start button");
    MoveTo(10, 200);
    ExpectLook(rest, "pointer over the place of the hidden holders");

    // Straight from 800x600 to 640x480, with no move over the background
    // between them: both stay lit until the next background move.
    Hover(k800);
    ExpectLook(With(rest, k800, Shows::Lit), "pointer over 800x600");
    Hover(kPortuguese);
    ExpectLook(With(With(rest, k800, Shows::Lit), kPortuguese, Shows::Lit),
               "pointer straight from 800x600 to the Portuguese flag");
    MoveToBackground();
    ExpectLook(rest, "pointer over the background at last");

    CloseForm();
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun)) << "a move made a sound";
}

TEST_F(HoverTest, MovingStraightBetweenTheResolutionButtonsLeavesBothLit) {
    LayOutGame();
    WriteFile(preset_, "0\r\n0\r\n");  // 800x600 marked, 640x480 plain at rest
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    const Look rest = Resting(0, 0);
    ExpectLook(rest, "after start-up");
    // The two buttons lie one row apart: 800x600 ends at row 198 and
    // 640x480 begins at row 200. The pointer steps from 640x480's top row
    // straight to 800x600's bottom row, over row 199 with no event there.
    MoveTo(300, 200);
    ExpectLook(With(rest, k640, Shows::Lit), "pointer over 640x480");
    MoveTo(300, 198);
    ExpectLook(With(rest, k640, Shows::Lit), "pointer straight onto 800x600: 640x480 still lit");
    MoveToBackground();
    ExpectLook(rest, "pointer over the background");
    CloseForm();
    EXPECT_EQ(ExitCode(), 0);
}

// With the left button held a move goes, as any move does, to whatever lies
// under the pointer; a press and a release on different places click nothing.
using DragTest = WineTest;

TEST_F(DragTest, MovesWithTheButtonHeldLightAndRestAndTheReleaseElsewhereClicksNothing) {
    LayOutGame();
    WriteFile(preset_, "0\r\n0\r\n");
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    const Look rest = Resting(0, 0);
    ExpectLook(rest, "after start-up");
    Hover(kPortuguese);
    ExpectLook(With(rest, kPortuguese, Shows::Lit), "pointer over the Portuguese flag");
    MouseDown();
    MoveToBackground();
    ExpectLook(rest, "pressed on the Portuguese flag and dragged over the background");
    Hover(k640);
    ExpectLook(With(rest, k640, Shows::Lit), "dragged on over 640x480");
    MouseUp();
    MoveToBackground();
    ExpectLook(rest, "released on 640x480, then over the background: no choice has changed");
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun)) << "the release clicked a button";
    CloseForm();
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_FALSE(Exists(record_)) << "the engine was started";
}

// A press and a release with the pointer moved between them, by places of
// the client area; Outside is a point of the screen beyond the window.
enum class Place { Start, English, Background, Outside };

struct ReleaseCase {
    const char* name;
    std::vector<Place> path;  // where the button goes down, where it moves, where it comes up
    bool clicks;
};

const ReleaseCase kReleaseCases[] = {
    {"PressedOnStartReleasedOnTheBackground", {Place::Start, Place::Background}, false},
    {"PressedOnTheBackgroundReleasedOnStart", {Place::Background, Place::Start}, false},
    {"PressedOnStartReleasedOnAnotherButton", {Place::Start, Place::Background, Place::English}, false},
    {"PressedOnStartReleasedOutsideTheWindow", {Place::Start, Place::Outside}, false},
    {"PressedOnStartSlidOffAndBack", {Place::Start, Place::Background, Place::Start}, true},
    {"PressedOnStartSlidOutOfTheWindowAndBack", {Place::Start, Place::Outside, Place::Start}, true},
};

void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class PressAndRelease : public WineTest, public ::testing::WithParamInterface<ReleaseCase> {
protected:
    void Go(Place where) {
        switch (where) {
        case Place::Start: return Hover(kStart);
        case Place::English: return Hover(kEnglish);
        case Place::Background: return MoveToBackground();
        case Place::Outside: return Env().screen().MoveTo(client_.x + client_.width + 200, client_.y + client_.height / 2);
        }
    }
};

TEST_P(PressAndRelease, ClicksOnlyWhenPressedAndReleasedOnTheSameButton) {
    const ReleaseCase& c = GetParam();
    LayOutGame();
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    ExpectLook(Resting(0, 0), "after start-up");
    Go(c.path.front());
    MouseDown();
    for (std::size_t i = 1; i < c.path.size(); ++i) Go(c.path[i]);
    MouseUp();
    if (c.clicks) {
        const auto engine = WaitForRecord(record_);
        ASSERT_TRUE(engine) << "the stand-in engine was not started";
        EXPECT_EQ(engine->commandLine, EngineLine("velkor -d alta -d ing"));
        EXPECT_EQ(ExitCode(), 0);
        EXPECT_EQ(Hex(ReadFile(preset_).value_or("(no file)")), "30 0D 0A 30 0D 0A");
        EXPECT_THAT(Sounds(), ElementsAre(kAutorun, kAperta));
        return;
    }
    // A look after the release shows that the window has taken it.
    MoveToBackground();
    ExpectLook(Resting(0, 0), "over the background after the release");
    EXPECT_TRUE(program_.Running()) << "start.exe ended";
    EXPECT_FALSE(Exists(record_)) << "the engine was started";
    EXPECT_FALSE(Exists(preset_)) << "Preset.dat was written";
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun)) << "the release clicked a button";
    // Nothing of the press is left over: a plain click still starts the game.
    Press(kStart);
    ASSERT_TRUE(WaitForRecord(record_)) << "a click after the release did not start the engine";
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun, kAperta));
}

INSTANTIATE_TEST_SUITE_P(Cases, PressAndRelease, ::testing::ValuesIn(kReleaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole road, with the two sounds in place and with both missing: the
// same pictures, file and command line, silently.
class WholeRoad : public WineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WholeRoad, ChoicesAreMadeSavedPassedAndRememberedNextRun) {
    const bool sounds = GetParam();
    LayOutGame(sounds);
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    ExpectLook(Resting(0, 0), "after start-up with no Preset.dat");

    // A press changes no picture: the pressed button keeps the light of the
    // pointer, and English stays marked until the next background move.
    Press(kPortuguese);
    EXPECT_THAT(SoundsOnce(2), ElementsAre(kAutorun, kAperta));
    ExpectLook(With(Resting(0, 0), kPortuguese, Shows::Lit), "after pressing the Portuguese flag");
    Press(k640);
    EXPECT_THAT(SoundsOnce(3), ElementsAre(kAutorun, kAperta, kAperta));
    ExpectLook(With(With(Resting(0, 0), kPortuguese, Shows::Lit), k640, Shows::Lit), "after pressing 640x480");
    MoveToBackground();
    ExpectLook(Resting(1, 1), "after the move over the background");

    Press(kStart);
    const auto engine = WaitForRecord(record_);
    ASSERT_TRUE(engine) << "the stand-in engine was not started";
    EXPECT_EQ(engine->commandLine, EngineLine("velkor -d por"));
    EXPECT_EQ(engine->show, 2);
    EXPECT_EQ(engine->cwd, Environment::DosPath(cwd_));
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Hex(ReadFile(preset_).value_or("(no file)")), "31 0D 0A 31 0D 0A");
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun, kAperta, kAperta, kAperta));

    // The next run marks the choices at once.
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    ExpectLook(Resting(1, 1), "after start-up of the next run");
    CloseForm();
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_TRUE(Env().MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Sounds, WholeRoad, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithSounds" : "WithBothSoundsMissing"; });

}  // namespace
}  // namespace e2e

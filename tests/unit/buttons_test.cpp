// The five buttons' pictures: resting state, hover, and the option buttons.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "launcher_test.h"

using Module1::LanguageChoice;
using Module1::ResolutionChoice;

namespace {

constexpr int SP = IDB_START_PLAIN, SL = IDB_START_LIT, EL = IDB_ENGLISH_LIT,
              EP = IDB_ENGLISH_PLAIN, PL = IDB_PORTUGUESE_LIT, PP = IDB_PORTUGUESE_PLAIN,
              L6 = IDB_640_LIT, P6 = IDB_640_PLAIN, L8 = IDB_800_LIT, P8 = IDB_800_PLAIN;

constexpr int kBackgroundX = 100, kBackgroundY = 100;

class ButtonsTest : public LauncherTest {
protected:
    void SetUp() override { ASSERT_EQ(Load(), Outcome::Returned); }
    void LightAll() {
        for (int c : {Form1::kPicture3, Form1::kPicture4, Form1::kPicture7, Form1::kPicture10,
                      Form1::kPicture13})
            ASSERT_EQ(MoveOver(c), Outcome::Returned);
        ASSERT_EQ(Buttons(), (Look{SL, EL, PL, L6, L8}));
    }
};

// --- Resting state -----------------------------------------------------------

// What the marking shows for each value of a choice, pair by pair.
struct LanguageMark {
    std::int16_t value;
    int english, portuguese;
};
struct ResolutionMark {
    std::int16_t value;
    int r640, r800;
};

class RestingTest : public ButtonsTest,
                    public ::testing::WithParamInterface<std::tuple<LanguageMark, ResolutionMark>> {};

TEST_P(RestingTest, ABackgroundMoveSetsAllFivePictures) {
    const auto& [language, resolution] = GetParam();
    LightAll();
    LanguageChoice = language.value;
    ResolutionChoice = resolution.value;
    host.ClearLog();

    EXPECT_EQ(MoveAt(kBackgroundX, kBackgroundY), Outcome::Returned);
    const Look resting{SP, language.english, language.portuguese, resolution.r640, resolution.r800};
    EXPECT_EQ(Buttons(), resting);
    const std::vector<std::wstring> firstMove = host.Log();
    EXPECT_EQ(firstMove.size(), 5u) << "five picture copies and nothing else";
    for (const std::wstring& entry : firstMove) EXPECT_EQ(entry.rfind(L"picture ", 0), 0u) << entry;

    host.ClearLog();
    EXPECT_EQ(MoveAt(kBackgroundX, kBackgroundY), Outcome::Returned);
    EXPECT_EQ(Buttons(), resting);
    EXPECT_EQ(host.Log(), firstMove) << "a second move sets the same pictures again";
    EXPECT_EQ(LanguageChoice, language.value);
    EXPECT_EQ(ResolutionChoice, resolution.value);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, RestingTest,
    ::testing::Combine(::testing::Values(LanguageMark{0, EL, PP}, LanguageMark{1, EP, PL},
                                         LanguageMark{2, EP, PL}, LanguageMark{-1, EP, PL}),
                       ::testing::Values(ResolutionMark{0, P6, L8}, ResolutionMark{1, L6, P8},
                                         ResolutionMark{2, P6, L8}, ResolutionMark{-1, P6, L8})),
    [](const auto& info) {
        auto name = [](int v) { return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v); };
        return "Language" + name(std::get<0>(info.param).value) + "Resolution" +
               name(std::get<1>(info.param).value);
    });

TEST_F(ButtonsTest, HiddenControlsPlacesAreBackground) {
    LightAll();
    // Command2 and a holder lie here; the window's own procedure answers.
    for (const auto& [x, y] : {std::pair{10, 10}, std::pair{30, 130}, std::pair{0, 296}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        ASSERT_EQ(MoveOver(Form1::kPicture3), Outcome::Returned);
        EXPECT_EQ(MoveAt(x, y), Outcome::Returned);
        EXPECT_EQ(Buttons(), kInitialLook);
    }
}

// --- Hover -------------------------------------------------------------------

struct HoverCase {
    const char* name;
    int control;
    int lit;
};

class HoverTest : public ButtonsTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(HoverTest, LightsThatButtonOnlyWhateverTheMouseState) {
    const HoverCase& c = GetParam();
    tk::MouseArgs held;
    held.button = 1;
    held.shift = 7;
    held.x = 3;
    held.y = 2;
    for (const tk::MouseArgs& args : {tk::MouseArgs{}, held}) {
        ASSERT_EQ(MoveAt(kBackgroundX, kBackgroundY), Outcome::Returned);
        Look expected = Buttons();
        host.ClearLog();
        ASSERT_EQ(Run([&] { host.MoveOver(form, c.control, args); }), Outcome::Returned);
        switch (c.control) {
        case Form1::kPicture3: expected.start = c.lit; break;
        case Form1::kPicture4: expected.english = c.lit; break;
        case Form1::kPicture7: expected.portuguese = c.lit; break;
        case Form1::kPicture10: expected.r640 = c.lit; break;
        case Form1::kPicture13: expected.r800 = c.lit; break;
        }
        EXPECT_EQ(Buttons(), expected);
        EXPECT_EQ(host.Log(), (std::vector<std::wstring>{L"picture " + std::to_wstring(c.control) +
                                                         L" " + std::to_wstring(c.lit)}));
        EXPECT_EQ(LanguageChoice, 0);
        EXPECT_EQ(ResolutionChoice, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, HoverTest,
                         ::testing::Values(HoverCase{"Start", Form1::kPicture3, SL},
                                           HoverCase{"English", Form1::kPicture4, EL},
                                           HoverCase{"Portuguese", Form1::kPicture7, PL},
                                           HoverCase{"Res640", Form1::kPicture10, L6},
                                           HoverCase{"Res800", Form1::kPicture13, L8}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Sequences of events -----------------------------------------------------

struct Step {
    enum Kind { At, Over, Press } kind;
    int a, b;  // At: x, y; Over and Press: the control
    Look after;
};

struct Sequence {
    const char* name;
    std::optional<std::string> file;
    Look afterLoad;
    std::vector<Step> steps;
};

class SequenceTest : public LauncherTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(SequenceTest, PicturesAfterEachStep) {
    const Sequence& s = GetParam();
    if (s.file) host.PutFile(kPreset, *s.file);
    ASSERT_EQ(Load(), Outcome::Returned);
    EXPECT_EQ(Buttons(), s.afterLoad);
    int n = 0;
    for (const Step& step : s.steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++n);
        Outcome outcome = Outcome::Returned;
        switch (step.kind) {
        case Step::At: outcome = MoveAt(step.a, step.b); break;
        case Step::Over: outcome = MoveOver(step.a); break;
        case Step::Press: outcome = Click(step.a); break;
        }
        ASSERT_EQ(outcome, Outcome::Returned);
        EXPECT_EQ(Buttons(), step.after);
    }
    EXPECT_FALSE(host.Report());
}

const Look k00{SP, EL, PP, P6, L8};  // resting for English, 800x600
const Look k11{SP, EP, PL, L6, P8};  // resting for Portuguese, 640x480

INSTANTIATE_TEST_SUITE_P(
    Pointer, SequenceTest,
    ::testing::Values(
        Sequence{"HoverThenBackground", std::nullopt, k00,
                 {{Step::Over, Form1::kPicture10, 0, {SP, EL, PP, L6, L8}},
                  {Step::At, 10, 300, k00}}},
        Sequence{"ClickThenBackground", std::nullopt, k00,
                 {{Step::Over, Form1::kPicture10, 0, {SP, EL, PP, L6, L8}},
                  {Step::Press, Form1::kPicture10, 0, {SP, EL, PP, L6, L8}},
                  {Step::At, 10, 300, {SP, EL, PP, L6, P8}}}},
        Sequence{"BothFlagsLitAfterAClick", "1\r\n1\r\n", k11,
                 {{Step::Over, Form1::kPicture4, 0, {SP, EL, PL, L6, P8}},
                  {Step::Press, Form1::kPicture4, 0, {SP, EL, PL, L6, P8}},
                  {Step::At, 300, 115, {SP, EL, PP, L6, P8}}}},
        Sequence{"ClickOnTheChosenButton", "1\r\n1\r\n", k11,
                 {{Step::Over, Form1::kPicture7, 0, k11},
                  {Step::Press, Form1::kPicture7, 0, k11},
                  {Step::At, 10, 300, k11}}},
        Sequence{"StraightAcrossTheResolutionButtons", std::nullopt, k00,
                 {{Step::At, 300, 198, k00},
                  {Step::At, 300, 200, {SP, EL, PP, L6, L8}},
                  {Step::At, 300, 199, k00}}},
        Sequence{"StraightAcrossTheFlags", std::nullopt, k00,
                 {{Step::At, 300, 112, {SP, EL, PL, P6, L8}},
                  {Step::At, 300, 118, {SP, EL, PL, P6, L8}},
                  {Step::At, 300, 113, k00}}},
        Sequence{"StartHoveredThenBackground", "1\r\n1\r\n", k11,
                 {{Step::At, 300, 370, {SL, EP, PL, L6, P8}},
                  {Step::At, 300, 410, k11}}},
        Sequence{"SkippedMarkingUntilTheFirstBackgroundMove", "1\r\n", k00,
                 {{Step::Over, Form1::kPicture13, 0, k00},
                  {Step::At, 10, 10, {SP, EP, PL, P6, L8}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Option buttons ----------------------------------------------------------

struct OptionCase {
    const char* name;
    int control;
    bool language;  // which choice it stores into
    std::int16_t value;
};

class OptionTest : public ButtonsTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, StoresItsValueAfterThePressSoundAndNothingElse) {
    const OptionCase& c = GetParam();
    LanguageChoice = ResolutionChoice = 7;
    ASSERT_EQ(MoveOver(c.control), Outcome::Returned);
    const Look before = Buttons();
    host.ClearLog();

    EXPECT_EQ(Click(c.control), Outcome::Returned);
    EXPECT_EQ(host.Log(), (std::vector<std::wstring>{L"sound aperta.wav 3"}));
    EXPECT_EQ(LanguageChoice, c.language ? c.value : 7);
    EXPECT_EQ(ResolutionChoice, c.language ? 7 : c.value);
    EXPECT_EQ(Buttons(), before) << "a press changes no picture";
    EXPECT_EQ(host.FileBytes(kPreset), std::nullopt);

    // Pressed again: the same value stands.
    EXPECT_EQ(Click(c.control), Outcome::Returned);
    EXPECT_EQ(c.language ? LanguageChoice : ResolutionChoice, c.value);
    EXPECT_EQ(host.Sounds().size(), 3u);
}

TEST_P(OptionTest, AnUnreachableSoundServiceEndsThroughTheReportBeforeTheChoiceIsStored) {
    const OptionCase& c = GetParam();
    LanguageChoice = ResolutionChoice = 7;
    host.SetSoundUnreachable(true);
    host.ClearLog();
    EXPECT_EQ(Click(c.control), Outcome::Reported);
    EXPECT_EQ(LanguageChoice, 7);
    EXPECT_EQ(ResolutionChoice, 7);
    ASSERT_EQ(host.Log().size(), 2u);
    EXPECT_EQ(host.Log()[0], L"sound aperta.wav 3 failed");
}

INSTANTIATE_TEST_SUITE_P(Buttons, OptionTest,
                         ::testing::Values(OptionCase{"English", Form1::kPicture4, true, 0},
                                           OptionCase{"Portuguese", Form1::kPicture7, true, 1},
                                           OptionCase{"Res800", Form1::kPicture13, false, 0},
                                           OptionCase{"Res640", Form1::kPicture10, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A failed picture copy on a mouse move -----------------------------------

struct MoveFaultCase {
    const char* name;
    int x, y;
    bool get;
    int failFrom;
};

class MoveFaultTest : public ButtonsTest, public ::testing::WithParamInterface<MoveFaultCase> {};

TEST_P(MoveFaultTest, IsNotAbsorbed) {
    const MoveFaultCase& c = GetParam();
    host.ClearLog();
    if (c.get)
        host.FailGetPictureFrom(c.failFrom);
    else
        host.FailSetPictureFrom(c.failFrom);
    EXPECT_EQ(MoveAt(c.x, c.y), Outcome::Reported);
    ASSERT_TRUE(host.Report());
    ASSERT_GE(host.Log().size(), 2u);
    EXPECT_EQ(host.Log().back(), L"report " + host.Report()->text());
    EXPECT_EQ(host.Log().size(), static_cast<std::size_t>(c.failFrom) + 1)
        << "the copies before the failure, the failed one and the report";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveFaultTest,
    ::testing::Values(MoveFaultCase{"BackgroundStartButton", 10, 10, false, 1},
                      MoveFaultCase{"BackgroundMarking", 10, 10, false, 3},
                      MoveFaultCase{"BackgroundLastCopy", 10, 10, false, 5},
                      MoveFaultCase{"BackgroundReading", 10, 10, true, 2},
                      MoveFaultCase{"OverStart", 300, 370, false, 1},
                      MoveFaultCase{"OverEnglish", 300, 130, false, 1},
                      MoveFaultCase{"OverPortuguese", 300, 90, true, 1},
                      MoveFaultCase{"Over640", 300, 210, false, 1},
                      MoveFaultCase{"Over800", 300, 180, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The window's start-up: the start-up sound, the choices read and marked, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "launcher_test.h"

using Module1::LanguageChoice;
using Module1::ResolutionChoice;
using Module1::StartupDone;
using tk::fake::Fault;

namespace {

constexpr int SP = IDB_START_PLAIN, EL = IDB_ENGLISH_LIT, EP = IDB_ENGLISH_PLAIN,
              PL = IDB_PORTUGUESE_LIT, PP = IDB_PORTUGUESE_PLAIN, L6 = IDB_640_LIT,
              P6 = IDB_640_PLAIN, L8 = IDB_800_LIT, P8 = IDB_800_PLAIN;

struct StartupCase {
    const char* name;
    std::optional<std::string> file;
    Fault fault;
    std::int16_t language, resolution;
    Look look;
};

class StartupTest : public LauncherTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupTest, PlaysTheSoundFirstThenReadsAndMarksTheChoices) {
    const StartupCase& c = GetParam();
    if (c.file) host.PutFile(kPreset, *c.file);
    host.SetFault(kPreset, c.fault);

    EXPECT_EQ(Load(), Outcome::Returned);
    EXPECT_EQ(StartupDone, 1);
    EXPECT_EQ(LanguageChoice, c.language);
    EXPECT_EQ(ResolutionChoice, c.resolution);
    EXPECT_EQ(Buttons(), c.look);
    ASSERT_FALSE(host.Log().empty());
    EXPECT_EQ(host.Log().front(), L"sound autorun.wav 3");
    ASSERT_GE(host.Log().size(), 2u);
    EXPECT_EQ(host.Log()[1].rfind(L"open-read " + kPreset, 0), 0u) << "Preset.dat is read after the sound";
    EXPECT_EQ(host.Sounds().size(), 1u);
    EXPECT_FALSE(host.FileOpen());
    EXPECT_FALSE(host.Report());
    EXPECT_EQ(host.FileBytes(kPreset), c.file) << "the start-up writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartupTest,
    ::testing::Values(
        StartupCase{"NoFile", std::nullopt, Fault::None, 0, 0, kInitialLook},
        StartupCase{"Empty", "", Fault::None, 0, 0, kInitialLook},
        // The marking is skipped: English still shows lit although Portuguese is chosen.
        StartupCase{"OneValue", "1\r\n", Fault::None, 1, 0, kInitialLook},
        StartupCase{"SecondOutOfRange", "1\r\n40000\r\n", Fault::None, 1, 0, kInitialLook},
        StartupCase{"ReadFails", "1\r\n1\r\n", Fault::Unreadable, 0, 0, kInitialLook},
        StartupCase{"ZeroZero", "0\r\n0\r\n", Fault::None, 0, 0, {SP, EL, PP, P6, L8}},
        StartupCase{"ZeroOne", "0\r\n1\r\n", Fault::None, 0, 1, {SP, EL, PP, L6, P8}},
        StartupCase{"OneOne", "1\r\n1\r\n", Fault::None, 1, 1, {SP, EP, PL, L6, P8}},
        StartupCase{"LanguageTwo", "2\r\n1\r\n", Fault::None, 2, 1, {SP, EP, PL, L6, P8}},
        StartupCase{"ResolutionTwo", "1\r\n2\r\n", Fault::None, 1, 2, {SP, EP, PL, P6, L8}},
        StartupCase{"MinusOneMinusOne", "-1\r\n-1\r\n", Fault::None, -1, -1, {SP, EP, PL, P6, L8}}),
    [](const auto& info) { return std::string(info.param.name); });

class StartupOnceTest : public LauncherTest {};

TEST_F(StartupOnceTest, ASecondLoadDoesNothingAtAll) {
    for (const char* file : {"", "1\r\n1\r\n"}) {
        SCOPED_TRACE(testing::Message() << "Preset.dat: \"" << file << "\"");
        tk::fake::FakeHost other{Form1::kSpec};
        Form1 otherForm{other};
        StartupDone = LanguageChoice = ResolutionChoice = 0;
        other.PutFile(kPreset, file);
        ASSERT_EQ(Run([&] { other.Load(otherForm); }), Outcome::Returned);
        const std::int16_t language = LanguageChoice, resolution = ResolutionChoice;
        const Look look{other.Shown(Form1::kPicture3), other.Shown(Form1::kPicture4),
                        other.Shown(Form1::kPicture7), other.Shown(Form1::kPicture10),
                        other.Shown(Form1::kPicture13)};
        other.ClearLog();
        other.PutFile(kPreset, "0\r\n0\r\n");

        EXPECT_EQ(Run([&] { other.Load(otherForm); }), Outcome::Returned);
        EXPECT_TRUE(other.Log().empty()) << "no sound, no file access, no picture";
        EXPECT_EQ(other.Sounds().size(), 1u);
        EXPECT_EQ(LanguageChoice, language);
        EXPECT_EQ(ResolutionChoice, resolution);
        const Look after{other.Shown(Form1::kPicture3), other.Shown(Form1::kPicture4),
                         other.Shown(Form1::kPicture7), other.Shown(Form1::kPicture10),
                         other.Shown(Form1::kPicture13)};
        EXPECT_EQ(after, look);
        EXPECT_EQ(StartupDone, 1);
    }
}

TEST_F(StartupOnceTest, AnUnreachableSoundServiceEndsThroughTheReportBeforePresetIsOpened) {
    host.PutFile(kPreset, "1\r\n1\r\n");
    host.SetSoundUnreachable(true);
    EXPECT_EQ(Load(), Outcome::Reported);
    ASSERT_TRUE(host.Report());
    EXPECT_EQ(host.Log(), (std::vector<std::wstring>{L"sound autorun.wav 3 failed",
                                                     L"report " + host.Report()->text()}));
    EXPECT_EQ(StartupDone, 1) << "the guard is set before anything else";
    EXPECT_EQ(LanguageChoice, 0);
    EXPECT_EQ(Buttons(), kInitialLook);
}

struct MarkFaultCase {
    const char* name;
    bool get;     // the reading of a holder's picture fails, else the setting
    int failFrom; // the copy (1..4) from which on copies fail
    Look look;
};

class StartupMarkFaultTest : public LauncherTest, public ::testing::WithParamInterface<MarkFaultCase> {};

TEST_P(StartupMarkFaultTest, IsAbsorbedAndTheCopiesBeforeItStay) {
    const MarkFaultCase& c = GetParam();
    host.PutFile(kPreset, "1\r\n1\r\n");
    if (c.get)
        host.FailGetPictureFrom(c.failFrom);
    else
        host.FailSetPictureFrom(c.failFrom);

    EXPECT_EQ(Load(), Outcome::Returned);
    EXPECT_FALSE(host.Report());
    EXPECT_EQ(Buttons(), c.look);
    EXPECT_EQ(LanguageChoice, 1);
    EXPECT_EQ(ResolutionChoice, 1);
    EXPECT_FALSE(host.FileOpen());
    ASSERT_FALSE(host.Log().empty());
    const std::wstring& last = host.Log().back();
    EXPECT_EQ(last.substr(last.size() - 6), L"failed") << "nothing runs after the failed copy";
    const auto copies = std::count_if(host.Log().begin(), host.Log().end(), [](const std::wstring& e) {
        return e.rfind(L"picture ", 0) == 0 && e.find(L"failed") == std::wstring::npos;
    });
    EXPECT_EQ(copies, c.failFrom - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, StartupMarkFaultTest,
    ::testing::Values(MarkFaultCase{"SetFirst", false, 1, kInitialLook},
                      MarkFaultCase{"SetSecond", false, 2, {SP, EP, PP, P6, L8}},
                      MarkFaultCase{"SetThird", false, 3, {SP, EP, PL, P6, L8}},
                      MarkFaultCase{"SetFourth", false, 4, {SP, EP, PL, L6, L8}},
                      MarkFaultCase{"GetFirst", true, 1, kInitialLook},
                      MarkFaultCase{"GetThird", true, 3, {SP, EP, PL, P6, L8}},
                      MarkFaultCase{"GetFourth", true, 4, {SP, EP, PL, L6, L8}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

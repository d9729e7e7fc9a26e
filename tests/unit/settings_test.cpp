// The two choices in Preset.dat: reading them at start-up, writing them at the game start.
#include <gtest/gtest.h>

#include <optional>

#include "launcher_test.h"

using Module1::LanguageChoice;
using Module1::ResolutionChoice;
using tk::fake::Fault;

namespace {

struct ReadCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no Preset.dat
    Fault fault;
    bool ok;
    // What each choice holds afterwards; nullopt: what it held before.
    std::optional<std::int16_t> language, resolution;
};

class ReadSettingsTest : public LauncherTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSettingsTest, StoresWhatWasReadAndLeavesTheFileClosed) {
    const ReadCase& c = GetParam();
    struct Prior {
        std::int16_t language, resolution;
    };
    for (const Prior prior : {Prior{0, 0}, Prior{5, -6}}) {
        SCOPED_TRACE(testing::Message() << "choices before: " << prior.language << ", " << prior.resolution);
        tk::fake::FakeHost host{Form1::kSpec};
        Form1 form{host};
        if (c.file) host.PutFile(kPreset, *c.file);
        host.SetFault(kPreset, c.fault);
        LanguageChoice = prior.language;
        ResolutionChoice = prior.resolution;

        bool ok = false;
        ASSERT_NO_THROW(ok = form.ReadSettings());
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(LanguageChoice, c.language.value_or(prior.language));
        EXPECT_EQ(ResolutionChoice, c.resolution.value_or(prior.resolution));
        EXPECT_FALSE(host.FileOpen());
        ASSERT_FALSE(host.Log().empty());
        EXPECT_EQ(host.Log().front().rfind(L"open-read " + kPreset, 0), 0u) << "it reads Preset.dat";
        if (host.Log().front() == L"open-read " + kPreset) {
            EXPECT_EQ(host.Log(), (std::vector<std::wstring>{L"open-read " + kPreset, L"close " + kPreset}));
        }
        EXPECT_EQ(host.FileBytes(kPreset), c.file) << "reading changes nothing in the file";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadSettingsTest,
    ::testing::Values(
        ReadCase{"Absent", std::nullopt, Fault::None, false, {}, {}},
        ReadCase{"NoRightToRead", "1\r\n1\r\n", Fault::Unreadable, false, {}, {}},
        ReadCase{"HeldByAnotherProcess", "1\r\n1\r\n", Fault::Held, false, {}, {}},
        ReadCase{"Empty", "", Fault::None, false, {}, {}},
        ReadCase{"OneValue", "1\r\n", Fault::None, false, 1, {}},
        ReadCase{"FirstOutOfRange", "40000\r\n1\r\n", Fault::None, false, {}, {}},
        ReadCase{"SecondOutOfRange", "1\r\n40000\r\n", Fault::None, false, 1, {}},
        ReadCase{"SecondBelowRange", "-3\r\n-32769\r\n", Fault::None, false, -3, {}},
        ReadCase{"FirstNotANumber", "x\r\n1\r\n", Fault::None, false, {}, {}},
        ReadCase{"EmptySecondLine", "1\r\n\r\n1\r\n", Fault::None, false, 1, {}},
        ReadCase{"BothOnOneLine", "1 1\r\n", Fault::None, false, {}, {}},
        ReadCase{"Both", "1\r\n1\r\n", Fault::None, true, 1, 1},
        ReadCase{"ZeroZero", "0\r\n0\r\n", Fault::None, true, 0, 0},
        ReadCase{"ReadOnlyFileReads", "0\r\n1\r\n", Fault::ReadOnly, true, 0, 1},
        ReadCase{"HandEdited", "-2\r\n12\r\n", Fault::None, true, -2, 12},
        ReadCase{"Ends", "-32768\r\n32767\r\n", Fault::None, true, -32768, 32767},
        ReadCase{"ThirdLineGarbage", "1\r\n0\r\ngarbage 1.5 x\r\n", Fault::None, true, 1, 0},
        ReadCase{"ThirdLineOutOfRange", "0\r\n1\r\n99999\r\n", Fault::None, true, 0, 1},
        ReadCase{"NoFinalLineEnd", "1\r\n1", Fault::None, true, 1, 1},
        ReadCase{"BareLineEnds", "1\n0\r", Fault::None, true, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class SettingsTest : public LauncherTest {};

TEST_F(SettingsTest, AtTheRootOfADriveTheFileIsAtThatRoot) {
    host.SetAppPath(L"X:");
    host.PutFile(L"X:\\Preset.dat", "1\r\n1\r\n");
    EXPECT_TRUE(form.ReadSettings());
    EXPECT_EQ(LanguageChoice, 1);
    ResolutionChoice = 0;
    form.SaveSettings();
    EXPECT_EQ(host.FileBytes(L"X:\\Preset.dat"), "1\r\n0\r\n");
}

// --- Writing -----------------------------------------------------------------

struct BytesCase {
    std::int16_t language, resolution;
    const char* dump;
};

class SaveSettingsBytesTest : public LauncherTest, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(SaveSettingsBytesTest, WritesExactlyTwoCrLfLines) {
    const BytesCase& c = GetParam();
    LanguageChoice = c.language;
    ResolutionChoice = c.resolution;
    form.SaveSettings();
    EXPECT_EQ(host.FileBytes(kPreset), Hex(c.dump));
    EXPECT_FALSE(host.FileOpen());
    EXPECT_EQ(LanguageChoice, c.language);
    EXPECT_EQ(ResolutionChoice, c.resolution);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveSettingsBytesTest,
                         ::testing::Values(BytesCase{0, 0, "30 0D 0A 30 0D 0A"},
                                           BytesCase{0, 1, "30 0D 0A 31 0D 0A"},
                                           BytesCase{1, 0, "31 0D 0A 30 0D 0A"},
                                           BytesCase{1, 1, "31 0D 0A 31 0D 0A"},
                                           BytesCase{-2, 12, "2D 32 0D 0A 31 32 0D 0A"},
                                           BytesCase{-32768, 32767,
                                                     "2D 33 32 37 36 38 0D 0A 33 32 37 36 37 0D 0A"}));

TEST_F(SettingsTest, ALongerFileIsReplacedNotAppendedTo) {
    host.PutFile(kPreset, "12345\r\n-12345\r\nan old third line\r\n");
    LanguageChoice = 1;
    form.SaveSettings();
    EXPECT_EQ(host.FileBytes(kPreset), Hex("31 0D 0A 30 0D 0A"));
    EXPECT_EQ(host.Log(), (std::vector<std::wstring>{L"open-write " + kPreset, L"write 1\r\n",
                                                     L"write 0\r\n", L"close " + kPreset}));
}

class SaveSettingsFaultTest : public LauncherTest, public ::testing::WithParamInterface<SaveFaultCase> {};

TEST_P(SaveSettingsFaultTest, DropsTheFailureAndKeepsTheChoices) {
    const SaveFaultCase& c = GetParam();
    Arrange(c);
    LanguageChoice = 0;
    ResolutionChoice = 1;
    EXPECT_NO_THROW(form.SaveSettings());
    EXPECT_EQ(host.FileBytes(kPreset), c.after);
    EXPECT_EQ(LanguageChoice, 0);
    EXPECT_EQ(ResolutionChoice, 1);
    EXPECT_FALSE(host.Report());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveSettingsFaultTest,
    ::testing::Values(
        SaveFaultCase{"ReadOnlyFile", "1\r\n0\r\n", Fault::ReadOnly, false, {}, "1\r\n0\r\n"},
        SaveFaultCase{"HeldByAnotherProcess", "1\r\n0\r\n", Fault::Held, false, {}, "1\r\n0\r\n"},
        SaveFaultCase{"FolderNotWritable", std::nullopt, Fault::None, true, {}, std::nullopt},
        SaveFaultCase{"FolderNotWritableFileExists", "1\r\n0\r\n", Fault::None, true, {}, "0\r\n1\r\n"},
        SaveFaultCase{"DiskFullAtOnce", "1\r\n0\r\n", Fault::None, false, 0, ""},
        SaveFaultCase{"DiskFullInTheFirstLine", "1\r\n0\r\n", Fault::None, false, 2, ""},
        SaveFaultCase{"DiskFullAtTheSecondLine", "1\r\n0\r\n", Fault::None, false, 3, "0\r\n"},
        SaveFaultCase{"DiskFullInTheSecondLine", std::nullopt, Fault::None, false, 5, "0\r\n"},
        SaveFaultCase{"JustRoomEnough", std::nullopt, Fault::None, false, 6, "0\r\n1\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, EveryValueComesBackThroughTheFile) {
    int mismatches = 0;
    for (int v = -32768; v <= 32767; ++v) {
        const auto language = static_cast<std::int16_t>(v);
        const auto resolution = static_cast<std::int16_t>(-1 - v);  // the other end of the range
        LanguageChoice = language;
        ResolutionChoice = resolution;
        form.SaveSettings();
        LanguageChoice = static_cast<std::int16_t>(language ^ 0x5555);
        ResolutionChoice = static_cast<std::int16_t>(resolution ^ 0x5555);
        const bool ok = form.ReadSettings();
        host.ClearLog();
        if (ok && LanguageChoice == language && ResolutionChoice == resolution) continue;
        if (++mismatches <= 5)
            ADD_FAILURE() << "wrote " << language << ", " << resolution << "; read "
                          << (ok ? "" : "(failed) ") << LanguageChoice << ", " << ResolutionChoice;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace

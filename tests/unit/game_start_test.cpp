// The start button: press sound, save, engine start, end.
#include <gtest/gtest.h>

#include <optional>

#include "launcher_test.h"

using Module1::LanguageChoice;
using Module1::ResolutionChoice;
using tk::fake::Fault;

namespace {

class GameStartTest : public LauncherTest {};

TEST_F(GameStartTest, SoundThenSaveThenEngineThenEndAndNothingAfter) {
    LanguageChoice = 1;
    ResolutionChoice = 0;
    EXPECT_EQ(Click(Form1::kPicture3), Outcome::Ended);
    const std::wstring line = kEngine + L" velkor -d alta -d por";
    EXPECT_EQ(host.Log(), (std::vector<std::wstring>{
                              L"sound aperta.wav 3",
                              L"open-write " + kPreset,
                              L"write 1\r\n",
                              L"write 0\r\n",
                              L"close " + kPreset,
                              L"shell " + line + L" 2",
                              L"end",
                          }));
    ASSERT_EQ(host.Shells().size(), 1u);
    EXPECT_EQ(host.Shells()[0].commandLine, line);
    EXPECT_EQ(host.Shells()[0].style, 2);  // minimized, with the focus
    EXPECT_EQ(host.FileBytes(kPreset), "1\r\n0\r\n");
    EXPECT_FALSE(host.Report());
    EXPECT_EQ(host.CallsAfterEnd(), 0);
    EXPECT_EQ(Buttons(), kInitialLook) << "the game start changes no picture";
}

TEST_F(GameStartTest, FirstRunWithoutClicksWritesZeroZeroAndStartsEnglish800) {
    EXPECT_EQ(Load(), Outcome::Returned);
    EXPECT_EQ(Click(Form1::kPicture3), Outcome::Ended);
    EXPECT_EQ(host.FileBytes(kPreset), Hex("30 0D 0A 30 0D 0A"));
    ASSERT_EQ(host.Shells().size(), 1u);
    EXPECT_EQ(host.Shells()[0].commandLine, kEngine + L" velkor -d alta -d ing");
}

TEST_F(GameStartTest, HandEditedValuesAreWrittenBackAndPassedAsRead) {
    host.PutFile(kPreset, "2\r\n5\r\n");
    ASSERT_EQ(Load(), Outcome::Returned);
    EXPECT_EQ(Click(Form1::kPicture3), Outcome::Ended);
    EXPECT_EQ(host.FileBytes(kPreset), "2\r\n5\r\n");
    ASSERT_EQ(host.Shells().size(), 1u);
    EXPECT_EQ(host.Shells()[0].commandLine, kEngine + L" velkor -d por");
}

TEST_F(GameStartTest, TheLastPressesArePassedWhateverTheButtonsShow) {
    ASSERT_EQ(Load(), Outcome::Returned);
    ASSERT_EQ(Click(Form1::kPicture10), Outcome::Returned);
    ASSERT_EQ(Click(Form1::kPicture7), Outcome::Returned);
    EXPECT_EQ(Click(Form1::kPicture3), Outcome::Ended);
    EXPECT_EQ(host.FileBytes(kPreset), "1\r\n1\r\n");
    ASSERT_EQ(host.Shells().size(), 1u);
    EXPECT_EQ(host.Shells()[0].commandLine, kEngine + L" velkor -d por");
}

TEST_F(GameStartTest, TheProcessNumberIsNotUsed) {
    for (const unsigned long number : {0ul, 1ul, 0xFFFFFFFFul}) {
        SCOPED_TRACE(number);
        tk::fake::FakeHost other{Form1::kSpec};
        Form1 otherForm{other};
        other.SetProcessNumber(number);
        EXPECT_EQ(Run([&] { other.Click(otherForm, Form1::kPicture3); }), Outcome::Ended);
        EXPECT_FALSE(other.Report());
    }
}

class GameStartSaveFaultTest : public LauncherTest, public ::testing::WithParamInterface<SaveFaultCase> {};

TEST_P(GameStartSaveFaultTest, TheGameStartsWithTheChoicesInMemory) {
    const SaveFaultCase& c = GetParam();
    Arrange(c);
    LanguageChoice = 1;
    ResolutionChoice = 1;

    EXPECT_EQ(Click(Form1::kPicture3), Outcome::Ended);
    ASSERT_EQ(host.Shells().size(), 1u);
    EXPECT_EQ(host.Shells()[0].commandLine, kEngine + L" velkor -d por");
    EXPECT_EQ(host.Shells()[0].style, 2);
    EXPECT_EQ(host.FileBytes(kPreset), c.after);
    EXPECT_FALSE(host.FileOpen()) << "the end closes a file the failed save left open";
    EXPECT_FALSE(host.Report());
    ASSERT_GE(host.Log().size(), 2u);
    EXPECT_EQ(host.Log().front(), L"sound aperta.wav 3");
    EXPECT_EQ(host.Log().back(), L"end");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GameStartSaveFaultTest,
    ::testing::Values(
        SaveFaultCase{"ReadOnlyFile", "0\r\n0\r\n", Fault::ReadOnly, false, {}, "0\r\n0\r\n"},
        SaveFaultCase{"HeldByAnotherProcess", "0\r\n0\r\n", Fault::Held, false, {}, "0\r\n0\r\n"},
        SaveFaultCase{"FolderNotWritable", std::nullopt, Fault::None, true, {}, std::nullopt},
        SaveFaultCase{"DiskFullAtTheFirstLine", "0\r\n0\r\n", Fault::None, false, 0, ""},
        SaveFaultCase{"DiskFullAtTheSecondLine", "0\r\n0\r\n", Fault::None, false, 3, "1\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameStartTest, AFailedEngineStartEndsThroughTheReportAfterTheSave) {
    host.SetShellFails(true);
    ResolutionChoice = 1;
    EXPECT_EQ(Click(Form1::kPicture3), Outcome::Reported);
    EXPECT_EQ(host.FileBytes(kPreset), "0\r\n1\r\n") << "the save has run";
    ASSERT_TRUE(host.Report());
    EXPECT_NE(host.Report()->text().find(kFolder + L"\\wwrun.exe"), std::wstring::npos);
    EXPECT_FALSE(host.HasEnded()) << "no end at once";
    const std::wstring line = kEngine + L" velkor -d ing";
    EXPECT_EQ(host.Log(), (std::vector<std::wstring>{
                              L"sound aperta.wav 3",
                              L"open-write " + kPreset,
                              L"write 0\r\n",
                              L"write 1\r\n",
                              L"close " + kPreset,
                              L"shell " + line + L" 2 failed",
                              L"report " + host.Report()->text(),
                          }));
}

// The disk fills after the first line, so the failed save leaves the file
// open; then the engine cannot be started either. The report closes the
// file before it shows.
TEST_F(GameStartTest, AFailedSaveThenAFailedEngineStartReportsWithTheFileClosed) {
    host.PutFile(kPreset, "0\r\n0\r\n");
    host.DiskFullAfter(3);
    host.SetShellFails(true);
    LanguageChoice = 1;
    EXPECT_EQ(Click(Form1::kPicture3), Outcome::Reported);
    EXPECT_FALSE(host.FileOpen());
    EXPECT_EQ(host.FileBytes(kPreset), "1\r\n");
    ASSERT_TRUE(host.Report());
    EXPECT_EQ(host.Report()->subject(), kFolder + L"\\wwrun.exe");
    EXPECT_FALSE(host.HasEnded());
    EXPECT_EQ(host.Log(), (std::vector<std::wstring>{
                              L"sound aperta.wav 3",
                              L"open-write " + kPreset,
                              L"write 1\r\n",
                              L"write 0\r\n failed",
                              L"shell " + kEngine + L" velkor -d alta -d por 2 failed",
                              L"close " + kPreset,
                              L"report " + host.Report()->text(),
                          }));
}

TEST_F(GameStartTest, AnUnreachableSoundServiceEndsThroughTheReportBeforeTheSave) {
    host.SetSoundUnreachable(true);
    EXPECT_EQ(Click(Form1::kPicture3), Outcome::Reported);
    EXPECT_EQ(host.FileBytes(kPreset), std::nullopt);
    EXPECT_TRUE(host.Shells().empty());
}

}  // namespace

// The Win32 host under Wine, driven through probe.exe, a small form of its
// own: events, the report of an unhandled failure, the process start and the
// sound binding.
#include "fixture.h"

#include <gmock/gmock.h>

namespace e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ProbeTest : public WineTest {
protected:
    void SetUp() override {
        WineTest::SetUp();
        LayOutProbe();
    }
    std::string Record() { return ReadFile(game_ + "/probe-record.txt").value_or(""); }
    bool WaitForRecordLine(const std::string& line) {
        return WaitUntil([&] { return Record().find(line + "\n") != std::string::npos; }, Patience(10s));
    }
};

TEST_F(ProbeTest, WindowShowsItsCaptionAndPassesClicksAndMoves) {
    Launch(game_ + "/probe.exe", {"events"});
    ASSERT_TRUE(WaitForForm());
    EXPECT_EQ(client_.width, 240);
    EXPECT_EQ(client_.height, 160);
    const unsigned long window = FormWindow("Probe Ação");
    EXPECT_NE(window, 0u) << "no X window named \"Probe Ação\"";

    // Over the place of the hidden control: the window's own MouseMove.
    MoveTo(170, 55);
    EXPECT_TRUE(WaitForRecordLine("move -1 170 55")) << Record();
    // Over the shown control: its MouseMove, at its own coordinates.
    MoveTo(45, 40);
    EXPECT_TRUE(WaitForRecordLine("move 0 25 10")) << Record();
    ClickAt(60, 55);
    EXPECT_TRUE(WaitForRecordLine("click 0")) << Record();
    // A click on the hidden control's place is no click of anything.
    ClickAt(170, 56);
    EXPECT_TRUE(WaitForRecordLine("move -1 170 56")) << Record();

    Env().screen().RequestClose(window);
    EXPECT_EQ(ExitCode(), 0);
    const std::string record = Record();
    EXPECT_EQ(record.rfind("load\n", 0), 0u) << "Load must come first:\n" << record;
    // Neither the window nor the hidden control had a click, and the hidden
    // control had no move.
    EXPECT_EQ(record.find("click -1"), std::string::npos) << record;
    EXPECT_EQ(record.find("click 1"), std::string::npos) << record;
    EXPECT_EQ(record.find("move 1 "), std::string::npos) << record;
}

TEST_F(ProbeTest, UntrappedFailureShowsTheReportAndEndsWithNonZeroCode) {
    Launch(game_ + "/probe.exe", {"fail"});
    ASSERT_TRUE(WaitForForm());
    ClickAt(60, 55);
    const auto box = WaitForMessageBox();
    ASSERT_TRUE(box) << "no report was shown";
    EXPECT_THAT(box->Text(), HasSubstr("The probe failed on purpose."));
    EXPECT_TRUE(program_.Running()) << "the program must wait for the report to be dismissed";
    DismissAndExpectTheEnd(*box, "the probe");
}

TEST_F(ProbeTest, ProcessStartRunsTheProgramMinimizedInTheWorkingDirectory) {
    Launch(game_ + "/probe.exe", {"shell"});
    ASSERT_TRUE(WaitForForm());
    ClickAt(60, 55);
    const auto record = WaitForRecord(game_ + "/wwrun-record.txt");
    ASSERT_TRUE(record) << "the stand-in was not started";
    EXPECT_EQ(record->commandLine, EngineLine("probe -d x"));
    EXPECT_EQ(record->flags & 1u, 1u) << "STARTF_USESHOWWINDOW not set";
    EXPECT_EQ(record->show, 2) << "not SW_SHOWMINIMIZED";
    EXPECT_EQ(record->cwd, Environment::DosPath(cwd_));
    EXPECT_EQ(ExitCode(), 0);
}

// The check that every test makes at its end, that the planted Game.exe was
// never run, does catch an unquoted program path.
TEST_F(ProbeTest, PlantedProgramCatchesAnUnquotedPath) {
    Launch(game_ + "/probe.exe", {"shell-unquoted"});
    ASSERT_TRUE(WaitForForm());
    ClickAt(60, 55);
    EXPECT_TRUE(WaitForRecord(dir_ + "/Game-record.txt")) << "the unquoted path did not run the planted Game.exe";
    EXPECT_EQ(ExitCode(), 0);
    RemoveAll(dir_ + "/Game-record.txt");
}

TEST_F(ProbeTest, SoundIsTracedWithFlags3AndThePlantedWinmmIsNotLoaded) {
    Launch(game_ + "/probe.exe", {"sound"});
    ASSERT_TRUE(WaitForForm());
    EXPECT_THAT(SoundsOnce(2), ElementsAre(SoundCall{"probe.wav", 3}, SoundCall{"probe.wav", 3}));
    ASSERT_TRUE(WaitUntil([&] { return Record().find("played 2\n") != std::string::npos; }, 10s)) << Record();
    Env().screen().RequestClose(FormWindow("Probe Ação"));
    EXPECT_EQ(ExitCode(), 0);
    // The fixture's end checks that neither planted winmm.dll was loaded.
}

// The planted winmm.dll does leave its mark when a program loads winmm by
// its bare name, as the host must not.
TEST_F(ProbeTest, PlantedWinmmCatchesABareNameLoad) {
    Launch(game_ + "/probe.exe", {"bare-winmm"});
    ASSERT_TRUE(WaitForForm());
    ASSERT_TRUE(WaitUntil([&] { return Record().find("bare-winmm ") != std::string::npos; }, 10s)) << Record();
    EXPECT_THAT(Record(), HasSubstr("bare-winmm " + Environment::DosPath(game_) + "\\winmm.dll"));
    EXPECT_TRUE(Exists(game_ + "/winmm-planted-loaded.txt"));
    Env().screen().RequestClose(FormWindow("Probe Ação"));
    EXPECT_EQ(ExitCode(), 0);
    RemoveAll(game_ + "/winmm-planted-loaded.txt");
}

}  // namespace
}  // namespace e2e

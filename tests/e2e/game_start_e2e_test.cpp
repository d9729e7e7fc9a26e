// start.exe under Wine: Preset.dat as the start button leaves it, the engine's
// command line as the stand-in received it, and how the launcher ends.
#include <unistd.h>

#include <gmock/gmock.h>

#include "fixture.h"

namespace e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const SoundCall kAutorun{"autorun.wav", 3};
const SoundCall kAperta{"aperta.wav", 3};

// How Preset.dat is set up before the launcher starts.
enum class Setting {
    Plain,           // the bytes as given, or no file
    Unwritable,      // the file cannot be opened for writing
    Held,            // another process holds it open without sharing
    FullDisk,        // a link to /dev/full: every write fails as on a full disk
    FolderReadOnly,  // no file may be created in the game folder
};

struct StartCase {
    const char* name;
    std::optional<std::string> preset;  // before; nothing: no file
    Setting setting;
    Look startupLook;    // after start-up
    const char* tail;    // the engine's arguments after the program path
    std::optional<std::string> after;  // Preset.dat afterwards; nothing: no file
};

const StartCase kStartCases[] = {
    {"FirstRun", std::nullopt, Setting::Plain, Resting(0, 0), "velkor -d alta -d ing", "0\r\n0\r\n"},
    {"HandEditedTwoAndFive", "2\r\n5\r\n", Setting::Plain, Resting(2, 5), "velkor -d por", "2\r\n5\r\n"},
    {"LongerFileReplaced", "1\r\n0\r\n7\r\n8\r\n", Setting::Plain, Resting(1, 0), "velkor -d alta -d por",
     "1\r\n0\r\n"},
    {"PresetUnwritable", "1\r\n1\r\n", Setting::Unwritable, Resting(1, 1), "velkor -d por", "1\r\n1\r\n"},
    // Held, the file can be neither read nor written: both choices stay 0.
    {"PresetHeldByAnotherProcess", "1\r\n1\r\n", Setting::Held, Resting(0, 0), "velkor -d alta -d ing",
     "1\r\n1\r\n"},
    {"DiskFull", std::nullopt, Setting::FullDisk, Resting(0, 0), "velkor -d alta -d ing", std::nullopt},
    {"FolderReadOnly", std::nullopt, Setting::FolderReadOnly, Resting(0, 0), "velkor -d alta -d ing",
     std::nullopt},
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class GameStart : public WineTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(GameStart, SavesStartsTheEngineAndEnds) {
    const StartCase& c = GetParam();
    LayOutGame();
    if (c.preset) WriteFile(preset_, *c.preset);
    std::vector<std::string> env;
    std::string record = record_;
    Process holder;
    switch (c.setting) {
    case Setting::Plain:
        break;
    case Setting::Unwritable:
        Cleanup(MakeUnwritable(preset_));
        break;
    case Setting::Held: {
        holder = Env().StartWine(Env().paths().holdfile, {Environment::DosPath(preset_)}, cwd_,
                                 dir_ + "/holdfile-trace.txt", {}, true);
        const auto said = holder.ReadLine(15s);
        ASSERT_EQ(said.value_or("(nothing)"), "held");
        break;
    }
    case Setting::FullDisk:
        ASSERT_EQ(symlink("/dev/full", preset_.c_str()), 0);
        break;
    case Setting::FolderReadOnly:
        // The stand-in cannot write beside itself either.
        MakeDirs(dir_ + "/records");
        env.push_back("WWRUN_RECORD_DIR=" + Environment::DosPath(dir_ + "/records"));
        record = dir_ + "/records/wwrun-record.txt";
        Cleanup(MakeUnwritable(game_));
        break;
    }

    LaunchStart(env);
    ASSERT_TRUE(WaitForForm());
    ExpectLook(c.startupLook, "after start-up");
    Press(kStart);

    const auto engine = WaitForRecord(record);
    ASSERT_TRUE(engine) << "the stand-in engine was not started";
    EXPECT_EQ(engine->commandLine, EngineLine(c.tail));
    EXPECT_EQ(engine->flags & 1u, 1u) << "STARTF_USESHOWWINDOW not set";
    EXPECT_EQ(engine->show, 2) << "not SW_SHOWMINIMIZED";
    EXPECT_EQ(engine->cwd, Environment::DosPath(cwd_)) << "not the directory start.exe was started in";
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun, kAperta));

    if (c.setting == Setting::FullDisk) {
        char target[64] = {};
        EXPECT_EQ(readlink(preset_.c_str(), target, sizeof target - 1), 9);
        EXPECT_STREQ(target, "/dev/full");
    } else if (c.after) {
        EXPECT_EQ(Hex(ReadFile(preset_).value_or("(no file)")), Hex(*c.after));
    } else {
        EXPECT_FALSE(Exists(preset_)) << "Preset.dat was created";
    }
    holder.CloseStdin();
    holder.Wait(10s);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameStart, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

using GameStartTest = WineTest;

// A launcher at the root of a drive: X: mapped to a folder of the prefix's own.
TEST_F(GameStartTest, AtTheRootOfADrive) {
    const std::string root = dir_ + "/drive x";
    MakeDirs(root);
    const Paths& p = Env().paths();
    CopyFile(p.start, root + "/start.exe");
    CopyFile(p.wwrun, root + "/wwrun.exe");
    const std::string drive = Env().prefix() + "/dosdevices/x:";
    ASSERT_FALSE(Exists(drive)) << "the prefix already has a drive X:";
    ASSERT_EQ(symlink(root.c_str(), drive.c_str()), 0);
    Cleanup([drive] { unlink(drive.c_str()); });

    Launch("X:\\start.exe");
    ASSERT_TRUE(WaitForForm());
    ExpectLook(Resting(0, 0), "after start-up");
    Press(kStart);
    const auto engine = WaitForRecord(root + "/wwrun-record.txt");
    ASSERT_TRUE(engine) << "the stand-in engine was not started";
    EXPECT_EQ(engine->commandLine, "\"X:\\wwrun.exe\" velkor -d alta -d ing");
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_EQ(Hex(ReadFile(root + "/Preset.dat").value_or("(no file)")), "30 0D 0A 30 0D 0A");
}

TEST_F(GameStartTest, MissingEngineEndsThroughTheReportAfterTheSave) {
    LayOutGame();
    RemoveAll(game_ + "/wwrun.exe");
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    Press(kStart);
    const auto box = WaitForMessageBox();
    ASSERT_TRUE(box) << "no report was shown";
    EXPECT_THAT(box->Text(), HasSubstr(Environment::DosPath(game_) + "\\wwrun.exe"));
    // The save ran before the process start failed.
    EXPECT_EQ(Hex(ReadFile(preset_).value_or("(no file)")), "30 0D 0A 30 0D 0A");
    EXPECT_TRUE(program_.Running()) << "start.exe must wait for the report to be dismissed";
    Dismiss(*box);
    const int code = ExitCode();
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1);
    EXPECT_TRUE(Env().FormClients("tkForm").empty()) << "a window of start.exe remains";
    EXPECT_TRUE(Env().screen().WindowsNamed("Velkor").empty()) << "an X window named Velkor remains";
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun, kAperta));
}

TEST_F(GameStartTest, ClosingTheWindowWritesNothingAndStartsNothing) {
    LayOutGame();
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    ExpectLook(Resting(0, 0), "after start-up");
    // A choice made and then dropped with the window.
    Press(kPortuguese);
    SoundsOnce(2);
    Env().screen().RequestClose(FormWindow());
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_FALSE(Exists(preset_)) << "Preset.dat was written";
    EXPECT_FALSE(Exists(record_)) << "the engine was started";
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun, kAperta));
}

}  // namespace
}  // namespace e2e

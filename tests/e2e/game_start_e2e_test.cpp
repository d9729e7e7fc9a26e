// start.exe under Wine: Preset.dat as the start button leaves it, the engine's
// command line as the stand-in received it, and how the launcher ends.
#include <unistd.h>

#include <gmock/gmock.h>

#include "fixture.h"

namespace e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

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
    unsigned attributes = 0;  // Windows attributes Preset.dat is given first
};

constexpr unsigned kHidden = 0x2, kSystem = 0x4;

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
    // Windows replaces a hidden or system file only when asked for its
    // attributes; the file keeps them.
    {"HiddenPreset", "1\r\n1\r\n9\r\n", Setting::Plain, Resting(1, 1), "velkor -d por", "1\r\n1\r\n", kHidden},
    {"SystemPreset", "1\r\n1\r\n9\r\n", Setting::Plain, Resting(1, 1), "velkor -d por", "1\r\n1\r\n", kSystem},
    {"HiddenSystemPreset", "1\r\n1\r\n9\r\n", Setting::Plain, Resting(1, 1), "velkor -d por", "1\r\n1\r\n",
     kHidden | kSystem},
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

    if (c.attributes) {
        ASSERT_EQ(Env().FileAttributes(preset_, c.attributes).value_or(0) & (kHidden | kSystem), c.attributes)
            << "Preset.dat's attributes could not be set";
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
    // One open for writing, replacing the file, which asks for the file's
    // own hidden and system attributes, or for none.
    std::vector<CreateFileCall> writes;
    for (const CreateFileCall& call : ParseCreateFileTrace(ReadFile(trace_).value_or("")))
        if (call.path.ends_with("\\Preset.dat") && call.disposition == 2) writes.push_back(call);
    ASSERT_EQ(writes.size(), 1u) << "CreateFileW(..., CREATE_ALWAYS, ...) of Preset.dat";
    EXPECT_EQ(writes[0].attributes, c.attributes ? c.attributes : 0x80u) << "the attributes asked for";
    if (c.attributes) {
        EXPECT_EQ(Env().FileAttributes(preset_).value_or(0) & (kHidden | kSystem), c.attributes)
            << "Preset.dat lost its attributes";
    }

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

// How wwrun.exe cannot be started.
enum class Engine { Missing, EmptyFile, TextFile, RenamedDll };

struct NoEngineCase {
    const char* name;
    Engine engine;
    bool saveFails;  // Preset.dat is a link to /dev/full: the save fails with the file open
};

const NoEngineCase kNoEngineCases[] = {
    {"Missing", Engine::Missing, false},
    {"EmptyFile", Engine::EmptyFile, false},
    {"TextFile", Engine::TextFile, false},
    {"RenamedDll", Engine::RenamedDll, false},
    {"MissingAfterAFailedSave", Engine::Missing, true},
};

void PrintTo(const NoEngineCase& c, std::ostream* os) { *os << c.name; }

class EngineCannotStart : public WineTest, public ::testing::WithParamInterface<NoEngineCase> {};

TEST_P(EngineCannotStart, TheReportNamesTheProgramAfterTheSaveAndTheLauncherEnds) {
    const NoEngineCase& c = GetParam();
    LayOutGame();
    const std::string engine = game_ + "/wwrun.exe";
    RemoveAll(engine);
    switch (c.engine) {
    case Engine::Missing:
        break;
    case Engine::EmptyFile:
        WriteFile(engine, "");
        break;
    case Engine::TextFile:
        WriteFile(engine, "velkor -d alta -d ing\r\n");
        break;
    case Engine::RenamedDll:
        CopyFile(Env().paths().plantedWinmm, engine);
        break;
    }
    if (c.saveFails) {
        ASSERT_EQ(symlink("/dev/full", preset_.c_str()), 0);
    }
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    Press(kStart);
    const auto box = WaitForMessageBox();
    ASSERT_TRUE(box) << "no report was shown";
    const std::string program = Environment::DosPath(game_) + "\\wwrun.exe";
    EXPECT_THAT(box->Text(), HasSubstr(program));
    EXPECT_THAT(box->Text(), Not(HasSubstr("%1"))) << "an insert of the system's text is left unfilled";
    if (c.saveFails) {
        char target[64] = {};
        EXPECT_EQ(readlink(preset_.c_str(), target, sizeof target - 1), 9);
        EXPECT_STREQ(target, "/dev/full");
    } else {
        // The save ran before the process start failed.
        EXPECT_EQ(Hex(ReadFile(preset_).value_or("(no file)")), "30 0D 0A 30 0D 0A");
    }
    EXPECT_THAT(ProcessesHolding(preset_), IsEmpty()) << "Preset.dat is still open while the report shows";
    EXPECT_TRUE(program_.Running()) << "start.exe must wait for the report to be dismissed";
    DismissAndExpectTheEnd(*box, "start.exe");
    EXPECT_TRUE(Env().screen().WindowsNamed("Velkor").empty()) << "an X window named Velkor remains";
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun, kAperta));
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineCannotStart, ::testing::ValuesIn(kNoEngineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameStartTest, ClosingTheWindowWritesNothingAndStartsNothing) {
    LayOutGame();
    LaunchStart();
    ASSERT_TRUE(WaitForForm());
    ExpectLook(Resting(0, 0), "after start-up");
    // A choice made and then dropped with the window.
    Press(kPortuguese);
    SoundsOnce(2);
    CloseForm();
    EXPECT_EQ(ExitCode(), 0);
    EXPECT_FALSE(Exists(preset_)) << "Preset.dat was written";
    EXPECT_FALSE(Exists(record_)) << "the engine was started";
    EXPECT_THAT(Sounds(), ElementsAre(kAutorun, kAperta));
}

}  // namespace
}  // namespace e2e

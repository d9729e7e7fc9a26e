// The toolkit's shared behaviours, seen through the fake host.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "fake_host.h"
#include "Form1.h"
#include "toolkit.h"
#include "win32/inserts.h"

using tk::fake::FakeHost;

namespace {

const std::wstring kMissing = L"C:\\Games\\Velkor\\missing.dat";
const std::wstring kFile = L"C:\\Games\\Velkor\\out.dat";

const tk::ControlSpec kOneButton[] = {
    {"Button", tk::Kind::PictureBox, true, 10, 10, 20, 20, 0, nullptr},
};
const tk::FormSpec kOneButtonSpec = {L"Test", 100, 100, 0, 0, kOneButton, 1};

// A form whose Load and button Click run whatever the test gives them.
class ScriptForm final : public tk::Handler {
public:
    std::function<void()> load, click;

    bool Handles(int control, tk::Event event) const override {
        return (control == tk::kWindow && event == tk::Event::Load && load) ||
               (control == 0 && event == tk::Event::Click && click);
    }
    void Raise(int control, tk::Event event, const tk::MouseArgs&) override {
        if (control == tk::kWindow && event == tk::Event::Load) load();
        if (control == 0 && event == tk::Event::Click) click();
    }
};

class ToolkitTest : public ::testing::Test {
protected:
    FakeHost host{kOneButtonSpec};
    ScriptForm form;
};

TEST_F(ToolkitTest, TrapAbsorbsTheFailureAndTheProcedureGoesOnAfterIt) {
    form.load = [&] {
        try {
            tk::TextFile file(host);
            file.OpenForInput(kMissing);
            tk::PlayWave(host, "skipped.wav");
        } catch (const tk::Failure&) {
        }
        tk::PlayWave(host, "after.wav");
    };
    ASSERT_NO_THROW(host.Load(form));
    EXPECT_EQ(host.Log(), (std::vector<std::wstring>{L"open-read " + kMissing + L" failed",
                                                     L"sound after.wav 3"}));
    EXPECT_FALSE(host.Report());
}

TEST_F(ToolkitTest, UntrappedFailureReachesTheReportAndNoLaterStepRuns) {
    form.load = [&] {
        tk::PlayWave(host, "before.wav");
        tk::TextFile file(host);
        file.OpenForInput(kMissing);
        tk::PlayWave(host, "after.wav");
    };
    EXPECT_THROW(host.Load(form), tk::fake::Reported);
    ASSERT_TRUE(host.Report());
    EXPECT_NE(host.Report()->text().find(kMissing), std::wstring::npos) << "the report names the file";
    EXPECT_EQ(host.Report()->number(), 2u);
    EXPECT_EQ(host.Log(), (std::vector<std::wstring>{L"sound before.wav 3",
                                                     L"open-read " + kMissing + L" failed",
                                                     L"report " + host.Report()->text()}));
    EXPECT_EQ(host.CallsAfterEnd(), 0);
    // The process is gone: nothing can reach the form again.
    EXPECT_THROW(host.Click(form, 0), std::logic_error);
}

TEST_F(ToolkitTest, UntrappedFailureWithAFileOpenClosesItWithTheReport) {
    form.load = [&] {
        tk::TextFile file(host);
        file.OpenForOutput(kFile);
        host.Shell(L"missing.exe", tk::kMinimizedFocus);
    };
    host.SetShellFails(true);
    EXPECT_THROW(host.Load(form), tk::fake::Reported);
    EXPECT_FALSE(host.FileOpen());
    ASSERT_TRUE(host.Report());
    EXPECT_NE(host.Report()->text().find(L"missing.exe"), std::wstring::npos)
        << "the report names the program";
}

TEST_F(ToolkitTest, EndAtOnceClosesTheOpenFileAndNoTrapTakesIt) {
    form.load = [&] {
        tk::TextFile file(host);
        file.OpenForOutput(kFile);
        file.PrintInteger(7);
        try {
            host.End();
        } catch (const tk::Failure&) {
            tk::PlayWave(host, "trapped.wav");
        }
        tk::PlayWave(host, "after.wav");
    };
    EXPECT_THROW(host.Load(form), tk::fake::Ended);
    EXPECT_EQ(host.Log(), (std::vector<std::wstring>{L"open-write " + kFile, L"write 7\r\n",
                                                     L"close " + kFile, L"end"}));
    EXPECT_FALSE(host.FileOpen());
    EXPECT_EQ(host.FileBytes(kFile), "7\r\n");
    EXPECT_TRUE(host.HasEnded());
    EXPECT_FALSE(host.Report());
}

// A form that says it answers only the window's Load but counts whatever
// reaches it.
class CountingForm final : public tk::Handler {
public:
    int raised = 0;
    bool Handles(int control, tk::Event event) const override {
        return control == tk::kWindow && event == tk::Event::Load;
    }
    void Raise(int, tk::Event, const tk::MouseArgs&) override { ++raised; }
};

TEST(Dispatch, AnEventWithoutAProcedureReachesNothing) {
    FakeHost host{kOneButtonSpec};
    CountingForm counting;
    host.Click(counting, 0);
    host.MoveOver(counting, 0);
    host.MoveAt(counting, 50, 50);
    EXPECT_EQ(counting.raised, 0);
    host.Load(counting);
    EXPECT_EQ(counting.raised, 1) << "the event it answers";
    EXPECT_FALSE(host.Report());
}

struct WriteCase {
    const char* name;
    std::vector<std::int16_t> values;
    const char* bytes;
};

class TextFileWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(TextFileWriteTest, CreatesOrEmptiesTheFileAndWritesCrLfLines) {
    const WriteCase& c = GetParam();
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over a longer file" : "no file before");
        FakeHost host{kOneButtonSpec};
        if (existed) host.PutFile(kFile, "99999\r\n99999\r\n99999\r\n99999\r\n");
        tk::TextFile file(host);
        file.OpenForOutput(kFile);
        for (std::int16_t v : c.values) file.PrintInteger(v);
        file.Close();
        EXPECT_EQ(host.FileBytes(kFile), std::string(c.bytes));
        EXPECT_FALSE(host.FileOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(Values, TextFileWriteTest,
                         ::testing::Values(WriteCase{"Nothing", {}, ""},
                                           WriteCase{"Zero", {0}, "0\r\n"},
                                           WriteCase{"TwoLines", {-1, 10}, "-1\r\n10\r\n"},
                                           WriteCase{"Ends", {32767, -32768}, "32767\r\n-32768\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayWave, PlaysTheBareNameAsynchronouslyWithNoDefaultSound) {
    FakeHost host{kOneButtonSpec};
    // The fake plays nothing, as for a file that cannot be found: that is no failure.
    ASSERT_NO_THROW(tk::PlayWave(host, "nowhere.wav"));
    ASSERT_EQ(host.Sounds().size(), 1u);
    EXPECT_EQ(host.Sounds()[0].name, "nowhere.wav");
    EXPECT_EQ(host.Sounds()[0].flags, 3u);  // SND_ASYNC | SND_NODEFAULT, no SND_NOSTOP
}

TEST(PlayWave, AnUnreachableSoundServiceIsAFailure) {
    FakeHost host{kOneButtonSpec};
    host.SetSoundUnreachable(true);
    EXPECT_THROW(tk::PlayWave(host, "autorun.wav"), tk::Failure);
}

// --- ControlAt ---------------------------------------------------------------

struct PointCase {
    int x, y;
    int control;
    const char* what;
};

class ControlAtTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(ControlAtTest, FindsTheShownControlOrTheBackground) {
    const PointCase& c = GetParam();
    EXPECT_EQ(tk::ControlAt(Form1::kSpec, c.x, c.y), c.control) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    LauncherWindow, ControlAtTest,
    ::testing::Values(
        PointCase{0, 0, tk::kWindow, "title picture"},
        PointCase{10, 10, tk::kWindow, "hidden Command2"},
        PointCase{0, 248, tk::kWindow, "hidden Picture1"},
        PointCase{30, 130, tk::kWindow, "hidden Picture15"},
        PointCase{264, 344, Form1::kPicture3, "start button, top left"},
        PointCase{336, 400, Form1::kPicture3, "start button, bottom right"},
        PointCase{263, 344, tk::kWindow, "left of the start button"},
        PointCase{337, 344, tk::kWindow, "right of the start button"},
        PointCase{264, 401, tk::kWindow, "below the start button"},
        PointCase{272, 168, Form1::kPicture13, "800x600, top left"},
        PointCase{343, 198, Form1::kPicture13, "800x600, bottom right"},
        PointCase{272, 199, tk::kWindow, "the row between the resolution buttons"},
        PointCase{343, 199, tk::kWindow, "the row between, right end"},
        PointCase{272, 200, Form1::kPicture10, "640x480, top left"},
        PointCase{342, 230, Form1::kPicture10, "640x480, bottom right"},
        PointCase{343, 200, tk::kWindow, "right of 640x480 (it is a pixel narrower)"},
        PointCase{272, 231, tk::kWindow, "below 640x480"},
        PointCase{288, 80, Form1::kPicture7, "Portuguese, top left"},
        PointCase{328, 112, Form1::kPicture7, "Portuguese, bottom right"},
        PointCase{288, 113, tk::kWindow, "first row between the flags"},
        PointCase{300, 115, tk::kWindow, "between the flags"},
        PointCase{328, 117, tk::kWindow, "last row between the flags"},
        PointCase{288, 118, Form1::kPicture4, "English, top left"},
        PointCase{328, 150, Form1::kPicture4, "English, bottom right"},
        PointCase{329, 118, tk::kWindow, "right of the English flag"},
        PointCase{288, 151, tk::kWindow, "below the English flag"},
        PointCase{-1, 0, tk::kWindow, "left of the client area"},
        PointCase{352, 417, tk::kWindow, "last client pixel"}));

TEST(ControlAt, TakesTheFirstShownControlThatCoversThePoint) {
    const tk::ControlSpec controls[] = {
        {"Hidden", tk::Kind::PictureBox, false, 0, 0, 50, 50, 0, nullptr},
        {"Under", tk::Kind::PictureBox, true, 10, 10, 30, 30, 0, nullptr},
        {"Over", tk::Kind::PictureBox, true, 20, 20, 30, 30, 0, nullptr},
    };
    const tk::FormSpec spec = {L"Test", 100, 100, 0, 0, controls, 3};
    EXPECT_EQ(tk::ControlAt(spec, 5, 5), tk::kWindow);
    EXPECT_EQ(tk::ControlAt(spec, 15, 15), 1);
    EXPECT_EQ(tk::ControlAt(spec, 25, 25), 1);
    EXPECT_EQ(tk::ControlAt(spec, 45, 45), 2);
}

// --- The system's error texts ------------------------------------------------

const wchar_t kProgram[] = L"C:\\Velkor\\wwrun.exe";

struct InsertCase {
    const wchar_t* text;
    const wchar_t* subject;
    const wchar_t* filled;
};

class FillInsertsTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(FillInsertsTest, TheFirstInsertNamesTheSubjectAndNoInsertIsLeft) {
    const InsertCase& c = GetParam();
    EXPECT_EQ(tk::win32::FillInserts(c.text, c.subject), c.filled);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FillInsertsTest,
    ::testing::Values(
        InsertCase{L"%1 is not a valid Win32 application.\r\n", kProgram,
                   L"C:\\Velkor\\wwrun.exe is not a valid Win32 application.\r\n"},
        InsertCase{L"Bad EXE format for %1.", kProgram, L"Bad EXE format for C:\\Velkor\\wwrun.exe."},
        InsertCase{L"The system cannot find the file specified.", kProgram,
                   L"The system cannot find the file specified."},
        InsertCase{L"%1 and %1!s! again", kProgram, L"C:\\Velkor\\wwrun.exe and C:\\Velkor\\wwrun.exe again"},
        InsertCase{L"Insert %2 (serial %3) into drive %1.", kProgram,
                   L"Insert  (serial ) into drive C:\\Velkor\\wwrun.exe."},
        InsertCase{L"%10 and %12!d! are not the first", kProgram, L" and  are not the first"},
        InsertCase{L"100%% sure, 5% off, %0 stays, and a last %", kProgram,
                   L"100% sure, 5% off, %0 stays, and a last %"},
        InsertCase{L"Cannot run %1 in Win32 mode.", L"", L"Cannot run  in Win32 mode."}));

}  // namespace

// The engine runtime's command line.
#include <gtest/gtest.h>

#include "Engine.h"

namespace {

struct LineCase {
    const wchar_t* folder;
    std::int16_t language, resolution;
    const wchar_t* line;
};

class EngineCommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(EngineCommandLineTest, QuotedProgramWorldAndDefinitions) {
    const LineCase& c = GetParam();
    EXPECT_EQ(EngineCommandLine(c.folder, c.language, c.resolution), c.line)
        << "language " << c.language << ", resolution " << c.resolution;
}

const wchar_t* const kGames = L"C:\\Games\\Velkor";

INSTANTIATE_TEST_SUITE_P(
    Choices, EngineCommandLineTest,
    ::testing::Values(
        LineCase{kGames, 0, 0, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d alta -d ing"},
        LineCase{kGames, 1, 0, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d alta -d por"},
        LineCase{kGames, 0, 1, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d ing"},
        LineCase{kGames, 1, 1, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d por"},
        // Any language but 0 is Portuguese.
        LineCase{kGames, 2, 0, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d alta -d por"},
        LineCase{kGames, -1, 0, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d alta -d por"},
        LineCase{kGames, -32768, 0, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d alta -d por"},
        LineCase{kGames, 32767, 0, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d alta -d por"},
        // Only resolution 0 adds "alta".
        LineCase{kGames, 0, 2, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d ing"},
        LineCase{kGames, 0, -1, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d ing"},
        LineCase{kGames, 0, -32768, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d ing"},
        LineCase{kGames, 0, 32767, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d ing"},
        LineCase{kGames, -1, -1, L"\"C:\\Games\\Velkor\\wwrun.exe\" velkor -d por"}));

INSTANTIATE_TEST_SUITE_P(
    Folders, EngineCommandLineTest,
    ::testing::Values(
        LineCase{L"D:\\Jogos \u00dcnicode\\Velkor A\u00e7\u00e3o", 0, 0,
                 L"\"D:\\Jogos \u00dcnicode\\Velkor A\u00e7\u00e3o\\wwrun.exe\" velkor -d alta -d ing"},
        LineCase{L"C:\\Program Files (x86)\\Velkor", 1, 1,
                 L"\"C:\\Program Files (x86)\\Velkor\\wwrun.exe\" velkor -d por"},
        LineCase{L"X:", 0, 0, L"\"X:\\wwrun.exe\" velkor -d alta -d ing"},
        LineCase{L"X:", 1, 1, L"\"X:\\wwrun.exe\" velkor -d por"}));

}  // namespace

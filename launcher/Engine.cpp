#include "Engine.h"

std::wstring EngineCommandLine(const std::wstring& folder, std::int16_t languageChoice,
                               std::int16_t resolutionChoice) {
    std::wstring line = L"\"" + folder + L"\\wwrun.exe\" velkor";
    if (resolutionChoice == 0) line += L" -d alta";
    line += languageChoice == 0 ? L" -d ing" : L" -d por";
    return line;
}

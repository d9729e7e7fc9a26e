// The engine runtime's command line.
#pragma once

#include <cstdint>
#include <string>

// "<folder>\wwrun.exe" velkor [-d alta] -d ing|por
// The program path is quoted so that a folder with blanks stays one path and
// no shorter prefix of it can be taken for the program.
std::wstring EngineCommandLine(const std::wstring& folder, std::int16_t languageChoice,
                               std::int16_t resolutionChoice);

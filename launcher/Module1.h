// The program-wide integers. Each is 0 when the process starts.
#pragma once

#include <cstdint>

namespace Module1 {

// 1 once the window's start-up has begun in this process.
inline std::int16_t StartupDone = 0;
// 0: English; any other value: Portuguese. First value of Preset.dat.
inline std::int16_t LanguageChoice = 0;
// 0: 800x600; 1: 640x480. Second value of Preset.dat.
inline std::int16_t ResolutionChoice = 0;

}  // namespace Module1

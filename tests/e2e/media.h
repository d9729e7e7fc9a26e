// Picture and sound files that the harness writes: grabs kept for people to
// look at, and the game's sounds.
#pragma once

#include <string>

#include "pixels.h"

namespace e2e {

// Writes a 24-bit BMP of the pixels, for people to look at.
void SaveBmp(const Pixels& pixels, const std::string& path);
// A small PCM wave file.
std::string WaveFile(int milliseconds);

}  // namespace e2e

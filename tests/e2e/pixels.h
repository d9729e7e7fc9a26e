// Places and pixels on the screen, shared by the display, the pictures and
// the answers of peek.exe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace e2e {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, top-down
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace e2e

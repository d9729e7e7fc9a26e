// Reader of uncompressed Windows BMP files (24-bit, and 8-bit with a colour
// table) for the checks of the launcher's pictures and of what it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bmp {

struct Image {
    int width = 0;
    int height = 0;           // always positive; rows are stored top-down
    int bits = 0;             // 24 or 8
    int paletteSize = 0;      // colour table entries (for 24-bit: biClrUsed, normally 0)
    bool bottomUp = true;     // row order in the file
    std::uint32_t compression = 0;
    std::uint32_t dataOffset = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, width * height, top-down

    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// Parses the bytes of a whole .bmp file. On failure returns nothing and, if
// error is given, says why.
std::optional<Image> parse(const std::vector<std::uint8_t>& file, std::string* error = nullptr);

// Reads and parses a file.
std::optional<Image> read(const std::string& path, std::string* error = nullptr);

// Reads a whole file; nothing if it cannot be opened.
std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path);

// The part of img at (x, y) of size w x h; nothing if it does not fit.
std::optional<Image> crop(const Image& img, int x, int y, int w, int h);

}  // namespace bmp

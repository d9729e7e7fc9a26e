#include "media.h"

#include <cstdint>

#include "files.h"

namespace e2e {

void SaveBmp(const Pixels& pixels, const std::string& path) {
    const int stride = (pixels.width * 3 + 3) & ~3;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(stride) * pixels.height;
    std::string out;
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    out += "BM";
    put(size, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(pixels.width), 4);
    put(static_cast<std::uint32_t>(pixels.height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(stride) * pixels.height, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = pixels.height - 1; y >= 0; --y) {
        for (int x = 0; x < pixels.width; ++x) put(pixels.at(x, y), 3);
        for (int pad = pixels.width * 3; pad < stride; ++pad) out += '\0';
    }
    WriteFile(path, out);
}

std::string WaveFile(int milliseconds) {
    const std::uint32_t rate = 8000, samples = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
    std::string out;
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    out += "RIFF";
    put(36 + samples, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate, 4);
    put(1, 2);
    put(8, 2);
    out += "data";
    put(samples, 4);
    for (std::uint32_t i = 0; i < samples; ++i) out += static_cast<char>(i % 16 < 8 ? 0x90 : 0x70);  // a soft square tone
    return out;
}

}  // namespace e2e

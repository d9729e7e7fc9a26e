#include "bmp.h"

#include <fstream>
#include <iterator>

namespace bmp {
namespace {

std::uint32_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::optional<Image> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<Image> parse(const std::vector<std::uint8_t>& b, std::string* error) {
    constexpr std::size_t kFileHeader = 14;
    if (b.size() < kFileHeader + 40) return fail(error, "file too short for the BMP headers");
    if (b[0] != 'B' || b[1] != 'M') return fail(error, "no 'BM' signature");
    if (u32(b, 2) != b.size())
        return fail(error, "bfSize " + std::to_string(u32(b, 2)) + " but the file has " +
                               std::to_string(b.size()) + " bytes");
    const std::uint32_t infoSize = u32(b, 14);
    if (infoSize != 40) return fail(error, "header is not a BITMAPINFOHEADER (biSize " + std::to_string(infoSize) + ")");

    Image img;
    img.dataOffset = u32(b, 10);
    const auto width = static_cast<std::int32_t>(u32(b, 18));
    const auto height = static_cast<std::int32_t>(u32(b, 22));
    const std::uint32_t planes = u16(b, 26);
    img.bits = static_cast<int>(u16(b, 28));
    img.compression = u32(b, 30);
    const std::uint32_t clrUsed = u32(b, 46);

    if (width <= 0 || height == 0 || width > 1 << 15 || height > 1 << 15 || height < -(1 << 15))
        return fail(error, "bad size " + std::to_string(width) + " x " + std::to_string(height));
    if (planes != 1) return fail(error, "biPlanes is " + std::to_string(planes));
    if (img.compression != 0) return fail(error, "compressed (biCompression " + std::to_string(img.compression) + ")");
    if (img.bits != 24 && img.bits != 8) return fail(error, "unsupported depth " + std::to_string(img.bits));
    img.width = width;
    img.bottomUp = height > 0;
    img.height = height > 0 ? height : -height;

    std::vector<std::uint32_t> palette;
    if (img.bits == 8) {
        img.paletteSize = clrUsed == 0 ? 256 : static_cast<int>(clrUsed);
        if (img.paletteSize > 256) return fail(error, "biClrUsed " + std::to_string(clrUsed) + " is more than 256");
        const std::size_t tableEnd = kFileHeader + infoSize + 4u * img.paletteSize;
        if (tableEnd > b.size()) return fail(error, "colour table runs past the end of the file");
        if (img.dataOffset < tableEnd) return fail(error, "pixel data overlaps the colour table");
        for (int i = 0; i < img.paletteSize; ++i) {
            const std::size_t at = kFileHeader + infoSize + 4u * i;
            palette.push_back((b[at + 2] << 16) | (b[at + 1] << 8) | b[at]);
        }
    } else {
        img.paletteSize = static_cast<int>(clrUsed);
        if (img.dataOffset < kFileHeader + infoSize + 4u * clrUsed)
            return fail(error, "pixel data overlaps the headers");
    }

    const std::size_t stride = (static_cast<std::size_t>(img.width) * img.bits / 8 + 3) & ~std::size_t{3};
    const std::size_t need = stride * img.height;
    if (img.dataOffset > b.size() || b.size() - img.dataOffset < need)
        return fail(error, "pixel data needs " + std::to_string(need) + " bytes from offset " +
                               std::to_string(img.dataOffset) + " but the file has " + std::to_string(b.size()));

    img.rgb.resize(static_cast<std::size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y) {
        const int fileRow = img.bottomUp ? img.height - 1 - y : y;
        const std::size_t row = img.dataOffset + stride * fileRow;
        for (int x = 0; x < img.width; ++x) {
            std::uint32_t c;
            if (img.bits == 24) {
                const std::size_t at = row + 3u * x;
                c = (b[at + 2] << 16) | (b[at + 1] << 8) | b[at];
            } else {
                const std::uint8_t index = b[row + x];
                if (index >= palette.size())
                    return fail(error, "pixel " + std::to_string(x) + "," + std::to_string(y) +
                                           " uses colour " + std::to_string(index) + " of " +
                                           std::to_string(palette.size()));
                c = palette[index];
            }
            img.rgb[static_cast<std::size_t>(y) * img.width + x] = c;
        }
    }
    return img;
}

std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<Image> read(const std::string& path, std::string* error) {
    auto bytes = readBytes(path);
    if (!bytes) return fail(error, "cannot open " + path);
    std::string why;
    auto img = parse(*bytes, &why);
    if (!img) return fail(error, path + ": " + why);
    return img;
}

std::optional<Image> crop(const Image& img, int x, int y, int w, int h) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > img.width || y + h > img.height) return std::nullopt;
    Image out = img;
    out.width = w;
    out.height = h;
    out.rgb.clear();
    out.rgb.reserve(static_cast<std::size_t>(w) * h);
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) out.rgb.push_back(img.at(col, row));
    return out;
}

}  // namespace bmp

// Checks of the committed pictures and icon data in launcher/res: formats,
// sizes, the plain button pictures cut from the title picture, and the icon
// images and their group.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/bmp.h"

#ifndef RES_DIR
#error "RES_DIR must name the folder of the pictures"
#endif

namespace {

std::string resPath(const std::string& name) { return std::string(RES_DIR) + "/" + name; }

bmp::Image load(const std::string& name) {
    std::string error;
    auto img = bmp::read(resPath(name), &error);
    if (!img) ADD_FAILURE() << error;
    return img.value_or(bmp::Image{});
}

int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xff); }

double luminance(std::uint32_t c) {
    return 0.299 * channel(c, 16) + 0.587 * channel(c, 8) + 0.114 * channel(c, 0);
}

// ---- the reader itself, on small files made here -------------------------

void put(std::vector<std::uint8_t>& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A BMP file: width x height (negative for top-down), bits, colour table
// entries (0xRRGGBB) and raw pixel rows as stored.
std::vector<std::uint8_t> makeBmp(int width, int height, int bits, const std::vector<std::uint32_t>& table,
                                  std::uint32_t clrUsed, const std::vector<std::uint8_t>& rows,
                                  std::uint32_t compression = 0) {
    std::vector<std::uint8_t> b;
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(table.size());
    b.push_back('B');
    b.push_back('M');
    put(b, offset + static_cast<std::uint32_t>(rows.size()), 4);
    put(b, 0, 4);
    put(b, offset, 4);
    put(b, 40, 4);
    put(b, static_cast<std::uint32_t>(width), 4);
    put(b, static_cast<std::uint32_t>(height), 4);
    put(b, 1, 2);
    put(b, static_cast<std::uint32_t>(bits), 2);
    put(b, compression, 4);
    put(b, static_cast<std::uint32_t>(rows.size()), 4);
    put(b, 2835, 4);
    put(b, 2835, 4);
    put(b, clrUsed, 4);
    put(b, 0, 4);
    for (std::uint32_t c : table) put(b, c, 4);  // B, G, R, 0 in the file
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// 3 x 2 at 24 bits: rows of 9 bytes padded to 12. File rows bottom first.
const std::vector<std::uint8_t> kRows24 = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xEE, 0xEE, 0xEE,  // bottom row
    0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xEE, 0xEE, 0xEE,  // top row
};

TEST(BmpReader, Reads24BitRowsBottomUpSkippingPadding) {
    std::string error;
    auto img = bmp::parse(makeBmp(3, 2, 24, {}, 0, kRows24), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->bits, 24);
    EXPECT_EQ(img->paletteSize, 0);
    EXPECT_EQ(img->rgb, (std::vector<std::uint32_t>{0x302010, 0x605040, 0x908070, 0x030201, 0x060504, 0x090807}));
}

TEST(BmpReader, ReadsTopDownRowsInFileOrder) {
    std::string error;
    auto img = bmp::parse(makeBmp(3, -2, 24, {}, 0, kRows24), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_FALSE(img->bottomUp);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->at(0, 0), 0x030201u);
    EXPECT_EQ(img->at(2, 1), 0x908070u);
}

TEST(BmpReader, Resolves8BitPixelsThroughTheColourTable) {
    // 2 x 2, rows of 2 bytes padded to 4; bottom row first.
    const std::vector<std::uint8_t> rows = {2, 0, 0xEE, 0xEE, 1, 2, 0xEE, 0xEE};
    std::string error;
    auto img = bmp::parse(makeBmp(2, 2, 8, {0x000000, 0xFF8000, 0x123456}, 3, rows), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->paletteSize, 3);
    EXPECT_EQ(img->rgb, (std::vector<std::uint32_t>{0xFF8000, 0x123456, 0x123456, 0x000000}));
}

TEST(BmpReader, EightBitWithoutCountHasAFullTable) {
    std::vector<std::uint32_t> table(256);
    for (int i = 0; i < 256; ++i) table[i] = 0x010101u * static_cast<std::uint32_t>(i);
    const std::vector<std::uint8_t> rows = {255, 7, 0, 0};
    std::string error;
    auto img = bmp::parse(makeBmp(2, 1, 8, table, 0, rows), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->paletteSize, 256);
    EXPECT_EQ(img->rgb, (std::vector<std::uint32_t>{0xFFFFFF, 0x070707}));
}

struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* says;  // part of the error message
};

std::vector<BadFile> badFiles() {
    std::vector<BadFile> cases;
    auto good = makeBmp(3, 2, 24, {}, 0, kRows24);
    auto sig = good;
    sig[0] = 'X';
    cases.push_back({"signature", sig, "signature"});
    auto cut = good;
    cut.resize(cut.size() - 4);
    cases.push_back({"size field", cut, "bfSize"});
    auto shortRows = makeBmp(3, 2, 24, {}, 0, std::vector<std::uint8_t>(kRows24.begin(), kRows24.end() - 4));
    cases.push_back({"truncated rows", shortRows, "pixel data"});
    cases.push_back({"compressed", makeBmp(3, 2, 24, {}, 0, kRows24, 1), "compressed"});
    cases.push_back({"depth", makeBmp(3, 2, 16, {}, 0, kRows24), "depth"});
    cases.push_back({"index past table", makeBmp(2, 1, 8, {0, 0}, 2, {0, 5, 0, 0}), "colour 5 of 2"});
    cases.push_back({"headers", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), "too short"});
    return cases;
}

TEST(BmpReader, RefusesBadFilesSayingWhy) {
    for (const BadFile& c : badFiles()) {
        std::string error;
        EXPECT_FALSE(bmp::parse(c.bytes, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST(BmpReader, MissingFileIsNamed) {
    std::string error;
    EXPECT_FALSE(bmp::read(resPath("no-such-picture.bmp"), &error));
    EXPECT_NE(error.find("no-such-picture.bmp"), std::string::npos) << error;
}

TEST(BmpReader, CropTakesTheRectangleAndRefusesOverhang) {
    auto img = bmp::parse(makeBmp(3, 2, 24, {}, 0, kRows24));
    ASSERT_TRUE(img);
    auto part = bmp::crop(*img, 1, 0, 2, 2);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->rgb, (std::vector<std::uint32_t>{0x605040, 0x908070, 0x060504, 0x090807}));
    EXPECT_FALSE(bmp::crop(*img, 2, 0, 2, 1));
    EXPECT_FALSE(bmp::crop(*img, 0, 1, 1, 2));
}

// ---- every picture: size, depth, colour table, layout of the file ------

struct PictureCase {
    const char* file;
    int width;
    int height;
    int bits;
};

std::ostream& operator<<(std::ostream& os, const PictureCase& c) { return os << c.file; }

const PictureCase kPictures[] = {
    {"title.bmp", 355, 425, 24},
    {"start-plain.bmp", 73, 63, 24},       {"start-lit.bmp", 73, 63, 8},
    {"english-plain.bmp", 43, 36, 24},     {"english-lit.bmp", 43, 36, 8},
    {"portuguese-plain.bmp", 44, 36, 24},  {"portuguese-lit.bmp", 44, 36, 8},
    {"640-plain.bmp", 71, 31, 24},         {"640-lit.bmp", 71, 31, 8},
    {"800-plain.bmp", 72, 31, 24},         {"800-lit.bmp", 72, 31, 8},
};

// A little-endian number of n bytes at the offset.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
    return v;
}

class Picture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Picture, HasItsSizeAndDepthUncompressed) {
    const PictureCase& c = GetParam();
    const bmp::Image img = load(c.file);
    EXPECT_EQ(img.width, c.width);
    EXPECT_EQ(img.height, c.height);
    EXPECT_EQ(img.bits, c.bits);
    EXPECT_EQ(img.compression, 0u) << "BI_RGB";
    EXPECT_TRUE(img.bottomUp);
}

TEST_P(Picture, ColourTableMatchesDepth) {
    const PictureCase& c = GetParam();
    const bmp::Image img = load(c.file);
    const auto bytes = bmp::readBytes(resPath(c.file));
    ASSERT_TRUE(bytes);
    const std::uint32_t clrUsed = le(*bytes, 46, 4);
    const std::size_t stride = (static_cast<std::size_t>(c.width) * c.bits / 8 + 3) & ~std::size_t{3};
    if (c.bits == 24) {
        EXPECT_EQ(clrUsed, 0u);
        EXPECT_EQ(img.paletteSize, 0);
        EXPECT_EQ(img.dataOffset, 14u + 40u) << "no colour table";
    } else {
        EXPECT_EQ(clrUsed, 256u) << "the 256 entries are stated";
        EXPECT_EQ(img.paletteSize, 256);
        EXPECT_EQ(img.dataOffset, 14u + 40u + 256u * 4u);
    }
    EXPECT_EQ(bytes->size(), img.dataOffset + stride * c.height) << "nothing after the last row";
}

TEST_P(Picture, IsNotBlank) {
    const bmp::Image img = load(GetParam().file);
    std::vector<std::uint32_t> seen;
    for (std::uint32_t c : img.rgb) {
        bool known = false;
        for (std::uint32_t s : seen) known = known || s == c;
        if (!known) seen.push_back(c);
        if (seen.size() >= 24) break;
    }
    EXPECT_GE(seen.size(), 24u) << "a picture with hardly any colours";
}

INSTANTIATE_TEST_SUITE_P(All, Picture, ::testing::ValuesIn(kPictures),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// ---- buttons: plain pictures are the title's pixels; lit ones glow -----

struct ButtonCase {
    const char* name;
    int x, y;  // place of the plain picture in the title picture
    int shownWidth, shownHeight;  // part that the window shows
};

std::ostream& operator<<(std::ostream& os, const ButtonCase& c) { return os << c.name; }

const ButtonCase kButtons[] = {
    {"start", 266, 343, 73, 57},  {"english", 288, 116, 41, 33}, {"portuguese", 288, 78, 41, 33},
    {"640", 274, 199, 71, 31},    {"800", 273, 168, 72, 31},
};

class Button : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(Button, PlainIsTheTitleAtItsPlace) {
    const ButtonCase& c = GetParam();
    const bmp::Image title = load("title.bmp");
    const bmp::Image plain = load(std::string(c.name) + "-plain.bmp");
    ASSERT_GT(plain.width, 0);
    auto part = bmp::crop(title, c.x, c.y, plain.width, plain.height);
    ASSERT_TRUE(part) << "does not fit in the title picture";
    int wrong = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            if (plain.at(x, y) != part->at(x, y) && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": plain " << std::hex << plain.at(x, y)
                              << " title " << part->at(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_P(Button, PlainIsNotTheTitleOneColumnOrRowAway) {
    // The match above must be about the place, not about flat stone.
    const ButtonCase& c = GetParam();
    const bmp::Image title = load("title.bmp");
    const bmp::Image plain = load(std::string(c.name) + "-plain.bmp");
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        auto part = bmp::crop(title, c.x + dx, c.y + dy, plain.width, plain.height);
        ASSERT_TRUE(part);
        EXPECT_NE(part->rgb, plain.rgb) << "shifted by " << dx << "," << dy;
    }
}

TEST_P(Button, LitIsBrighterThanPlain) {
    const ButtonCase& c = GetParam();
    const bmp::Image plain = load(std::string(c.name) + "-plain.bmp");
    const bmp::Image lit = load(std::string(c.name) + "-lit.bmp");
    ASSERT_EQ(plain.rgb.size(), lit.rgb.size());
    double sumPlain = 0, sumLit = 0;
    for (int y = 0; y < c.shownHeight; ++y)
        for (int x = 0; x < c.shownWidth; ++x) {
            sumPlain += luminance(plain.at(x, y));
            sumLit += luminance(lit.at(x, y));
        }
    const double n = static_cast<double>(c.shownWidth) * c.shownHeight;
    EXPECT_GT(sumLit / n, sumPlain / n + 8.0) << "the lit picture should glow";
}

TEST_P(Button, LitMeetsTheStoneWithoutASeam) {
    // Along the edges of the part the window shows, the lit picture keeps
    // the stone of the plain one, so hovering does not draw a box.
    const ButtonCase& c = GetParam();
    const bmp::Image plain = load(std::string(c.name) + "-plain.bmp");
    const bmp::Image lit = load(std::string(c.name) + "-lit.bmp");
    ASSERT_EQ(plain.rgb.size(), lit.rgb.size());
    int worst = 0;
    auto compare = [&](int x, int y) {
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(channel(plain.at(x, y), shift) - channel(lit.at(x, y), shift)));
    };
    for (int x = 0; x < c.shownWidth; ++x) {
        compare(x, 0);
        compare(x, c.shownHeight - 1);
    }
    for (int y = 0; y < c.shownHeight; ++y) {
        compare(0, y);
        compare(c.shownWidth - 1, y);
    }
    EXPECT_LE(worst, 12);
}

INSTANTIATE_TEST_SUITE_P(All, Button, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string("b") + info.param.name; });

// ---- icon: two raw images and their group --------------------------------

std::vector<std::uint8_t> bytesOf(const std::string& name) {
    auto b = bmp::readBytes(resPath(name));
    if (!b) ADD_FAILURE() << "cannot open " << name;
    return b.value_or(std::vector<std::uint8_t>{});
}

struct IconCase {
    const char* file;
    int bits;
    std::size_t size;
    std::uint16_t id;
};

std::ostream& operator<<(std::ostream& os, const IconCase& c) { return os << c.file; }

const IconCase kIcons[] = {
    {"program-8bit.icoimg", 8, 2216, 30001},
    {"program-24bit.icoimg", 24, 3240, 30002},
};

// AND mask bit of pixel (x, y) counted from the top; 1 is transparent.
bool transparentAt(const std::vector<std::uint8_t>& img, int bits, int x, int y) {
    const std::size_t header = 40 + (bits == 8 ? 256 * 4 : 0);
    const std::size_t mask = header + 32 * 32 * bits / 8;
    const std::size_t row = mask + 4u * (31 - y);
    return (img.at(row + x / 8) >> (7 - x % 8)) & 1;
}

std::uint32_t colourAt(const std::vector<std::uint8_t>& img, int bits, int x, int y) {
    const int row = 31 - y;
    if (bits == 24) {
        const std::size_t at = 40 + 96u * row + 3u * x;
        return (img.at(at + 2) << 16) | (img.at(at + 1) << 8) | img.at(at);
    }
    const std::size_t at = 40 + 1024 + 32u * row + x;
    const std::size_t entry = 40 + 4u * img.at(at);
    return (img.at(entry + 2) << 16) | (img.at(entry + 1) << 8) | img.at(entry);
}

class IconImage : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconImage, HeaderAndSize) {
    const IconCase& c = GetParam();
    const auto img = bytesOf(c.file);
    ASSERT_EQ(img.size(), c.size);
    EXPECT_EQ(le(img, 0, 4), 40u) << "biSize";
    EXPECT_EQ(le(img, 4, 4), 32u) << "biWidth";
    EXPECT_EQ(le(img, 8, 4), 64u) << "biHeight covers XOR and AND images";
    EXPECT_EQ(le(img, 12, 2), 1u) << "biPlanes";
    EXPECT_EQ(le(img, 14, 2), static_cast<std::uint32_t>(c.bits)) << "biBitCount";
    EXPECT_EQ(le(img, 16, 4), 0u) << "BI_RGB";
}

TEST_P(IconImage, CornersTransparentAndPlanetOpaque) {
    const IconCase& c = GetParam();
    const auto img = bytesOf(c.file);
    ASSERT_EQ(img.size(), c.size);
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {1, 1}, {30, 1}})
        EXPECT_TRUE(transparentAt(img, c.bits, x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{14, 14}, {12, 12}, {16, 16}})
        EXPECT_FALSE(transparentAt(img, c.bits, x, y)) << x << "," << y;
    // Transparent pixels are black in the colour image, or Windows would
    // draw them inverted over the desktop.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (transparentAt(img, c.bits, x, y)) {
                EXPECT_EQ(colourAt(img, c.bits, x, y), 0u) << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(All, IconImage, ::testing::ValuesIn(kIcons),
                         [](const auto& info) { return "bits" + std::to_string(info.param.bits); });

TEST(Icon, BothImagesShowTheSamePicture) {
    const auto a = bytesOf(kIcons[0].file);
    const auto b = bytesOf(kIcons[1].file);
    ASSERT_EQ(a.size(), kIcons[0].size);
    ASSERT_EQ(b.size(), kIcons[1].size);
    int far = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(transparentAt(a, 8, x, y), transparentAt(b, 24, x, y)) << x << "," << y;
            const std::uint32_t p = colourAt(a, 8, x, y), q = colourAt(b, 24, x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(channel(p, shift) - channel(q, shift)) > 24) ++far;
        }
    EXPECT_LE(far, 8) << "the 8-bit image should be the 24-bit one in fewer colours";
}

TEST(Icon, GroupListsBothImages) {
    const auto g = bytesOf("program.icogroup");
    ASSERT_EQ(g.size(), 6u + 2u * 14u);
    EXPECT_EQ(le(g, 0, 2), 0u) << "idReserved";
    EXPECT_EQ(le(g, 2, 2), 1u) << "idType";
    EXPECT_EQ(le(g, 4, 2), 2u) << "idCount";
    for (std::size_t i = 0; i < 2; ++i) {
        const IconCase& c = kIcons[i];
        const std::size_t e = 6 + 14 * i;
        SCOPED_TRACE(c.file);
        EXPECT_EQ(g[e + 0], 32) << "width";
        EXPECT_EQ(g[e + 1], 32) << "height";
        EXPECT_EQ(g[e + 2], 0) << "colour count";
        EXPECT_EQ(g[e + 3], 0) << "reserved";
        EXPECT_EQ(le(g, e + 4, 2), 1u) << "planes";
        EXPECT_EQ(le(g, e + 6, 2), static_cast<std::uint32_t>(c.bits)) << "bit count";
        EXPECT_EQ(le(g, e + 8, 4), c.size) << "bytes in the image";
        EXPECT_EQ(le(g, e + 8, 4), bytesOf(c.file).size()) << "the image file has that size";
        EXPECT_EQ(le(g, e + 12, 2), c.id) << "resource number";
    }
}

}  // namespace

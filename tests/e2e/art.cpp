#include "art.h"

namespace e2e {

namespace {

struct ButtonInfo {
    const char* name;
    Rect rect;
    const char* plain;
    const char* lit;
};

// The five shown buttons as the launcher's window lays them out.
const ButtonInfo kButtons[kButtonCount] = {
    {"start (Picture3)", {264, 344, 73, 57}, "start-plain.bmp", "start-lit.bmp"},
    {"English (Picture4)", {288, 118, 41, 33}, "english-plain.bmp", "english-lit.bmp"},
    {"Portuguese (Picture7)", {288, 80, 41, 33}, "portuguese-plain.bmp", "portuguese-lit.bmp"},
    {"640x480 (Picture10)", {272, 200, 71, 31}, "640-plain.bmp", "640-lit.bmp"},
    {"800x600 (Picture13)", {272, 168, 72, 31}, "800-plain.bmp", "800-lit.bmp"},
};

bool InButton(int x, int y) {
    for (const ButtonInfo& b : kButtons)
        if (x >= b.rect.x && x < b.rect.x + b.rect.width && y >= b.rect.y && y < b.rect.y + b.rect.height)
            return true;
    return false;
}

const char* ShowsName(Shows shows) {
    return shows == Shows::Plain ? "plain" : shows == Shows::Lit ? "lit" : "something else";
}

}  // namespace

const char* ButtonName(Button button) { return kButtons[button].name; }
Rect ButtonRect(Button button) { return kButtons[button].rect; }

std::pair<int, int> ButtonCentre(Button button) {
    const Rect& r = kButtons[button].rect;
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Look::operator==(const Look& other) const {
    for (int i = 0; i < kButtonCount; ++i)
        if (shows[i] != other.shows[i]) return false;
    return true;
}

std::string Look::Describe() const {
    std::string text;
    for (int i = 0; i < kButtonCount; ++i) {
        if (!text.empty()) text += ", ";
        text += std::string(kButtons[i].name) + " " + ShowsName(shows[i]);
    }
    return text;
}

Look Resting(int languageChoice, int resolutionChoice) {
    Look look;
    look.shows[kStart] = Shows::Plain;
    look.shows[kEnglish] = languageChoice == 0 ? Shows::Lit : Shows::Plain;
    look.shows[kPortuguese] = languageChoice == 0 ? Shows::Plain : Shows::Lit;
    look.shows[k640] = resolutionChoice == 1 ? Shows::Lit : Shows::Plain;
    look.shows[k800] = resolutionChoice == 1 ? Shows::Plain : Shows::Lit;
    return look;
}

bool Art::Load(const std::string& resDir, std::string* error) {
    auto read = [&](const std::string& name, bmp::Image& into) {
        std::string why;
        auto image = bmp::read(resDir + "/" + name, &why);
        if (!image) {
            if (error) *error = name + ": " + why;
            return false;
        }
        into = std::move(*image);
        return true;
    };
    if (!read("title.bmp", title_)) return false;
    for (int i = 0; i < kButtonCount; ++i)
        if (!read(kButtons[i].plain, pictures_[i][0]) || !read(kButtons[i].lit, pictures_[i][1])) return false;
    return true;
}

const bmp::Image& Art::Picture(Button button, Shows shows) const {
    return pictures_[button][shows == Shows::Lit ? 1 : 0];
}

Pixels Art::Expected(const Look& look, int width, int height, std::uint32_t background) const {
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.rgb.assign(static_cast<std::size_t>(width) * height, background);
    for (int y = 0; y < height && y < title_.height; ++y)
        for (int x = 0; x < width && x < title_.width; ++x)
            pixels.rgb[static_cast<std::size_t>(y) * width + x] = title_.at(x, y);
    for (int i = 0; i < kButtonCount; ++i) {
        const Rect& r = kButtons[i].rect;
        const bmp::Image& picture = Picture(static_cast<Button>(i), look.shows[i]);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if (r.x + x < width && r.y + y < height)
                    pixels.rgb[static_cast<std::size_t>(r.y + y) * width + r.x + x] = picture.at(x, y);
    }
    return pixels;
}

Look Art::Classify(const Pixels& client) const {
    Look look;
    for (int i = 0; i < kButtonCount; ++i) {
        const Rect& r = kButtons[i].rect;
        auto matches = [&](const bmp::Image& picture) {
            if (r.x + r.width > client.width || r.y + r.height > client.height) return false;
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x)
                    if (client.at(r.x + x, r.y + y) != picture.at(x, y)) return false;
            return true;
        };
        look.shows[i] = matches(pictures_[i][0]) ? Shows::Plain : matches(pictures_[i][1]) ? Shows::Lit : Shows::Other;
    }
    return look;
}

int Art::BackgroundMismatches(const Pixels& client, std::uint32_t background) const {
    int wrong = 0;
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x) {
            if (InButton(x, y)) continue;
            const std::uint32_t expected = x < title_.width && y < title_.height ? title_.at(x, y) : background;
            if (client.at(x, y) != expected) ++wrong;
        }
    return wrong;
}

}  // namespace e2e

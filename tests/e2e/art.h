// The launcher's window as pictures: its five shown buttons, what each shows
// (a look), and the committed pictures a look must match.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "bmp.h"
#include "pixels.h"

namespace e2e {

// The five shown buttons of the launcher's window.
enum Button { kStart, kEnglish, kPortuguese, k640, k800, kButtonCount };
enum class Shows { Plain, Lit, Other };
const char* ButtonName(Button button);
// The button's rectangle in the client area.
Rect ButtonRect(Button button);
// A point inside the button, away from its edges.
std::pair<int, int> ButtonCentre(Button button);

// What each button shows.
struct Look {
    Shows shows[kButtonCount];
    bool operator==(const Look& other) const;
    std::string Describe() const;
};
// The resting look for the two choices: the start button plain, and in each
// pair the chosen button lit and the other plain.
Look Resting(int languageChoice, int resolutionChoice);

// The committed pictures, and what the client area must show for a look.
class Art {
public:
    bool Load(const std::string& resDir, std::string* error);
    const bmp::Image& Picture(Button button, Shows shows) const;
    // The client area of the given size: the title picture, the background
    // colour beyond it, and each button's picture cut at its edges.
    Pixels Expected(const Look& look, int width, int height, std::uint32_t background) const;
    // What the buttons show in a grab of the client area.
    Look Classify(const Pixels& client) const;
    // Pixels outside the buttons that differ from the expected picture.
    int BackgroundMismatches(const Pixels& client, std::uint32_t background) const;

private:
    bmp::Image title_;
    bmp::Image pictures_[kButtonCount][2];
};

}  // namespace e2e

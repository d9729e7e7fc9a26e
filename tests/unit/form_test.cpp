// The window's description and which events have procedures.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "launcher_test.h"

namespace {

using tk::Event;

std::string NameOf(int control) { return control == tk::kWindow ? "Form1" : Form1::kControls[control].name; }

const char* EventName(Event e) {
    switch (e) {
    case Event::Load: return "Load";
    case Event::Click: return "Click";
    case Event::MouseMove: return "MouseMove";
    }
    return "?";
}

using Binding = std::pair<std::string, std::string>;

const std::set<Binding> kExpectedBindings = {
    {"Form1", "Load"},         {"Form1", "MouseMove"},    {"Command2", "Click"},
    {"Picture3", "Click"},     {"Picture3", "MouseMove"}, {"Picture4", "Click"},
    {"Picture4", "MouseMove"}, {"Picture7", "Click"},     {"Picture7", "MouseMove"},
    {"Picture10", "Click"},    {"Picture10", "MouseMove"}, {"Picture13", "Click"},
    {"Picture13", "MouseMove"},
};

TEST(FormEvents, ExactlyTheThirteenBindings) {
    ASSERT_EQ(Form1::kEventCount, 13);
    std::set<Binding> seen;
    for (int i = 0; i < Form1::kEventCount; ++i) {
        const Form1::Binding& b = Form1::kEvents[i];
        ASSERT_TRUE(b.control == tk::kWindow || (b.control >= 0 && b.control < Form1::kControlCount));
        const Binding binding{NameOf(b.control), EventName(b.event)};
        EXPECT_TRUE(kExpectedBindings.count(binding)) << binding.first << " " << binding.second;
        EXPECT_TRUE(seen.insert(binding).second) << "bound twice: " << binding.first << " " << binding.second;
    }
    EXPECT_EQ(seen, kExpectedBindings);
}

// Every control, the hidden holders included, and the window itself.
TEST(FormEvents, TheFormAnswersTheBoundEventsAndNoOther) {
    tk::fake::FakeHost host{Form1::kSpec};
    Form1 form{host};
    for (int control = tk::kWindow; control < Form1::kControlCount; ++control) {
        for (Event e : {Event::Load, Event::Click, Event::MouseMove}) {
            const bool expected = kExpectedBindings.count({NameOf(control), EventName(e)}) > 0;
            EXPECT_EQ(form.Handles(control, e), expected) << NameOf(control) << " " << EventName(e);
        }
    }
}

// --- Geometry ----------------------------------------------------------------

TEST(FormDescription, Window) {
    const tk::FormSpec& spec = Form1::kSpec;
    EXPECT_EQ(std::wstring(spec.caption), L"Velkor");
    EXPECT_EQ(spec.clientWidth, 353);
    EXPECT_EQ(spec.clientHeight, 418);
    EXPECT_EQ(spec.picture, IDB_TITLE);
    EXPECT_EQ(spec.icon, 1);
    EXPECT_EQ(spec.controls, Form1::kControls);
    EXPECT_EQ(spec.controlCount, 16);
}

struct ControlCase {
    int index;
    const char* name;
    bool shown;
    int x, y, width, height;
    int picture;
};

class ControlTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlTest, PlaceAndPictureAtCreation) {
    const ControlCase& c = GetParam();
    const tk::ControlSpec& spec = Form1::kControls[c.index];
    EXPECT_STREQ(spec.name, c.name);
    EXPECT_EQ(spec.kind, tk::Kind::PictureBox);
    EXPECT_EQ(spec.shown, c.shown);
    EXPECT_EQ(spec.picture, c.picture);
    if (c.shown) {
        EXPECT_EQ(spec.x, c.x);
        EXPECT_EQ(spec.y, c.y);
        EXPECT_EQ(spec.width, c.width);
        EXPECT_EQ(spec.height, c.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlTest,
    ::testing::Values(
        // The five buttons, in tab order.
        ControlCase{Form1::kPicture3, "Picture3", true, 264, 344, 73, 57, IDB_START_PLAIN},
        ControlCase{Form1::kPicture4, "Picture4", true, 288, 118, 41, 33, IDB_ENGLISH_LIT},
        ControlCase{Form1::kPicture7, "Picture7", true, 288, 80, 41, 33, IDB_PORTUGUESE_PLAIN},
        ControlCase{Form1::kPicture10, "Picture10", true, 272, 200, 71, 31, IDB_640_PLAIN},
        ControlCase{Form1::kPicture13, "Picture13", true, 272, 168, 72, 31, IDB_800_LIT},
        // The holders: hidden, each with its picture.
        ControlCase{Form1::kPicture1, "Picture1", false, 0, 0, 0, 0, IDB_START_PLAIN},
        ControlCase{Form1::kPicture2, "Picture2", false, 0, 0, 0, 0, IDB_START_LIT},
        ControlCase{Form1::kPicture5, "Picture5", false, 0, 0, 0, 0, IDB_ENGLISH_PLAIN},
        ControlCase{Form1::kPicture6, "Picture6", false, 0, 0, 0, 0, IDB_ENGLISH_LIT},
        ControlCase{Form1::kPicture8, "Picture8", false, 0, 0, 0, 0, IDB_PORTUGUESE_PLAIN},
        ControlCase{Form1::kPicture9, "Picture9", false, 0, 0, 0, 0, IDB_PORTUGUESE_LIT},
        ControlCase{Form1::kPicture11, "Picture11", false, 0, 0, 0, 0, IDB_640_PLAIN},
        ControlCase{Form1::kPicture12, "Picture12", false, 0, 0, 0, 0, IDB_640_LIT},
        ControlCase{Form1::kPicture14, "Picture14", false, 0, 0, 0, 0, IDB_800_PLAIN},
        ControlCase{Form1::kPicture15, "Picture15", false, 0, 0, 0, 0, IDB_800_LIT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormDescription, Command2IsAHiddenButtonWithoutAPicture) {
    const tk::ControlSpec& c = Form1::kControls[Form1::kCommand2];
    EXPECT_STREQ(c.name, "Command2");
    EXPECT_EQ(c.kind, tk::Kind::CommandButton);
    EXPECT_FALSE(c.shown);
    EXPECT_EQ(c.picture, 0);
    ASSERT_NE(c.caption, nullptr);
    EXPECT_EQ(std::wstring(c.caption), L"SOM1");
}

TEST(FormDescription, TheFakeShowsEachControlsPictureAtCreation) {
    tk::fake::FakeHost host{Form1::kSpec};
    for (int i = 0; i < Form1::kControlCount; ++i)
        EXPECT_EQ(host.Shown(i), Form1::kControls[i].picture) << Form1::kControls[i].name;
}

}  // namespace

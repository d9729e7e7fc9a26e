// What counts as one integer item of the launcher's text files.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "byte_source.h"
#include "fake_host.h"
#include "textitem.h"
#include "toolkit.h"

using tk::ItemResult;

namespace {

const tk::FormSpec kNoControls = {L"Test", 100, 100, 0, 0, nullptr, 0};
const std::wstring kFile = L"C:\\Games\\Velkor\\Preset.dat";

struct ItemCase {
    const char* name;
    std::string input;
    ItemResult result;
    std::int16_t value;    // when Ok
    std::size_t consumed;  // when Ok: the bytes up to and with the line end
};

std::string ResultName(ItemResult r) {
    switch (r) {
    case ItemResult::Ok: return "Ok";
    case ItemResult::NotANumber: return "NotANumber";
    case ItemResult::OutOfRange: return "OutOfRange";
    }
    return "?";
}

class ItemTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemTest, ParseItem) {
    const ItemCase& c = GetParam();
    ByteSource in{c.input};
    std::int16_t value = 1111;
    const ItemResult result = tk::ParseItem(in, value);
    ASSERT_EQ(ResultName(result), ResultName(c.result));
    if (c.result == ItemResult::Ok) {
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(in.pos, c.consumed) << "reading stops exactly after the item's line end";
    } else {
        EXPECT_EQ(value, 1111) << "no value is stored from a line that is not an item";
    }
}

TEST_P(ItemTest, InputIntegerFromAFile) {
    const ItemCase& c = GetParam();
    tk::fake::FakeHost host{kNoControls};
    host.PutFile(kFile, c.input);
    host.SetReadChunk(1);  // every refill of the file's buffer is exercised
    tk::TextFile file(host);
    file.OpenForInput(kFile);
    if (c.result == ItemResult::Ok) {
        EXPECT_EQ(file.InputInteger(), c.value);
        const int next = c.consumed < c.input.size() ? static_cast<unsigned char>(c.input[c.consumed]) : -1;
        EXPECT_EQ(file.Get(), next) << "the next byte read is the one after the line end";
    } else {
        try {
            file.InputInteger();
            ADD_FAILURE() << "no failure";
        } catch (const tk::Failure& failure) {
            EXPECT_NE(failure.text().find(kFile), std::wstring::npos) << "the failure names the file";
        }
    }
    file.Close();
}

using R = ItemResult;
INSTANTIATE_TEST_SUITE_P(
    Items, ItemTest,
    ::testing::Values(
        // All that the launcher writes.
        ItemCase{"Zero", "0\r\n", R::Ok, 0, 3},
        ItemCase{"One", "1\r\n", R::Ok, 1, 3},
        ItemCase{"MinusTwo", "-2\r\n", R::Ok, -2, 4},
        ItemCase{"Twelve", "12\r\n", R::Ok, 12, 4},
        ItemCase{"Lowest", "-32768\r\n", R::Ok, -32768, 8},
        ItemCase{"Highest", "32767\r\n", R::Ok, 32767, 7},
        ItemCase{"FollowedByTheNextLine", "5\r\n6\r\n", R::Ok, 5, 3},
        // Out of range.
        ItemCase{"JustAbove", "32768\r\n", R::OutOfRange, 0, 0},
        ItemCase{"JustBelow", "-32769\r\n", R::OutOfRange, 0, 0},
        ItemCase{"PlusJustAbove", "+32768\r\n", R::OutOfRange, 0, 0},
        ItemCase{"Forty", "40000\r\n", R::OutOfRange, 0, 0},
        ItemCase{"MinusForty", "-40000\r\n", R::OutOfRange, 0, 0},
        ItemCase{"HugeDigits", "99999999999999999999999999999\r\n", R::OutOfRange, 0, 0},
        ItemCase{"HugeNegative", "-18446744073709551616\r\n", R::OutOfRange, 0, 0},
        ItemCase{"WrapsTo16Bits", "65537\r\n", R::OutOfRange, 0, 0},
        ItemCase{"LeadingZerosAbove", "000032768\r\n", R::OutOfRange, 0, 0},
        // Wider than what is written, still an item.
        ItemCase{"Blanks", " \t 7 \t\r\n", R::Ok, 7, 8},
        ItemCase{"Plus", "+5\r\n", R::Ok, 5, 4},
        ItemCase{"MinusZero", "-0\r\n", R::Ok, 0, 4},
        ItemCase{"LeadingZeros", "007\r\n", R::Ok, 7, 5},
        ItemCase{"ManyLeadingZeros", "0000000000000000000000000012\r\n", R::Ok, 12, 30},
        ItemCase{"LeadingZerosLowest", "-00032768\r\n", R::Ok, -32768, 11},
        ItemCase{"BareCr", "7\r8", R::Ok, 7, 2},
        ItemCase{"BareLf", "7\n8", R::Ok, 7, 2},
        ItemCase{"LfCrIsTwoLineEnds", "7\n\r", R::Ok, 7, 2},
        ItemCase{"CrCrLf", "7\r\r\n", R::Ok, 7, 2},
        ItemCase{"NoFinalLineEnd", "-32768", R::Ok, -32768, 6},
        ItemCase{"BlanksBeforeTheEnd", "9  ", R::Ok, 9, 3},
        // Not an item.
        ItemCase{"Empty", "", R::NotANumber, 0, 0},
        ItemCase{"EmptyLine", "\r\n5\r\n", R::NotANumber, 0, 0},
        ItemCase{"BareLfLine", "\n5", R::NotANumber, 0, 0},
        ItemCase{"BlankLine", "  \t\r\n", R::NotANumber, 0, 0},
        ItemCase{"Fraction", "1.5\r\n", R::NotANumber, 0, 0},
        ItemCase{"Comma", "1,5\r\n", R::NotANumber, 0, 0},
        ItemCase{"TwoNumbers", "1 2\r\n", R::NotANumber, 0, 0},
        ItemCase{"TwoNumbersOutOfRange", "40000 2\r\n", R::NotANumber, 0, 0},
        ItemCase{"Letters", "abc\r\n", R::NotANumber, 0, 0},
        ItemCase{"TrailingLetter", "12a\r\n", R::NotANumber, 0, 0},
        ItemCase{"Hex", "0x10\r\n", R::NotANumber, 0, 0},
        ItemCase{"SignAlone", "-\r\n", R::NotANumber, 0, 0},
        ItemCase{"TwoSigns", "+-5\r\n", R::NotANumber, 0, 0},
        ItemCase{"BlankAfterSign", "- 5\r\n", R::NotANumber, 0, 0},
        ItemCase{"NulAfterDigits", std::string("5\0\r\n", 4), R::NotANumber, 0, 0},
        ItemCase{"ByteFFAfterDigits", "5\xff", R::NotANumber, 0, 0},
        ItemCase{"FormFeed", "\f5\r\n", R::NotANumber, 0, 0},
        ItemCase{"ByteOrderMark", "\xef\xbb\xbf" "1\r\n", R::NotANumber, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseItem, TwoItemsReadLineByLine) {
    ByteSource in{"-2\r12\n"};
    std::int16_t first = 0, second = 0;
    ASSERT_EQ(tk::ParseItem(in, first), ItemResult::Ok);
    ASSERT_EQ(tk::ParseItem(in, second), ItemResult::Ok);
    EXPECT_EQ(first, -2);
    EXPECT_EQ(second, 12);
    EXPECT_EQ(in.Peek(), -1);
}

}  // namespace

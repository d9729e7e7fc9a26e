// libFuzzer target: any bytes as Preset.dat, read as the start-up reads them,
// checked against a plain line-by-line statement of the item rule.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Form1.h"
#include "byte_source.h"
#include "Module1.h"
#include "fake_host.h"
#include "textitem.h"

namespace {

#define CHECK(condition)                                                          \
    do {                                                                          \
        if (!(condition)) {                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
                         #condition);                                             \
            std::abort();                                                         \
        }                                                                         \
    } while (0)

struct Item {
    tk::ItemResult result;
    std::int16_t value = 0;
    std::size_t consumed = 0;  // bytes of the line with its line end
};

// The rule, worked out on whole lines: cut the first line off at CR LF, CR
// or LF, trim blanks, take one sign, then digits only.
Item Reference(const std::string& text) {
    const std::size_t end = text.find_first_of("\r\n");
    std::size_t consumed = text.size();
    if (end != std::string::npos)
        consumed = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    const std::string line = text.substr(0, end);

    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return {tk::ItemResult::NotANumber};
    std::string body = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    bool negative = false;
    if (body[0] == '-' || body[0] == '+') {
        negative = body[0] == '-';
        body.erase(0, 1);
    }
    if (body.empty() || body.find_first_not_of("0123456789") != std::string::npos)
        return {tk::ItemResult::NotANumber};
    const std::size_t significant = body.find_first_not_of('0');
    body = significant == std::string::npos ? "0" : body.substr(significant);
    if (body.size() > 5) return {tk::ItemResult::OutOfRange};
    const long value = (negative ? -1 : 1) * std::stol(body);
    if (value < -32768 || value > 32767) return {tk::ItemResult::OutOfRange};
    return {tk::ItemResult::Ok, static_cast<std::int16_t>(value), consumed};
}

const std::wstring kPreset = L"C:\\Games\\Velkor\\Preset.dat";
constexpr std::int16_t kLanguageBefore = 12345, kResolutionBefore = -12345;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The two items as the rule has them.
    const Item first = Reference(text);
    const bool firstOk = first.result == tk::ItemResult::Ok;
    const Item second = firstOk ? Reference(text.substr(first.consumed)) : Item{tk::ItemResult::NotANumber};
    const bool bothOk = firstOk && second.result == tk::ItemResult::Ok;

    // ParseItem over memory: same answer, same value, stops right after the line end.
    {
        ByteSource in{text};
        std::int16_t value = 0;
        CHECK(tk::ParseItem(in, value) == first.result);
        if (firstOk) {
            CHECK(value == first.value);
            CHECK(in.pos == first.consumed);
            CHECK(tk::ParseItem(in, value) == second.result);
            if (second.result == tk::ItemResult::Ok) {
                CHECK(value == second.value);
                CHECK(in.pos == first.consumed + second.consumed);
            }
        }
    }

    // ReadSettings on the fake, with whole and with short reads.
    static tk::fake::FakeHost host{Form1::kSpec};
    static Form1 form{host};
    for (const std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        host.ClearLog();
        host.PutFile(kPreset, text);
        host.SetReadChunk(chunk);
        Module1::LanguageChoice = kLanguageBefore;
        Module1::ResolutionChoice = kResolutionBefore;

        const bool ok = form.ReadSettings();
        CHECK(ok == bothOk);
        CHECK(Module1::LanguageChoice == (firstOk ? first.value : kLanguageBefore));
        CHECK(Module1::ResolutionChoice == (bothOk ? second.value : kResolutionBefore));
        CHECK(!host.FileOpen());
        CHECK(!host.Report());
        CHECK(host.Log().size() == 2 && host.Log().back() == L"close " + kPreset);
        CHECK(host.FileBytes(kPreset) == text);
    }
    return 0;
}

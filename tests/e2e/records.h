// What the programs under Wine tell, read from text: the relay trace of the
// sound calls, the stand-in engine's record, and the answers of peek.exe.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pixels.h"

namespace e2e {

// One sndPlaySoundA call as Wine's relay trace shows it, in call order.
struct SoundCall {
    std::string name;  // the 8-bit name, or "?" when the trace has none
    unsigned flags = 0;
    bool operator==(const SoundCall&) const = default;
};
void PrintTo(const SoundCall& call, std::ostream* os);
std::vector<SoundCall> ParseSoundTrace(const std::string& trace);

// One CreateFileW call as Wine's relay trace shows it, in call order.
struct CreateFileCall {
    std::string path;  // UTF-8
    unsigned access = 0, share = 0, disposition = 0, attributes = 0;
};
std::vector<CreateFileCall> ParseCreateFileTrace(const std::string& trace);

// What the stand-in engine recorded.
struct EngineRecord {
    std::string commandLine, cwd;
    unsigned long flags = 0;
    int show = -1;
    // Its QueryPerformanceCounter reading as it started, and the counter's
    // ticks a second (0 when the record has none).
    double counter = 0, counterFrequency = 0;
};
std::optional<EngineRecord> ReadEngineRecord(const std::string& path);

// A message box as peek.exe reads it.
struct MessageBox {
    std::string caption;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::pair<int, int>>> buttons;  // caption, centre
    std::string Text() const;
};

// peek.exe's answers, one item a line, without the closing "end".
// "box": the message boxes shown.
std::vector<MessageBox> ParseMessageBoxes(const std::vector<std::string>& lines);
// "form <class>": the client area of each shown window of the class.
std::vector<Rect> ParseFormClients(const std::vector<std::string>& lines);
// "form <class>": the client-area place of the focused control, if any.
std::optional<std::pair<int, int>> ParseFocusedControl(const std::vector<std::string>& lines);
// "colour": the system's face colour; 0xFFFFFFFF, which no pixel can have,
// when the answer has none.
std::uint32_t ParseFaceColour(const std::vector<std::string>& lines);

}  // namespace e2e

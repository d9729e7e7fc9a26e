#include "records.h"

#include <map>
#include <ostream>
#include <regex>
#include <sstream>

#include "files.h"

namespace e2e {

namespace {

// Undoes the escapes of Wine's debugstr_a and debugstr_w: \\ \" \n \r \t,
// and \xNN, a byte, or for a wide string \xNNNN, a character, which becomes
// UTF-8.
std::string Unescape(const std::string& text, bool wide = false) {
    std::string out;
    auto put = [&](unsigned c) {
        if (!wide || c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    const std::size_t digits = wide ? 4 : 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n') out += '\n';
        else if (c == 'r') out += '\r';
        else if (c == 't') out += '\t';
        else if (c == 'x' && i + digits < text.size()) {
            put(static_cast<unsigned>(std::stoul(text.substr(i + 1, digits), nullptr, 16)));
            i += digits;
        } else out += c;
    }
    return out;
}

}  // namespace

std::vector<CreateFileCall> ParseCreateFileTrace(const std::string& trace) {
    //   0024:Call KERNEL32.CreateFileW(00ba5b40 L"Z:\\game\\Preset.dat",40000000,00000001,00000000,
    //             00000002,00000080,00000000) ret=0040a33d
    // (on one line): name, access, share mode, security, disposition,
    // attributes and flags, template.
    static const std::regex call(
        R"re(^[0-9a-f]+:Call KERNEL32\.CreateFileW\([0-9a-f]+ L"(.*)",([0-9a-f]+),([0-9a-f]+),[0-9a-f]+,([0-9a-f]+),([0-9a-f]+),[0-9a-f]+\) ret=)re");
    std::vector<CreateFileCall> calls;
    std::istringstream lines(trace);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (!std::regex_search(line, m, call)) continue;
        auto hex = [&](int group) { return static_cast<unsigned>(std::stoul(m[group], nullptr, 16)); };
        calls.push_back({Unescape(m[1], true), hex(2), hex(3), hex(4), hex(5)});
    }
    return calls;
}

void PrintTo(const SoundCall& call, std::ostream* os) { *os << '"' << call.name << "\" flags " << call.flags; }

std::vector<SoundCall> ParseSoundTrace(const std::string& trace) {
    // With RelayInclude naming both functions, each call looks like
    //   0024:Call winmm.sndPlaySoundA(0042d1a0,00000003) ret=...
    //   0024:Call ntdll.RtlCreateUnicodeStringFromAsciiz(0064f9a8,0042d1a0 "autorun.wav") ret=...
    //   0024:Ret  winmm.sndPlaySoundA() retval=00000001 ret=...
    // winmm turns the 8-bit name into a wide one at once, in the caller's
    // thread, so the name is known before the call returns.
    static const std::regex call(R"(^([0-9a-f]+):Call winmm\.sndPlaySoundA\(([0-9a-f]+),([0-9a-f]+)\))");
    static const std::regex name(
        R"re(^([0-9a-f]+):Call ntdll\.RtlCreateUnicodeStringFromAsciiz\([0-9a-f]+,([0-9a-f]+) "(.*)"\) ret=)re");
    static const std::regex ret(R"(^([0-9a-f]+):Ret  winmm\.sndPlaySoundA\(\))");
    std::vector<SoundCall> calls;
    std::map<std::string, std::pair<std::size_t, std::string>> open;  // thread -> call, its name pointer
    std::istringstream lines(trace);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, call)) {
            calls.push_back({"?", static_cast<unsigned>(std::stoul(m[3], nullptr, 16))});
            open[m[1]] = {calls.size() - 1, m[2]};
        } else if (std::regex_search(line, m, name)) {
            const auto it = open.find(m[1]);
            if (it != open.end() && it->second.second == m[2].str() && calls[it->second.first].name == "?")
                calls[it->second.first].name = Unescape(m[3]);
        } else if (std::regex_search(line, m, ret)) {
            open.erase(m[1]);
        }
    }
    return calls;
}

std::optional<EngineRecord> ReadEngineRecord(const std::string& path) {
    const auto text = ReadFile(path);
    if (!text) return std::nullopt;
    std::map<std::string, std::string> values;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value;
        const std::string raw = line.substr(eq + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '%' && i + 2 < raw.size()) {
                value += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                value += raw[i];
            }
        }
        values[line.substr(0, eq)] = value;
    }
    EngineRecord record;
    record.commandLine = values["commandline"];
    record.cwd = values["cwd"];
    record.flags = values["flags"].empty() ? 0 : std::stoul(values["flags"]);
    record.show = values["show"].empty() ? -1 : std::stoi(values["show"]);
    record.counter = values["qpc"].empty() ? 0 : std::stod(values["qpc"]);
    record.counterFrequency = values["qpf"].empty() ? 0 : std::stod(values["qpf"]);
    return record;
}

std::string MessageBox::Text() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<MessageBox> ParseMessageBoxes(const std::vector<std::string>& lines) {
    std::vector<MessageBox> boxes;
    for (const std::string& line : lines) {
        if (line.rfind("box ", 0) == 0) {
            boxes.emplace_back();
            const std::size_t blank = line.find(' ', 4);
            boxes.back().caption = blank == std::string::npos ? "" : line.substr(blank + 1);
        } else if (!boxes.empty() && line.rfind("text ", 0) == 0) {
            boxes.back().lines.push_back(line.substr(5));
        } else if (!boxes.empty() && line.rfind("button ", 0) == 0) {
            std::istringstream fields(line.substr(7));
            int x = 0, y = 0;
            std::string caption;
            fields >> x >> y;
            std::getline(fields >> std::ws, caption);
            boxes.back().buttons.push_back({caption, {x, y}});
        }
    }
    return boxes;
}

std::vector<Rect> ParseFormClients(const std::vector<std::string>& lines) {
    std::vector<Rect> forms;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string word;
        unsigned long pid = 0;
        Rect r;
        if (fields >> word >> pid >> r.x >> r.y >> r.width >> r.height && word == "form") forms.push_back(r);
    }
    return forms;
}

std::optional<std::pair<int, int>> ParseFocusedControl(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string word;
        int x = 0, y = 0;
        if (fields >> word && word == "focus") {
            if (fields >> x >> y) return std::make_pair(x, y);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::uint32_t ParseFaceColour(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (line.rfind("colour ", 0) == 0) return static_cast<std::uint32_t>(std::stoul(line.substr(7), nullptr, 16));
    return 0xFFFFFFFF;  // no colour a pixel can have
}

}  // namespace e2e

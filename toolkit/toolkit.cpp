// The parts of the toolkit that are the same on every host.
#include "toolkit.h"

#include "textitem.h"

namespace tk {

int ControlAt(const FormSpec& spec, int x, int y) {
    for (int i = 0; i < spec.controlCount; ++i) {
        const ControlSpec& c = spec.controls[i];
        if (c.shown && x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height) return i;
    }
    return kWindow;
}

std::wstring ProgramOf(const std::wstring& commandLine) {
    if (!commandLine.empty() && commandLine[0] == L'"') {
        const std::size_t close = commandLine.find(L'"', 1);
        return commandLine.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
    }
    return commandLine.substr(0, commandLine.find(L' '));
}

void Dispatch(Host& host, Handler& handler, int control, Event event, const MouseArgs& args) {
    if (!handler.Handles(control, event)) return;
    try {
        handler.Raise(control, event, args);
    } catch (const Failure& failure) {
        host.ReportUnhandled(failure);
    }
}

void PlayWave(Host& host, const char* name) {
    constexpr unsigned kAsync = 0x0001;      // SND_ASYNC
    constexpr unsigned kNoDefault = 0x0002;  // SND_NODEFAULT
    host.SndPlaySound(name, kAsync | kNoDefault);
}

void TextFile::OpenForInput(const std::wstring& path) {
    host_.OpenRead(path);
    path_ = path;
    pos_ = end_ = 0;
    atEnd_ = false;
}

void TextFile::OpenForOutput(const std::wstring& path) {
    host_.OpenWrite(path);
    path_ = path;
}

int TextFile::Peek() {
    if (pos_ == end_ && !atEnd_) {
        pos_ = 0;
        end_ = host_.Read(buffer_, sizeof buffer_);
        atEnd_ = end_ == 0;
    }
    return pos_ < end_ ? static_cast<unsigned char>(buffer_[pos_]) : -1;
}

int TextFile::Get() {
    const int byte = Peek();
    if (byte >= 0) ++pos_;
    return byte;
}

std::int16_t TextFile::InputInteger() {
    std::int16_t value = 0;
    switch (ParseItem(*this, value)) {
    case ItemResult::Ok:
        return value;
    case ItemResult::OutOfRange:
        throw Failure(0, L"The file \"" + path_ + L"\" holds a number outside -32768..32767.");
    case ItemResult::NotANumber:
        break;
    }
    throw Failure(0, L"The file \"" + path_ + L"\" holds no number where one was expected.");
}

void TextFile::PrintInteger(std::int16_t value) {
    const std::string line = std::to_string(value) + "\r\n";
    host_.Write(line.data(), line.size());
}

void TextFile::Close() { host_.Close(); }

}  // namespace tk

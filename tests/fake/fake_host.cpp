#include "fake_host.h"

#include <algorithm>
#include <stdexcept>

namespace tk::fake {

namespace {

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Windows' error numbers, so that a report reads as the real one would.
constexpr unsigned long kFileNotFound = 2;
constexpr unsigned long kAccessDenied = 5;
constexpr unsigned long kNotEnoughMemory = 8;
constexpr unsigned long kSharingViolation = 32;
constexpr unsigned long kDiskFull = 112;
constexpr unsigned long kModNotFound = 126;

}  // namespace

FakeHost::FakeHost(const FormSpec& spec) : spec_(spec) {
    if (spec.picture != 0) images_.emplace(spec.picture, Image{spec.picture});
    for (int i = 0; i < spec.controlCount; ++i) {
        const int resource = spec.controls[i].picture;
        if (resource == 0) {
            pictures_.push_back(nullptr);
            continue;
        }
        const auto it = images_.emplace(resource, Image{resource}).first;
        pictures_.push_back(&it->second);
    }
}

void FakeHost::PutFile(const std::wstring& path, std::string bytes) { files_[path] = std::move(bytes); }

void FakeHost::SetFault(const std::wstring& path, Fault fault) { faults_[path] = fault; }

void FakeHost::FailSetPictureFrom(int call) {
    setPictureCalls_ = 0;
    setPictureFailFrom_ = call;
}

void FakeHost::FailGetPictureFrom(int call) {
    getPictureCalls_ = 0;
    getPictureFailFrom_ = call;
}

int FakeHost::Shown(int control) const {
    CheckControl(control);
    return pictures_[control] ? pictures_[control]->resource : 0;
}

Picture FakeHost::ImageOf(int resource) const {
    const auto it = images_.find(resource);
    if (it == images_.end()) throw std::logic_error("the form has no picture " + std::to_string(resource));
    return &it->second;
}

std::optional<std::string> FakeHost::FileBytes(const std::wstring& path) const {
    const auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

// --- Driving -----------------------------------------------------------------

void FakeHost::Load(Handler& form) {
    Enter("Load");
    Dispatch(*this, form, kWindow, Event::Load);
}

void FakeHost::Click(Handler& form, int control) {
    Enter("Click");
    CheckShown(control);
    Dispatch(*this, form, control, Event::Click);
}

void FakeHost::MoveOver(Handler& form, int control, MouseArgs args) {
    Enter("MoveOver");
    CheckShown(control);
    Dispatch(*this, form, control, Event::MouseMove, args);
}

void FakeHost::MoveAt(Handler& form, int x, int y) {
    Enter("MoveAt");
    const int control = ControlAt(spec_, x, y);
    MouseArgs args;
    args.x = static_cast<float>(x);
    args.y = static_cast<float>(y);
    if (control != kWindow) {
        // A control gets the position in its own coordinates.
        args.x -= static_cast<float>(spec_.controls[control].x);
        args.y -= static_cast<float>(spec_.controls[control].y);
    }
    Dispatch(*this, form, control, Event::MouseMove, args);
}

// --- tk::Host ----------------------------------------------------------------

std::wstring FakeHost::AppPath() {
    Enter("AppPath");
    return appPath_;
}

void FakeHost::OpenRead(const std::wstring& path) {
    Enter("OpenRead");
    if (open_) throw std::logic_error("a second file was opened while one is open");
    const std::wstring entry = L"open-read " + path;
    if (!files_.count(path)) Fail(entry, kFileNotFound, L"The file \"" + path + L"\" cannot be found.", path);
    switch (FaultOf(path)) {
    case Fault::Unreadable:
        Fail(entry, kAccessDenied, L"Access to the file \"" + path + L"\" is denied.", path);
    case Fault::Held:
        Fail(entry, kSharingViolation, L"The file \"" + path + L"\" is in use by another process.", path);
    case Fault::None:
    case Fault::ReadOnly:
        break;
    }
    open_ = OpenFile{path, false, 0};
    log_.push_back(entry);
}

std::size_t FakeHost::Read(char* buffer, std::size_t size) {
    Enter("Read");
    if (!open_ || open_->writing) throw std::logic_error("Read without a file open for reading");
    const std::string& bytes = files_.at(open_->path);
    std::size_t n = std::min(size, bytes.size() - open_->position);
    if (readChunk_ != 0) n = std::min(n, readChunk_);
    std::copy_n(bytes.data() + open_->position, n, buffer);
    open_->position += n;
    return n;
}

void FakeHost::OpenWrite(const std::wstring& path) {
    Enter("OpenWrite");
    if (open_) throw std::logic_error("a second file was opened while one is open");
    const std::wstring entry = L"open-write " + path;
    switch (FaultOf(path)) {
    case Fault::ReadOnly:
        Fail(entry, kAccessDenied, L"Access to the file \"" + path + L"\" is denied.", path);
    case Fault::Held:
        Fail(entry, kSharingViolation, L"The file \"" + path + L"\" is in use by another process.", path);
    case Fault::None:
    case Fault::Unreadable:
        break;
    }
    if (!files_.count(path) && !MayCreate(path))
        Fail(entry, kAccessDenied, L"The file \"" + path + L"\" cannot be created: access is denied.", path);
    files_[path].clear();
    open_ = OpenFile{path, true, 0};
    log_.push_back(entry);
}

void FakeHost::Write(const char* data, std::size_t size) {
    Enter("Write");
    if (!open_ || !open_->writing) throw std::logic_error("Write without a file open for writing");
    const std::wstring entry = L"write " + Widen(std::string(data, size));
    if (room_ && size > *room_)
        Fail(entry, kDiskFull, L"There is not enough space on the disk for \"" + open_->path + L"\".",
             open_->path);
    if (room_) *room_ -= size;
    files_.at(open_->path).append(data, size);
    log_.push_back(entry);
}

void FakeHost::Close() {
    Enter("Close");
    CloseOpenFile();
}

unsigned long FakeHost::Shell(const std::wstring& commandLine, int windowStyle) {
    Enter("Shell");
    shells_.push_back({commandLine, windowStyle});
    const std::wstring entry = L"shell " + commandLine + L" " + std::to_wstring(windowStyle);
    if (shellFails_) {
        const std::wstring program = ProgramOf(commandLine);
        Fail(entry, kFileNotFound, L"The program \"" + program + L"\" cannot be started.", program);
    }
    log_.push_back(entry);
    return processNumber_;
}

void FakeHost::SndPlaySound(const char* name, unsigned flags) {
    Enter("SndPlaySound");
    sounds_.push_back({name, flags});
    const std::wstring entry = L"sound " + Widen(name) + L" " + std::to_wstring(flags);
    if (soundUnreachable_) Fail(entry, kModNotFound, L"The sound service of winmm.dll cannot be reached.");
    log_.push_back(entry);
}

Picture FakeHost::GetPicture(int control) {
    Enter("GetPicture");
    CheckControl(control);
    ++getPictureCalls_;
    if (getPictureFailFrom_ != 0 && getPictureCalls_ >= getPictureFailFrom_)
        Fail(L"get-picture " + std::to_wstring(control), kNotEnoughMemory,
             L"The picture of control " + std::to_wstring(control) + L" cannot be read.");
    return pictures_[control];
}

void FakeHost::SetPicture(int control, Picture picture) {
    Enter("SetPicture");
    CheckControl(control);
    ++setPictureCalls_;
    const std::wstring entry = L"picture " + std::to_wstring(control) + L" " +
                               std::to_wstring(picture ? picture->resource : 0);
    if (setPictureFailFrom_ != 0 && setPictureCalls_ >= setPictureFailFrom_)
        Fail(entry, kNotEnoughMemory,
             L"The picture of control " + std::to_wstring(control) + L" cannot be set.");
    pictures_[control] = picture;
    log_.push_back(entry);
}

void FakeHost::End() {
    Enter("End");
    CloseOpenFile();
    log_.push_back(L"end");
    ended_ = over_ = true;
    throw Ended{};
}

void FakeHost::ReportUnhandled(const Failure& failure) {
    Enter("ReportUnhandled");
    // As the Win32 host does: the file goes before the report shows.
    CloseOpenFile();
    log_.push_back(L"report " + failure.text());
    report_ = failure;
    over_ = true;
    throw Reported{failure};
}

// --- Helpers -----------------------------------------------------------------

void FakeHost::Enter(const char* call) {
    if (!over_) return;
    ++callsAfterEnd_;
    throw std::logic_error(std::string(call) + " after the program has ended");
}

void FakeHost::CheckControl(int control) const {
    if (control < 0 || control >= spec_.controlCount)
        throw std::logic_error("no control " + std::to_string(control));
}

void FakeHost::CheckShown(int control) const {
    CheckControl(control);
    // A hidden control is not there for the mouse.
    if (!spec_.controls[control].shown)
        throw std::logic_error(std::string(spec_.controls[control].name) + " is hidden");
}

void FakeHost::CloseOpenFile() {
    if (!open_) return;
    log_.push_back(L"close " + open_->path);
    open_.reset();
}

Fault FakeHost::FaultOf(const std::wstring& path) const {
    const auto it = faults_.find(path);
    return it == faults_.end() ? Fault::None : it->second;
}

bool FakeHost::MayCreate(const std::wstring& path) const {
    for (const std::wstring& folder : deniedFolders_)
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == L'\\')
            return false;
    return true;
}

void FakeHost::Fail(std::wstring entry, unsigned long number, std::wstring text, std::wstring subject) {
    log_.push_back(std::move(entry) + L" failed");
    throw Failure(number, std::move(text), std::move(subject));
}

}  // namespace tk::fake

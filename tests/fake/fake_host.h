// A host of the toolkit for native tests: files in memory, recorded sounds
// and process starts, pictures by resource number, and switches that make
// each service fail the way the Windows one does.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "toolkit.h"

namespace tk {

// The fake's picture is only the number of the resource it stands for.
struct Image {
    int resource;
};

}  // namespace tk

namespace tk::fake {

// Thrown by End(). Not a Failure, so no error trap of the program can take it.
struct Ended {};

// Thrown by ReportUnhandled(), carrying what was reported.
struct Reported {
    Failure failure;
};

// How an existing file refuses to open.
enum class Fault {
    None,
    Unreadable,  // no right to read it, or locked against reading
    ReadOnly,    // cannot be opened for writing
    Held,        // another process holds it: neither open works
};

struct SoundCall {
    std::string name;
    unsigned flags;
};

struct ShellCall {
    std::wstring commandLine;
    int style;
};

class FakeHost final : public tk::Host {
public:
    explicit FakeHost(const FormSpec& spec);

    // --- Setting the scene -------------------------------------------------
    void SetAppPath(std::wstring folder) { appPath_ = std::move(folder); }
    void PutFile(const std::wstring& path, std::string bytes);
    void RemoveFile(const std::wstring& path) { files_.erase(path); }
    void SetFault(const std::wstring& path, Fault fault);
    // New files cannot be created in this folder; existing ones can be written.
    void DenyNewFiles(const std::wstring& folder) { deniedFolders_.insert(folder); }
    // From now on, at most this many bytes in all can be written.
    void DiskFullAfter(std::size_t bytes) { room_ = bytes; }
    // The most bytes one Read hands out (a real ReadFile may return less than asked).
    void SetReadChunk(std::size_t bytes) { readChunk_ = bytes; }
    // winmm.dll cannot be bound: every sound call fails.
    void SetSoundUnreachable(bool unreachable) { soundUnreachable_ = unreachable; }
    void SetShellFails(bool fails) { shellFails_ = fails; }
    void SetProcessNumber(unsigned long number) { processNumber_ = number; }
    // Counting from the next call, the Nth call and every later one fails; 0: none fails.
    void FailSetPictureFrom(int call);
    void FailGetPictureFrom(int call);

    // --- What can be seen --------------------------------------------------
    // The resource number of the picture a control holds, 0 for none.
    int Shown(int control) const;
    Picture ImageOf(int resource) const;
    std::optional<std::string> FileBytes(const std::wstring& path) const;
    bool FileOpen() const { return open_.has_value(); }
    // Every observable call in order: "sound <name> <flags>", "open-read <path>",
    // "open-write <path>", "write <bytes>", "close <path>", "shell <line> <style>",
    // "picture <control> <resource>", "end", "report <text>"; a call that
    // failed has " failed" appended.
    const std::vector<std::wstring>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    const std::vector<SoundCall>& Sounds() const { return sounds_; }
    const std::vector<ShellCall>& Shells() const { return shells_; }
    bool HasEnded() const { return ended_; }
    const std::optional<Failure>& Report() const { return report_; }
    // Host calls made after the end (each also threw std::logic_error).
    int CallsAfterEnd() const { return callsAfterEnd_; }

    // --- Driving the form as the Win32 host does ---------------------------
    // Each goes through tk::Dispatch; Ended and Reported pass on to the caller.
    void Load(Handler& form);
    void Click(Handler& form, int control);
    void MoveOver(Handler& form, int control, MouseArgs args = {});
    // The shown control under the point, or the window's background.
    void MoveAt(Handler& form, int x, int y);

    // --- tk::Host ------------------------------------------------------------
    std::wstring AppPath() override;
    void OpenRead(const std::wstring& path) override;
    std::size_t Read(char* buffer, std::size_t size) override;
    void OpenWrite(const std::wstring& path) override;
    void Write(const char* data, std::size_t size) override;
    void Close() override;
    unsigned long Shell(const std::wstring& commandLine, int windowStyle) override;
    void SndPlaySound(const char* name, unsigned flags) override;
    Picture GetPicture(int control) override;
    void SetPicture(int control, Picture picture) override;
    [[noreturn]] void End() override;
    [[noreturn]] void ReportUnhandled(const Failure& failure) override;

private:
    struct OpenFile {
        std::wstring path;
        bool writing;
        std::size_t position;
    };

    void Enter(const char* call);  // every host call passes here first
    void CheckControl(int control) const;
    void CheckShown(int control) const;
    void CloseOpenFile();
    Fault FaultOf(const std::wstring& path) const;
    bool MayCreate(const std::wstring& path) const;
    [[noreturn]] void Fail(std::wstring entry, unsigned long number, std::wstring text,
                           std::wstring subject = {});

    const FormSpec& spec_;
    std::map<int, Image> images_;  // a map: the addresses stay put
    std::vector<Picture> pictures_;

    std::wstring appPath_ = L"C:\\Games\\Velkor";
    std::map<std::wstring, std::string> files_;
    std::map<std::wstring, Fault> faults_;
    std::set<std::wstring> deniedFolders_;
    std::optional<std::size_t> room_;
    std::size_t readChunk_ = 0;  // 0: as much as asked
    std::optional<OpenFile> open_;

    bool soundUnreachable_ = false;
    bool shellFails_ = false;
    unsigned long processNumber_ = 4242;
    int setPictureCalls_ = 0, setPictureFailFrom_ = 0;
    int getPictureCalls_ = 0, getPictureFailFrom_ = 0;

    std::vector<std::wstring> log_;
    std::vector<SoundCall> sounds_;
    std::vector<ShellCall> shells_;
    bool ended_ = false;  // End() ran
    bool over_ = false;   // End() or ReportUnhandled() ran: the process is gone
    std::optional<Failure> report_;
    int callsAfterEnd_ = 0;
};

}  // namespace tk::fake

// What the launcher's tests share: a fresh process on the fake host.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "Form1.h"
#include "Module1.h"
#include "fake_host.h"
#include "res/ids.h"

inline const std::wstring kFolder = L"C:\\Games\\Velkor";
inline const std::wstring kPreset = kFolder + L"\\Preset.dat";
inline const std::wstring kEngine = L"\"" + kFolder + L"\\wwrun.exe\"";

// What the five shown buttons show, by resource number.
struct Look {
    int start, english, portuguese, r640, r800;
    bool operator==(const Look&) const = default;
};

inline const char* PictureName(int resource) {
    switch (resource) {
    case IDB_START_PLAIN: return "start plain";
    case IDB_START_LIT: return "start lit";
    case IDB_ENGLISH_PLAIN: return "English plain";
    case IDB_ENGLISH_LIT: return "English lit";
    case IDB_PORTUGUESE_PLAIN: return "Portuguese plain";
    case IDB_PORTUGUESE_LIT: return "Portuguese lit";
    case IDB_640_PLAIN: return "640 plain";
    case IDB_640_LIT: return "640 lit";
    case IDB_800_PLAIN: return "800 plain";
    case IDB_800_LIT: return "800 lit";
    case 0: return "none";
    default: return "another picture";
    }
}

inline void PrintTo(const Look& look, std::ostream* os) {
    *os << "{" << PictureName(look.start) << ", " << PictureName(look.english) << ", "
        << PictureName(look.portuguese) << ", " << PictureName(look.r640) << ", "
        << PictureName(look.r800) << "}";
}

// The window as it opens: English and 800x600 marked, the start button plain.
inline constexpr Look kInitialLook{IDB_START_PLAIN, IDB_ENGLISH_LIT, IDB_PORTUGUESE_PLAIN,
                                   IDB_640_PLAIN, IDB_800_LIT};

enum class Outcome { Returned, Ended, Reported };

inline const char* OutcomeName(Outcome o) {
    switch (o) {
    case Outcome::Returned: return "returned";
    case Outcome::Ended: return "ended";
    case Outcome::Reported: return "reported";
    }
    return "?";
}

inline void PrintTo(Outcome o, std::ostream* os) { *os << OutcomeName(o); }

// A way for saving Preset.dat to go wrong, and the file's bytes afterwards
// (nullopt: there is no file).
struct SaveFaultCase {
    const char* name;
    std::optional<std::string> before;
    tk::fake::Fault fault;
    bool folderDenied;
    std::optional<std::size_t> room;  // bytes the disk takes before it is full
    std::optional<std::string> after;
};

class LauncherTest : public ::testing::Test {
protected:
    LauncherTest() {
        // Each test is a fresh process: the program-wide integers start at 0.
        Module1::StartupDone = 0;
        Module1::LanguageChoice = 0;
        Module1::ResolutionChoice = 0;
    }

    Look Buttons() const {
        return {host.Shown(Form1::kPicture3), host.Shown(Form1::kPicture4),
                host.Shown(Form1::kPicture7), host.Shown(Form1::kPicture10),
                host.Shown(Form1::kPicture13)};
    }

    // Runs one step of the program and tells how it came back.
    template <class Step>
    static Outcome Run(Step step) {
        try {
            step();
            return Outcome::Returned;
        } catch (const tk::fake::Ended&) {
            return Outcome::Ended;
        } catch (const tk::fake::Reported&) {
            return Outcome::Reported;
        }
    }

    void Arrange(const SaveFaultCase& c) {
        if (c.before) host.PutFile(kPreset, *c.before);
        host.SetFault(kPreset, c.fault);
        if (c.folderDenied) host.DenyNewFiles(kFolder);
        if (c.room) host.DiskFullAfter(*c.room);
    }

    Outcome Load() { return Run([&] { host.Load(form); }); }
    Outcome Click(int control) { return Run([&] { host.Click(form, control); }); }
    Outcome MoveOver(int control) { return Run([&] { host.MoveOver(form, control); }); }
    Outcome MoveAt(int x, int y) { return Run([&] { host.MoveAt(form, x, y); }); }

    tk::fake::FakeHost host{Form1::kSpec};
    Form1 form{host};
};

// Bytes written as in a hex dump ("30 0D 0A").
inline std::string Hex(const char* dump) {
    std::string bytes;
    for (const char* p = dump; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        bytes.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return bytes;
}

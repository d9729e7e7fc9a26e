#include "wine.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "files.h"

extern char** environ;

namespace e2e {

Environment& Env() {
    static Environment environment;
    return environment;
}

namespace {

// Bumped whenever the prefix's set-up below changes, so that an older
// prefix is made again.
const char kPrefixStamp[] = "velkor-e2e-prefix 2\n";

const char kPrefixRegistry[] =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    // Without a window manager Wine waits 2 s whenever a window is withdrawn;
    // unmanaged, it draws the frame itself.
    "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n\"Managed\"=\"N\"\r\n\r\n"
    // With WINEDEBUG=+relay only these are traced: the sound call with its
    // flags, the conversion of its 8-bit name inside winmm, and the opening
    // of files with its disposition and attributes.
    "[HKEY_CURRENT_USER\\Software\\Wine\\Debug]\r\n"
    "\"RelayInclude\"=\"winmm.sndPlaySoundA;ntdll.RtlCreateUnicodeStringFromAsciiz;kernel32.CreateFileW\"\r\n\r\n"
    // A crash ends the program instead of waiting on a dialog.
    "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n\"ShowCrashDialog\"=dword:00000000\r\n\r\n";

// How long Xvfb may take to end on SIGTERM before it is killed.
constexpr auto kXvfbGrace = 5s;

bool OnPath(const char* tool) {
    const char* path = getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

std::string Environment::DosPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::vector<std::string> Environment::WineEnvironment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        if (key == "DISPLAY" || key == "LANG" || key.rfind("LC_", 0) == 0 || key.rfind("WINE", 0) == 0) continue;
        env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display_);
    env.push_back("WINEPREFIX=" + prefix_);
    env.push_back("WINEARCH=win32");
    // Under the C locale Wine mangles paths with non-ASCII letters.
    env.push_back("LANG=C.UTF-8");
    env.push_back("LC_ALL=C.UTF-8");
    env.push_back("WINEDEBUG=-all,+relay");
    // native-first for winmm makes Wine take a winmm.dll that a program
    // finds by its bare name in its own folder or the current directory, so
    // a planted one is loaded whenever the sound binding searches there.
    // mscoree and mshtml off: no installer dialogs for .NET and HTML.
    env.push_back("WINEDLLOVERRIDES=mscoree,mshtml=;winmm=n,b");
    return env;
}

bool Environment::RunTool(const std::vector<std::string>& argv, Clock::duration timeout) {
    Process::Options options;
    options.argv = argv;
    options.env = WineEnvironment();
    options.stderrPath = paths_.work + "/wine-setup.log";
    options.stdoutPath = paths_.work + "/wine-setup.log";
    Process tool(options);
    const auto code = tool.Wait(timeout);
    return code && *code == 0;
}

std::string Environment::PrepareDisplay() {
    if (!OnPath("Xvfb")) return "Xvfb is not installed (apt-get install xvfb); the Wine tests need it.";
    // A free display number of our own: Xvfb's lock file decides, so a
    // display that another run holds makes Xvfb stop at once and we move on.
    for (int number = 90; number < 190; ++number) {
        // A lock whose server is gone (killed with an earlier run) Xvfb
        // clears itself; a live one belongs to someone else.
        const auto lock = ReadFile("/tmp/.X" + std::to_string(number) + "-lock");
        if (lock) {
            const long holder = std::strtol(lock->c_str(), nullptr, 10);
            if (holder <= 0 || kill(static_cast<pid_t>(holder), 0) == 0 || errno == EPERM) continue;
        } else if (Exists("/tmp/.X11-unix/X" + std::to_string(number))) {
            continue;
        }
        const std::string name = ":" + std::to_string(number);
        Process::Options options;
        options.argv = {"Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"};
        for (char** e = environ; *e; ++e) options.env.push_back(*e);
        options.stderrPath = paths_.work + "/xvfb.log";
        Process xvfb(options);
        const bool up = WaitUntil(
            [&] { return !xvfb.Running() || screen_.Open(name); }, 10s, 50ms);
        if (up && xvfb.Running()) {
            display_ = name;
            xvfb_ = std::move(xvfb);
            return {};
        }
        xvfb.Stop(kXvfbGrace);
    }
    return "no free X display between :90 and :189 for Xvfb";
}

std::string Environment::PreparePrefix() {
    for (const char* tool : {"wine", "wineserver", "wineboot"})
        if (!OnPath(tool))
            return std::string(tool) + " is not installed (apt-get install wine wine32:i386); the Wine tests need it.";
    prefix_ = paths_.work + "/wineprefix";
    // A server left by an earlier run that was killed.
    RunTool({"wineserver", "-k"}, 10s);
    const auto stamp = ReadFile(prefix_ + "/velkor-e2e.stamp");
    if (stamp && *stamp == kPrefixStamp && Exists(prefix_ + "/system.reg")) return {};

    RemoveAll(prefix_);
    if (!RunTool({"wineboot", "-i"}, 180s)) return "wineboot -i failed; see " + paths_.work + "/wine-setup.log";
    if (!RunTool({"wineserver", "-w"}, 120s)) return "the wineserver did not end after wineboot";
    WriteFile(paths_.work + "/velkor-e2e.reg", kPrefixRegistry);
    if (!RunTool({"wine", "regedit", "/S", DosPath(paths_.work + "/velkor-e2e.reg")}, 60s))
        return "regedit could not set up the prefix; see " + paths_.work + "/wine-setup.log";
    if (!RunTool({"wineserver", "-w"}, 60s)) return "the wineserver did not end after regedit";
    WriteFile(prefix_ + "/velkor-e2e.stamp", kPrefixStamp);
    return {};
}

std::string Environment::SetUp() {
    paths_.windowsBuild = E2E_WINDOWS_DIR;
    paths_.resources = E2E_RES_DIR;
    paths_.work = E2E_WORK_DIR;
    paths_.start = paths_.windowsBuild + "/launcher/start.exe";
    paths_.wwrun = paths_.windowsBuild + "/tools/wwrun/wwrun.exe";
    paths_.probe = paths_.windowsBuild + "/tests/e2e/win32/probe.exe";
    paths_.holdfile = paths_.windowsBuild + "/tests/e2e/win32/holdfile.exe";
    paths_.fileattr = paths_.windowsBuild + "/tests/e2e/win32/fileattr.exe";
    paths_.plantedWinmm = paths_.windowsBuild + "/tests/e2e/win32/winmm.dll";
    paths_.peek = paths_.windowsBuild + "/tests/e2e/win32/peek.exe";
    for (const std::string* p :
         {&paths_.start, &paths_.wwrun, &paths_.probe, &paths_.holdfile, &paths_.plantedWinmm, &paths_.peek,
          &paths_.fileattr})
        if (!Exists(*p))
            return "missing " + *p + ": build the windows preset first (cmake --preset windows && cmake --build --preset windows)";
    MakeDirs(paths_.work);

    // One run at a time in a build tree: the prefix and the work folder are shared.
    lock_ = open((paths_.work + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_ < 0 || !WaitUntil([&] { return flock(lock_, LOCK_EX | LOCK_NB) == 0; }, 120s, 200ms))
        return "another run of the Wine tests holds " + paths_.work + "/lock";

    if (std::string why = PrepareDisplay(); !why.empty()) return why;
    if (std::string why = PreparePrefix(); !why.empty()) return why;
    // A warm server for the whole run: each program then starts in a fraction
    // of a second. TearDown ends it; should the run die instead, it ends by
    // itself half a minute after its last program.
    if (!RunTool({"wineserver", "-p30"}, 30s)) return "wineserver -p30 failed";
    return {};
}

void Environment::TearDown() {
    if (!prefix_.empty()) {
        RunTool({"wineserver", "-k"}, 20s);
        RunTool({"wineserver", "-w"}, 20s);
    }
    screen_.Close();
    // Ended, not killed: on SIGTERM Xvfb removes its lock and its socket, which
    // a kill would leave behind in /tmp.
    if (!xvfb_.Stop(kXvfbGrace))
        std::fprintf(stderr, "Xvfb on %s did not end on SIGTERM and was killed; /tmp/.X%s-lock may be left.\n",
                     display_.c_str(), display_.substr(1).c_str());
    if (lock_ >= 0) close(lock_);
    lock_ = -1;
}

Process Environment::StartWine(const std::string& program, const std::vector<std::string>& args,
                               const std::string& cwd, const std::string& stderrPath,
                               const std::vector<std::string>& extraEnv, bool pipes) {
    Process::Options options;
    options.argv = {"wine", program};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.env = WineEnvironment();
    options.env.insert(options.env.end(), extraEnv.begin(), extraEnv.end());
    options.cwd = cwd;
    options.stderrPath = stderrPath;
    options.pipeStdin = options.pipeStdout = pipes;
    return Process(options);
}

std::vector<std::string> Environment::Ask(const std::string& program, const std::vector<std::string>& args) {
    Process::Options options;
    options.argv = {"wine", program};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.env = WineEnvironment();
    for (std::string& e : options.env)
        if (e.rfind("WINEDEBUG=", 0) == 0) e = "WINEDEBUG=-all";
    options.pipeStdout = true;
    Process peek(options);
    std::vector<std::string> lines;
    while (auto line = peek.ReadLine(10s)) {
        if (*line == "end") break;
        lines.push_back(*line);
    }
    peek.Wait(10s);
    return lines;
}

std::vector<MessageBox> Environment::MessageBoxes() { return ParseMessageBoxes(Peek({"box"})); }

std::vector<Rect> Environment::FormClients(const std::string& windowClass) {
    return ParseFormClients(Peek({"form", windowClass}));
}

std::optional<std::pair<int, int>> Environment::FocusedControl(const std::string& windowClass) {
    return ParseFocusedControl(Peek({"form", windowClass}));
}

std::uint32_t Environment::FaceColour() { return ParseFaceColour(Peek({"colour"})); }

std::optional<unsigned> Environment::FileAttributes(const std::string& path, std::optional<unsigned> set) {
    std::vector<std::string> args = {DosPath(path)};
    if (set) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", *set);
        args.push_back(hex);
    }
    for (const std::string& line : Ask(paths_.fileattr, args))
        if (line.rfind("attributes ", 0) == 0) return static_cast<unsigned>(std::stoul(line.substr(11), nullptr, 16));
    return std::nullopt;
}

}  // namespace e2e

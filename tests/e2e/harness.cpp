#include "harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace e2e {

// --- Files -------------------------------------------------------------------

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

void MakeDirs(const std::string& path) { fs::create_directories(path); }

namespace {

bool IsRoot() { return geteuid() == 0; }

int RunQuiet(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void RemoveAll(const std::string& path) {
    if (!Exists(path)) return;
    // An immutable file or folder left by a test that died cannot be removed.
    if (IsRoot()) RunQuiet({"chattr", "-R", "-f", "-i", path});
    else RunQuiet({"chmod", "-R", "u+w", path});
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void CopyFile(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::function<void()> MakeUnwritable(const std::string& path) {
    if (IsRoot()) {
        RunQuiet({"chattr", "+i", path});
        return [path] { RunQuiet({"chattr", "-i", path}); };
    }
    struct stat info;
    stat(path.c_str(), &info);
    chmod(path.c_str(), info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    const mode_t mode = info.st_mode;
    return [path, mode] { chmod(path.c_str(), mode); };
}

// --- Processes ---------------------------------------------------------------

Process::Process(const Options& options) {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (options.pipeStdin && pipe2(in, O_CLOEXEC) != 0) return;
    if (options.pipeStdout && pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<char*> args, env;
    for (const std::string& a : options.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : options.env) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // Its own process group, so that a kill reaches what it started, and
        // gone with the harness if the harness dies.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
        auto redirect = [](const std::string& path, int fd, int flags) {
            const int file = open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
            if (file >= 0) dup2(file, fd);
        };
        if (options.pipeStdin) dup2(in[0], 0);
        else redirect("", 0, O_RDONLY);
        if (options.pipeStdout) dup2(out[1], 1);
        else redirect(options.stdoutPath, 1, O_WRONLY | O_CREAT | O_APPEND);
        redirect(options.stderrPath, 2, O_WRONLY | O_CREAT | O_APPEND);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(125);
        execvpe(args[0], args.data(), env.data());
        _exit(127);
    }
    if (options.pipeStdin) {
        close(in[0]);
        stdin_ = in[1];
    }
    if (options.pipeStdout) {
        close(out[1]);
        stdout_ = out[0];
    }
}

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        Kill();
        pid_ = other.pid_;
        code_ = other.code_;
        stdin_ = other.stdin_;
        stdout_ = other.stdout_;
        pending_ = std::move(other.pending_);
        other.pid_ = -1;
        other.stdin_ = other.stdout_ = -1;
    }
    return *this;
}

Process::~Process() { Kill(); }

bool Process::Running() {
    if (pid_ <= 0 || code_) return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return done == 0;
}

std::optional<int> Process::Wait(Clock::duration timeout) {
    WaitUntil([this] { return !Running(); }, timeout, 10ms);
    return code_;
}

void Process::Kill() {
    if (pid_ > 0 && Running()) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_) code_ = 128 + SIGKILL;
    }
    CloseStdin();
    if (stdout_ >= 0) close(stdout_);
    stdout_ = -1;
}

void Process::CloseStdin() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
}

std::optional<std::string> Process::ReadLine(Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (stdout_ < 0 || left <= 0) return std::nullopt;
        pollfd wait = {stdout_, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[512];
        const ssize_t got = read(stdout_, buffer, sizeof buffer);
        if (got <= 0) {
            close(stdout_);
            stdout_ = -1;
            continue;
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

bool WaitUntil(const std::function<bool()>& condition, Clock::duration timeout, Clock::duration step) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(step);
    }
}

// --- The X display -----------------------------------------------------------

namespace {

int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // windows come and go under us

Display* Dpy(void* display) { return static_cast<Display*>(display); }

}  // namespace

bool Screen::Open(const std::string& display) {
    Close();
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(display.c_str());
    if (!display_) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(Dpy(display_), &event, &error, &major, &minor)) {
        Close();
        return false;
    }
    return true;
}

void Screen::Close() {
    if (display_) XCloseDisplay(Dpy(display_));
    display_ = nullptr;
}

void Screen::Sync() { XSync(Dpy(display_), False); }

std::string Screen::Name(unsigned long window) {
    Display* d = Dpy(display_);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    if (XGetWindowProperty(d, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!name.empty()) return name;
    }
    char* plain = nullptr;
    if (XFetchName(d, window, &plain) && plain) {
        name = plain;
        XFree(plain);
    }
    return name;
}

std::vector<unsigned long> Screen::WindowsNamed(const std::string& name, bool viewableOnly) {
    Display* d = Dpy(display_);
    std::vector<unsigned long> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, children[i], &attributes)) continue;
        if (viewableOnly && attributes.map_state != IsViewable) continue;
        if (Name(children[i]) == name) found.push_back(children[i]);
    }
    if (children) XFree(children);
    return found;
}

std::optional<Rect> Screen::Geometry(unsigned long window) {
    Display* d = Dpy(display_);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes)) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return Rect{x, y, attributes.width, attributes.height};
}

std::vector<long> Screen::Property32(unsigned long window, const char* name) {
    Display* d = Dpy(display_);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 1 << 20, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32) {
            const long* values = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as long
            items.assign(values, values + count);
        }
        XFree(data);
    }
    return items;
}

Pixels Screen::Grab(const Rect& area) {
    Display* d = Dpy(display_);
    Pixels pixels;
    XImage* image = XGetImage(d, DefaultRootWindow(d), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.width = area.width;
    pixels.height = area.height;
    pixels.rgb.resize(static_cast<std::size_t>(area.width) * area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // Xvfb's 24-bit TrueColor visual: red, green, blue in the low three bytes.
            pixels.rgb[static_cast<std::size_t>(y) * area.width + x] = static_cast<std::uint32_t>(p & 0xffffff);
        }
    XDestroyImage(image);
    return pixels;
}

void Screen::MoveTo(int x, int y) {
    XTestFakeMotionEvent(Dpy(display_), 0, x, y, CurrentTime);
    Sync();
}

void Screen::Click(int x, int y) {
    MoveTo(x, y);
    XTestFakeButtonEvent(Dpy(display_), 1, True, CurrentTime);
    XTestFakeButtonEvent(Dpy(display_), 1, False, 20);
    Sync();
}

void Screen::DoubleClick(int x, int y) {
    Click(x, y);
    XTestFakeButtonEvent(Dpy(display_), 1, True, 40);
    XTestFakeButtonEvent(Dpy(display_), 1, False, 20);
    Sync();
}

void Screen::Drag(int fromX, int fromY, int toX, int toY) {
    MoveTo(fromX, fromY);
    XTestFakeButtonEvent(Dpy(display_), 1, True, CurrentTime);
    Sync();
    for (int step = 1; step <= 10; ++step) {
        XTestFakeMotionEvent(Dpy(display_), 0, fromX + (toX - fromX) * step / 10, fromY + (toY - fromY) * step / 10,
                             30);
        Sync();
    }
    XTestFakeButtonEvent(Dpy(display_), 1, False, 30);
    Sync();
}

void Screen::Key(const char* keysym) {
    Display* d = Dpy(display_);
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, 20);
    Sync();
}

void Screen::RequestClose(unsigned long window) {
    Display* d = Dpy(display_);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    Sync();
}

// --- Traces and records ------------------------------------------------------

namespace {

// Undoes the escapes of Wine's debugstr_a: \\ \" \n \r \t \xNN.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n') out += '\n';
        else if (c == 'r') out += '\r';
        else if (c == 't') out += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += c;
    }
    return out;
}

}  // namespace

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
    return record;
}

std::string MessageBox::Text() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// --- Wine --------------------------------------------------------------------

Environment& Env() {
    static Environment environment;
    return environment;
}

namespace {

// Bumped whenever the prefix's set-up below changes, so that an older
// prefix is made again.
const char kPrefixStamp[] = "velkor-e2e-prefix 1\n";

const char kPrefixRegistry[] =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    // Without a window manager Wine waits 2 s whenever a window is withdrawn;
    // unmanaged, it draws the frame itself.
    "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n\"Managed\"=\"N\"\r\n\r\n"
    // With WINEDEBUG=+relay only these two are traced: the sound call with
    // its flags, and the conversion of its 8-bit name inside winmm.
    "[HKEY_CURRENT_USER\\Software\\Wine\\Debug]\r\n"
    "\"RelayInclude\"=\"winmm.sndPlaySoundA;ntdll.RtlCreateUnicodeStringFromAsciiz\"\r\n\r\n"
    // A crash ends the program instead of waiting on a dialog.
    "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n\"ShowCrashDialog\"=dword:00000000\r\n\r\n";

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
        xvfb.Kill();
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
    paths_.plantedWinmm = paths_.windowsBuild + "/tests/e2e/win32/winmm.dll";
    paths_.peek = paths_.windowsBuild + "/tests/e2e/win32/peek.exe";
    for (const std::string* p :
         {&paths_.start, &paths_.wwrun, &paths_.probe, &paths_.holdfile, &paths_.plantedWinmm, &paths_.peek})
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
    xvfb_.Kill();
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

std::vector<std::string> Environment::Peek(const std::vector<std::string>& args) {
    Process::Options options;
    options.argv = {"wine", paths_.peek};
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

std::vector<MessageBox> Environment::MessageBoxes() {
    std::vector<MessageBox> boxes;
    for (const std::string& line : Peek({"box"})) {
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

std::vector<Rect> Environment::FormClients(const std::string& windowClass) {
    std::vector<Rect> forms;
    for (const std::string& line : Peek({"form", windowClass})) {
        std::istringstream fields(line);
        std::string word;
        unsigned long pid = 0;
        Rect r;
        if (fields >> word >> pid >> r.x >> r.y >> r.width >> r.height && word == "form") forms.push_back(r);
    }
    return forms;
}

std::optional<std::pair<int, int>> Environment::FocusedControl(const std::string& windowClass) {
    for (const std::string& line : Peek({"form", windowClass})) {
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

std::uint32_t Environment::FaceColour() {
    for (const std::string& line : Peek({"colour"}))
        if (line.rfind("colour ", 0) == 0) return static_cast<std::uint32_t>(std::stoul(line.substr(7), nullptr, 16));
    return 0xFFFFFFFF;  // no colour a pixel can have
}

// --- Pictures ----------------------------------------------------------------

namespace {

struct ButtonInfo {
    const char* name;
    Rect rect;
    const char* plain;
    const char* lit;
};

// The five shown buttons as the launcher's window lays them out.
const ButtonInfo kButtons[kButtonCount] = {
    {"start (Picture3)", {264, 344, 73, 57}, "start-plain.bmp", "start-lit.bmp"},
    {"English (Picture4)", {288, 118, 41, 33}, "english-plain.bmp", "english-lit.bmp"},
    {"Portuguese (Picture7)", {288, 80, 41, 33}, "portuguese-plain.bmp", "portuguese-lit.bmp"},
    {"640x480 (Picture10)", {272, 200, 71, 31}, "640-plain.bmp", "640-lit.bmp"},
    {"800x600 (Picture13)", {272, 168, 72, 31}, "800-plain.bmp", "800-lit.bmp"},
};

bool InButton(int x, int y) {
    for (const ButtonInfo& b : kButtons)
        if (x >= b.rect.x && x < b.rect.x + b.rect.width && y >= b.rect.y && y < b.rect.y + b.rect.height)
            return true;
    return false;
}

const char* ShowsName(Shows shows) {
    return shows == Shows::Plain ? "plain" : shows == Shows::Lit ? "lit" : "something else";
}

}  // namespace

const char* ButtonName(Button button) { return kButtons[button].name; }
Rect ButtonRect(Button button) { return kButtons[button].rect; }

std::pair<int, int> ButtonCentre(Button button) {
    const Rect& r = kButtons[button].rect;
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Look::operator==(const Look& other) const {
    for (int i = 0; i < kButtonCount; ++i)
        if (shows[i] != other.shows[i]) return false;
    return true;
}

std::string Look::Describe() const {
    std::string text;
    for (int i = 0; i < kButtonCount; ++i) {
        if (!text.empty()) text += ", ";
        text += std::string(kButtons[i].name) + " " + ShowsName(shows[i]);
    }
    return text;
}

Look Resting(int languageChoice, int resolutionChoice) {
    Look look;
    look.shows[kStart] = Shows::Plain;
    look.shows[kEnglish] = languageChoice == 0 ? Shows::Lit : Shows::Plain;
    look.shows[kPortuguese] = languageChoice == 0 ? Shows::Plain : Shows::Lit;
    look.shows[k640] = resolutionChoice == 1 ? Shows::Lit : Shows::Plain;
    look.shows[k800] = resolutionChoice == 1 ? Shows::Plain : Shows::Lit;
    return look;
}

bool Art::Load(const std::string& resDir, std::string* error) {
    auto read = [&](const std::string& name, bmp::Image& into) {
        std::string why;
        auto image = bmp::read(resDir + "/" + name, &why);
        if (!image) {
            if (error) *error = name + ": " + why;
            return false;
        }
        into = std::move(*image);
        return true;
    };
    if (!read("title.bmp", title_)) return false;
    for (int i = 0; i < kButtonCount; ++i)
        if (!read(kButtons[i].plain, pictures_[i][0]) || !read(kButtons[i].lit, pictures_[i][1])) return false;
    return true;
}

const bmp::Image& Art::Picture(Button button, Shows shows) const {
    return pictures_[button][shows == Shows::Lit ? 1 : 0];
}

Pixels Art::Expected(const Look& look, int width, int height, std::uint32_t background) const {
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.rgb.assign(static_cast<std::size_t>(width) * height, background);
    for (int y = 0; y < height && y < title_.height; ++y)
        for (int x = 0; x < width && x < title_.width; ++x)
            pixels.rgb[static_cast<std::size_t>(y) * width + x] = title_.at(x, y);
    for (int i = 0; i < kButtonCount; ++i) {
        const Rect& r = kButtons[i].rect;
        const bmp::Image& picture = Picture(static_cast<Button>(i), look.shows[i]);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if (r.x + x < width && r.y + y < height)
                    pixels.rgb[static_cast<std::size_t>(r.y + y) * width + r.x + x] = picture.at(x, y);
    }
    return pixels;
}

Look Art::Classify(const Pixels& client) const {
    Look look;
    for (int i = 0; i < kButtonCount; ++i) {
        const Rect& r = kButtons[i].rect;
        auto matches = [&](const bmp::Image& picture) {
            if (r.x + r.width > client.width || r.y + r.height > client.height) return false;
            for (int y = 0; y < r.height; ++y)
                for (int x = 0; x < r.width; ++x)
                    if (client.at(r.x + x, r.y + y) != picture.at(x, y)) return false;
            return true;
        };
        look.shows[i] = matches(pictures_[i][0]) ? Shows::Plain : matches(pictures_[i][1]) ? Shows::Lit : Shows::Other;
    }
    return look;
}

int Art::BackgroundMismatches(const Pixels& client, std::uint32_t background) const {
    int wrong = 0;
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x) {
            if (InButton(x, y)) continue;
            const std::uint32_t expected = x < title_.width && y < title_.height ? title_.at(x, y) : background;
            if (client.at(x, y) != expected) ++wrong;
        }
    return wrong;
}

void SaveBmp(const Pixels& pixels, const std::string& path) {
    const int stride = (pixels.width * 3 + 3) & ~3;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(stride) * pixels.height;
    std::string out;
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    out += "BM";
    put(size, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(pixels.width), 4);
    put(static_cast<std::uint32_t>(pixels.height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(stride) * pixels.height, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = pixels.height - 1; y >= 0; --y) {
        for (int x = 0; x < pixels.width; ++x) put(pixels.at(x, y), 3);
        for (int pad = pixels.width * 3; pad < stride; ++pad) out += '\0';
    }
    WriteFile(path, out);
}

std::string WaveFile(int milliseconds) {
    const std::uint32_t rate = 8000, samples = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
    std::string out;
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    out += "RIFF";
    put(36 + samples, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate, 4);
    put(1, 2);
    put(8, 2);
    out += "data";
    put(samples, 4);
    for (std::uint32_t i = 0; i < samples; ++i) out += static_cast<char>(i % 16 < 8 ? 0x90 : 0x70);  // a soft square tone
    return out;
}

}  // namespace e2e

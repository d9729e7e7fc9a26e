// Runs start.exe and the two floor programs under Wine on an X display, in
// turn, and prints what each costs: the time from the process start to the
// first complete paint of its window, the time from a click to the engine's
// start, its peak memory, and start.exe's size.
//
//   measure GAME_DIR RES_DIR ROUNDS
//
// GAME_DIR holds start.exe, floor.exe, floor-click.exe and wwrun.exe; RES_DIR
// the launcher's pictures, from which the expected pixels are computed. The
// environment (DISPLAY, WINEPREFIX, ...) is the caller's; the wineserver is
// expected to be running already.
//
// Every clock reading is CLOCK_MONOTONIC_RAW: Wine's QueryPerformanceCounter
// counts that clock in 100 ns units from the same origin, so the engine's
// own timestamp can be set against the click. Each run checks this (the
// engine must start after the click and before its record appears) and falls
// back to the record's appearance when it does not hold.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "art.h"
#include "bmp.h"
#include "files.h"
#include "records.h"

namespace {

constexpr int kClientWidth = 353, kClientHeight = 418;
constexpr double kDeadline = 20.0;  // seconds, for every single wait
// Seconds between two runs, for Wine to finish with the last one's process.
constexpr double kSettle = 0.1;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void SleepFor(double seconds) {
    timespec ts{static_cast<time_t>(seconds), static_cast<long>(std::fmod(seconds, 1.0) * 1e9)};
    nanosleep(&ts, nullptr);
}

std::string ReadFile(const std::string& path) {
    auto bytes = e2e::ReadFile(path);
    if (!bytes) Fail("cannot read " + path);
    return std::move(*bytes);
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) Fail("cannot write " + path);
}

std::uint32_t Le(const std::string& d, std::size_t at, int bytes) {
    if (at + bytes > d.size()) Fail("the program file ends early");
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(d[at + i]);
    return v;
}

// --- Pictures ------------------------------------------------------------------

using Picture = e2e::Pixels;

// The client area as start.exe shows it at rest with English and 800x600
// chosen, and as the floor shows it: the title picture alone.
Picture StartPicture(const e2e::Art& art) {
    return art.Expected(e2e::Resting(0, 0), kClientWidth, kClientHeight, 0);
}

Picture FloorPicture(const std::string& res) {
    std::string why;
    const auto title = bmp::read(res + "/title.bmp", &why);
    if (!title) Fail("title.bmp: " + why);
    const auto client = bmp::crop(*title, 0, 0, kClientWidth, kClientHeight);
    if (!client) Fail("title.bmp is smaller than the client area");
    return Picture{client->width, client->height, client->rgb};
}

// The start button's centre, where the click goes.
const int kClickX = e2e::ButtonCentre(e2e::kStart).first, kClickY = e2e::ButtonCentre(e2e::kStart).second;

// --- PE resources --------------------------------------------------------------------

struct Size {
    std::size_t file = 0, pictures = 0;
};

// The file's size and the bytes of its bitmaps, icons and icon groups.
Size ProgramSize(const std::string& path) {
    const std::string d = ReadFile(path);
    Size size{d.size(), 0};
    const std::uint32_t pe = Le(d, 0x3c, 4);
    if (d.compare(pe, 4, std::string("PE\0\0", 4)) != 0) Fail(path + " is not a PE file");
    const int sections = Le(d, pe + 6, 2), optional = Le(d, pe + 20, 2);
    const std::size_t opt = pe + 24;
    if (Le(d, opt, 2) != 0x10b) Fail(path + " is not PE32");
    const std::uint32_t rsrcRva = Le(d, opt + 96 + 2 * 8, 4);
    if (rsrcRva == 0) return size;
    // Where the resource section's RVAs sit in the file.
    std::optional<std::size_t> rootAt;
    for (int i = 0; i < sections; ++i) {
        const std::size_t s = opt + optional + 40 * i;
        const std::uint32_t va = Le(d, s + 12, 4), vsize = Le(d, s + 8, 4), raw = Le(d, s + 20, 4);
        if (rsrcRva >= va && rsrcRva < va + vsize) rootAt = raw + (rsrcRva - va);
    }
    if (!rootAt) Fail(path + ": no section holds the resources");
    const std::size_t root = *rootAt;
    // Walks one type's tree down to its data entries and adds up their sizes.
    auto sum = [&](auto&& self, std::size_t dir, int depth) -> std::size_t {
        std::size_t total = 0;
        const int entries = Le(d, dir + 12, 2) + Le(d, dir + 14, 2);
        for (int i = 0; i < entries; ++i) {
            const std::uint32_t target = Le(d, dir + 16 + 8 * i + 4, 4);
            if (target & 0x80000000u) {
                if (depth < 3) total += self(self, root + (target & 0x7fffffff), depth + 1);
            } else {
                total += Le(d, root + target + 4, 4);
            }
        }
        return total;
    };
    const int types = Le(d, root + 12, 2) + Le(d, root + 14, 2);
    for (int i = 0; i < types; ++i) {
        const std::uint32_t id = Le(d, root + 16 + 8 * i, 4), target = Le(d, root + 16 + 8 * i + 4, 4);
        const bool picture = id == 2 || id == 3 || id == 14;  // RT_BITMAP, RT_ICON, RT_GROUP_ICON
        if (picture && (target & 0x80000000u)) size.pictures += sum(sum, root + (target & 0x7fffffff), 2);
    }
    return size;
}

// --- The display ---------------------------------------------------------------------

bool xError = false;
int OnXError(Display*, XErrorEvent*) {
    xError = true;  // a window gone or unmapped between two requests: look again
    return 0;
}

class Viewer {
public:
    Viewer() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) Fail("cannot open the display");
        XSetErrorHandler(OnXError);
        int event, error, major, minor;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) Fail("the display has no XTEST");
        root_ = DefaultRootWindow(display_);
        Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
        if (DefaultDepth(display_, DefaultScreen(display_)) != 24 || visual->red_mask != 0xff0000 ||
            visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
            Fail("the display must be 24-bit RGB");
        full_ = Shared(visual, kClientWidth, kClientHeight, fullInfo_);
        column_ = Shared(visual, 1, kClientHeight, columnInfo_);
        pid_ = XInternAtom(display_, "_NET_WM_PID", False);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        width_ = DisplayWidth(display_, DefaultScreen(display_));
        height_ = DisplayHeight(display_, DefaultScreen(display_));
    }

    // Keeps the pointer off every window, so that no hover changes a picture.
    void Park() { Move(width_ - 1, height_ - 1); }

    // The mapped top-level window "Velkor" of the process, or 0.
    Window FindWindow(pid_t pid) {
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
        }
        Window rootReturn, parent, *children = nullptr;
        unsigned count = 0;
        xError = false;
        if (!XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = count; i-- > 0 && !found;)
            if (IsWindowOf(children[i], pid)) found = children[i];
        if (children) XFree(children);
        return found;
    }

    // Blocks until something is mapped on the root window or the time is up.
    void WaitForMap(double until) {
        const int fd = ConnectionNumber(display_);
        while (!XPending(display_)) {
            const double left = until - Now();
            if (left <= 0) return;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, std::min(5, static_cast<int>(left * 1000) + 1));
            if (p.revents) return;
        }
    }

    // Where the client area sits inside the window that Wine frames itself:
    // equal borders left, right and below, the caption above.
    bool ClientOrigin(Window window, int& x, int& y, int& rootX, int& rootY) {
        XWindowAttributes a;
        xError = false;
        if (!XGetWindowAttributes(display_, window, &a) || xError) return false;
        const int border = (a.width - kClientWidth) / 2;
        x = border;
        y = a.height - kClientHeight - border;
        Window child;
        XTranslateCoordinates(display_, window, root_, x, y, &rootX, &rootY, &child);
        return border >= 0 && y >= 0 && !xError;
    }

    // True when the client area shows the picture: a column through every
    // button first, then the whole area.
    bool Shows(Window window, int x, int y, const Picture& expected) {
        if (!Grab(window, column_, x + kClickX, y)) return false;
        for (int row = 0; row < kClientHeight; ++row)
            if ((XGetPixel(column_, 0, row) & 0xffffff) != expected.at(kClickX, row)) return false;
        if (!Grab(window, full_, x, y)) return false;
        return Differences(expected) == 0;
    }

    // How many pixels of the last whole grab differ from the picture.
    long Differences(const Picture& expected) {
        long differ = 0;
        for (int row = 0; row < kClientHeight; ++row) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(full_->data + row * full_->bytes_per_line);
            for (int col = 0; col < kClientWidth; ++col)
                differ += (line[col] & 0xffffff) != expected.at(col, row);
        }
        return differ;
    }
    bool GrabAll(Window window, int x, int y) { return Grab(window, full_, x, y); }

    void Move(int x, int y) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XSync(display_, False);
    }
    void Click() {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }
    // Asks the window to close, as the frame's close box would.
    void Close(Window window) {
        XEvent e = {};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &e);
        XSync(display_, False);
    }

private:
    XImage* Shared(Visual* visual, int width, int height, XShmSegmentInfo& info) {
        XImage* image = XShmCreateImage(display_, visual, 24, ZPixmap, nullptr, &info, width, height);
        if (!image) Fail("the display has no MIT-SHM");
        info.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
        if (info.shmid < 0) Fail("shmget failed");
        info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
        info.readOnly = False;
        if (!XShmAttach(display_, &info)) Fail("XShmAttach failed");
        XSync(display_, False);
        shmctl(info.shmid, IPC_RMID, nullptr);  // goes when both sides detach
        return image;
    }
    bool Grab(Window window, XImage* image, int x, int y) {
        xError = false;
        return XShmGetImage(display_, window, image, x, y, AllPlanes) && !xError;
    }
    bool IsWindowOf(Window window, pid_t pid) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        bool ours = false;
        if (XGetWindowProperty(display_, window, pid_, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data && items == 1 && format == 32)
            ours = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        if (!ours) return false;
        char* name = nullptr;
        XWindowAttributes a;
        ours = XFetchName(display_, window, &name) && name && std::strcmp(name, "Velkor") == 0 &&
               XGetWindowAttributes(display_, window, &a) && a.map_state == IsViewable;
        if (name) XFree(name);
        return ours && !xError;
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    XImage* full_ = nullptr;
    XImage* column_ = nullptr;
    XShmSegmentInfo fullInfo_{}, columnInfo_{};
    Atom pid_ = 0;
    int width_ = 0, height_ = 0;
};

// --- Processes -----------------------------------------------------------------------

pid_t running = 0;  // the Wine process of the current run, ended on a signal

void OnSignal(int) {
    if (running > 0) kill(running, SIGKILL);
    _exit(130);
}

pid_t StartWine(const std::string& dir, const std::string& program) {
    const pid_t pid = fork();
    if (pid < 0) Fail("fork failed");
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const std::string path = dir + "/" + program;
        execlp("wine", "wine", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    running = pid;
    return pid;
}

// The high-water mark of the process's resident set, in KiB, as
// /proc/<pid>/status shows it while the process runs (0 once it is gone).
long VmHWM(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[4096];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    const char* line = std::strstr(text, "\nVmHWM:");
    return line ? std::atol(line + 7) : 0;
}

// The peak memory of one run. The kernel keeps a process's resident set in
// per-CPU counters and takes its high-water mark from a quick, inexact sum,
// so the ru_maxrss of the end and the VmHWM read while it ran can differ by
// a few hundred KiB either way; the peak is the highest of every reading.
struct Peak {
    pid_t pid = 0;
    long kib = 0;
    void Sample() { kib = std::max(kib, VmHWM(pid)); }
};

// Waits for the process to end, sampling its peak, and adds ru_maxrss: the
// high-water mark that the kernel kept for it up to its end.
void WaitEnd(Peak& peak, double until, int& status) {
    rusage usage{};
    for (;;) {
        peak.Sample();
        const pid_t done = wait4(peak.pid, &status, WNOHANG, &usage);
        if (done == peak.pid) break;
        if (done < 0) Fail("wait4 failed");
        if (Now() > until) {
            kill(peak.pid, SIGKILL);
            wait4(peak.pid, &status, 0, &usage);
            running = 0;
            Fail("the program did not end in time");
        }
        SleepFor(0.0005);
    }
    running = 0;
    peak.kib = std::max(peak.kib, usage.ru_maxrss);
}

// Wine starts a new process detached from its parent, so the engine is
// found by its name and by this Wine prefix.
bool EngineRunning() {
    const char* prefix = std::getenv("WINEPREFIX");
    const std::string want = std::string("WINEPREFIX=") + (prefix ? prefix : "");
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    bool found = false;
    while (dirent* e = readdir(proc)) {
        if (found || e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const std::string base = std::string("/proc/") + e->d_name;
        std::ifstream stat(base + "/stat");
        std::string text;
        std::getline(stat, text);
        if (text.find("(wwrun.exe)") == std::string::npos || text.find(") Z") != std::string::npos) continue;
        std::ifstream env(base + "/environ", std::ios::binary);
        std::string var;
        while (std::getline(env, var, '\0'))
            if (var == want) found = true;
    }
    closedir(proc);
    return found;
}

void WaitEngineGone(double until) {
    while (EngineRunning()) {
        if (Now() > until) Fail("the engine did not end in time");
        SleepFor(0.002);
    }
}

// --- One run -------------------------------------------------------------------------

struct Program {
    std::string label, file;
    const Picture* expected;
    bool clicks;  // clicks the start button; otherwise the window is closed
};

struct Run {
    double paint = 0;      // ms from the process start to the first complete paint
    double click = -1;     // ms from the click to the engine's start
    long peak = 0;         // KiB, over the whole run
    bool clockFallback = false;
};

// The engine must have been started the launcher's way, or the two times
// measure different things.
void CheckRecord(const e2e::EngineRecord& r, const std::string& who) {
    const std::string& line = r.commandLine;
    const std::string tail = "\\wwrun.exe\" velkor -d alta -d ing";
    if (line.empty() || line[0] != '"' || line.size() < tail.size() ||
        line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
        Fail(who + " started the engine with the command line " + line);
    if (r.show != 2 || (r.flags & 1) == 0) Fail(who + " did not start the engine minimized");
    if (r.counterFrequency <= 0) Fail(who + ": the engine's record has no clock");
}

Run Measure(Viewer& screen, const std::string& dir, const Program& program) {
    for (const char* name : {"wwrun-record.txt", "wwrun-record.partial"}) unlink((dir + "/" + name).c_str());
    // The choices of a player who has started the game before: English, 800x600.
    WriteFile(dir + "/Preset.dat", "0\r\n0\r\n");
    screen.Park();
    Run run;

    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        Fail("inotify failed");

    const double start = Now();
    Peak peak;
    const pid_t pid = peak.pid = StartWine(dir, program.file);
    const double until = start + kDeadline;
    Window window = 0;
    while (!(window = screen.FindWindow(pid))) {
        if (Now() > until) Fail(program.label + ": no window in time");
        screen.WaitForMap(until);
    }
    int x = 0, y = 0, rootX = 0, rootY = 0;
    for (;;) {
        if (screen.ClientOrigin(window, x, y, rootX, rootY) && screen.Shows(window, x, y, *program.expected)) {
            run.paint = (Now() - start) * 1e3;
            break;
        }
        if (Now() > until) {
            const long differ = screen.GrabAll(window, x, y) ? screen.Differences(*program.expected) : -1;
            Fail(program.label + ": the window never showed the expected picture (" + std::to_string(differ) +
                 " pixels differ)");
        }
        peak.Sample();
        SleepFor(0.0002);
    }

    int status = 0;
    if (program.clicks) {
        // Over the button first and settled, as a player's pointer would be.
        screen.Move(rootX + kClickX, rootY + kClickY);
        SleepFor(0.15);
        peak.Sample();
        const double clicked = Now();
        screen.Click();
        double appeared = 0;
        const std::string record = dir + "/wwrun-record.txt";
        while (!appeared) {
            peak.Sample();
            pollfd p{watch, POLLIN, 0};
            const int left = static_cast<int>((until + kDeadline - Now()) * 1e3);
            if (left <= 0) Fail(program.label + ": the engine did not start in time");
            if (poll(&p, 1, 1) <= 0) continue;
            alignas(inotify_event) char events[4096];
            const ssize_t got = read(watch, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                if (e->len && std::strcmp(e->name, "wwrun-record.txt") == 0) appeared = Now();
                at += sizeof(inotify_event) + e->len;
            }
        }
        const auto values = e2e::ReadEngineRecord(record);
        if (!values) Fail("cannot read " + record);
        CheckRecord(*values, program.label);
        const double engine = values->counter / values->counterFrequency;
        // A millisecond of slack for the record's rounding.
        if (engine >= clicked - 1e-3 && engine <= appeared + 1e-3) {
            run.click = (engine - clicked) * 1e3;
        } else {
            run.click = (appeared - clicked) * 1e3;
            run.clockFallback = true;
        }
        WaitEnd(peak, Now() + kDeadline, status);
        WaitEngineGone(Now() + kDeadline);
    } else {
        peak.Sample();
        screen.Close(window);
        WaitEnd(peak, Now() + kDeadline, status);
    }
    run.peak = peak.kib;
    close(watch);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(program.label + " ended with status " + std::to_string(status));
    return run;
}

// --- Figures -------------------------------------------------------------------------

struct Stats {
    double min, median, max;
};

Stats Of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.back()};
}

void Line(const char* what, const char* unit, const char* a, const std::vector<double>& va, const char* b,
          const std::vector<double>& vb, const std::vector<double>& ratio, int decimals) {
    const Stats sa = Of(va), sb = Of(vb), sr = Of(ratio);
    std::printf("%-16s %-12s min %8.*f  median %8.*f  max %8.*f %-3s | %-12s min %8.*f  median %8.*f  max %8.*f %-3s"
                " | ratio min %.3f  median %.3f  max %.3f\n",
                what, a, decimals, sa.min, decimals, sa.median, decimals, sa.max, unit, b, decimals, sb.min, decimals,
                sb.median, decimals, sb.max, unit, sr.min, sr.median, sr.max);
}

std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size(); ++i) r.push_back(a[i] / b[i]);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[3]) < 1) {
        std::fprintf(stderr, "usage: %s GAME_DIR RES_DIR ROUNDS\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1], res = argv[2];
    const int rounds = std::atoi(argv[3]);
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
    signal(SIGHUP, OnSignal);
    try {
        e2e::Art art;
        std::string why;
        if (!art.Load(res, &why)) Fail(why);
        const Picture startPicture = StartPicture(art);
        const Picture floorPicture = FloorPicture(res);
        const Program start{"start.exe", "start.exe", &startPicture, true};
        const Program floor{"floor", "floor.exe", &floorPicture, false};
        const Program floorClick{"floor-click", "floor-click.exe", &floorPicture, true};
        Viewer screen;

        const Program* programs[] = {&start, &floor, &floorClick};
        // One unmeasured run of each loads Wine's own files into the page cache.
        for (const Program* p : programs) Measure(screen, dir, *p);

        std::vector<Run> a, b, c;
        int fallbacks = 0;
        // Each round runs the three in turn, beginning one further along the
        // circle each time, so that each follows each of the others equally.
        std::vector<Run>* results[] = {&a, &b, &c};
        for (int i = 0; i < rounds; ++i) {
            for (int k = 0; k < 3; ++k) {
                const int which = (i + k) % 3;
                SleepFor(kSettle);
                results[which]->push_back(Measure(screen, dir, *programs[which]));
            }
            fallbacks += a.back().clockFallback + c.back().clockFallback;
            std::fprintf(stderr, "round %d/%d: paint %.1f / %.1f / %.1f ms, click %.1f / %.1f ms, peak %ld / %ld / %ld KiB\n",
                         i + 1, rounds, a.back().paint, b.back().paint, c.back().paint, a.back().click,
                         c.back().click, a.back().peak, b.back().peak, c.back().peak);
        }
        auto pick = [](const std::vector<Run>& runs, auto field) {
            std::vector<double> v;
            for (const Run& r : runs) v.push_back(field(r));
            return v;
        };
        const auto paintA = pick(a, [](const Run& r) { return r.paint; });
        const auto paintB = pick(b, [](const Run& r) { return r.paint; });
        const auto paintC = pick(c, [](const Run& r) { return r.paint; });
        const auto clickA = pick(a, [](const Run& r) { return r.click; });
        const auto clickC = pick(c, [](const Run& r) { return r.click; });
        const auto peakA = pick(a, [](const Run& r) { return static_cast<double>(r.peak); });
        const auto peakB = pick(b, [](const Run& r) { return static_cast<double>(r.peak); });
        const auto peakC = pick(c, [](const Run& r) { return static_cast<double>(r.peak); });

        std::printf("rounds %d (start.exe, floor, floor-click in turn, in rotating order), %s\n", rounds,
                    fallbacks ? "engine start from its record's appearance (QPC did not line up)"
                              : "engine start from its QueryPerformanceCounter timestamp");
        Line("first paint", "ms", "start.exe", paintA, "floor", paintB, Ratios(paintA, paintB), 1);
        Line("first paint", "ms", "start.exe", paintA, "floor-click", paintC, Ratios(paintA, paintC), 1);
        Line("click to engine", "ms", "start.exe", clickA, "floor-click", clickC, Ratios(clickA, clickC), 1);
        Line("peak memory", "KiB", "start.exe", peakA, "floor-click", peakC, Ratios(peakA, peakC), 0);
        Line("peak memory", "KiB", "start.exe", peakA, "floor", peakB, Ratios(peakA, peakB), 0);
        const Size size = ProgramSize(dir + "/start.exe");
        std::printf("size             start.exe %zu bytes, pictures and icon %zu bytes, the rest %zu bytes (%.1f KiB)\n",
                    size.file, size.pictures, size.file - size.pictures, (size.file - size.pictures) / 1024.0);
        std::printf("ratios (median per pair, start.exe / floor)  first paint %.3f  click to engine %.3f  peak memory %.3f\n",
                    Of(Ratios(paintA, paintB)).median, Of(Ratios(clickA, clickC)).median,
                    Of(Ratios(peakA, peakC)).median);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "measure: %s\n", e.what());
        if (running > 0) {
            kill(running, SIGKILL);
            waitpid(running, nullptr, 0);
        }
        return 1;
    }
    return 0;
}

#include "screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdint>

namespace e2e {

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

void Screen::LeftButton(bool down) {
    XTestFakeButtonEvent(Dpy(display_), 1, down ? True : False, CurrentTime);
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
    if (window == 0) return;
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

}  // namespace e2e

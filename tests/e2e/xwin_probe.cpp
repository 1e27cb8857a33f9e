// Watches the program's window from outside, as a user would see it.
//
//   xwin_probe TITLE TIMEOUT_MS [--png FILE] [--close] [--settle MS] [--frame-wait MS] [--resize WxH] [--pixel X Y] [--count RRGGBB] [--input SCRIPT]
//
// Waits for a viewable top-level window named TITLE, prints its size and the
// milliseconds until it was mapped and until it first showed anything but
// black ("first frame", waited for at most --frame-wait ms
// after the mapping; -1 when it never came), optionally saves what it shows as a
// PNG, then optionally asks it to close (WM_DELETE_WINDOW, as a window
// manager's close button does). --resize WxH resizes the window first and
// waits the settle time after it; --pixel X Y prints the colour there;
// --count RRGGBB prints how many pixels have that colour.
// --input plays real input through the XTest extension, commands separated
// by ';': "move X Y" (window coordinates), "down", "up", "key NAME" (an X
// keysym name such as Return), "type TEXT" (lower-case letters, digits and
// "/.-"), "focus" (the keyboard focus to the window, as a window manager
// gives it), "unfocus" (the focus to the root window, as when another window
// is chosen), "sleep MS".
// Exit code 0 when the window was found.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A window can vanish between finding it and using it (a dialog closing):
// note the error instead of ending the program.
int x_errors;
int on_x_error(Display *, XErrorEvent *)
{
    x_errors++;
    return 0;
}

long now_ms()
{
    using namespace std::chrono;
    return (long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Window find(Display *d, Window w, const char *title)
{
    char *name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        bool hit = strcmp(name, title) == 0;
        XFree(name);
        if (hit) return w;
    }
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; i++) found = find(d, kids[i], title);
    if (kids) XFree(kids);
    return found;
}

XImage *grab(Display *d, Window w, int *width, int *height)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return nullptr;
    *width = a.width;
    *height = a.height;
    return XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
}

// The canvas starts zeroed: anything but black means a frame was drawn.
bool drawn(XImage *im)
{
    for (int y = 0; y < im->height; y += 7)
        for (int x = 0; x < im->width; x += 7)
            if ((XGetPixel(im, x, y) & (im->red_mask | im->green_mask | im->blue_mask)) != 0) return true;
    return false;
}

bool save_png(XImage *im, const char *path)
{
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, im->width, im->height);
    uint8_t *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < im->height; y++)
        for (int x = 0; x < im->width; x++) {
            unsigned long p = XGetPixel(im, x, y);
            uint32_t r = (uint32_t)((p & im->red_mask) * 255 / im->red_mask);
            uint32_t g = (uint32_t)((p & im->green_mask) * 255 / im->green_mask);
            uint32_t b = (uint32_t)((p & im->blue_mask) * 255 / im->blue_mask);
            ((uint32_t *)(data + y * stride))[x] = (r << 16) | (g << 8) | b;
        }
    cairo_surface_mark_dirty(s);
    bool ok = cairo_surface_write_to_png(s, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

void key_tap(Display *d, KeySym sym)
{
    KeyCode code = XKeysymToKeycode(d, sym);
    if (!code) return;
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
}

void play(Display *d, Window w, const char *script)
{
    std::string s = script;
    size_t at = 0;
    while (at <= s.size()) {
        size_t end = s.find(';', at);
        std::string cmd = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? s.size() + 1 : end + 1;
        int x = 0, y = 0, ms = 0;
        char word[64] = {0};
        if (sscanf(cmd.c_str(), " move %d %d", &x, &y) == 2) {
            int rx = 0, ry = 0;
            Window child;
            XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &rx, &ry, &child);
            XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
        } else if (cmd.find("down") != std::string::npos) {
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
        } else if (cmd.find("up") != std::string::npos) {
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
        } else if (sscanf(cmd.c_str(), " key %63s", word) == 1) {
            key_tap(d, XStringToKeysym(word));
        } else if (cmd.compare(0, 5, "type ") == 0) {
            for (char ch : cmd.substr(5)) {
                char one[2] = {ch, 0};
                const char *name = ch == '/' ? "slash" : ch == '.' ? "period" : ch == '-' ? "minus" : one;
                key_tap(d, XStringToKeysym(name));
            }
        } else if (cmd.find("unfocus") != std::string::npos) {
            XSetInputFocus(d, DefaultRootWindow(d), RevertToPointerRoot, CurrentTime);
        } else if (cmd.find("focus") != std::string::npos) {
            XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
        } else if (sscanf(cmd.c_str(), " sleep %d", &ms) == 1) {
            XSync(d, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
        XSync(d, False);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: xwin_probe TITLE TIMEOUT_MS [--png FILE] [--close] [--settle MS] [--frame-wait MS] [--resize WxH] [--pixel X Y] [--count RRGGBB] [--input SCRIPT]\n");
        return 2;
    }
    const char *title = argv[1];
    long timeout = atol(argv[2]);
    const char *png = nullptr;
    bool close = false;
    long settle = 300;
    long frame_wait = -1;
    int resize_w = 0, resize_h = 0;
    int px = -1, py = -1;
    const char *input = nullptr;
    long count_rgb = -1;
    for (int i = 3; i < argc; i++) {
        if (!strcmp(argv[i], "--png") && i + 1 < argc) png = argv[++i];
        else if (!strcmp(argv[i], "--close")) close = true;
        else if (!strcmp(argv[i], "--settle") && i + 1 < argc) settle = atol(argv[++i]);
        else if (!strcmp(argv[i], "--frame-wait") && i + 1 < argc) frame_wait = atol(argv[++i]);
        else if (!strcmp(argv[i], "--resize") && i + 1 < argc) sscanf(argv[++i], "%dx%d", &resize_w, &resize_h);
        else if (!strcmp(argv[i], "--pixel") && i + 2 < argc) px = atoi(argv[++i]), py = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--input") && i + 1 < argc) input = argv[++i];
        else if (!strcmp(argv[i], "--count") && i + 1 < argc) count_rgb = strtol(argv[++i], nullptr, 16);
    }
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "xwin_probe: no display\n");
        return 1;
    }
    XSetErrorHandler(on_x_error);
    long t0 = now_ms(), mapped = -1, frame = -1;
    Window w = 0;
    int width = 0, height = 0;
    while (now_ms() - t0 < timeout) {
        if (!w || x_errors) {
            x_errors = 0;
            mapped = -1;
            w = find(d, DefaultRootWindow(d), title);
        }
        if (w) {
            XImage *im = grab(d, w, &width, &height);
            if (im) {
                if (mapped < 0) mapped = now_ms() - t0;
                bool v = drawn(im);
                XDestroyImage(im);
                if (v) {
                    frame = now_ms() - t0;
                    break;
                }
                if (frame_wait >= 0 && now_ms() - t0 - mapped > frame_wait) break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!w || mapped < 0) {
        fprintf(stderr, "xwin_probe: no window \"%s\" within %ld ms\n", title, timeout);
        return 1;
    }
    printf("window %dx%d mapped_ms %ld first_frame_ms %ld\n", width, height, mapped, frame);
    fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(settle));
    if (resize_w > 0 && resize_h > 0) {
        XResizeWindow(d, w, (unsigned)resize_w, (unsigned)resize_h);
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(settle));
    }
    if (input) play(d, w, input);
    if (count_rgb >= 0) {
        XImage *im = grab(d, w, &width, &height);
        long n = 0;
        for (int y = 0; im && y < im->height; y++)
            for (int x = 0; x < im->width; x++) {
                unsigned long p = XGetPixel(im, x, y);
                long rgb = (long)((p & im->red_mask) * 255 / im->red_mask) << 16 |
                           (long)((p & im->green_mask) * 255 / im->green_mask) << 8 |
                           (long)((p & im->blue_mask) * 255 / im->blue_mask);
                n += rgb == count_rgb;
            }
        printf("count %06lx %ld\n", count_rgb, n);
        if (im) XDestroyImage(im);
    }
    if (px >= 0) {
        XImage *im = grab(d, w, &width, &height);
        if (im && px < width && py < height) {
            unsigned long p = XGetPixel(im, px, py);
            unsigned r = (unsigned)((p & im->red_mask) * 255 / im->red_mask);
            unsigned g = (unsigned)((p & im->green_mask) * 255 / im->green_mask);
            unsigned b = (unsigned)((p & im->blue_mask) * 255 / im->blue_mask);
            printf("pixel %d,%d %02x%02x%02x\n", px, py, r, g, b);
        }
        if (im) XDestroyImage(im);
    }
    if (png) {
        XImage *im = grab(d, w, &width, &height);
        if (!im || !save_png(im, png)) fprintf(stderr, "xwin_probe: cannot save %s\n", png);
        if (im) XDestroyImage(im);
    }
    if (close) {
        Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
        Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = protocols;
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = (long)del;
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &ev);
        XFlush(d);
    }
    XCloseDisplay(d);
    return 0;
}

// Watches the program's window from outside, as a user would see it.
//
//   xwin_probe TITLE TIMEOUT_MS [--png FILE] [--close] [--settle MS] [--frame-wait MS] [--resize WxH]
//
// Waits for a viewable top-level window named TITLE, prints its size and the
// milliseconds until it was mapped and until its content first differed
// from one flat colour ("first frame", waited for at most --frame-wait ms
// after the mapping; -1 when it never came), optionally saves what it shows as a
// PNG, then optionally asks it to close (WM_DELETE_WINDOW, as a window
// manager's close button does). --resize WxH resizes the window first and
// waits the settle time after it. Exit code 0 when the window was found.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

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

bool varied(XImage *im)
{
    unsigned long first = XGetPixel(im, 0, 0);
    for (int y = 0; y < im->height; y += 7)
        for (int x = 0; x < im->width; x += 7)
            if (XGetPixel(im, x, y) != first) return true;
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

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: xwin_probe TITLE TIMEOUT_MS [--png FILE] [--close] [--settle MS] [--frame-wait MS] [--resize WxH]\n");
        return 2;
    }
    const char *title = argv[1];
    long timeout = atol(argv[2]);
    const char *png = nullptr;
    bool close = false;
    long settle = 300;
    long frame_wait = -1;
    int resize_w = 0, resize_h = 0;
    for (int i = 3; i < argc; i++) {
        if (!strcmp(argv[i], "--png") && i + 1 < argc) png = argv[++i];
        else if (!strcmp(argv[i], "--close")) close = true;
        else if (!strcmp(argv[i], "--settle") && i + 1 < argc) settle = atol(argv[++i]);
        else if (!strcmp(argv[i], "--frame-wait") && i + 1 < argc) frame_wait = atol(argv[++i]);
        else if (!strcmp(argv[i], "--resize") && i + 1 < argc) sscanf(argv[++i], "%dx%d", &resize_w, &resize_h);
    }
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "xwin_probe: no display\n");
        return 1;
    }
    long t0 = now_ms(), mapped = -1, frame = -1;
    Window w = 0;
    int width = 0, height = 0;
    while (now_ms() - t0 < timeout) {
        if (!w) w = find(d, DefaultRootWindow(d), title);
        if (w) {
            XImage *im = grab(d, w, &width, &height);
            if (im) {
                if (mapped < 0) mapped = now_ms() - t0;
                bool v = varied(im);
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

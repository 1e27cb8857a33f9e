// GTK 3 backend of the main window.
//
// Map of this file (put new code in the division it belongs to):
//   1. State: the one window record and its widgets.
//   2. Canvas painting: the RGB565 surface, the stretch onto the client area
//      and the repaint of flushed areas only.
//   3. Pointer input: mouse and touch events converted to pointer_update,
//      grab and focus loss, the posted (scripted) events.
//   4. Window events: size changes and the resize rule's bookkeeping,
//      minimise, full screen, close.
//   5. Event dispatch: the one-event-per-pass poll and the key filter that
//      runs before GTK sees a key (Enter and Escape of the text box).
//   6. Native text box: a GtkEntry laid over a canvas rectangle.
//   7. File dialogs: GtkFileChooserNative behind the FileDialogOps seam.
//   8. Creation.
// GTK types stay in this file; the rest of the system sees window.h only.
#include "platform/window.h"

#include "model/hooks.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/pointer.h"
#include "platform/sys.h"
#include "platform/utf8.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// ---- 1. State ---------------------------------------------------------------

namespace {

struct PostedMouse {
    int event, x, y;
};
constexpr int POSTED_MAX = 256;

struct WindowState {
    GtkWidget *window;
    GtkWidget *overlay;
    GtkWidget *area;           // the drawing area: the whole client area
    GtkWidget *entry;          // the native text box, made on first use
    GtkCssProvider *entry_css;
    int edit_x, edit_y, edit_w, edit_h;  // the box's canvas rectangle, kept for re-placing
    bool closed;
    bool iconified;
    bool fullscreen;

    const Canvas *canvas;
    cairo_surface_t *surface;  // the canvas as cairo sees it
    uint32_t *shown;           // the canvas widened to 24-bit pixels, what the window paints

    int client_w, client_h;    // last allocation of the drawing area
    bool resize_pending;
    uint32_t last_size_ms;

    bool mouse_press;          // the current press came from the mouse
    bool touch_active;         // a first finger is down
    GdkEventSequence *touch_seq;

    PostedMouse posted[POSTED_MAX];
    int posted_head, posted_count;
    bool glib_quiet;  // the last wait found nothing ready for GTK
};

WindowState win;

void entry_place();

}  // namespace

bool window_exists()
{
    return win.window != nullptr && !win.closed;
}

// ---- 2. Canvas painting -----------------------------------------------------

namespace {

void surface_drop()
{
    if (win.surface) cairo_surface_destroy(win.surface);
    win.surface = nullptr;
    g_free(win.shown);
    win.shown = nullptr;
}

// Widens an area of the RGB565 canvas into the 24-bit copy the window paints
// from, replicating the top bits as cairo's own conversion does. Painting a
// 16-bit surface converts the bounding box of every area GTK redraws, most of
// the screen when meters far apart move; this converts only what changed.
void shown_copy(int x1, int y1, int x2, int y2)
{
    const Canvas *c = win.canvas;
    for (int y = y1; y <= y2; y++) {
        const uint16_t *src = c->frame + (size_t)y * c->w + x1;
        uint32_t *dst = win.shown + (size_t)y * c->w + x1;
        for (int x = x1; x <= x2; x++) {
            uint32_t v = *src++;
            uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
            *dst++ = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
        }
    }
}

gboolean on_draw(GtkWidget *, cairo_t *cr, gpointer)
{
    if (!win.surface || win.client_w < 1 || win.client_h < 1) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        return TRUE;
    }
    const Canvas *c = win.canvas;
    // x and y scale independently: the canvas always covers the whole client
    // area, whatever the window's shape.
    cairo_scale(cr, (double)win.client_w / c->w, (double)win.client_h / c->h);
    cairo_set_source_surface(cr, win.surface, 0, 0);
    cairo_pattern_t *pat = cairo_get_source(cr);
    cairo_pattern_set_filter(pat, CAIRO_FILTER_GOOD);
    // PAD keeps the border pixels from fading into transparent black.
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return TRUE;
}

}  // namespace

void window_set_canvas(const Canvas *canvas)
{
    surface_drop();
    win.canvas = canvas;
    if (!canvas || !canvas->frame) return;
    win.shown = (uint32_t *)g_malloc((size_t)canvas->w * canvas->h * 4);
    shown_copy(0, 0, canvas->w - 1, canvas->h - 1);
    win.surface = cairo_image_surface_create_for_data((unsigned char *)win.shown, CAIRO_FORMAT_RGB24, canvas->w,
                                                      canvas->h, canvas->w * 4);
    if (win.area) gtk_widget_queue_draw(win.area);
}

void window_invalidate(int x1, int y1, int x2, int y2)
{
    const Canvas *c = win.canvas;
    if (!win.surface || !c || !win.area) return;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 >= c->w) x2 = c->w - 1;
    if (y2 >= c->h) y2 = c->h - 1;
    if (x2 < x1 || y2 < y1) return;
    shown_copy(x1, y1, x2, y2);
    cairo_surface_mark_dirty_rectangle(win.surface, x1, y1, x2 - x1 + 1, y2 - y1 + 1);
    // The client rectangle covering the area, one pixel wider on each side
    // for the filter's reach into the neighbours.
    double sx = (double)win.client_w / c->w, sy = (double)win.client_h / c->h;
    int cx1 = (int)floor(x1 * sx) - 1, cy1 = (int)floor(y1 * sy) - 1;
    int cx2 = (int)ceil((x2 + 1) * sx) + 1, cy2 = (int)ceil((y2 + 1) * sy) + 1;
    gtk_widget_queue_draw_area(win.area, cx1, cy1, cx2 - cx1, cy2 - cy1);
}

void window_repaint_now()
{
    if (!window_exists()) return;
    GdkWindow *gw = gtk_widget_get_window(win.window);
    // Deprecated for frame-clock painting, which is what we want to bypass
    // here; it still paints synchronously in GTK 3.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (gw) gdk_window_process_updates(gw, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gdk_display_sync(gdk_display_get_default());
}

// ---- 3. Pointer input ---------------------------------------------------------

namespace {

void pointer_at(int event, double cx, double cy)
{
    const Canvas *c = win.canvas;
    int cw = c ? c->w : CANVAS_DEFAULT_W, ch = c ? c->h : CANVAS_DEFAULT_H;
    pointer_update(&shell_pointer, event, (int)floor(cx), (int)floor(cy), win.client_w, win.client_h, cw, ch);
}

// A press that ends without its release reaching us.
void press_lost()
{
    win.mouse_press = false;
    win.touch_active = false;
    win.touch_seq = nullptr;
    pointer_cancel(&shell_pointer);
}

gboolean on_button(GtkWidget *, GdkEventButton *ev, gpointer)
{
    // Mouse events the system made up from touch: the touch events carry the
    // same contact already.
    if (gdk_event_get_pointer_emulated((GdkEvent *)ev)) return TRUE;
    if (ev->button != GDK_BUTTON_PRIMARY) return FALSE;
    if (ev->type == GDK_BUTTON_PRESS) {
        win.mouse_press = true;
        pointer_at(POINTER_DOWN, ev->x, ev->y);
    } else if (ev->type == GDK_BUTTON_RELEASE) {
        win.mouse_press = false;
        pointer_at(POINTER_UP, ev->x, ev->y);
    }
    // Double and triple clicks (GDK_2BUTTON_PRESS) follow their single
    // presses, which went out already.
    return TRUE;
}

gboolean on_motion(GtkWidget *, GdkEventMotion *ev, gpointer)
{
    if (gdk_event_get_pointer_emulated((GdkEvent *)ev)) return TRUE;
    if (win.mouse_press && !(ev->state & GDK_BUTTON1_MASK)) {
        // The release went elsewhere (a grab taken by another client).
        pointer_at(POINTER_MOVE, ev->x, ev->y);
        press_lost();
        return TRUE;
    }
    pointer_at(POINTER_MOVE, ev->x, ev->y);
    return TRUE;
}

gboolean on_touch(GtkWidget *, GdkEventTouch *ev, gpointer)
{
    // Only the first finger drives the pointer; later fingers are ignored
    // until it lifts.
    switch (ev->type) {
    case GDK_TOUCH_BEGIN:
        if (win.touch_active || win.mouse_press) return TRUE;
        win.touch_active = true;
        win.touch_seq = ev->sequence;
        pointer_at(POINTER_DOWN, ev->x, ev->y);
        break;
    case GDK_TOUCH_UPDATE:
        if (win.touch_active && ev->sequence == win.touch_seq) pointer_at(POINTER_MOVE, ev->x, ev->y);
        break;
    case GDK_TOUCH_END:
        if (win.touch_active && ev->sequence == win.touch_seq) {
            win.touch_active = false;
            win.touch_seq = nullptr;
            pointer_at(POINTER_UP, ev->x, ev->y);
        }
        break;
    case GDK_TOUCH_CANCEL:
        if (win.touch_active && ev->sequence == win.touch_seq) press_lost();
        break;
    default:
        break;
    }
    return TRUE;
}

gboolean on_grab_broken(GtkWidget *, GdkEventGrabBroken *, gpointer)
{
    press_lost();
    return FALSE;
}

gboolean on_focus_out(GtkWidget *, GdkEventFocus *, gpointer)
{
    press_lost();
    return FALSE;
}

bool posted_take()
{
    if (win.posted_count == 0) return false;
    PostedMouse m = win.posted[win.posted_head];
    win.posted_head = (win.posted_head + 1) % POSTED_MAX;
    win.posted_count--;
    win.mouse_press = m.event == POINTER_DOWN ? true : m.event == POINTER_UP ? false : win.mouse_press;
    pointer_at(m.event, m.x, m.y);
    return true;
}

}  // namespace

void window_post_mouse(int event, int client_x, int client_y)
{
    if (win.posted_count == POSTED_MAX) return;
    win.posted[(win.posted_head + win.posted_count) % POSTED_MAX] = PostedMouse{event, client_x, client_y};
    win.posted_count++;
}

// ---- 4. Window events ---------------------------------------------------------

namespace {

void on_size_allocate(GtkWidget *, GdkRectangle *a, gpointer)
{
    if (a->width == win.client_w && a->height == win.client_h) return;
    win.client_w = a->width;
    win.client_h = a->height;
    if (win.iconified) return;  // a minimised window keeps its canvas
    // The box follows the canvas rectangle it was laid over, also when the
    // canvas keeps its size (a fixed canvas, or one already at its limit).
    if (win.entry && gtk_widget_get_visible(win.entry)) entry_place();
    win.resize_pending = true;
    win.last_size_ms = tick_ms();
}

gboolean on_window_state(GtkWidget *, GdkEventWindowState *ev, gpointer)
{
    win.iconified = (ev->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    win.fullscreen = (ev->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    return FALSE;
}

void on_destroy(GtkWidget *, gpointer)
{
    win.closed = true;
    win.window = nullptr;
    win.area = nullptr;
    win.entry = nullptr;
}

}  // namespace

void window_client_size(int *w, int *h)
{
    *w = win.client_w;
    *h = win.client_h;
}

void window_set_client_size(int w, int h)
{
    if (window_exists() && w > 0 && h > 0) gtk_window_resize(GTK_WINDOW(win.window), w, h);
}

bool window_resize_pending(uint32_t *last_change_ms)
{
    if (last_change_ms) *last_change_ms = win.last_size_ms;
    return win.resize_pending;
}

void window_resize_clear()
{
    win.resize_pending = false;
}

void window_toggle_fullscreen()
{
    if (!window_exists()) return;
    // GTK keeps the windowed placement and gives it back on unfullscreen.
    if (win.fullscreen)
        gtk_window_unfullscreen(GTK_WINDOW(win.window));
    else
        gtk_window_fullscreen(GTK_WINDOW(win.window));
}

bool window_is_visible()
{
    return window_exists() && gtk_widget_get_visible(win.window) && !win.iconified;
}

void window_focus()
{
    if (!window_exists()) return;
    gtk_window_set_focus(GTK_WINDOW(win.window), nullptr);
    gtk_widget_grab_focus(win.area);
}

// ---- 5. Event dispatch --------------------------------------------------------

namespace {

int edit_key_of(guint keyval)
{
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        return EDIT_KEY_ENTER;
    case GDK_KEY_Escape:
        return EDIT_KEY_ESCAPE;
    default:
        return EDIT_KEY_OTHER;
    }
}

// Sees every GDK event before GTK does, as a message hook would: Enter and
// Escape meant for the text box never reach the widgets.
bool key_for_box(const GdkEventKey *ev)
{
    if (!native_edit_visible() || gtk_window_get_focus(GTK_WINDOW(win.window)) != win.entry) return false;
    // A key typed into another window (an open file dialog) is not the box's
    // even while the box keeps the main window's focus.
    GdkWindow *main = gtk_widget_get_window(win.window);
    return ev->window && main && gdk_window_get_toplevel(ev->window) == main;
}

void event_filter(GdkEvent *ev, gpointer)
{
    if (ev->type == GDK_KEY_PRESS && key_for_box(&ev->key) && edit_box_key_hook(edit_key_of(ev->key.keyval)))
        return;
    gtk_main_do_event(ev);
}

}  // namespace

int window_poll_event()
{
    if (posted_take()) return 1;
    if (win.closed) return -1;
    if (win.glib_quiet) {
        win.glib_quiet = false;
        return 0;
    }
    if (!gtk_events_pending()) return 0;
    gtk_main_iteration_do(FALSE);
    return 1;
}

bool window_wait(uint32_t max_ms, int fd)
{
    if (win.posted_count > 0) return true;
    GMainContext *ctx = g_main_context_default();
    if (!g_main_context_acquire(ctx)) return true;
    // GLib's own iteration steps without the dispatch: the next
    // window_poll_event dispatches whatever this found ready.
    gint prio = 0;
    gboolean ready = g_main_context_prepare(ctx, &prio);
    std::vector<GPollFD> fds(16);
    gint timeout = -1, n;
    while ((n = g_main_context_query(ctx, prio, &timeout, fds.data(), (gint)fds.size() - 1)) >=
           (gint)fds.size())
        fds.resize((size_t)n + 1);
    uint32_t wait = ready ? 0 : max_ms;
    if (timeout >= 0 && (uint32_t)timeout < wait) wait = (uint32_t)timeout;
    gint count = n;
    if (fd >= 0) fds[(size_t)count++] = GPollFD{fd, G_IO_IN, 0};
    g_poll(fds.data(), (guint)count, (gint)wait);
    // Nothing ready now: the poll that would follow at once is spared.
    win.glib_quiet = !g_main_context_check(ctx, prio, fds.data(), n);
    g_main_context_release(ctx);
    return fd < 0 || (fds[(size_t)n].revents & (G_IO_IN | G_IO_ERR | G_IO_HUP)) != 0;
}

// ---- 6. Native text box -------------------------------------------------------

namespace {

constexpr int EDIT_FONT_PX = 24;    // text height, canvas pixels
constexpr int EDIT_TEXT_H = 26;     // line height the box is fitted to
constexpr int EDIT_INSET = 3;
constexpr int EDIT_MARGIN_X = 13;

size_t line_end(const char *text, size_t len)
{
    for (size_t i = 0; i < len; i++)
        if (text[i] == '\r' || text[i] == '\n' || text[i] == 0) return i;
    return len;
}

// Nothing typed, pasted or dropped may put a line break or a NUL into the
// text: the insertion is cut there, as a single-line box does with a paste.
void on_insert_text(GtkEditable *ed, const gchar *text, gint len, gint *pos, gpointer data)
{
    size_t n = len < 0 ? strlen(text) : (size_t)len;
    size_t keep = line_end(text, n);
    if (keep == n) return;
    g_signal_stop_emission_by_name(ed, "insert-text");
    if (keep == 0) return;
    g_signal_handlers_block_by_func(ed, (gpointer)on_insert_text, data);
    gtk_editable_insert_text(ed, text, (gint)keep, pos);
    g_signal_handlers_unblock_by_func(ed, (gpointer)on_insert_text, data);
}

bool entry_make()
{
    if (win.entry) return true;
    if (!window_exists()) return false;
    win.entry = gtk_entry_new();
    if (!win.entry) return false;
    gtk_entry_set_has_frame(GTK_ENTRY(win.entry), FALSE);
    gtk_entry_set_max_length(GTK_ENTRY(win.entry), NATIVE_EDIT_MAX_CHARS);
    gtk_entry_set_invisible_char(GTK_ENTRY(win.entry), '*');
    gtk_entry_set_width_chars(GTK_ENTRY(win.entry), 1);
    gtk_widget_set_halign(win.entry, GTK_ALIGN_START);
    gtk_widget_set_valign(win.entry, GTK_ALIGN_START);
    g_signal_connect(win.entry, "insert-text", G_CALLBACK(on_insert_text), nullptr);
    win.entry_css = gtk_css_provider_new();
    gtk_style_context_add_provider(gtk_widget_get_style_context(win.entry), GTK_STYLE_PROVIDER(win.entry_css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    gtk_overlay_add_overlay(GTK_OVERLAY(win.overlay), win.entry);
    return true;
}

int scale_len(int v, int client, int canvas)
{
    return canvas > 0 ? (int)((long long)v * client / canvas) : v;
}

// Lays the box over its canvas rectangle at the current client size.
void entry_place()
{
    const Canvas *c = win.canvas;
    int cw = c ? c->w : win.client_w, ch = c ? c->h : win.client_h;
    int bx = scale_len(win.edit_x, win.client_w, cw), by = scale_len(win.edit_y, win.client_h, ch);
    int bw = scale_len(win.edit_w, win.client_w, cw), bh = scale_len(win.edit_h, win.client_h, ch);
    int inset_x = scale_len(EDIT_INSET, win.client_w, cw), inset_y = scale_len(EDIT_INSET, win.client_h, ch);
    int d = scale_len(EDIT_TEXT_H, win.client_h, ch);
    bx += inset_x;
    by += inset_y;
    bw -= 2 * inset_x;
    bh -= 2 * inset_y;
    if (d + 6 <= bh) {
        by += (bh - (d + 6)) / 2;
        bh = d + 6;
    }
    if (bw < 1) bw = 1;
    if (bh < 1) bh = 1;
    int font_px = scale_len(EDIT_FONT_PX, win.client_h, ch);
    int margin = scale_len(EDIT_MARGIN_X, win.client_w, cw);
    char css[512];
    // The face's em is about 0.86 of its line: a 24-pixel line wants a
    // 21-pixel em.
    snprintf(css, sizeof(css),
             "entry { color: #F5F7F9; background: #353A41; caret-color: #F5F7F9;"
             " border: none; border-radius: 0; box-shadow: none; outline: none;"
             " min-height: 0; padding: 0 %dpx 0 %dpx;"
             " font-family: \"DejaVu Sans\", sans-serif; font-size: %dpx; font-weight: normal; }"
             " entry selection { background-color: #2F6FD0; color: #FFFFFF; }",
             margin, margin, font_px * 86 / 100 > 1 ? font_px * 86 / 100 : 1);
    gtk_css_provider_load_from_data(win.entry_css, css, -1, nullptr);

    gtk_widget_set_margin_start(win.entry, bx > 0 ? bx : 0);
    gtk_widget_set_margin_top(win.entry, by > 0 ? by : 0);
    gtk_widget_set_size_request(win.entry, bw, bh);
}

}  // namespace

bool native_edit_show(int x, int y, int width, int height, const char *text, bool select_all, bool password)
{
    if (!entry_make()) return false;
    win.edit_x = x;
    win.edit_y = y;
    win.edit_w = width;
    win.edit_h = height;
    entry_place();
    gtk_entry_set_visibility(GTK_ENTRY(win.entry), !password);

    // First line only, at most 256 characters.
    const char *t = text ? text : "";
    size_t len = line_end(t, strlen(t));
    char buf[NATIVE_EDIT_MAX_CHARS * 4 + 1];
    size_t n = utf8_prefix_chars(t, len, NATIVE_EDIT_MAX_CHARS);
    memcpy(buf, t, n);
    buf[n] = 0;
    if (!g_utf8_validate(buf, -1, nullptr)) buf[0] = 0;
    gtk_entry_set_text(GTK_ENTRY(win.entry), buf);

    gtk_widget_show(win.entry);
    gtk_widget_grab_focus(win.entry);
    // grab_focus may select everything on its own; set what was asked after it.
    if (select_all)
        gtk_editable_select_region(GTK_EDITABLE(win.entry), 0, -1);
    else
        gtk_editable_set_position(GTK_EDITABLE(win.entry), -1);
    return true;
}

void native_edit_hide()
{
    if (!win.entry) return;
    gtk_widget_hide(win.entry);
    window_focus();
}

bool native_edit_exists()
{
    return win.entry != nullptr;
}

bool native_edit_visible()
{
    return win.entry && gtk_widget_get_visible(win.entry);
}

bool native_edit_is_password()
{
    return win.entry && !gtk_entry_get_visibility(GTK_ENTRY(win.entry));
}

int native_edit_get_text(char *buffer, int size)
{
    if (!win.entry || !buffer || size < 1) return -1;
    const char *t = gtk_entry_get_text(GTK_ENTRY(win.entry));
    if (!t || !g_utf8_validate(t, -1, nullptr)) {
        buffer[0] = 0;
        return 0;
    }
    return (int)utf8_copy(buffer, (size_t)size, t);
}

bool native_edit_client_rect(int *x, int *y, int *w, int *h)
{
    if (!native_edit_visible()) return false;
    *x = gtk_widget_get_margin_start(win.entry);
    *y = gtk_widget_get_margin_top(win.entry);
    gtk_widget_get_size_request(win.entry, w, h);
    return true;
}

bool native_edit_get_selection(int *start, int *end)
{
    if (!win.entry) return false;
    gint s = 0, e = 0;
    if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(win.entry), &s, &e))
        s = e = gtk_editable_get_position(GTK_EDITABLE(win.entry));
    *start = s;
    *end = e;
    return true;
}

void native_edit_type(const char *text)
{
    if (!native_edit_visible() || !text || !g_utf8_validate(text, -1, nullptr)) return;
    GtkEditable *ed = GTK_EDITABLE(win.entry);
    gint s = 0, e = 0;
    if (gtk_editable_get_selection_bounds(ed, &s, &e)) gtk_editable_delete_text(ed, s, e);
    gint pos = gtk_editable_get_position(ed);
    gtk_editable_insert_text(ed, text, -1, &pos);
    gtk_editable_set_position(ed, pos);
}

bool edit_box_key_hook(int key)
{
    if (!native_edit_visible()) return false;
    if (key == EDIT_KEY_ENTER) {
        char text[NATIVE_EDIT_KEY_TEXT_MAX];
        if (native_edit_get_text(text, sizeof(text)) < 0) text[0] = 0;
        hooks.text_entry_complete(text);
        return true;
    }
    if (key == EDIT_KEY_ESCAPE) {
        hooks.text_entry_complete(nullptr);
        return true;
    }
    return false;
}

// ---- 7. File dialogs ------------------------------------------------------------

namespace {

int chooser_run(GtkFileChooserAction action, const char *pattern, const char *preset, char *path, int size)
{
    if (!window_exists()) return -1;
    bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkFileChooserNative *d = gtk_file_chooser_native_new(save ? "Save" : "Open", GTK_WINDOW(win.window), action,
                                                          save ? "_Save" : "_Open", "_Cancel");
    if (!d) return -1;
    GtkFileChooser *fc = GTK_FILE_CHOOSER(d);
    GtkFileFilter *f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, pattern);
    char glob[4 * (4 * FILE_FILTER_EXT_MAX + 2)];
    gtk_file_filter_add_pattern(f, file_pattern_any_case(pattern, glob, sizeof(glob)) ? glob : pattern);
    gtk_file_chooser_add_filter(fc, f);
    gtk_file_chooser_set_local_only(fc, TRUE);
    if (save) {
        gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
        const char *base = strrchr(preset, '/');
        gtk_file_chooser_set_current_name(fc, base ? base + 1 : preset);
    }
    int result = 0;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
        char *name = gtk_file_chooser_get_filename(fc);
        result = name && (int)strlen(name) < size ? 1 : -1;
        if (result == 1) strcpy(path, name);
        g_free(name);
    }
    g_object_unref(d);
    return result;
}

int gtk_open_dialog(const char *pattern, char *path, int size)
{
    return chooser_run(GTK_FILE_CHOOSER_ACTION_OPEN, pattern, nullptr, path, size);
}

int gtk_save_dialog(const char *preset, const char *pattern, char *path, int size)
{
    return chooser_run(GTK_FILE_CHOOSER_ACTION_SAVE, pattern, preset, path, size);
}

}  // namespace

// ---- 8. Creation ----------------------------------------------------------------

int window_create(const char *title, int client_w, int client_h)
{
    if (win.window) return 0;
    if (!gtk_init_check(nullptr, nullptr)) return -1;
    gdk_set_program_class("TAVIRBR");
    gdk_event_handler_set(event_filter, nullptr, nullptr);

    win = WindowState{};
    win.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(win.window), title);
    gtk_window_set_default_size(GTK_WINDOW(win.window), client_w, client_h);
    g_signal_connect(win.window, "destroy", G_CALLBACK(on_destroy), nullptr);
    g_signal_connect(win.window, "window-state-event", G_CALLBACK(on_window_state), nullptr);
    g_signal_connect(win.window, "focus-out-event", G_CALLBACK(on_focus_out), nullptr);

    win.overlay = gtk_overlay_new();
    win.area = gtk_drawing_area_new();
    gtk_widget_set_can_focus(win.area, TRUE);
    gtk_widget_add_events(win.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                        GDK_TOUCH_MASK);
    g_signal_connect(win.area, "draw", G_CALLBACK(on_draw), nullptr);
    g_signal_connect(win.area, "button-press-event", G_CALLBACK(on_button), nullptr);
    g_signal_connect(win.area, "button-release-event", G_CALLBACK(on_button), nullptr);
    g_signal_connect(win.area, "motion-notify-event", G_CALLBACK(on_motion), nullptr);
    g_signal_connect(win.area, "touch-event", G_CALLBACK(on_touch), nullptr);
    g_signal_connect(win.area, "grab-broken-event", G_CALLBACK(on_grab_broken), nullptr);
    g_signal_connect(win.area, "size-allocate", G_CALLBACK(on_size_allocate), nullptr);
    gtk_container_add(GTK_CONTAINER(win.overlay), win.area);
    gtk_container_add(GTK_CONTAINER(win.window), win.overlay);

    win.client_w = client_w;
    win.client_h = client_h;
    file_dialogs = FileDialogOps{gtk_open_dialog, gtk_save_dialog};
    return 0;
}

void window_show()
{
    if (!window_exists()) return;
    gtk_widget_show_all(win.window);
    gtk_widget_grab_focus(win.area);
}

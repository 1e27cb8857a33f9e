// The main window: it shows the canvas stretched onto its whole client area,
// turns mouse and touch into the one pointer (shell_pointer), lays a native
// single-line text box over a canvas rectangle and owns the file dialogs.
//
// Coordinates are canvas pixels unless a name says "client".
#pragma once

#include <cstdint>

struct Canvas;

// Creates the window titled title with a client area of client_w x
// client_h and installs the native file dialogs. The window class (what the
// desktop groups windows by) is the program's "TAVIRBR". 0, or -1 when there
// is no display or the window cannot be made.
int window_create(const char *title, int client_w, int client_h);
void window_show();
bool window_exists();

// One pending window event (posted pointer events first): 1 when one was
// handled, 0 when none is waiting, -1 once the window has been closed.
int window_poll_event();

// The canvas the window shows (its buffers may change on a resize).
void window_set_canvas(const Canvas *canvas);
// The canvas area x1..x2, y1..y2 (inclusive) changed: repaint that part.
void window_invalidate(int x1, int y1, int x2, int y2);

// Draws what has been invalidated now instead of at the next frame tick, and
// waits until the display has it.
void window_repaint_now();

void window_client_size(int *w, int *h);
// Asks for a client area of w x h (the resize rule then applies as usual).
void window_set_client_size(int w, int h);
// A size change not yet applied to the canvas, and when it was last seen.
bool window_resize_pending(uint32_t *last_change_ms);
void window_resize_clear();

void window_toggle_fullscreen();
// The window exists and is not minimised.
bool window_is_visible();
// Gives the keyboard focus back to the window (from the text box).
void window_focus();

// Waits at most max_ms for work: a window event, GTK work that falls due,
// scripted input, or data to read on fd (-1: none). Dispatches nothing; when
// it found nothing for GTK, the next window_poll_event answers 0 without
// asking again. False when fd has nothing to read.
bool window_wait(uint32_t max_ms, int fd);

// Posts a mouse event at a client point behind the ones already waiting, as
// if it came from the mouse (scripted input).
void window_post_mouse(int event, int client_x, int client_y);

// Constant answers of this host.
inline bool platform_has_fullscreen() { return true; }
inline bool panel_attached() { return false; }

// ---- native text box --------------------------------------------------------

constexpr int NATIVE_EDIT_MAX_CHARS = 256;
constexpr int NATIVE_EDIT_KEY_TEXT_MAX = 512;  // bytes read on Enter

// Shows the box over the canvas rectangle with text (UTF-8, first line, at
// most 256 characters), the whole text selected or the caret at the end, and
// every character shown as '*' in password style. False when it cannot be
// created.
bool native_edit_show(int x, int y, int width, int height, const char *text, bool select_all, bool password);
void native_edit_hide();
bool native_edit_exists();
bool native_edit_visible();
// The box shows '*' for every character (a password entry).
bool native_edit_is_password();
// The text as UTF-8 cut to size - 1 bytes at a character boundary; its
// length, -1 when there is no box or size < 1.
int native_edit_get_text(char *buffer, int size);
// Selection (or caret when start == end) in characters; false without a box.
bool native_edit_get_selection(int *start, int *end);
// Where the box lies in the client area (left, top, width, height); false
// without a visible box.
bool native_edit_client_rect(int *x, int *y, int *w, int *h);
// Types text into the box at the caret, as the keyboard would.
void native_edit_type(const char *text);

enum {
    EDIT_KEY_OTHER = 0,
    EDIT_KEY_ENTER,
    EDIT_KEY_ESCAPE,
};
// A key pressed while the box has the focus, before normal dispatch: Enter
// completes the text entry with the box's text, Escape with none; both are
// consumed (true).
bool edit_box_key_hook(int key);

// The one way a lower layer calls into a higher one.
//
// The console model, the link and the shell sit below the widget kit and the
// screens, yet some of their events belong to those higher layers (a value
// arrives that the panel bridge follows, a media status arrives, a screen must
// be shown again). Each such call is a function pointer in `hooks`. Every entry
// starts as a no-op (or a neutral answer), so the lower layers build, run and
// test alone; the subsystem that owns an entry fills it in once at start-up.
//
// Rules: add an entry here rather than including a higher layer's header;
// never call an entry through anything but `hooks`; a test that fills an entry
// restores it with hooks_reset().
#pragma once

#include <cstdint>

struct HookTable {
    // Entries are grouped by the layer that fills them. Each comment says who
    // calls it and why.

    // ---- filled by the screen manager -------------------------------------
    // Shows a screen kind at a row (-1: keep the current row); the widget kit
    // calls it to rebuild the current screen after a language change.
    void (*screen_show)(int kind, int row);
    // The kind of the screen shown now.
    int (*screen_current_kind)(void);

    // ---- filled by the text entry (on its first open) ---------------------
    // The shell's native box calls it on Enter (the box's text) and Escape
    // (NULL).
    void (*text_entry_complete)(const char *text);
    // True while a text entry is open (the connection upkeep asks).
    bool (*text_entry_is_open)(void);

    // ---- filled by the device-list view -----------------------------------
    // The link calls these while searching, as consoles answer, and when a
    // connection or demo mode ends the search.
    void (*device_list_row_add)(int index, const char *name);  // a console was found
    void (*device_list_highlight)(int row);                      // row is now the selection
    void (*device_list_rows_clear)(void);                        // the list was emptied
    void (*device_list_close)(void);                             // delete the device-list layer
};

extern HookTable hooks;

// Puts every entry back to its no-op default.
void hooks_reset();

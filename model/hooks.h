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

#include <cstddef>
#include <cstdint>

struct HookTable {
    // Entries are grouped by the layer that fills them. Each comment says who
    // calls it and why.

    // Desk link (link_hooks_install).
    // The store's write path and read requests send their frames through it.
    // Default: nothing is sent, returns -1.
    int (*link_send_frame)(uint8_t kind, const uint8_t *payload, size_t length);
    // bindings_clear_all empties the reply-handler registry through it.
    void (*reply_handlers_clear)(void);

    // Shell.
    // One printf-style line into the debug log (a newline is added).
    void (*log_line)(const char *format, ...) __attribute__((format(printf, 1, 2)));
    // True when the traffic trace is on and the log is open; the transmitter
    // traces sent frames only then. Default: false.
    bool (*trace_enabled)(void);

    // Shell: the host's IPv4 address table for the discovery broadcast.
    // Fills at most capacity address/mask pairs (host byte order); returns
    // how many, or -1 when the table cannot be read. Default: 0.
    int (*ipv4_interfaces)(uint32_t *addr, uint32_t *mask, int capacity);
    // False while the window is minimised or hidden (the meter subscription
    // then goes quiet). Default: true.
    bool (*window_is_visible)(void);

    // Screen manager.
    // Shows a screen (kind, row; row -1 keeps the current row); the widget
    // kit calls it after a language change, the link after the read-out.
    void (*screen_show)(int kind, int row);
    // The kind of the screen shown now.
    int (*screen_current_kind)(void);

    // Text entry (filled on its first open).
    // The shell's native box calls it on Enter (the box's text) and Escape
    // (NULL).
    void (*text_entry_complete)(const char *text);
    // True while a text entry is open (the connection upkeep asks).
    bool (*text_entry_is_open)(void);

    // Device-list view. The link calls these while searching, as consoles
    // answer, and when a connection or demo mode ends the search.
    void (*device_list_row_add)(int index, const char *name);  // a console was found
    void (*device_list_highlight)(int row);                      // row is now the selection
    void (*device_list_rows_clear)(void);                        // the list was emptied
    void (*device_list_close)(void);                             // delete the device-list layer

    // Channel names: the current screen is rebuilt after a rename that came
    // from the console.
    void (*screen_refresh_after_rename)(void);
    // Level meters: polls a meter list when the subscription is not
    // acknowledged, and learns from the dispatcher which poll was answered
    // (the first id of every read reply).
    void (*meter_poll_request)(const uint16_t *ids, int count, uint32_t now);
    void (*meter_poll_answered)(uint16_t first_id);
    // A new connection: no meter poll is pending any more.
    void (*meter_poll_reset)(void);

    // Mixing screens, control-panel bridge.
    // Called by param_notify after the subscribers of every change.
    void (*panel_fader_follow)(uint16_t id, uint16_t value);
    // The dispatcher hands every control-panel frame (kind 96) over whole.
    void (*panel_message_handle)(const uint8_t *frame, size_t length);
    // After the read-out: the motor faders of the main bus follow the store.
    void (*panel_main_faders_refresh)(void);
    // Every upkeep pass once the read-out is complete: the panel LEDs.
    void (*panel_leds_send)(void);

    // Processing editors, gain-reduction metering.
    // Called by the dispatcher for every pair of a read reply before storing.
    void (*dynamics_meter_on_param)(uint16_t id, uint16_t value);
    // The connection upkeep: reset on every connection, the extra ids of the
    // status poll (returns how many it wrote), one pass of its own polling,
    // and the capabilities of demo mode.
    void (*dynamics_meter_reset)(void);
    int (*dynamics_meter_ids)(uint16_t *out, int capacity);
    void (*dynamics_meter_poll)(uint32_t now);
    void (*dynamics_meter_demo_caps)(void);

    // Setup pages.
    // Called by the dispatcher with every received lock-state value.
    void (*lock_state_apply)(uint16_t value);
    // Called by the dispatcher with the payload of every media status.
    void (*media_status_parse)(const uint8_t *payload, size_t length);
    // device_rename changed the device name (the VERSION page shows itself
    // again when it is open).
    void (*device_name_changed)(void);

    // Processing editors: the EQ editor's selected value button, its value
    // type (0 band frequency, 1 HP, 2 LP, 3 gain, 4 Q) and whether its band is
    // a shelf. Read by the EQ value law of the editors' value fader. Default:
    // band frequency, no shelf.
    void (*eq_selected_value)(int *type, bool *shelf);
    // The dynamics editor's selected knob as a value law of the editors'
    // value fader (position 0..1 <-> the knob's parameter value). Defaults:
    // value 0, position 0.
    uint16_t (*dyn_knob_pos_to_param)(float pos);
    float (*dyn_knob_param_to_pos)(uint16_t value);
};

extern HookTable hooks;

// Puts every entry back to its no-op default.
void hooks_reset();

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

    // Screens (filled by the mixing screens, editors and setup pages).
    // Builds the screen of a kind into the container (an lv_obj_t) with the
    // resolved row; false when no builder is there (the screen manager then
    // shows the screen's title on an empty screen). Default: false.
    bool (*screen_build)(int kind, void *container, int row);
    // Closes the PHANTOM POWER confirmation and the factory-restore dialog
    // when they are open (a screen switch to another kind or row).
    void (*phantom_dialog_close)(void);
    void (*factory_reset_dialog_close)(void);
    // INPUT screen: the channel row it shows and its editor page (-1 outside
    // the processing editors). Defaults: 0 and -1.
    int (*input_current_row)(void);
    int (*input_editor_page)(void);
    // INPUT screen: the knob panel showed its edit fader; hide the send
    // faders and drop the channel-tile highlight.
    void (*input_knob_fader_shown)(void);
    // OUTPUT screen: the next build keeps the sub-view (a header arrow).
    void (*output_keep_subview)(void);
    // OUTPUT screen: the design x of the bus fader strip column. Default 1356.
    int (*bus_fader_column_x)(void);
    // DCA screen: its selected DCA (default 0), and the arrow arrival around
    // a screen_show (dca selected, arriving true before, false after).
    int (*dca_selected)(void);
    void (*dca_screen_arrive)(int dca, bool arriving);
    // Channel settings column: click and look (ButtonLook) of a group toggle
    // on (id, member mask, bit position); the look answers a value.
    void (*group_toggle_click)(uint16_t id, uint16_t mask, int bit_pos);
    int (*group_toggle_look)(uint16_t id, uint16_t value, uint16_t mask, int bit_pos);
    // Processing editors: the value knob selection is dropped.
    void (*editor_knob_deselect)(void);
    // Dynamics editor: its target (bus block base, 0 for a channel; the
    // channel row) and the channel its meters show (-1 none).
    void (*dyn_editor_target)(uint16_t *bus_base, int *row);
    int (*dyn_editor_channel)(void);
    // Gain-reduction metering: the reduction of a meter column in 0.5 dB
    // steps, negative when there is none. Default -1.
    int (*dynamics_meter_gr_level)(int column);
    // Control-panel bridge: a fader's motor target (slot, value).
    void (*panel_fader_target_set)(int slot, uint16_t value);
    // COPY page: channels offered on a side (0 inputs). Default 0.
    int (*copy_channel_count)(int side);
    // EFFECT screen: the FX return it keeps (default 0); its view flags
    // (bit 0 the parameter view, bit 1 the other sub-view; default 0) and
    // their clearing; and the clearing of its selections (the selected
    // effect-parameter slot and SENDS ON FADERS strip back to their normal
    // look, the pending parameter word 0, the first panel shown).
    int (*fx_current)(void);
    int (*fx_view_flags)(void);
    void (*fx_view_flags_clear)(void);
    void (*fx_selection_clear)(void);

    // INPUT screen and its companions, filled by the processing editors
    // once they exist (until then the INPUT screen builds without them).
    // The RTA source of a fresh arrival (row + 1 for a channel).
    void (*rta_source_select)(int source);
    // The channel's GEQ insert slot (-1 none), and the GEQ box of the
    // processing row (parent is an lv_obj_t; design x and width); true when
    // a box was made.
    int (*geq_insert_slot_of)(int row);
    bool (*geq_insert_box_create)(void *parent, int row, int x, int w);
    // The detail strip starts a channel's editors afresh: the EQ target
    // becomes the row, selections and kept objects are dropped, the
    // dynamics state is reset for the row.
    void (*input_editors_reset)(int row);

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

    // Control-panel bridge: the console lock. While it answers true every
    // panel record but the LED override is skipped. Filled by the lock page;
    // default false.
    bool (*lock_is_active)(void);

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

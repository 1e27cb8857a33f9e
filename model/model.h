// The console model: one constant record that describes the KORVE desk.
//
// Every layer reads the model through `model_desc`; no screen hard-codes a
// number the record provides. Every parameter id is computed as block base +
// index x stride + word offset. The record never changes at run time.
//
// Divisions of this header: shared small types, the descriptor record, the
// block layouts, the defaults table, the address helpers.
#pragma once

#include <cstddef>
#include <cstdint>

/* ------------------------------------------------------------------------ */
/* Shared small types                                                        */
/* ------------------------------------------------------------------------ */

// A strip: high byte the family, low byte the index within the family.
typedef uint16_t StripId;

enum StripFamily {
    STRIP_CHANNEL = 0,  // channel row (24 inputs, then the DIGI pair)
    STRIP_FX = 1,       // FX return
    STRIP_AUX = 2,      // AUX bus
    STRIP_DCA = 3,      // DCA group
};

inline StripId strip_id(int family, int index)
{
    return (StripId)(((family & 0xFF) << 8) | (index & 0xFF));
}
inline int strip_family(StripId s) { return s >> 8; }
inline int strip_index(StripId s) { return s & 0xFF; }

// One level of the meter bridge: which byte of which meter word.
struct MeterLabel {
    const char *label;
    uint16_t word;      // meter word id
    uint16_t byte_sel;  // 0 low byte, 1 high byte
};

// One page of the navigation header.
struct PageTableRow {
    const char *label;
    int32_t kind;            // ScreenKind of the page
    const StripId *strips;   // strips shown, or none
    uint8_t count;           // entries in strips
};

// One kind of group (mute or phantom): group g's master word is
// base + stride x g, its member masks follow it.
struct GroupMapDesc {
    uint16_t base;        // 0 = the model has no such groups
    uint8_t stride;       // words per group
    uint8_t mask_words;   // member mask words per group
    uint8_t count;        // groups; 0 means 4, at most 8 are used
    uint8_t extra;        // not read by the group pages (COPY page layout)
};

// Repair rules for scene files that lack the marker key.
struct SceneSanitizeTable {
    uint8_t enabled;         // 0 = no repair, exported files carry no marker
    uint8_t mode;            // how the channel word pair is repaired
    uint16_t chan_base;
    uint16_t chan_stride;
    uint8_t chan_count;
    uint8_t level_offset;
    uint8_t factor_offset;
    uint8_t product_offset;
    uint16_t filter_base;
    uint16_t filter_stride;
    uint8_t filter_flag_offset;
    uint16_t bus_base;
    uint16_t bus_stride;
    uint8_t bus_count;
    uint8_t bus_flag_offset;
};

// Key map entry of a hardware panel {key code, action 0..11, argument}.
struct PanelKeyMapEntry {
    uint8_t key;
    uint8_t action;
    uint8_t arg;
};

// LED map entry of a hardware panel {key code, LED bit}.
struct PanelLedMapEntry {
    uint8_t key;
    uint8_t led_bit;
};

enum { PANEL_LED_ASSIGN_BYTES = 54 };

/* ------------------------------------------------------------------------ */
/* The descriptor                                                            */
/* ------------------------------------------------------------------------ */

// Fields in declaration order. Where a comment says "0 = N", every reader
// that finds 0 uses N.
struct ModelDescriptor {
    const char *model_name;     // window title
    uint16_t param_count;       // writable ids 0..n-1 (bank A), 8192..8192+n-1 (bank B)
    uint8_t input_count;        // mono inputs; channel links pair rows below this
    uint8_t fx_count;           // FX returns, and FX sends per channel
    uint8_t aux_count;          // AUX buses, and AUX sends per channel and FX
    uint8_t dca_count;
    uint16_t chan_base;         // word 0 of channel row 0
    uint16_t chan_stride;       // words per channel row
    uint8_t ch_phantom;         // channel words ...
    uint8_t ch_gain;
    uint8_t ch_phase;
    uint8_t ch_mute;
    uint8_t ch_pan;
    uint8_t ch_level;
    uint8_t ch_aux_send;        // AUX 1 send; AUX b is this + b
    uint8_t ch_main_l;
    uint8_t ch_main_r;
    uint8_t ch_solo;
    uint8_t ch_solo2;
    uint8_t ch_fx_send;         // FX 1 send; FX f is this + f
    uint8_t ch_proc;            // start of the EQ section; dynamics are relative to it
    uint8_t ch_delay;           // 0 = no delay
    uint16_t eq_fifth_band;     // non-zero: channel EQs have 5 bands (only tested against 0)
    uint16_t main_base;         // word 0 of bus block 0 of the main pair
    uint16_t bus_stride;        // words per bus block (AUX and main)
    uint8_t bus_level;          // bus words ...
    uint8_t bus_mute;
    uint8_t bus_solo;
    uint8_t bus_solo2;
    uint8_t main_l_index;       // main L block = main_base + this x bus_stride
    uint8_t main_r_index;
    uint8_t panel_slot_base;    // panel fader slot of the first bank strip
    uint8_t panel_main_l_slot;
    uint8_t panel_main_r_slot;
    uint16_t aux_base;          // explicit AUX 1 block; 0 = just below the main block
    uint16_t fx_base;           // word 0 of FX return 0
    uint16_t fx_stride;
    uint8_t fx_level;           // FX words ...
    uint8_t fx_mute;
    uint8_t fx_aux_send;
    uint8_t fx_main_l;
    uint8_t fx_main_r;
    uint8_t fx_solo;
    uint8_t fx_solo2;
    uint16_t dca_base;
    uint16_t dca_stride;
    uint8_t dca_on;
    uint8_t dca_level;
    uint16_t geq_insert_base;   // 0 = no GEQ insert
    uint16_t link_mask_id;      // channel-link word; the next id is the bus-link word
    uint16_t in_map_base;
    uint16_t out_map_base;
    uint8_t in_map_count;
    uint8_t out_map_count;
    uint16_t rta_on_id;
    uint16_t rta_color_id;
    uint16_t rta_source_id;
    uint16_t rta_source2_id;    // 0 = none
    uint8_t rta_bus_source;     // RTA source code of AUX 1; 0 = buses have none
    uint8_t rta_send_policy;    // 1 always, 2 unless quiet, else only while on
    uint8_t peq_panel_variant;
    uint8_t mini_strip_count;
    uint8_t sof_columns;        // 0 = 14
    uint8_t sof_rows;           // 0 = not used
    uint8_t source_aux_count;   // 0 = aux_count
    uint16_t rec_route_base;
    uint16_t rec_route_base2;
    uint8_t rec_track_count;
    uint8_t rec_source_base;
    uint8_t rec_route_stride;
    uint16_t siggen_base;
    GroupMapDesc mute_groups;
    GroupMapDesc phantom_groups;
    uint16_t media_claim_id;
    uint16_t meter_first_id;    // 0 = no meters
    uint8_t name_slot_count;    // readers cap it at 64
    const char *setup_items;    // setup-menu entries, "\n"-separated
    uint16_t lamp_switch_id;    // 0 = no lamp
    uint16_t lamp_level_id;
    uint8_t lamp_level_max;
    uint8_t device_code;        // discovery replies must carry it; scene file "type"
    uint16_t name_reread_id;    // 0 = none
    uint16_t lock_state_id;
    uint16_t phones_level_id;
    uint16_t guarded_cmd_id;
    const char *const *row_labels;  // row_count entries, NULL = no label
    const int8_t *row_partner;      // row_count entries, -1 = none
    uint8_t row_count;
    uint8_t model_variant;      // non-zero selects the variant behaviour
    uint8_t header_variant;
    uint8_t stereo_link;        // non-zero: param_set applies the link rules
    uint8_t geq_insert_view_flag;
    uint16_t send_pan_base;
    uint16_t bus_balance_base;  // aux_pairs + 1 words, 100 = centre
    uint8_t send_pan_stride;
    uint8_t aux_pairs;          // also the bus-link bit of MAIN L/R
    uint16_t fx_type_base;
    uint16_t fx_engine_base;
    uint8_t fx_engine_stride;
    uint8_t fx_eq_limit;        // FX indexes below this have an EQ block
    uint8_t eq_variant;         // 0 = standard band counts
    uint16_t eq_band_freqs[6];
    uint16_t fx_eq_engine_offset;  // 0 = -20
    uint16_t meter_extra_first;    // 0 = 2854
    uint16_t meter_extra_last;     // capped at 6199
    uint16_t bank_meter_height;    // 0 = 180
    uint8_t fx_eq_offset;
    uint8_t meter_bridge_variant;
    uint8_t media_variant;
    uint8_t media_variant2;
    uint8_t fader_page_columns;    // 0 = 14
    uint8_t fader_page_flag;
    uint8_t page_select_inset;     // 0 = 5
    uint8_t bank_main_width;       // 0 = 160 with model_variant, else 180
    uint8_t scene_flag;
    uint8_t named_rows;            // non-zero: row labels honoured below 32 inputs
    uint8_t group_excluded_row;    // 0 = none
    uint8_t mono_main;             // non-zero: one main fader drives L and R
    uint8_t aux_balance_flag;
    uint16_t delay_max;            // 0 = 400
    uint8_t type6_min;             // lowest compressor attack, 0.1 ms
    uint16_t dyn_meter_in_id;      // 0 = none; the next word carries the caps byte
    uint16_t dyn_meter_out_id;
    uint8_t dyn_meter_bus_offset;
    const PageTableRow *page_table;
    uint8_t page_count;
    const char *const *page_captions;  // parallel to page_table; NULL = labels
    const MeterLabel *meter_labels;
    uint8_t meter_label_count;
    const uint16_t *meter_list0;
    uint8_t meter_list0_count;
    const uint16_t *channel_meter_ids;
    uint8_t channel_meter_count;
    const uint16_t *status_poll_ids;
    uint8_t status_poll_count;     // at most 120 are used
    SceneSanitizeTable scene_sanitize;
    // The hardware control panel. This model has none attached, so only the
    // fader and encoder ids and the headphone encoder are ever read.
    uint8_t panel_keys_present;
    uint8_t panel_strip_keys;
    uint8_t panel_strip_select_key;
    uint8_t panel_strip_mute_key;
    uint8_t panel_strip_solo_key;
    uint8_t panel_main_select_key;
    uint8_t panel_main_mute_key;
    uint8_t panel_main_solo_key;
    uint8_t panel_bank_key;
    uint8_t panel_bank_key_count;
    uint8_t panel_scene_key;
    uint8_t panel_scene_key_count;
    uint8_t panel_led_bits;
    uint8_t panel_led_assign[PANEL_LED_ASSIGN_BYTES];  // 0xFF = none
    uint8_t panel_fader_first_id;
    uint8_t panel_control_count;
    uint8_t panel_encoder_first_id;
    uint8_t panel_faders_banked;
    uint8_t panel_slots_banked;
    uint8_t panel_main_l_fader;    // 0xFF = none
    uint8_t panel_main_r_fader;
    uint8_t panel_phones_encoder;
    uint8_t panel_lamp_encoder;    // 0xFF = none
    const PanelKeyMapEntry *panel_key_map;
    uint8_t panel_key_map_count;
    const PanelLedMapEntry *panel_led_map;
    uint8_t panel_led_map_count;
};

// The KORVE record.
extern const ModelDescriptor korve_model;

// The model every reader uses. It points at korve_model for the whole run;
// a test may point it at a fixture record and must point it back.
extern const ModelDescriptor *model_desc;

/* ------------------------------------------------------------------------ */
/* Block layouts (word offsets inside one block)                             */
/* ------------------------------------------------------------------------ */

// ChannelBlock: row r at chan_base + r x chan_stride. The named words are in
// the descriptor; these are the rest of the layout.
enum ChannelBlock {
    CH_GATE_ON = 2,        // gate words 2..7: on, threshold, word 4, attack, decay, hold
    CH_GATE_THRESHOLD = 3,
    CH_GATE_WORD4 = 4,
    CH_GATE_ATTACK = 5,
    CH_GATE_DECAY = 6,
    CH_GATE_HOLD = 7,
    CH_COMP_MODE = 29,     // compressor 29..35
    CH_COMP_RATIO = 30,
    CH_COMP_ATTACK = 31,
    CH_COMP_RELEASE = 32,
    CH_COMP_THRESHOLD = 33,
    CH_COMP_FLAGS = 34,
    CH_COMP_GAIN = 35,
    CH_EQ_HEADER = 36,     // EQ on, reserved, HP slope, HP freq, LP slope, LP freq
    CH_EQ_BANDS = 42,      // 5 bands of {type, freq, gain, Q}
    CH_EQ_BAND_COUNT = 5,
};

// BusBlock: AUX 1..8 = 0..7, MAIN L = 8, MAIN R = 9 (param_bus_base).
enum BusBlock {
    BUS_DYN_FLAGS = 3,
    BUS_UNLINKED_WORD = 5,  // never copied between linked AUX pairs
    BUS_COMP_MODE = 6,      // compressor 6..11
    BUS_COMP_RATIO = 7,
    BUS_COMP_ATTACK = 8,
    BUS_COMP_RELEASE = 9,
    BUS_COMP_THRESHOLD = 10,
    BUS_COMP_GAIN = 11,
    BUS_GEQ_ON = 14,
    BUS_EQ_HEADER = 15,
    BUS_EQ_BANDS = 21,      // 7 bands
    BUS_EQ_BAND_COUNT = 7,
    BUS_GEQ_BANDS = 49,     // 15 graphic bands of {type, freq, gain, Q}
    BUS_GEQ_BAND_COUNT = 15,
};

// FxBlock: f at fx_base + f x fx_stride.
enum FxBlock {
    FX_EQ_HEADER = 14,
    FX_EQ_BANDS = 20,
    FX_EQ_BAND_COUNT = 5,
};

// DcaBlock: d at dca_base + d x dca_stride; member masks from word 4
// (bit n of word 4 + n/16 is name slot n).
enum DcaBlock {
    DCA_MEMBER_MASKS = 4,
};

// Indexes for param_bus_base.
enum {
    BUS_INDEX_MAIN_L = 8,
    BUS_INDEX_MAIN_R = 9,
};

/* ------------------------------------------------------------------------ */
/* Defaults                                                                  */
/* ------------------------------------------------------------------------ */

struct ParamDefault {
    uint16_t id;
    uint16_t value;
};

enum { PARAM_DEFAULT_COUNT = 2982 };

// The defaults table, applied in table order once at start-up; a later
// entry for an id overwrites an earlier one.
extern const ParamDefault (&param_defaults)[PARAM_DEFAULT_COUNT];

/* ------------------------------------------------------------------------ */
/* Address helpers                                                           */
/* ------------------------------------------------------------------------ */
// All read the descriptor only. Those that depend on what a screen shows
// take that as arguments, so they stay pure.

// Word 0 of bus b (0..7 AUX, 8 main L, 9 main R).
uint16_t param_bus_base(int b);

// Word 0 of channel row r (no range check).
uint16_t chan_block_base(int row);

// Block base of the lower (first) or upper (second) row of the fixed stereo
// pair that holds row; the row's own base when it has no such partner.
uint16_t chan_pair_first_base(int row);
uint16_t chan_pair_second_base(int row);

// The largest channel delay.
int delay_max_ms(void);

// The next channel row at or beyond row that a page lists. Steps down when
// shown_row (the row the INPUT screen shows) is at or above row, else up.
// Returns row when it is negative, -1 when stepping down passes row 0, -2
// when stepping up reaches row_count.
int chan_step_listed(int row, int shown_row);

// Row 24 here: a labelled row with a fixed partner, honoured by the model.
bool chan_row_is_named_pair(int row);

// An input row, or the DIGI pair.
bool chan_row_is_input(int row);

// A strip that some page lists, or a channel row with a fixed partner.
bool page_lists_channel(int id);

// A channel row (family 0) that some page lists.
bool page_lists_input(int id);

// Id of a dynamics word of the strip being edited. bus_base is the edited
// bus block (0 when a channel is edited); row is the edited channel row,
// which the gate words use even while a bus is edited.
uint16_t dyn_param_addr(int offset, bool compressor, bool flags_word,
                        uint16_t bus_base, int row);

// Id of the mode (on) word of the open dynamics editor.
uint16_t dyn_mode_param_addr(uint16_t bus_base, int row, bool gate_editor);

// The switch a source-list row contributes to a group page: channel rows,
// then FX returns, AUX buses, MAIN L and MAIN R. 0 = none.
uint16_t group_member_param(int row, bool phantom_page);

// Member mask word of a group: mute groups, then phantom groups, then DCAs.
// 0 = out of range.
uint16_t group_mask_param(int group, int word);

// The meter words of one channel in its three taps, for the meter
// subscription. meter_list_set_channel fills it; the connection upkeep reads
// it with meter_channel_list.
enum { METER_CHANNEL_LIST_MAX = 3 };
struct MeterChannelList {
    uint16_t ids[METER_CHANNEL_LIST_MAX];
    uint8_t count;
};
void meter_list_set_channel(int ch);
const MeterChannelList *meter_channel_list(void);

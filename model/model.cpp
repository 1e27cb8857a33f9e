// The KORVE descriptor, its lists and the address helpers.
#include "model/model.h"

#include <cstring>

/* ------------------------------------------------------------------------ */
/* Lists                                                                     */
/* ------------------------------------------------------------------------ */

namespace {

// Turns channel rows, buses and groups into parameter ids by adding block bases, strides and word
// offsets from one constant record. The lists below are reached through pointers in that record,
// and the address helpers read it through model_desc on every call. Small lookups for a row's
// partner, label and page listing carry the range checks that the navigation and group helpers
// rely on. The only state these functions write is the channel meter list, which
// meter_list_set_channel must fill before meter_channel_list has anything to hand out.
const StripId page_ch1_8[] = {0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007};
const StripId page_ch9_16[] = {0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F};
const StripId page_ch17_24[] = {0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017};
// Row 25 is reached through its fixed partner, so only row 24 is listed.
const StripId page_digi_fx[] = {0x0018, 0x0100, 0x0101};
const StripId page_aux[] = {0x0200, 0x0201, 0x0202, 0x0203, 0x0204, 0x0205, 0x0206, 0x0207};
const StripId page_dca[] = {0x0300, 0x0301, 0x0302, 0x0303};

// The count comes from sizeof, so list must be a real array and not a pointer. The cast to uint8_t
// limits a page to 255 strips.
#define PAGE(label, kind, list) {label, kind, list, (uint8_t)(sizeof(list) / sizeof((list)[0]))}
const PageTableRow page_table[] = {
    PAGE("CH1-8", 0, page_ch1_8),
    PAGE("CH9-16", 0, page_ch9_16),
    PAGE("CH17-24", 0, page_ch17_24),
    PAGE("DIGI-FX", 0, page_digi_fx),
    PAGE("AUX1-8", 1, page_aux),
    PAGE("DCA1-4", 2, page_dca),
    {"FADER", 3, nullptr, 0},
    {"MEDIA", 4, nullptr, 0},
    {"SYSTEM", 5, nullptr, 0},
};
#undef PAGE

// Matched to page_table by position, so a page added, removed or moved there needs the same change
// here.
const char *const page_captions[] = {
    "CH1-8", "CH9-16", "CH17-24", "DIGI-FX", "AUX1-8", "DCA1-4", "FADER", "MEDIA", "SYSTEM",
};

// Meter words hold two 8-bit levels: odd channels in the low byte, even
// channels in the high byte.
const MeterLabel meter_labels[] = {
    {"1", 2, 0},   {"2", 2, 1},   {"3", 3, 0},   {"4", 3, 1},   {"5", 4, 0},   {"6", 4, 1},
    {"7", 5, 0},   {"8", 5, 1},   {"9", 6, 0},   {"10", 6, 1},  {"11", 7, 0},  {"12", 7, 1},
    {"13", 8, 0},  {"14", 8, 1},  {"15", 9, 0},  {"16", 9, 1},  {"17", 10, 0}, {"18", 10, 1},
    {"19", 11, 0}, {"20", 11, 1}, {"21", 12, 0}, {"22", 12, 1}, {"23", 13, 0}, {"24", 13, 1},
    {"DIGI", 14, 1},
    {"FX1", 41, 0}, {"FX2", 42, 0},
    {"A1", 43, 0}, {"A2", 43, 1}, {"A3", 44, 0}, {"A4", 44, 1},
    {"A5", 45, 0}, {"A6", 45, 1}, {"A7", 46, 0}, {"A8", 46, 1},
    {"L", 47, 0}, {"R", 47, 1},
};

// Holds the words that meter_labels refers to, except word 2, which is in channel_meter_ids.
const uint16_t meter_list0[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 41, 42, 43, 44, 45, 46, 47, 12, 13};
// The same three words that meter_list_set_channel(0) computes: 2, 2 + 13 and 2 + 26.
const uint16_t channel_meter_ids[] = {2, 15, 28};
const uint16_t status_poll_ids[] = {3302, 1, 3290, 3291, 3292, 3293, 3294, 3295,
                                    3296, 3297, 3298, 3299, 3300, 3301, 3303};

// Indexed by channel row, so the length must match row_count. The text matters too:
// chan_row_is_input recognises the pair by the exact label "DIGI".
const char *const row_labels[26] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "DIGI", nullptr,
};
// Partners must name each other: row 24 holds 25 and row 25 holds 24. The pair helpers look up
// only the row they are given, so a one-sided entry would give the two rows different pair bases.
const int8_t row_partner[26] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 25, 24,
};

// Works on true arrays only, and wraps above 255 entries because the descriptor's count fields are
// uint8_t.
#define COUNT(a) ((uint8_t)(sizeof(a) / sizeof((a)[0])))

}  // namespace

/* ------------------------------------------------------------------------ */
/* The record                                                                */
/* ------------------------------------------------------------------------ */

const ModelDescriptor korve_model = {
    .model_name = "KORVE",
    .param_count = 3630,
    .input_count = 24,
    .fx_count = 2,
    .aux_count = 8,
    .dca_count = 4,
    .chan_base = 64,
    .chan_stride = 62,
    .ch_phantom = 1,
    .ch_gain = 8,
    .ch_phase = 9,
    .ch_mute = 10,
    .ch_pan = 11,
    .ch_level = 12,
    .ch_aux_send = 13,
    .ch_main_l = 21,
    .ch_main_r = 22,
    .ch_solo = 23,
    .ch_solo2 = 24,
    .ch_fx_send = 25,
    .ch_proc = 42,
    .ch_delay = 28,
    .eq_fifth_band = 122,
    .main_base = 2548,
    .bus_stride = 109,
    .bus_level = 0,
    .bus_mute = 2,
    .bus_solo = 12,
    .bus_solo2 = 13,
    .main_l_index = 0,
    .main_r_index = 1,
    .panel_slot_base = 66,
    .panel_main_l_slot = 75,
    .panel_main_r_slot = 74,
    .aux_base = 0,
    .fx_base = 2899,
    .fx_stride = 45,
    .fx_level = 0,
    .fx_mute = 1,
    .fx_aux_send = 2,
    .fx_main_l = 10,
    .fx_main_r = 11,
    .fx_solo = 12,
    .fx_solo2 = 13,
    .dca_base = 3019,
    .dca_stride = 9,
    .dca_on = 0,
    .dca_level = 1,
    .geq_insert_base = 2990,
    .link_mask_id = 3055,
    .in_map_base = 2863,
    .out_map_base = 2889,
    .in_map_count = 26,
    .out_map_count = 10,
    .rta_on_id = 3287,
    .rta_color_id = 3288,
    .rta_source_id = 58,
    .rta_source2_id = 0,
    .rta_bus_source = 27,
    .rta_send_policy = 1,
    .peq_panel_variant = 0,
    .mini_strip_count = 8,
    .sof_columns = 8,
    .sof_rows = 0,
    .source_aux_count = 8,
    .rec_route_base = 2783,
    .rec_route_base2 = 2799,
    .rec_track_count = 16,
    .rec_source_base = 25,
    .rec_route_stride = 16,
    .siggen_base = 2769,
    .mute_groups = {3057, 5, 3, 4, 8},
    .phantom_groups = {3078, 3, 2, 4, 8},
    .media_claim_id = 3301,
    .meter_first_id = 2,
    .name_slot_count = 60,
    .setup_items = "SYSTEM\nSCENE\nCOPY\nMUTE GROUP\nPHANTOM GROUP\nSIGNAL\nGEQ INSERT\nSOLO MODE",
    .lamp_switch_id = 0,
    .lamp_level_id = 0,
    .lamp_level_max = 0,
    .device_code = 54,
    .name_reread_id = 3007,
    .lock_state_id = 3302,
    .phones_level_id = 2767,
    .guarded_cmd_id = 56,
    .row_labels = row_labels,
    .row_partner = row_partner,
    .row_count = 26,
    .model_variant = 0,
    .header_variant = 0,
    .stereo_link = 1,
    .geq_insert_view_flag = 1,
    .send_pan_base = 3100,
    .bus_balance_base = 3206,
    .send_pan_stride = 4,
    .aux_pairs = 4,
    .fx_type_base = 3097,
    .fx_engine_base = 2939,
    .fx_engine_stride = 45,
    .fx_eq_limit = 99,
    .eq_variant = 0,
    .eq_band_freqs = {0, 0, 0, 0, 0, 0},
    .fx_eq_engine_offset = 0,
    .meter_extra_first = 0,
    .meter_extra_last = 0,
    .bank_meter_height = 0,
    .fx_eq_offset = 20,
    .meter_bridge_variant = 0,
    .media_variant = 1,
    .media_variant2 = 0,
    .fader_page_columns = 8,
    .fader_page_flag = 0,
    .page_select_inset = 0,
    .bank_main_width = 0,
    .scene_flag = 0,
    .named_rows = 1,
    .group_excluded_row = 0,
    .mono_main = 0,
    .aux_balance_flag = 0,
    .delay_max = 400,
    .type6_min = 3,
    .dyn_meter_in_id = 52,
    .dyn_meter_out_id = 52,
    .dyn_meter_bus_offset = 26,
    .page_table = page_table,
    .page_count = COUNT(page_table),
    .page_captions = page_captions,
    .meter_labels = meter_labels,
    .meter_label_count = COUNT(meter_labels),
    .meter_list0 = meter_list0,
    .meter_list0_count = COUNT(meter_list0),
    .channel_meter_ids = channel_meter_ids,
    .channel_meter_count = COUNT(channel_meter_ids),
    .status_poll_ids = status_poll_ids,
    .status_poll_count = COUNT(status_poll_ids),
    .scene_sanitize = {1, 0, 64, 62, 26, 4, 5, 6, 64, 62, 34, 1676, 109, 10, 3},
    .panel_keys_present = 0,
    .panel_strip_keys = 0,
    .panel_strip_select_key = 0,
    .panel_strip_mute_key = 0,
    .panel_strip_solo_key = 0,
    .panel_main_select_key = 0,
    .panel_main_mute_key = 0,
    .panel_main_solo_key = 0,
    .panel_bank_key = 0,
    .panel_bank_key_count = 0,
    .panel_scene_key = 0,
    .panel_scene_key_count = 0,
    .panel_led_bits = 0,
    // 47 unassigned LEDs, then seven without an output address.
    .panel_led_assign = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    .panel_fader_first_id = 2,
    .panel_control_count = 32,
    .panel_encoder_first_id = 34,
    .panel_faders_banked = 0,
    .panel_slots_banked = 0,
    .panel_main_l_fader = 0xFF,
    .panel_main_r_fader = 0xFF,
    .panel_phones_encoder = 1,
    .panel_lamp_encoder = 0xFF,
    .panel_key_map = nullptr,
    .panel_key_map_count = 0,
    .panel_led_map = nullptr,
    .panel_led_map_count = 0,
};

// The pointer can be changed but the record behind it is const. After repointing, the address
// helpers follow at once, while the channel meter list keeps its old ids until it is set again.
const ModelDescriptor *model_desc = &korve_model;

/* ------------------------------------------------------------------------ */
/* Address helpers                                                           */
/* ------------------------------------------------------------------------ */

uint16_t param_bus_base(int b)
{
    const ModelDescriptor *m = model_desc;
    if (m->aux_base != 0)
        return (uint16_t)(m->aux_base + b * m->bus_stride);
    // AUX blocks sit directly below the main pair, so the base is counted back from main_base. AUX
    // 1 (b = 0) is 2548 - 8 x 109 = 1676, b = 8 gives 2548 itself, and b = 9 goes one stride past
    // it to 2657.
    return (uint16_t)(m->main_base - (m->aux_count - b) * m->bus_stride);
}

uint16_t chan_block_base(int row)
{
    // Row 24 starts at 64 + 24 x 62 = 1552 and row 25 at 1614. Row 25 ends just before 1676, the
    // first AUX block.
    return (uint16_t)(model_desc->chan_base + row * model_desc->chan_stride);
}

// Gives -1 both for a row outside the table and for a row without a partner, so callers need only
// test for p >= 0 and may pass unchecked rows.
static int row_partner_of(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0 || row >= m->row_count || !m->row_partner)
        return -1;
    return m->row_partner[row];
}

uint16_t chan_pair_first_base(int row)
{
    int p = row_partner_of(row);
    // Row 25 has partner 24, which is lower, so both rows give 1552. A row without a partner falls
    // back to its own base.
    return chan_block_base(p >= 0 && p < row ? p : row);
}

uint16_t chan_pair_second_base(int row)
{
    int p = row_partner_of(row);
    return chan_block_base(p >= 0 && p > row ? p : row);
}

int delay_max_ms(void)
{
    return model_desc->delay_max ? model_desc->delay_max : 400;
}

// Compares the whole strip id, family byte included, so FX return 0 (0x0100) is never taken for
// channel row 0. Pages with null strips have a count of 0, which keeps the inner loop from reading
// the pointer.
static bool page_table_holds(int id)
{
    const ModelDescriptor *m = model_desc;
    for (int p = 0; p < m->page_count; p++) {
        const PageTableRow *row = &m->page_table[p];
        for (int i = 0; i < row->count; i++)
            if (row->strips[i] == id)
                return true;
    }
    return false;
}

bool page_lists_channel(int id)
{
    if (page_table_holds(id))
        return true;
    // Lets row 25 through, which no page lists itself. FX, AUX and DCA ids are 256 or more, beyond
    // row_count, so they find no partner here.
    return row_partner_of(id) >= 0;
}

bool page_lists_input(int id)
{
    // The limit of 256 keeps the id in family 0, because larger values carry another family in the
    // high byte.
    return id >= 0 && id < 256 && page_table_holds(id);
}

int chan_step_listed(int row, int shown_row)
{
    if (row < 0)
        return row;
    // The direction is away from the shown row. With row 24 shown and 25 asked for, the search
    // goes up, finds 25 unlisted, reaches row_count at 26 and returns -2.
    int step = shown_row >= row ? -1 : 1;
    int rows = model_desc->row_count;
    for (int r = row;; r += step) {
        if (r < 0)
            return -1;
        // Tested only when stepping up, so a downward search may start above the last row and come
        // down into the table.
        if (r >= rows && step > 0)
            return -2;
        if (page_lists_input(r))
            return r;
    }
}

static const char *row_label_of(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0 || row >= m->row_count || !m->row_labels)
        return nullptr;
    return m->row_labels[row];
}

// Needs both a label and a partner, so of the DIGI pair only row 24 qualifies: row 25 has a
// partner but a null label.
bool chan_row_is_named_pair(int row)
{
    const ModelDescriptor *m = model_desc;
    if (!(m->input_count > 31 || m->named_rows))
        return false;
    return row_label_of(row) != nullptr && row_partner_of(row) >= 0;
}

static bool label_is_digi(const char *label)
{
    return label && std::strcmp(label, "DIGI") == 0;
}

// Rows 0 to 23 pass on input_count alone. Row 24 passes by its own label, and row 25 by the label
// of its partner.
bool chan_row_is_input(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0)
        return false;
    if (row < m->input_count)
        return true;
    if (row >= m->row_count)
        return false;
    if (label_is_digi(row_label_of(row)))
        return true;
    int p = row_partner_of(row);
    return p >= 0 && label_is_digi(row_label_of(p));
}

// The meaning of offset depends on the section: compressor offsets count from ch_proc and are
// negative, gate offsets count from word 0 of the channel row. flags_word is tested first and
// overrides both offset and compressor.
uint16_t dyn_param_addr(int offset, bool compressor, bool flags_word,
                        uint16_t bus_base, int row)
{
    const ModelDescriptor *m = model_desc;
    uint16_t chan = chan_block_base(row);
    if (flags_word) {
        if (bus_base)
            return (uint16_t)(bus_base + BUS_DYN_FLAGS);
        // 42 - 8 = 34, which is CH_COMP_FLAGS.
        return (uint16_t)(chan + m->ch_proc - 8);
    }
    if (compressor) {
        if (!bus_base)
            return (uint16_t)(chan + m->ch_proc + offset);
        // Maps the channel's offsets for mode to threshold onto the bus block: -13 + 19 = 6
        // (BUS_COMP_MODE) up to -9 + 19 = 10 (BUS_COMP_THRESHOLD). On a channel the same -13 gives
        // 42 - 13 = 29, CH_COMP_MODE.
        if (offset >= -13 && offset <= -9)
            return (uint16_t)(bus_base + offset + 19);
        // Any other compressor offset on a bus ends at the gain word. The flags word therefore has
        // to be requested with flags_word, not by its offset.
        return (uint16_t)(bus_base + BUS_COMP_GAIN);
    }
    // Buses have no gate: the gate words are the edited channel's.
    return (uint16_t)(chan + offset);
}

uint16_t dyn_mode_param_addr(uint16_t bus_base, int row, bool gate_editor)
{
    // A bus takes precedence over gate_editor, so with a bus block given the result is its
    // compressor mode word in either case.
    if (bus_base)
        return (uint16_t)(bus_base + BUS_COMP_MODE);
    uint16_t chan = chan_block_base(row);
    if (gate_editor)
        return (uint16_t)(chan + CH_GATE_ON);
    return (uint16_t)(chan + model_desc->ch_proc - 13);
}

uint16_t group_member_param(int row, bool phantom_page)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0)
        return 0;
    // Zero means no exclusion, so row 0 can't be the excluded row.
    if (m->group_excluded_row != 0 && row == m->group_excluded_row)
        return 0;
    if (row < m->row_count) {
        int p = row_partner_of(row);
        bool counts;
        if (row < m->input_count)
            counts = page_lists_input(row) || (p >= 0 && page_lists_input(p)) || p >= 0;
        else
            counts = p >= 0;
        if (!counts)
            return 0;
        // Row 24 gives 1552 + 10 = 1562 on the mute page and 1552 + 1 = 1553 on the phantom page.
        return (uint16_t)(chan_block_base(row) + (phantom_page ? m->ch_phantom : m->ch_mute));
    }
    if (phantom_page)
        return 0;  // only channels have 48 V
    // From here r is reduced by the size of each section passed, so the order of the tests must
    // match the order of the source list. With this record, rows 26 and 27 are FX, 28 to 35 AUX,
    // 36 MAIN L and 37 MAIN R; row 27 gives 2899 + 45 + 1 = 2945.
    int r = row - m->row_count;
    if (r < m->fx_count)
        return (uint16_t)(m->fx_base + r * m->fx_stride + m->fx_mute);
    r -= m->fx_count;
    // This count also decides where the MAIN rows begin, so it has to agree with the number of AUX
    // rows in the source list.
    int aux = m->source_aux_count ? m->source_aux_count : m->aux_count;
    if (r < aux)
        return (uint16_t)(param_bus_base(r) + m->bus_mute);
    r -= aux;
    if (r == 0)
        return (uint16_t)(m->main_base + m->main_l_index * m->bus_stride + m->bus_mute);
    if (r == 1)
        return (uint16_t)(m->main_base + m->main_r_index * m->bus_stride + m->bus_mute);
    return 0;
}

// One running group number covers all three kinds: 0 to 3 mute, 4 to 7 phantom and 8 to 11 DCA
// with this record.
uint16_t group_mask_param(int group, int word)
{
    const ModelDescriptor *m = model_desc;
    if (group < 0 || word < 0)
        return 0;
    const GroupMapDesc *maps[2] = {&m->mute_groups, &m->phantom_groups};
    for (const GroupMapDesc *g : maps) {
        int count = g->count ? g->count : 4;
        // The + 1 skips the group's master word. Group 1, word 2 is 3057 + 1 + 2 + 5 = 3065. A
        // word past mask_words gives 0 rather than an id in the next group.
        if (group < count)
            return word < g->mask_words ? (uint16_t)(g->base + 1 + word + group * g->stride) : 0;
        // Makes the number relative to the next kind: group 5 becomes phantom group 1, whose word
        // 1 is 3078 + 1 + 1 + 3 = 3083.
        group -= count;
    }
    // DCAs past the last one are out of range too.
    if (group >= m->dca_count || word + DCA_MEMBER_MASKS >= m->dca_stride)
        return 0;
    // Group 8 arrives here as DCA 0, whose word 0 is 3019 + 4 = 3023. The bound above allows words
    // 0 to 4, so an id stays inside its own 9-word block.
    return (uint16_t)(m->dca_base + group * m->dca_stride + DCA_MEMBER_MASKS + word);
}

/* ------------------------------------------------------------------------ */
/* Channel meter list                                                        */
/* ------------------------------------------------------------------------ */

static MeterChannelList channel_meters;

void meter_list_set_channel(int ch)
{
    const ModelDescriptor *m = model_desc;
    // Cleared before the checks, so a rejected channel leaves an empty list. The old ids stay in
    // the array, and readers must go by count.
    channel_meters.count = 0;
    if (ch < 0 || m->meter_first_id == 0 || (ch > 25 && m->model_variant == 0))
        return;
    // Distance between the same channel's words in two successive taps. At two channels per word,
    // 26 rows fill 13 words.
    int step = m->model_variant ? 17 : 13;
    // Two neighbouring channels share a word: channels 4 and 5 both give 4, 17 and 30. The last
    // row, 25, gives 14, 27 and 40, just below the FX1 word 41.
    uint16_t first = (uint16_t)(m->meter_first_id + ch / 2);
    for (int i = 0; i < METER_CHANNEL_LIST_MAX; i++)
        channel_meters.ids[i] = (uint16_t)(first + i * step);
    channel_meters.count = METER_CHANNEL_LIST_MAX;
}

// Returns the shared list itself, not a copy, so its contents change with the next
// meter_list_set_channel call. It is never null, and has a count of 0 before the first call.
const MeterChannelList *meter_channel_list(void)
{
    return &channel_meters;
}

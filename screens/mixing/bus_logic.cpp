// OUTPUT screen arithmetic and write plans.
#include "screens/mixing/bus_logic.h"

#include <stdio.h>

#include "model/model.h"
#include "model/param.h"
#include "ui/ui_text.h"

namespace {

// Returns -1 for a model without a partner table and for a row outside it. Table entries can be
// negative too, so callers test for >= 0 before using the result.
int partner_of(int row)
{
    const ModelDescriptor *m = model_desc;
    if (!m->row_partner || row < 0 || row >= m->row_count) return -1;
    return m->row_partner[row];
}

int group_count(const GroupMapDesc &g)
{
    int n = g.count ? g.count : 4;
    return n > 8 ? 8 : n;
}

// Sends a group member word again when the slot's word is inside the map.
void resend_group_words(const GroupMapDesc &g, int slot)
{
    // Writes each member word back with the value it already holds. The map's first word is
    // skipped by the + 1: slot 20 in group 2 gives base + 1 + 1 + 2 * stride.
    if (!g.base || slot / 16 >= g.mask_words) return;
    for (int k = 0; k < group_count(g); k++) {
        uint16_t id = (uint16_t)(g.base + 1 + slot / 16 + g.stride * k);
        param_set(id, param_get(id));
    }
}

}  // namespace

int bus_row_clamp(int row)
{
    if (row == BUS_ROW_MAIN_L || row == BUS_ROW_MAIN_R) return row;
    if (row < 0 || row >= model_desc->aux_count) return 0;
    return row;
}

bool bus_row_is_main(int row) { return row == BUS_ROW_MAIN_L || row == BUS_ROW_MAIN_R; }

int bus_row_index(int row)
{
    if (row == BUS_ROW_MAIN_L) return BUS_INDEX_MAIN_L;
    if (row == BUS_ROW_MAIN_R) return BUS_INDEX_MAIN_R;
    return row;
}

uint16_t bus_row_base(int row) { return param_bus_base(bus_row_index(row)); }

// Slots run input rows, FX returns, AUX buses, then main left and right. With 32 rows, 4 FX and 8
// AUX, row 2 is slot 38 and the right main is slot 32 + 4 + 8 + 1 = 45.
int bus_row_name_slot(int row)
{
    const ModelDescriptor *m = model_desc;
    int first = m->row_count + m->fx_count;
    if (bus_row_is_main(row)) return first + m->aux_count + (row - BUS_ROW_MAIN_L);
    return first + row;
}

// Works on a line of ten positions, AUX 0 to 7 and the mains at 8 and 9. The DCA screens sit
// between positions 7 and 8, so crossing that gap returns a DCA code before the plain addition is
// tried. Stepping past 9 leads to INPUT and below 0 to the last FX return. d has to be +1 or -1,
// as a larger step would jump over the gap.
int bus_neighbour_row(int row, int d)
{
    int idx = row == BUS_ROW_MAIN_L ? 8 : row == BUS_ROW_MAIN_R ? 9 : row;
    if (d > 0 && idx == 7) return BUS_RING_DCA_FIRST;
    if (d < 0 && idx == 8) return BUS_RING_DCA_LAST;
    int n = idx + d;
    if (n > 9) return BUS_RING_INPUT;
    if (n < 0) return BUS_RING_FX_LAST;
    if (n == 8) return BUS_ROW_MAIN_L;
    if (n == 9) return BUS_ROW_MAIN_R;
    return n;
}

void bus_delay_text(char *buf, size_t size, uint16_t value)
{
    snprintf(buf, size, "%u.%ums", (unsigned)(value / 10), (unsigned)(value % 10));
}

// Counts in tenths of a millimetre, so the added 50 is half a centimetre. For 123 (12.3 ms) c =
// 42189 + 50 = 42239, which prints as "4.22 m".
void bus_delay_distance_text(char *buf, size_t size, uint16_t value)
{
    // 34.3 cm per 0.1 ms, rounded to the centimetre.
    uint32_t c = (uint32_t)value * 343u + 50u;
    snprintf(buf, size, "%u.%02u m", (unsigned)(c / 10000), (unsigned)(c / 100 % 100));
}

void bus_strip_delay_text(char *buf, size_t size, uint16_t value)
{
    snprintf(buf, size, "%u.%umS", (unsigned)(value / 10), (unsigned)(value % 10));
}

uint16_t bus_link_word_id(void)
{
    const ModelDescriptor *m = model_desc;
    return m->link_mask_id ? (uint16_t)(m->link_mask_id + 1) : 0;
}

// Each AUX pair owns one bit, so rows 4 and 5 both read bit 2. The main pair uses the bit right
// after the AUX pairs, and a mono main counts as unlinked whatever that bit holds.
bool bus_is_linked_in(int row, uint16_t w)
{
    const ModelDescriptor *m = model_desc;
    if (!m->link_mask_id) return false;
    if (bus_row_is_main(row)) return !m->mono_main && (w >> m->aux_pairs & 1);
    return (w >> (row / 2)) & 1;
}

bool bus_is_linked(int row)
{
    uint16_t id = bus_link_word_id();
    return id && bus_is_linked_in(row, param_get(id));
}

void bus_link_caption(char *buf, size_t size, int row)
{
    snprintf(buf, size, "AUX%d&%d", row | 1, (row & ~1) + 2);
}

// row ^ 1 is the other half of the pair. With an odd AUX count the last bus has none: of 7 buses,
// row 6 would need row 7.
bool bus_link_available(int row)
{
    const ModelDescriptor *m = model_desc;
    return !bus_row_is_main(row) && m->link_mask_id && (row ^ 1) < m->aux_count;
}

// The link bit is written after the copies, so whatever reacts to it finds the two buses already
// equal. a may be either half of the pair: for rows 4 and 5 p is 2 and the even bus is 4. Without
// a link word nothing is written at all.
void bus_link_toggle_apply(int a)
{
    const ModelDescriptor *m = model_desc;
    uint16_t link_id = bus_link_word_id();
    if (!link_id) return;
    int p = a / 2;
    uint16_t bit = (uint16_t)(1u << p);
    if (bus_is_linked(a)) {
        param_set(link_id, (uint16_t)(param_get(link_id) & ~bit));
    } else {
        int even = a & ~1;
        for (int r = 0; r < m->row_count; r++) {
            if (!page_lists_channel(r)) continue;
            uint16_t send = (uint16_t)(chan_block_base(r) + m->ch_aux_send + even);
            uint16_t v = param_get(send);
            param_set(send, v);
            param_set((uint16_t)(send + 1), v);
        }
        // The whole block, DELAY included, from the even bus to the odd one
        // whichever of the two is on screen.
        uint16_t from = param_bus_base(even), to = param_bus_base(even | 1);
        for (int j = 0; j < m->bus_stride; j++) param_set((uint16_t)(to + j), param_get((uint16_t)(from + j)));
        // The member words change no value; sending them again lets the
        // console apply the pair's membership to both buses.
        int s = m->fx_count + m->row_count + a;
        if (m->dca_count && m->dca_stride && m->dca_base && s / 16 < 4) {
            for (int d = 0; d < m->dca_count; d++) {
                uint16_t id = (uint16_t)(m->dca_base + DCA_MEMBER_MASKS + s / 16 + m->dca_stride * d);
                param_set(id, param_get(id));
            }
        }
        resend_group_words(m->mute_groups, s);
        resend_group_words(m->phantom_groups, s);
        param_set(link_id, (uint16_t)(param_get(link_id) | bit));
    }
    if (!m->send_pan_base) return;
    // The link word is read again here because the branch above has just changed it; one loop then
    // serves both linking and unlinking. A linked input pair on a linked bus pair gets an end of
    // the pan range, 0 or 200, and everything else gets 100, halfway. The pan words form one group
    // per input row with one word per AUX pair.
    uint16_t w = param_get(link_id);
    uint16_t chan_links = m->link_mask_id ? param_get(m->link_mask_id) : 0;
    bool bus_pair = (w >> p) & 1;
    for (int r = 0; r < m->row_count; r++) {
        if (!page_lists_channel(r)) continue;
        int partner = partner_of(r);
        if (partner >= 0 && partner < r) continue;  // the pair's second row follows the first
        bool chan_pair = (chan_links >> (r / 2)) & 1;
        uint16_t v = (m->link_mask_id && chan_pair && bus_pair) ? (r & 1 ? 200 : 0) : 100;
        param_set((uint16_t)(m->send_pan_base + p + m->send_pan_stride * r), v);
    }
}

bool bus_toggle_cell(int index, int n, int32_t y0, int32_t *x, int32_t *y, int32_t *w)
{
    if (n <= 0) return false;  // a model without DCAs or groups has no toggles
    int c = (n + 1) / 2;
    // 152 is the column's 148 units plus one gap, so each of the c cells can count a gap of 4. For
    // n = 6, c is 3, width 46 and spare 2: the cells start at 1444, 1494 and 1545 with widths 46,
    // 47 and 47 and end exactly at 1592.
    int32_t width = (152 - 4 * c) / c, spare = (152 - 4 * c) % c;
    int col = index % c, first_wide = c - spare;
    *w = width + (col >= first_wide ? 1 : 0);
    *x = 1444 + col * (width + 4) + (col > first_wide ? col - first_wide : 0);
    *y = y0 + 52 * (index / c);
    return true;
}

// Slot 38 is bit 6 of member word 2. Each DCA holds four such words, hence the limit of 64. bit is
// filled in even when the result is 0.
uint16_t bus_dca_toggle_param(int slot, int d, int *bit)
{
    const ModelDescriptor *m = model_desc;
    *bit = slot & 15;
    if (slot >= 64 || m->dca_stride == 0 || m->dca_base == 0) return 0;
    return (uint16_t)(m->dca_base + m->dca_stride * d + DCA_MEMBER_MASKS + slot / 16);
}

uint16_t bus_mute_toggle_param(int slot, int g, int *bit)
{
    const GroupMapDesc &gm = model_desc->mute_groups;
    *bit = slot & 15;
    if (!gm.base || slot / 16 >= gm.mask_words) return 0;
    return (uint16_t)(gm.base + 1 + slot / 16 + gm.stride * g);
}

int bus_mute_group_count(void) { return group_count(model_desc->mute_groups); }

uint16_t bus_send_param(int row, uint16_t strip)
{
    const ModelDescriptor *m = model_desc;
    int t = strip_index(strip);
    if (strip_family(strip) == STRIP_CHANNEL) {
        if (row == BUS_ROW_MAIN_L) return (uint16_t)(chan_pair_first_base(t) + m->ch_main_l);
        // The pair's MAIN R lives in its second row, as on the INPUT screen.
        if (row == BUS_ROW_MAIN_R) return (uint16_t)(chan_pair_second_base(t) + m->ch_main_r);
        return (uint16_t)(chan_block_base(t) + m->ch_aux_send + row);
    }
    if (strip_family(strip) == STRIP_FX) {
        if (m->fx_stride == 0) return 0;
        uint16_t base = (uint16_t)(m->fx_base + t * m->fx_stride);
        if (row == BUS_ROW_MAIN_L) return (uint16_t)(base + m->fx_main_l);
        if (row == BUS_ROW_MAIN_R) return (uint16_t)(base + m->fx_main_r);
        return (uint16_t)(base + m->fx_aux_send + row);
    }
    return 0;
}

// An AUX pair beyond send_pan_stride is refused, because its offset would run into the words of
// the next input row.
uint16_t bus_send_pan_param(int row, int t)
{
    const ModelDescriptor *m = model_desc;
    if (bus_row_is_main(row) || t < 0 || t >= m->row_count || !m->send_pan_base) return 0;
    int p = row / 2;
    if (p >= m->send_pan_stride || (row ^ 1) >= m->aux_count || !bus_is_linked(row)) return 0;
    return (uint16_t)(m->send_pan_base + p + m->send_pan_stride * t);
}

void bus_send_strip_geometry(int i, int n, int mini, int32_t *x, int32_t *w)
{
    // At least mini columns are laid out, so a short page keeps normal strip widths and leaves the
    // right side empty. For 16 strips, u = 1524, base 95 and spare 4: strips 12 to 15 are 96 wide,
    // and the last starts at 1496 and ends at 1592.
    int cols = n > mini ? n : mini;
    if (cols <= 0) cols = 1;
    int32_t u = 1584 - 4 * (cols - 1);
    int32_t base = u / cols, spare = u % cols;
    int32_t first_wide = cols - spare;
    *w = base + (i >= first_wide ? 1 : 0);
    *x = 8 + i * (base + 4) + (i > first_wide ? i - first_wide : 0);
}

void bus_level_text(char *buf, size_t size, uint16_t value) { format_level_db(buf, size, value & 0x3FFF); }

bool bus_arrive(BusArrival *a)
{
    // A re-show keeps both the sub-view and the edited send. A header arrow keeps the sub-view but
    // drops the send and still counts as fresh, since the bus has changed. keep_subview is used up
    // by one build, while keep_view is left for its setter to clear.
    bool fresh = !a->keep_view;
    if (fresh) a->edit_send_id = 0;
    if (!a->keep_view && !a->keep_subview) a->subview = -1;
    a->keep_subview = false;
    return fresh;
}

int bus_rta_source(int row)
{
    const ModelDescriptor *m = model_desc;
    if (!m->rta_bus_source) return 0;
    if (bus_row_is_main(row)) {
        // A source list can reserve more AUX codes than the model has buses; source_aux_count then
        // places the main codes after all of them, and 0 means the two counts agree.
        int aux = m->source_aux_count ? m->source_aux_count : m->aux_count;
        return m->rta_bus_source + aux + (row - BUS_ROW_MAIN_L);
    }
    return m->rta_bus_source + row;
}

// The INPUT screen's layout rules, record lookup, group bits, partner mirror
// list, sends grouping and value texts. No toolkit here.
#include "screens/mixing/input_layout_logic.h"

#include <stdio.h>
#include <string.h>

#include "model/model.h"

namespace {

// Turns model descriptors, row numbers and raw parameter words into positions, plans and texts,
// without touching any widget. The geometry code shares one integer splitter, so a row of cells
// fills its length exactly and leftover units go to the last cells. The plan builders fill arrays
// owned by the caller and stop at the given capacity or array size. The sends-on-faders plan and
// the mirror plan both take a row's fixed partner from the same bounds-checked lookup, where -1
// means no partner. No state is kept between calls.
int partner_of(const ModelDescriptor *m, int row)
{
    if (row < 0 || row >= m->row_count || !m->row_partner) return -1;
    return m->row_partner[row];
}

const char *label_of(const ModelDescriptor *m, int row)
{
    if (row < 0 || row >= m->row_count || !m->row_labels) return nullptr;
    return m->row_labels[row];
}

// A page-table row lists id.
bool listed(const ModelDescriptor *m, int id)
{
    for (int p = 0; p < m->page_count; p++)
        for (int i = 0; i < m->page_table[p].count; i++)
            if (m->page_table[p].strips[i] == id) return true;
    return false;
}

}  // namespace

SplitCell even_split(int32_t start, int32_t total, int n, int32_t gap, int i)
{
    if (n < 1) return SplitCell{start, 0};
    int32_t room = total - gap * (n - 1);
    int32_t q = room / n, r = room % n;
    // Counts the wider cells before cell i, each of which pushes it one unit right. Splitting 942
    // from 8 into 4 cells with gap 4 leaves 930, so q is 232 and r is 2; the cells start at 8,
    // 244, 480 and 717, and the last ends at 950.
    int32_t extra = i - (n - r);
    SplitCell c;
    c.x = start + i * (q + gap) + (extra > 0 ? extra : 0);
    c.w = i >= n - r ? q + 1 : q;
    return c;
}

/* ---- channel selector ---------------------------------------------------- */

int selector_leading_rows(const ModelDescriptor *m)
{
    // Counting stops at the first row that has a partner or is on no page, so later rows are left
    // out even if they would qualify.
    int k = 0;
    while (k < m->input_count && k < m->row_count && partner_of(m, k) < 0 && listed(m, k)) k++;
    return k;
}

int selector_rows_for(int k)
{
    // Two entries a line, 8 for 16 rows. An odd list below 16 needs its
    // extra line too, or its last entry falls below the column; a list of
    // fewer than two rows still gets one line.
    int r = (k + 1) / 2;
    return r < 1 ? 1 : r;
}

SelectorLayout selector_layout(int rows_per_column)
{
    SelectorLayout l;
    l.rows = rows_per_column < 1 ? 1 : rows_per_column;
    l.gap = l.rows > 12 ? 5 : 6;
    // The rows and their gaps share 614 units. With 8 rows the gaps take 42, leaving 572: a base
    // height of 71 with the last 4 rows at 72.
    int32_t a = 614 - (l.rows - 1) * l.gap;
    l.base_h = a / l.rows;
    l.taller = a % l.rows;
    return l;
}

SelectorCell selector_cell(const SelectorLayout *l, int e)
{
    int line = e / 2;
    int extra = line - (l->rows - l->taller);
    SelectorCell c;
    c.x = (e % 2) ? 97 : 6;
    c.w = 85;
    c.y = 70 + line * (l->base_h + l->gap) + (extra > 0 ? extra : 0);
    c.h = line >= l->rows - l->taller ? l->base_h + 1 : l->base_h;
    return c;
}

/* ---- group grid ------------------------------------------------------------ */

GridCell group_grid_cell(int n, int i, int32_t start_y)
{
    // The buttons fill two lines, the first taking the odd one: 5 buttons give 3 columns, so
    // buttons 3 and 4 go below. The lower bound of 1 keeps the modulo and division by c valid for
    // n = 0.
    int c = (n + 1) / 2;
    if (c < 1) c = 1;
    SplitCell s = even_split(1444, 148, c, 4, i % c);
    return GridCell{s.x, start_y + 52 * (i / c), s.w};
}

uint16_t group_click_bits(int row, bool has_link_word, uint16_t link_word, int partner)
{
    // A mask word covers 16 rows, so row 18 owns bit 2. The link word has one bit per pair of
    // rows; with bit 9 set, row 18 also takes row 19's bit and the result is 0x000C.
    uint16_t a = (uint16_t)(1u << (row & 15));
    if (has_link_word && row >= 0 && row <= 31 && ((link_word >> (row / 2)) & 1) && (row ^ 1) / 16 == row / 16)
        a |= (uint16_t)(1u << ((row & 15) ^ 1));
    // A partner in another mask word is left out, because its bit number would hit an unrelated
    // row in this word.
    if (partner >= 0 && partner / 16 == row / 16) a |= (uint16_t)(1u << (partner & 15));
    return a;
}

uint16_t group_click_value(uint16_t value, int row, uint16_t bits)
{
    // The clicked row's own bit decides for the whole set, so companions that differ are brought
    // into line. With bits 0x000C for row 18, a value of 0x0008 becomes 0x000C, and the next click
    // gives 0.
    if (value & (1u << (row & 15))) return (uint16_t)(value & ~bits);
    return (uint16_t)(value | bits);
}

/* ---- record routing ---------------------------------------------------------- */

int record_track_of(uint16_t base, int n, int row, uint16_t (*get)(uint16_t id))
{
    if (!base || n <= 0) return -1;
    for (int i = 0; i < n; i++)
        if (get((uint16_t)(base + i)) == row + 1) return i;
    return -1;
}

/* ---- sends page ----------------------------------------------------------------- */

namespace {

// Appends after the count entries already placed and returns the new count, so calls can be
// chained. Cells are sized for all n even if cap cuts the group short.
int put_group(SendStripPlace *out, int count, int cap, int kind, int n, int32_t start, int32_t total, int32_t gap)
{
    for (int i = 0; i < n && count < cap; i++) {
        SplitCell c = even_split(start, total, n, gap, i);
        out[count++] = SendStripPlace{kind, i, c.x, c.w};
    }
    return count;
}

}  // namespace

int sends_page_layout(int aux_count, int fx_count, SendStripPlace *out, int cap)
{
    int n = 0;
    if (aux_count < 0) aux_count = 0;
    if (fx_count < 0) fx_count = 0;
    if (aux_count == 8) {
        static const int32_t ax[8] = {8, 139, 270, 401, 532, 664, 796, 928};
        for (int b = 0; b < 8 && n < cap; b++) out[n++] = SendStripPlace{SEND_AUX, b, ax[b], b < 4 ? 127 : 128};
        // This layout has fixed places for two FX strips; with fewer, their places stay empty and
        // the main strips do not move.
        int fx = fx_count < 2 ? fx_count : 2;
        for (int f = 0; f < fx && n < cap; f++) out[n++] = SendStripPlace{SEND_FX, f, 926 + 134 * (f + 1), 130};
        if (n < cap) out[n++] = SendStripPlace{SEND_MAIN, 0, 1328, 130};
        if (n < cap) out[n++] = SendStripPlace{SEND_MAIN, 1, 1462, 130};
        return n;
    }
    if (aux_count < 8) {
        // An empty group is skipped: its split would divide by zero.
        n = put_group(out, n, cap, SEND_AUX, aux_count, 8, 942, 4);
        n = put_group(out, n, cap, SEND_FX, fx_count, 954, 316, 4);
        return put_group(out, n, cap, SEND_MAIN, 2, 1274, 318, 4);
    }
    int32_t u = 1580 / (aux_count + fx_count + 2);
    int32_t aux_w = u * aux_count;
    // FX and the two main strips share what the AUX group leaves, and main takes the rounding
    // remainder. For 16 AUX and 4 FX, u is 71 and aux_w 1136; of the remaining 444, FX gets 296
    // and main 148.
    int32_t fx_w = (1580 - aux_w) * fx_count / (fx_count + 2);
    int32_t main_w = 1580 - aux_w - fx_w;
    // An empty FX group takes no gap either.
    int32_t fx_x = 8 + aux_w + 2, main_x = fx_count ? fx_x + fx_w + 2 : fx_x;
    n = put_group(out, n, cap, SEND_AUX, aux_count, 8, aux_w, 2);
    n = put_group(out, n, cap, SEND_FX, fx_count, fx_x, fx_w, 2);
    return put_group(out, n, cap, SEND_MAIN, 2, main_x, main_w, 2);
}

/* ---- sends on faders ---------------------------------------------------------------- */

void sof_plan(const ModelDescriptor *m, SofPlan *out)
{
    memset(out, 0, sizeof *out);
    int n = 0;
    for (int p = 0; p < m->page_count; p++) {
        const PageTableRow *pr = &m->page_table[p];
        for (int i = 0; i < pr->count && n < SOF_MAX_ROWS; i++) {
            int id = pr->strips[i];
            if (id < m->row_count && id < 256) out->rows[n++] = id;
        }
    }
    out->row_count = n;
    // Stays at n when no row is labelled DIGI, so the whole list then counts as lying before it.
    int d = n;
    for (int i = 0; i < n; i++) {
        const char *l = label_of(m, out->rows[i]);
        if (l && strcmp(l, "DIGI") == 0) {
            d = i;
            break;
        }
    }
    out->digi = d;
    int g = m->sof_columns ? m->sof_columns : 14;
    int h = m->sof_rows;
    out->columns = g;
    int mrows;
    if (h) {
        // A fixed row count keeps the page order and only limits how many rows become channels.
        mrows = h * g < d ? h * g : d;
    } else {
        // Rows without a fixed partner first, partnered rows after them.
        int sorted[SOF_MAX_ROWS], k = 0;
        for (int i = 0; i < d; i++)
            if (partner_of(m, out->rows[i]) < 0) sorted[k++] = out->rows[i];
        mrows = k;
        for (int i = 0; i < d; i++)
            if (partner_of(m, out->rows[i]) >= 0) sorted[k++] = out->rows[i];
        // Only the first d entries are rewritten; the DIGI row and those after it keep their
        // places.
        memcpy(out->rows, sorted, sizeof(int) * (size_t)d);
    }
    out->channel_rows = mrows;

    // Channel numbers: a fixed pair's lower row counts as two channels.
    int c[SOF_MAX_ROWS + 1];
    // c[k] is the number of channels before list position k. Rows 0, 1 and 2, where row 2 has
    // partner 3, give 0, 1, 2, 4; the extra element lets a group end at n.
    c[0] = 0;
    for (int k = 0; k < n; k++) {
        int p = partner_of(m, out->rows[k]);
        c[k + 1] = c[k] + 1 + (p > out->rows[k] ? 1 : 0);
    }
    int gc = 0;
    // At most 6 channel groups leave room for the two groups added below within SOF_MAX_GROUPS.
    // With 14 columns and 32 unpaired rows in order the labels are CH1-14, CH15-28 and CH29-32.
    if (n > 0)
        for (int grp = 0; grp < 6 && grp * g < mrows; grp++) {
            int first = grp * g, last = (grp + 1) * g < mrows ? (grp + 1) * g : mrows;
            SendsGroup &s = out->groups[gc++];
            if (c[first] + 1 == c[last])
                snprintf(s.label, sizeof s.label, "CH%d", (c[first] + 1) % 100);
            else
                snprintf(s.label, sizeof s.label, "CH%d-%d", (c[first] + 1) % 100, c[last] % 100);
            s.kind = SOF_CHANNELS;
            s.first = (uint8_t)first;
            s.count = (uint8_t)(last - first);
        }
    if (mrows < n) {
        SendsGroup &s = out->groups[gc++];
        snprintf(s.label, sizeof s.label, "%s", (h && mrows >= d) ? "DIGI" : "STEREO");
        s.kind = SOF_STEREO;
        s.first = (uint8_t)mrows;
        s.count = (uint8_t)(n - mrows < 5 ? n - mrows : 5);
    }
    SendsGroup &a = out->groups[gc++];
    snprintf(a.label, sizeof a.label, "AUX1-%d", m->aux_count);
    a.kind = SOF_AUX;
    // For this group first and count number AUX buses, not positions in rows.
    a.first = 0;
    a.count = m->aux_count;
    out->group_count = gc;
}

int sof_slot_count(int group_kind, int entries, int columns)
{
    if (group_kind == SOF_STEREO) return 10;
    // Short groups are still split into columns + 2 slots, so their cells do not widen: 4 entries
    // with 14 columns use 16 slots.
    return entries > columns + 2 ? entries : columns + 2;
}

SplitCell sof_slot(int slots, int p) { return even_split(8, 1584, slots, 4, p); }

/* ---- partner mirror ----------------------------------------------------------------- */

int partner_mirror_plan(const ModelDescriptor *m, int row, MirrorEntry *out, int cap)
{
    int p = partner_of(m, row);
    if (p < 0) return 0;
    uint16_t b = chan_block_base(row), q = chan_block_base(p);
    int n = 0;
    // Entries beyond cap are dropped silently, so the caller's array must be large enough for a
    // complete mirror.
    auto put = [&](uint16_t id, uint16_t partner, int mode) {
        if (n < cap) out[n++] = MirrorEntry{id, partner, mode};
    };
    auto copy = [&](int word) { put((uint16_t)(b + word), (uint16_t)(q + word), 0); };
    copy(m->ch_mute);
    copy(m->ch_level);
    copy(m->ch_phase);
    copy(m->ch_pan);
    for (int i = 0; i < m->aux_count; i++) copy(m->ch_aux_send + i);
    for (int i = 0; i < m->fx_count; i++) copy(m->ch_fx_send + i);
    // These words lie in a table of their own, one stride per row, with one word for every two AUX
    // sends. A zero base or stride skips them.
    if (m->send_pan_base && m->send_pan_stride)
        for (int k = 0; k < m->aux_count / 2; k++)
            put((uint16_t)(m->send_pan_base + m->send_pan_stride * row + k),
                (uint16_t)(m->send_pan_base + m->send_pan_stride * p + k), 0);
    // The main words are addressed through the pair's first and second base, not b and q, and the
    // right word is entered in the opposite direction to the left.
    uint16_t lo = chan_pair_first_base(row), hi = chan_pair_second_base(row);
    put((uint16_t)(lo + m->ch_main_l), (uint16_t)(hi + m->ch_main_l), 1);
    put((uint16_t)(hi + m->ch_main_r), (uint16_t)(lo + m->ch_main_r), 2);
    // The condition keeps the range below, which starts 13 words before ch_proc, from going
    // negative.
    if (m->ch_proc > 12) {
        for (int w = 2; w <= 7; w++) copy(w);
        int bands = m->eq_variant > 5 ? m->eq_variant : 5;
        for (int w = m->ch_proc - 13; w <= m->ch_proc + 4 * bands - 1; w++) copy(w);
    }
    return n;
}

/* ---- texts -------------------------------------------------------------------------- */

void gain_value_text(uint16_t v, char *buf, size_t size) { snprintf(buf, size, "%u", (unsigned)v); }

void delay_value_text(uint16_t v, char *buf, size_t size)
{
    snprintf(buf, size, "%u.%ums", (unsigned)(v / 10), (unsigned)(v % 10));
}

void delay_distance_text(uint16_t v, char *buf, size_t size)
{
    // v is in tenths of a millisecond, and each is 3.43 cm of travel; adding 50 rounds to the
    // nearest centimetre. 100 gives 343, shown as 3.43 m.
    uint32_t c = ((uint32_t)v * 343u + 50u) / 100u;
    snprintf(buf, size, "%u.%02u m", (unsigned)(c / 100), (unsigned)(c % 100));
}

/* ---- header ------------------------------------------------------------------------- */

InputHeaderGeometry input_header_geometry(int channel_pages)
{
    InputHeaderGeometry g;
    // With four pages the name box sits between the third and fourth page buttons; otherwise the
    // fourth has zero width and the name box runs up to the AUX button.
    if (channel_pages >= 4) {
        g = InputHeaderGeometry{{188, 344, 501, 970}, {154, 155, 155, 155}, 658, 310, 659, 690, 919, 936,
                                1127, 155, 1284, 155, 1441, 155};
    } else {
        g = InputHeaderGeometry{{188, 364, 540, 0}, {174, 174, 174, 0}, 716, 348, 717, 748, 1015, 1032,
                                1066, 175, 1243, 175, 1420, 176};
    }
    return g;
}

int header_arrow_line_w(int l)
{
    int d = 2 * l - 15;
    if (d < 0) d = -d;
    int w = ((16 - d) * 13) >> 4;
    return w < 1 ? 1 : w;
}

int32_t header_bar_x(int32_t x, int32_t width, int k, int n)
{
    // Dividing by n + 1 leaves a step free at both ends. For x 188, width 154 and 7 bars, the
    // first is at 207 and the last at 318.
    return x + 1 + (width - 6) * (k + 1) / (n + 1);
}

int32_t header_bar_height(uint16_t value, int32_t track_px)
{
    int32_t l = value & 0x3FFF;
    // The clamp keeps the bar inside its track; 650 on a 40 pixel track gives 20.
    if (l > 1300) l = 1300;
    return l * track_px / 1300;
}

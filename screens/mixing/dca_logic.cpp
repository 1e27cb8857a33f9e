// DCA member rows, working copy and commit.
#include "screens/mixing/dca_logic.h"

#include <stdio.h>
#include <string.h>

#include "model/model.h"
#include "model/param.h"

namespace {

// These rows are left out of the page-table pass of dca_member_rows_build and listed in a later
// one, after the FX returns.
bool label_is_digi(int row)
{
    const ModelDescriptor *m = model_desc;
    return m->row_labels && row < m->row_count && m->row_labels[row] && strcmp(m->row_labels[row], "DIGI") == 0;
}

// A negative result means no fixed partner; this also covers a model without a partner table and a
// row out of range.
int partner_of(int row)
{
    const ModelDescriptor *m = model_desc;
    if (!m->row_partner || row < 0 || row >= m->row_count) return -1;
    return m->row_partner[row];
}

// Asks about the link through the row's level parameter; the two outputs are required by the call
// but not used.
bool row_linked(int row)
{
    int r, w;
    return param_is_linked_channel((uint16_t)(chan_block_base(row) + model_desc->ch_level), &r, &w);
}

int fx_slot(int f) { return model_desc->row_count + f; }
int aux_slot(int b) { return model_desc->row_count + model_desc->fx_count + b; }

struct RowSink {
    DcaMemberRow *rows;
    int cap, n;
    // Hands out the next row zeroed, so fields a caller leaves alone read 0. Null means the list
    // is full, and callers then drop their entry.
    DcaMemberRow *next()
    {
        if (n >= cap) return nullptr;
        DcaMemberRow *r = &rows[n++];
        memset(r, 0, sizeof *r);
        return r;
    }
};

void add_one(RowSink *s, int source, int index, int slot, DcaNameFn name, int family)
{
    DcaMemberRow *r = s->next();
    if (!r) return;
    r->kind = 1;
    r->slot1 = slot;
    r->source = source;
    r->index = index;
    name(family, index, r->name, sizeof r->name);
}

// A negative second makes a single member of kind 1, in which slot2 is 0 as a filler and not a
// slot. The name comes from the first row alone.
void add_pair(RowSink *s, int row, int second, DcaNameFn name)
{
    DcaMemberRow *r = s->next();
    if (!r) return;
    r->source = DCA_ROW_INPUT;
    r->index = row;
    r->slot1 = row;
    r->kind = second >= 0 ? 2 : 1;
    r->slot2 = second >= 0 ? second : 0;
    name(0, row, r->name, sizeof r->name);
}

void add_input(RowSink *s, int row, DcaNameFn name)
{
    const ModelDescriptor *m = model_desc;
    // A fixed partner is looked up before the link state, so the link state of such rows is not
    // consulted.
    int p = partner_of(row);
    if (p >= 0) {
        add_pair(s, row, row < p ? p : -1, name);
        return;
    }
    if (row_linked(row)) {
        if (row & 1) return;  // the pair shows on its even row
        // An even last row has no neighbour to pair with and is listed alone.
        if (row + 1 >= m->row_count) {
            add_pair(s, row, -1, name);
            return;
        }
        DcaMemberRow *r = s->next();
        if (!r) return;
        char a[DCA_NAME_MAX], b[DCA_NAME_MAX];
        name(0, row, a, sizeof a);
        name(0, row + 1, b, sizeof b);
        // Each half is cut to 15 characters, so the joined name takes at most 31 and a long first
        // name cannot crowd out the second.
        snprintf(r->name, sizeof r->name, "%.15s/%.15s", a, b);
        r->kind = 2;
        r->slot1 = row;
        r->slot2 = row + 1;
        r->source = DCA_ROW_INPUT;
        r->index = row;
        return;
    }
    add_pair(s, row, -1, name);
}

}  // namespace

// The order is channel rows as the page table lists them, FX returns, DIGI rows, then AUX buses.
// The result is the number of rows filled, limited by both cap and DCA_ROWS_MAX.
int dca_member_rows_build(DcaMemberRow *rows, int cap, DcaNameFn name)
{
    const ModelDescriptor *m = model_desc;
    RowSink s = {rows, cap < DCA_ROWS_MAX ? cap : DCA_ROWS_MAX, 0};
    for (int p = 0; p < m->page_count; p++) {
        const PageTableRow &page = m->page_table[p];
        for (int i = 0; i < page.count && page.strips; i++) {
            StripId id = page.strips[i];
            if (strip_family(id) != STRIP_CHANNEL) continue;
            int row = strip_index(id);
            if (row >= m->row_count || label_is_digi(row)) continue;
            add_input(&s, row, name);
        }
    }
    for (int f = 0; f < m->fx_count; f++) add_one(&s, DCA_ROW_FX, f, fx_slot(f), name, STRIP_FX);
    for (int row = 0; row < m->row_count; row++) {
        if (!label_is_digi(row)) continue;
        int p = partner_of(row);
        // A DIGI pair is listed once, on its lower row.
        if (p >= 0 && p < row) continue;
        add_pair(&s, row, p, name);
    }
    for (int b = 0; b < m->aux_count; b++) add_one(&s, DCA_ROW_AUX, b, aux_slot(b), name, STRIP_AUX);
    return s.n;
}

// Member words start at offset DCA_MEMBER_MASKS within a DCA's block and are counted up to offset
// 8 at most. A shorter block gives fewer words, down to none.
int dca_member_words(void)
{
    const ModelDescriptor *m = model_desc;
    int last = m->dca_stride < 8 ? m->dca_stride : 8;
    int n = last - DCA_MEMBER_MASKS;
    return n < 0 ? 0 : (n > DCA_WORDS_MAX ? DCA_WORDS_MAX : n);
}

// Returns 0 for a DCA or word the model does not have; callers take 0 as "no such word" and skip
// it.
uint16_t dca_member_word_id(int d, int w)
{
    const ModelDescriptor *m = model_desc;
    if (d < 0 || d >= m->dca_count || w < 0 || w >= dca_member_words() || m->dca_base == 0) return 0;
    return (uint16_t)(m->dca_base + m->dca_stride * d + DCA_MEMBER_MASKS + w);
}

// Slot n is bit n % 16 of word n / 16: slot 37 is bit 5 of word 2. For a pair the first slot alone
// decides the answer.
bool dca_member_live(const DcaMemberRow *row, int d)
{
    int slot = row->slot1;
    uint16_t id = dca_member_word_id(d, slot / 16);
    return id && (param_get(id) >> (slot % 16) & 1);
}

void dca_member_edit(DcaWorkingCopy *c, const DcaMemberRow *row, int d, bool on)
{
    const ModelDescriptor *m = model_desc;
    if (d < 0 || d >= DCA_MAX || d >= m->dca_count) return;
    int words = dca_member_words();
    // The first edit copies the member words of all DCAs. Later edits change the copy only, and
    // nothing reaches the parameters until dca_members_commit_copy.
    if (!c->valid) {
        for (int k = 0; k < DCA_MAX; k++)
            for (int w = 0; w < DCA_WORDS_MAX; w++) {
                uint16_t id = dca_member_word_id(k, w);
                c->words[k][w] = id ? param_get(id) : 0;
            }
        c->valid = true;
    }
    int slots[2] = {row->slot1, -1};
    if (row->kind == 2) {
        slots[1] = row->slot2;
    } else if (row->source == DCA_ROW_AUX && m->link_mask_id) {
        // A linked AUX pair is one member: both buses go in together.
        uint16_t bus_link = param_get((uint16_t)(m->link_mask_id + 1));
        int b = row->index;
        // Each bit of the mask covers two buses: index 4 tests bit 2, and 4 ^ 1 gives 5, just as 5
        // ^ 1 gives 4.
        if (bus_link >> (b / 2) & 1) {
            int partner = b ^ 1;
            // With an odd number of buses the last one has no partner.
            if (partner < m->aux_count) slots[1] = aux_slot(partner);
        }
    }
    for (int slot : slots) {
        // Skips the unused second entry and slots that have no member word in this model, so the
        // array index stays in range.
        if (slot < 0 || slot >= DCA_SLOT_LIMIT || slot / 16 >= words) continue;
        uint16_t bit = (uint16_t)(1u << (slot % 16));
        if (on) c->words[d][slot / 16] |= bit;
        else c->words[d][slot / 16] &= (uint16_t)~bit;
    }
}

void dca_members_commit_copy(DcaWorkingCopy *c)
{
    if (!c->valid) return;
    // The copy counts as spent before the first write, so the next edit reads the live words
    // again.
    c->valid = false;
    for (int d = 0; d < DCA_MAX; d++)
        for (int w = 0; w < DCA_WORDS_MAX; w++) {
            uint16_t id = dca_member_word_id(d, w);
            // Words that already have the wanted value are not written, so a commit sends just the
            // differences.
            if (id && param_get(id) != c->words[d][w]) param_set(id, c->words[d][w]);
        }
}

uint32_t dca_member_row_color(const DcaMemberRow *row)
{
    if (row->source == DCA_ROW_FX) return 0xC89AF2;
    if (row->source == DCA_ROW_AUX) return 0x3DBE6B;
    // Only pairs with a fixed partner share the FX colour; a pair joined by linking has none and
    // gets the channel colour below.
    if (row->kind == 2 && partner_of(row->slot1) >= 0) return 0xC89AF2;
    return 0x03B1E7;
}

// Divides 1324 pixels among the buttons with gaps of 12 and caps the width at 170. Eight buttons
// are 1324 / 8 - 12 = 153 wide, and button 2 starts at 32 + 2 * 165 = 362. Six would be 208 and
// are held at 170. A count of 0 gives 170 without dividing.
void dca_button_geometry(int m, int count, int32_t *x, int32_t *w)
{
    int32_t width = count > 0 ? 1324 / count - 12 : 170;
    if (width > 170) width = 170;
    *w = width;
    *x = 32 + m * (width + 12);
}

void dca_fader_column(int m, int count, int32_t *x, int32_t *w)
{
    if (count <= 0) {
        *x = 176;
        *w = 0;
        return;
    }
    // Each column takes its share of 1252 pixels after a gap of 4. For 8 columns, 1220 / 8 gives
    // 152 with 4 pixels spare.
    int32_t c = (1252 - 4 * count) / count;
    int32_t spare = (1252 - 4 * count) % count;
    // The spare pixels go to the last columns, one each. With 8 columns, 4 to 7 are 153 wide, and
    // each start also moves by the wide columns before it: column 5 starts at 176 + 5 * 156 + 1 =
    // 957. Column 7 ends at 1271 + 153 = 1424, so no pixel is lost to rounding.
    int32_t first_wide = count - spare;
    *w = c + (m >= first_wide ? 1 : 0);
    *x = 176 + m * (c + 4) + (m > first_wide ? m - first_wide : 0);
}

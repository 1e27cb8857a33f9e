// The mute and phantom group tables.
#include "screens/setup/group_logic.h"

#include <stdio.h>
#include <string.h>

#include "model/param.h"
#include "screens/mixing/channel_names.h"

namespace {

// Edits and applies the group tables of one mode at a time, the one held in ed. group_editor_reset
// must run first, as it sets the mode and the word count the rest relies on; source_list_build
// then fills the rows and source_list_merge_links joins linked ones. A cell edit maps its row to
// member bits and changes them in ed.local, and group_map_commit writes the result to the store.
// Masters and RESET skip the local copy and act on the store and the members' switches at once.
GroupEditor ed;

uint16_t master_id(int g)
{
    const GroupMapDesc *d = group_desc(ed.mode);
    return (uint16_t)(d->base + d->stride * g);
}

// A group's block is its master followed by its mask words: with stride 5, group 2 has its master
// at base + 10 and word 0 at base + 11.
uint16_t mask_id(int g, int w)
{
    const GroupMapDesc *d = group_desc(ed.mode);
    return (uint16_t)(d->base + d->stride * g + 1 + w);
}

bool stored_bit(int g, int member)
{
    // Member 37 is bit 5 of word 2. A slot past the mask words counts as not in the group.
    if (member / 16 >= ed.mask_words) return false;
    return (param_get(mask_id(g, member / 16)) >> (member % 16) & 1) != 0;
}

uint16_t held_state(void) { return ed.mode == GROUP_MODE_MUTE ? 0 : 1; }
uint16_t released_state(void) { return ed.mode == GROUP_MODE_MUTE ? 1 : 0; }

bool listed_single_input(int row)
{
    const ModelDescriptor *m = model_desc;
    return row < m->input_count && row < m->row_count && (!m->row_partner || m->row_partner[row] < 0) &&
           page_lists_input(row);
}

// Another active group than skip holds member while its switch is held.
bool held_elsewhere(int member, int skip, uint16_t sw)
{
    if (param_get(sw) != held_state()) return false;
    for (int h = 0; h < group_count_of(ed.mode); h++)
        if (h != skip && param_get(master_id(h)) != 0 && stored_bit(h, member)) return true;
    return false;
}

// Puts the members' switches back, except those another active group still holds: a member of
// active groups 0 and 2 stays held when 0 goes off and is released with 2.
void release_members(int g)
{
    for (int member = 0; member < 16 * ed.mask_words; member++) {
        if (!stored_bit(g, member)) continue;
        uint16_t sw = group_member_param(member, ed.mode == GROUP_MODE_PHANTOM);
        if (sw && !held_elsewhere(member, g, sw)) param_set(sw, released_state());
    }
}

}  // namespace

GroupEditor *group_editor(void) { return &ed; }

const GroupMapDesc *group_desc(int mode)
{
    return mode == GROUP_MODE_PHANTOM ? &model_desc->phantom_groups : &model_desc->mute_groups;
}

int group_count_of(int mode)
{
    int n = group_desc(mode)->count ? group_desc(mode)->count : 4;
    return n < GROUPS_MAX ? n : (int)GROUPS_MAX;
}

void group_editor_reset(int mode)
{
    memset(&ed, 0, sizeof ed);
    ed.mode = mode;
    int w = group_desc(mode)->mask_words;
    // ed.local has room for 4 words per group, or 64 member slots, so a larger table is cut here.
    ed.mask_words = w < GROUP_MASK_WORDS_MAX ? w : (int)GROUP_MASK_WORDS_MAX;
}

void add_source_entry(const char *name, int member, int partner, int kind, int row_group)
{
    if (ed.count >= SOURCE_LIST_MAX) return;
    SourceListEntry &e = ed.entries[ed.count++];
    memset(&e, 0, sizeof e);
    snprintf(e.name, sizeof e.name, "%s", name);
    e.member = (uint8_t)member;
    e.partner = (uint8_t)(partner < 0 ? member : partner);
    e.channels = partner < 0 ? 1 : 2;
    e.kind = (uint8_t)kind;
    e.row_group = (uint8_t)row_group;
}

// Slots run through input rows, FX returns, buses and main: with 24 rows and 4 FX the first bus is
// slot 28. Input rows are added first because the group page counts the leading entries of
// row_group 0.
void source_list_build(void)
{
    const ModelDescriptor *m = model_desc;
    char name[SOURCE_NAME_BUF], second[SOURCE_NAME_BUF], both[2 * SOURCE_NAME_BUF + 2];
    for (int r = 0; r < m->input_count && r < m->row_count; r++) {
        if (!listed_single_input(r)) continue;
        channel_display_name(r, name, sizeof name);
        add_source_entry(name, r, -1, 0, 0);
    }
    if (ed.mode == GROUP_MODE_PHANTOM) return;
    if (m->group_excluded_row) add_source_entry("OTG", m->group_excluded_row, -1, 1, 1);
    for (int r = 0; r < m->row_count && m->row_partner; r++) {
        int p = m->row_partner[r];
        // Lists a pair once, from its lower row: for rows 20 and 21, r = 21 finds partner 20 and
        // is skipped, as is a negative partner.
        if (p <= r || p >= m->row_count) continue;
        if (m->row_labels && m->row_labels[r]) {
            snprintf(both, sizeof both, "%s", m->row_labels[r]);
        } else {
            channel_display_name(r, name, sizeof name);
            channel_display_name(p, second, sizeof second);
            snprintf(both, sizeof both, "%s/%s", name, second);
        }
        add_source_entry(both, r, p, 1, 1);
    }
    for (int f = 0; f < m->fx_count; f++) {
        fx_display_name(f, name, sizeof name);
        add_source_entry(name, m->row_count + f, -1, 1, 1);
    }
    int aux_first = m->row_count + m->fx_count;
    for (int b = 0; b < m->aux_count; b++) {
        aux_display_name(b, name, sizeof name);
        add_source_entry(name, aux_first + b, -1, 2, 2);
    }
    int main_l = aux_first + (m->source_aux_count ? m->source_aux_count : m->aux_count);
    if (m->mono_main) {
        main_display_name(0, name, sizeof name);
        add_source_entry(name, main_l, main_l + 1, 3, 3);
    } else {
        for (int side = 0; side < 2; side++) {
            main_display_name(side, name, sizeof name);
            add_source_entry(name, main_l + side, -1, 3, 3);
        }
    }
}

void source_list_merge_links(void)
{
    for (int i = 0; i + 1 < ed.count; i++) {
        SourceListEntry &a = ed.entries[i], &b = ed.entries[i + 1];
        if (a.kind != 0 || b.kind != 0 || a.channels != 1 || b.channels != 1) continue;
        // A pair starts on an even slot, 24 at the highest, so neighbours 1 and 2 are not joined.
        if (a.member % 2 || a.member > 25 || b.member != a.member + 1) continue;
        if (!param_is_linked_channel(chan_block_base(a.member), nullptr, nullptr)) continue;
        // Built in a separate buffer because snprintf must not read from the string it is writing.
        // The result has at most 15 + 1 + 15 = 31 characters.
        char name[SOURCE_NAME_BUF];
        snprintf(name, sizeof name, "%.15s/%.15s", a.name, b.name);
        snprintf(a.name, sizeof a.name, "%s", name);
        a.partner = b.member;
        a.channels = 2;
        // Closes the gap left by b: with 10 entries and i = 3, entries 5 to 9 move down, 10 - 3 -
        // 2 = 5 of them.
        memmove(&ed.entries[i + 1], &ed.entries[i + 2], sizeof(SourceListEntry) * (size_t)(ed.count - i - 2));
        ed.count--;
    }
}

int group_cell_get(int row, int group)
{
    if (row < 0 || row >= ed.count) return 0;
    return stored_bit(group, ed.entries[row].member);
}

void group_cell_set(int row, int group, int on)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0 || row >= ed.count || group < 0 || group >= group_count_of(ed.mode)) return;
    // The first edit copies the masks of all groups; later edits build on that copy until the
    // commit.
    if (!ed.edited) {
        for (int g = 0; g < group_count_of(ed.mode); g++)
            for (int w = 0; w < ed.mask_words; w++) ed.local[g][w] = param_get(mask_id(g, w));
        ed.edited = true;
    }
    const SourceListEntry &e = ed.entries[row];
    int bits[2] = {e.member, e.channels == 2 ? e.partner : -1};
    uint16_t bus_links = m->link_mask_id ? param_get((uint16_t)(m->link_mask_id + 1)) : 0;
    int aux_first = m->row_count + m->fx_count;
    // A linked bus takes its partner along: b = 5 tests link bit 2 and adds bus 4.
    if (e.channels == 1 && e.kind == 2) {
        int b = e.member - aux_first;
        if (bus_links >> (b / 2) & 1) bits[1] = aux_first + (b ^ 1);
    } else if (e.channels == 1 && e.kind == 3 && !m->mono_main && (bus_links >> m->aux_pairs & 1)) {
        int main_l = aux_first + (m->source_aux_count ? m->source_aux_count : m->aux_count);
        bits[1] = e.member == main_l ? main_l + 1 : main_l;
    }
    for (int bit : bits) {
        if (bit < 0 || bit / 16 >= ed.mask_words) continue;
        uint16_t &word = ed.local[group][bit / 16];
        word = on ? (uint16_t)(word | 1u << (bit % 16)) : (uint16_t)(word & ~(1u << (bit % 16)));
    }
}

bool group_map_commit(void)
{
    if (!ed.edited) return false;
    for (int g = 0; g < group_count_of(ed.mode); g++)
        for (int w = 0; w < ed.mask_words; w++)
            if (param_get(mask_id(g, w)) != ed.local[g][w]) param_set(mask_id(g, w), ed.local[g][w]);
    ed.edited = false;
    return true;
}

ColorRgb group_row_color(int row, int column)
{
    (void)column;
    static const ColorRgb by_kind[4] = {0x03B1E7, 0xC89AF2, 0x3DBE6B, 0xF2B53A};
    int kind = row >= 0 && row < ed.count ? ed.entries[row].kind : 0;
    return by_kind[kind < 4 ? kind : 0];
}

void group_master_toggle(int g)
{
    bool on = param_get(master_id(g)) == 0;
    param_set(master_id(g), on ? 1 : 0);
    if (!on) {
        release_members(g);
        return;
    }
    for (int member = 0; member < 16 * ed.mask_words; member++) {
        if (!stored_bit(g, member)) continue;
        uint16_t sw = group_member_param(member, ed.mode == GROUP_MODE_PHANTOM);
        if (sw) param_set(sw, held_state());
    }
}

void group_reset_apply(void)
{
    int n = group_count_of(ed.mode);
    for (int g = 0; g < n; g++) {
        if (param_get(master_id(g)) == 0) continue;
        // Masters go off one at a time with the masks still in place: release_members needs them
        // to find the members, and a member shared by two active groups is released at the second.
        param_set(master_id(g), 0);
        release_members(g);
    }
    for (int g = 0; g < n; g++)
        for (int w = 0; w < ed.mask_words; w++)
            if (param_get(mask_id(g, w)) != 0) param_set(mask_id(g, w), 0);
    // Drops a pending edit, whose commit would write old members back.
    ed.edited = false;
}

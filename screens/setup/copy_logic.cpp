// What a COPY does.
#include "screens/setup/copy_logic.h"

#include "model/model.h"
#include "model/param.h"

namespace {

// Copies an input's or output's parameter block to the chosen targets and carries its group
// membership along. Group masks are shared by many members, so copy_execute collects their new
// values in a CopyPending list and writes them after all blocks. The helpers read that list before
// the live parameter, which lets several targets in one mask word add up instead of overwriting
// each other.
bool listed_single_input(int row)
{
    const ModelDescriptor *m = model_desc;
    return row < m->input_count && row < m->row_count && (!m->row_partner || m->row_partner[row] < 0) &&
           page_lists_input(row);
}

bool pair_linked(int channel)
{
    const ModelDescriptor *m = model_desc;
    // One bit serves two channels: 4 and 5 both test bit 2.
    return m->link_mask_id && (param_get(m->link_mask_id) >> (channel / 2) & 1);
}

int pending_find(const CopyPending *p, uint16_t id)
{
    for (int i = 0; i < p->count; i++)
        if (p->id[i] == id) return i;
    return -1;
}

uint16_t pending_value(const CopyPending *p, uint16_t id)
{
    int i = pending_find(p, id);
    return i >= 0 ? p->value[i] : param_get(id);
}

int group_count(void)
{
    const ModelDescriptor *m = model_desc;
    // A count of 0 in the descriptor stands for four groups, for mute and phantom alike.
    int mute = m->mute_groups.count ? m->mute_groups.count : 4;
    int phantom = m->phantom_groups.count ? m->phantom_groups.count : 4;
    return mute + phantom + m->dca_count;
}

}  // namespace

int copy_channel_count(int side)
{
    const ModelDescriptor *m = model_desc;
    if (side == COPY_SIDE_OUTPUTS) return m->aux_count < COPY_TARGETS_MAX ? m->aux_count : (int)COPY_TARGETS_MAX;
    int n = 0;
    for (int r = 0; r < m->input_count; r++)
        if (listed_single_input(r)) n = r + 1;
    return n < COPY_TARGETS_MAX ? n : (int)COPY_TARGETS_MAX;
}

int copy_member_of(int side, int channel)
{
    const ModelDescriptor *m = model_desc;
    // Outputs are numbered after the rows and FX: with 20 rows and 4 FX, output 2 is member 26.
    return side == COPY_SIDE_OUTPUTS ? m->row_count + m->fx_count + channel : channel;
}

void copy_group_bits(CopyPending *p, int target_bit, int source_bit)
{
    for (int g = 0; g < group_count(); g++) {
        // Each mask word holds 16 members, so member 26 is bit 10 of word 1.
        uint16_t target_id = group_mask_param(g, target_bit / 16);
        if (!target_id) continue;
        uint16_t source_id = group_mask_param(g, source_bit / 16);
        // A source without a mask in this group counts as not belonging, which clears the target's
        // bit.
        bool on = source_id && (pending_value(p, source_id) >> (source_bit % 16) & 1);
        uint16_t bit = (uint16_t)(1u << (target_bit % 16));
        uint16_t v = pending_value(p, target_id);
        v = on ? (uint16_t)(v | bit) : (uint16_t)(v & ~bit);
        int i = pending_find(p, target_id);
        if (i >= 0) {
            p->value[i] = v;
        } else if (p->count < COPY_PENDING_MAX) {
            p->id[p->count] = target_id;
            p->value[p->count++] = v;
        }
    }
}

bool copy_execute(int side, int source, const bool *targets, int count)
{
    const ModelDescriptor *m = model_desc;
    bool any = false;
    // The source marked as its own target does not count; with no other target nothing is written.
    for (int k = 0; k < count; k++) any = any || (targets[k] && k != source);
    if (count <= 0 || !any) return false;

    static CopyPending pending;
    // The list is static and keeps its entries between calls, so each copy must start it empty.
    pending.count = 0;
    for (int k = 0; k < count; k++) {
        if (!targets[k] || k == source) continue;
        if (side == COPY_SIDE_OUTPUTS) {
            uint16_t from = param_bus_base(source), to = param_bus_base(k);
            for (int w = 0; w < m->bus_stride; w++) param_set((uint16_t)(to + w), param_get((uint16_t)(from + w)));
        } else {
            bool linked = pair_linked(k);
            // Flipping the lowest bit gives the other channel of a pair: 4 and 5 name each other.
            if (linked && (source ^ 1) == k) continue;  // the source's own partner
            uint16_t from = chan_block_base(source), to = chan_block_base(k);
            for (int w = 0; w < m->chan_stride; w++) {
                // A linked target keeps its own pan and main assignment words; everything else in
                // the block is overwritten.
                if (linked && (w == m->ch_pan || w == m->ch_main_l || w == m->ch_main_r)) continue;
                param_set((uint16_t)(to + w), param_get((uint16_t)(from + w)));
            }
        }
        copy_group_bits(&pending, copy_member_of(side, k), copy_member_of(side, source));
    }
    for (int i = 0; i < pending.count; i++) param_set(pending.id[i], pending.value[i]);
    return true;
}

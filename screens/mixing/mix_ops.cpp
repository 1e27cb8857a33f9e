// Links, the channel clipboard, bus solo, CLEAR SOLO and mute-all.
#include "screens/mixing/mix_ops.h"

#include <string.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/strip_logic.h"
#include "ui/bound_controls.h"
#include "ui/screen_logic.h"
#include "ui/screen_manager.h"

namespace {

// Carries out mixer operations by reading and writing parameter words, with small pieces of local
// state for the clipboard and the CLEAR SOLO buttons. Linking and pasting copy a block of words
// and then repair what lies outside it, such as group membership bits and the link bit. Buttons
// are repainted from the parameters: link buttons through subscriptions, CLEAR SOLO through one
// shared timer that polls for any active solo. Callbacks get pointers to records or slots, which a
// delete event releases.
enum { CLIPBOARD_WORDS = 128, CLEAR_SOLO_SLOTS = 4, CLEAR_SOLO_POLL_MS = 150 };

struct Clipboard {
    // A snapshot of the channel's parameter block. Only the first count words are valid.
    uint16_t words[CLIPBOARD_WORDS];
    int count;
    int source;  // -1 empty
    // True from a copy until the first paste made outside an editor page. source stays set after
    // that, so the same copy can be pasted again.
    bool has_copy;
} clip = {{0}, 0, -1, false};

struct ClearSoloSlot {
    // A null obj marks a free slot.
    lv_obj_t *obj, *label;
};
ClearSoloSlot clear_slots[CLEAR_SOLO_SLOTS];
// The state last drawn on the buttons, kept so that polling restyles them only on a change.
bool last_any_solo;
lv_timer_t *clear_timer;

uint16_t link_word(void) { return model_desc->link_mask_id; }
// The word after the channel links. It has meaning only if link_mask_id is not 0, which
// main_link_is_set checks first.
uint16_t bus_link_word(void) { return (uint16_t)(model_desc->link_mask_id + 1); }
// The L&R link takes the bit just above the aux pairs: with 8 pairs it is bit 8, 0x0100. The & 15
// keeps the shift inside the 16-bit word.
uint16_t lr_bit(void) { return (uint16_t)(1u << (model_desc->aux_pairs & 15)); }

uint16_t main_block(int side)
{
    const ModelDescriptor *m = model_desc;
    return (uint16_t)(m->main_base + (side ? m->main_r_index : m->main_l_index) * m->bus_stride);
}

// Sets or clears bit (mask) of word id to on.
void write_bit(uint16_t id, uint16_t mask, bool on)
{
    // The other bits are written back as read, since they hold the membership of other rows.
    uint16_t v = param_get(id);
    param_set(id, on ? (uint16_t)(v | mask) : (uint16_t)(v & ~mask));
}

// Copies row src's membership bits (DCAs, mute groups, phantom groups) of
// its 16-row block to row dst's bits in the same words.
void copy_memberships(int src, int dst)
{
    const ModelDescriptor *m = model_desc;
    // One block number serves both rows, so src and dst must lie in the same group of 16. Rows 18
    // and 19 share block 1 and use the bits 0x0004 and 0x0008.
    int blk = src / 16;
    uint16_t sbit = (uint16_t)(1u << (src % 16)), dbit = (uint16_t)(1u << (dst % 16));
    if (m->dca_count && m->dca_stride) {
        for (int d = 0; d < m->dca_count; d++) {
            uint16_t id = (uint16_t)(m->dca_base + DCA_MEMBER_MASKS + blk + d * m->dca_stride);
            write_bit(id, dbit, (param_get(id) & sbit) != 0);
        }
    }
    const GroupMapDesc *maps[2] = {&m->mute_groups, &m->phantom_groups};
    for (const GroupMapDesc *g : maps) {
        if (g->base == 0 || g->count == 0 || blk >= g->mask_words) continue;
        for (int k = 0; k < g->count; k++) {
            uint16_t id = (uint16_t)(g->base + 1 + blk + k * g->stride);
            write_bit(id, dbit, (param_get(id) & sbit) != 0);
        }
    }
}

// The INPUT screen again on its row with its view kept: its registered
// refresh (the same as after a rename).
void input_rebuild(void)
{
    // With an editor page open the screen is left as it is, so the editor is not replaced under
    // the user.
    if (hooks.input_editor_page() >= 0) return;
    if (screen_get_kind() == SCREEN_INPUT) screen_refresh_after_rename();
}

// Empties the slot so that the poll does not touch a deleted button and the next CLEAR SOLO button
// can take the place.
void clear_slot_delete_cb(lv_event_t *e)
{
    ClearSoloSlot *s = (ClearSoloSlot *)lv_event_get_user_data(e);
    s->obj = nullptr;
    s->label = nullptr;
}

// The poll right after the command updates the look at once if the solos are already off. If not,
// the timer picks it up on a later pass.
void clear_click_cb(lv_event_t *)
{
    clear_solo_send();
    clear_solo_poll();
}

void clear_timer_cb(lv_timer_t *) { clear_solo_poll(); }


}  // namespace

/* ---- channel link ----------------------------------------------------------- */

bool channel_link_is_set(int row)
{
    if (row < 0 || row >= 32 || link_word() == 0) return false;
    // Two rows share one bit: rows 6 and 7 both read bit 3.
    return (param_get(link_word()) & (1u << (row / 2))) != 0;
}

// The pressed row is the source when linking: its partner's whole block is overwritten. Unlinking
// copies nothing back and only moves both pans to the middle.
void channel_link_toggle(int r)
{
    const ModelDescriptor *m = model_desc;
    int q = r ^ 1;
    // Both rows of the pair must be inputs. With 7 inputs, row 6 has partner 7 and is refused.
    if (r < 0 || q >= m->input_count || link_word() == 0) return;
    uint16_t bit = (uint16_t)(1u << ((r / 2) & 15));
    uint16_t R = chan_block_base(r), Q = chan_block_base(q);
    if (channel_link_is_set(r)) {
        int even = r & ~1;
        // 100 lies midway between the 0 and 200 used while linked. The pans are set before the
        // link bit is cleared, so they are in place when the link word changes.
        param_set((uint16_t)(chan_block_base(even) + m->ch_pan), 100);
        param_set((uint16_t)(chan_block_base(even + 1) + m->ch_pan), 100);
        param_set(link_word(), (uint16_t)(param_get(link_word()) & ~bit));
        return;
    }
    bool odd = (r & 1) != 0;
    // The even row ends up at 0 and the odd one at 200, whichever was pressed: for r = 5, R gets
    // 200 and Q gets 0.
    param_set((uint16_t)(R + m->ch_pan), odd ? 200 : 0);
    for (int i = 0; i < m->chan_stride; i++) {
        uint16_t v = i == m->ch_pan ? (odd ? 0 : 200) : param_get((uint16_t)(R + i));
        param_set((uint16_t)(Q + i), v);
    }
    // Group membership is held in the groups' own words, so the block copy does not carry it over.
    // A pair always lies within one block of 16 rows.
    copy_memberships(r, q);
    param_set(link_word(), (uint16_t)(param_get(link_word()) | bit));
}

void channel_link_toggle_cb(lv_event_t *e)
{
    const ChannelLinkRecord *rec = (const ChannelLinkRecord *)lv_event_get_user_data(e);
    channel_link_toggle(rec->row);
}

void channel_link_look_cb(uint16_t, uint16_t value, void *ctx)
{
    ChannelLinkRecord *rec = (ChannelLinkRecord *)ctx;
    // Rows from 32 up have no bit in the word and show as off; the test also keeps the shift
    // within range.
    bool on = rec->row >= 0 && rec->row < 32 && (value & (1u << (rec->row / 2))) != 0;
    ui_button_set_look(UiButton{rec->obj, rec->label}, on ? 1 : 0);
}

namespace {

struct LinkButton {
    // The click and look callbacks point into this record, so it has to live as long as the
    // button. It shares one allocation with the handle needed to end the subscription.
    ChannelLinkRecord rec;
    ParamSubHandle sub;
};

void link_button_delete_cb(lv_event_t *e)
{
    LinkButton *b = (LinkButton *)lv_event_get_user_data(e);
    // Ended before the memory is released, or the next link change would reach a freed record.
    param_unsubscribe(b->sub);
    lv_mem_free(b);
}

}  // namespace

void channel_link_button_bind(UiButton btn, int row)
{
    LinkButton *b = (LinkButton *)lv_mem_alloc(sizeof(LinkButton));
    b->rec = ChannelLinkRecord{btn.obj, btn.label, row};
    // Set first because the subscription below is made only when the model has a link word.
    b->sub = 0;
    lv_obj_add_event_cb(btn.obj, channel_link_toggle_cb, LV_EVENT_CLICKED, &b->rec);
    lv_obj_add_event_cb(btn.obj, link_button_delete_cb, LV_EVENT_DELETE, b);
    if (link_word()) b->sub = param_subscribe(link_word(), channel_link_look_cb, &b->rec);
    channel_link_look_cb(link_word(), param_get(link_word()), &b->rec);
}

/* ---- LINK L&R --------------------------------------------------------------- */

int main_link_is_set(void)
{
    if (link_word() == 0) return 0;
    return (param_get(bus_link_word()) & lr_bit()) ? 1 : 0;
}

void main_link_look_cb(uint16_t, uint16_t value, void *ctx)
{
    ParamBinding *b = (ParamBinding *)ctx;
    ui_button_set_look(UiButton{b->obj, b->label}, (value & lr_bit()) ? 1 : 0);
}

// Works as a toggle. If L and R are linked it only unlinks them; otherwise it copies the left
// main's block over the right one and then sets the link bit.
void main_link_copy(void)
{
    const ModelDescriptor *m = model_desc;
    uint16_t L = main_block(0), R = main_block(1);
    if (main_link_is_set()) {
        // The right side's solo word is read before the link bit is cleared, so the decision below
        // uses its value from the linked state.
        uint16_t w1 = param_get((uint16_t)(R + m->bus_solo));
        param_set(bus_link_word(), (uint16_t)(param_get(bus_link_word()) & ~lr_bit()));
        if (solo_word_on(w1)) {
            uint16_t id2 = (uint16_t)(R + m->bus_solo2);
            // Keeps the top two bits of the second solo word and takes the low 14 from the first:
            // 0x4FFF and 0x8123 give 0x4123.
            param_set(id2, (uint16_t)((param_get(id2) & 0xC000) | (w1 & 0x3FFF)));
        }
        return;
    }
    for (int i = 0; i < m->bus_stride; i++) param_set((uint16_t)(R + i), param_get((uint16_t)(L + i)));
    // Writes a word back with its own value. The value does not change, so the effect lies in what
    // param_set does with a write.
    auto rewrite = [](uint16_t id) { param_set(id, param_get(id)); };
    if (m->dca_stride)
        for (int d = 0; d < m->dca_count; d++) rewrite((uint16_t)(m->dca_base + d * m->dca_stride + 7));
    const GroupMapDesc &mg = m->mute_groups;
    if (mg.base)
        for (int g = 0; g < (mg.count ? mg.count : 4); g++) rewrite((uint16_t)(mg.base + mg.mask_words + g * mg.stride));
    const GroupMapDesc &pg = m->phantom_groups;
    if (pg.base)
        for (int g = 0; g < (pg.count ? pg.count : 4) - 1; g++) rewrite((uint16_t)(pg.base + 4 + g * pg.stride));
    rewrite(link_word());
    // The bit is set last, when the right block already matches the left.
    param_set(bus_link_word(), (uint16_t)(param_get(bus_link_word()) | lr_bit()));
}

/* ---- clipboard -------------------------------------------------------------- */

void channel_copy(int row)
{
    const ModelDescriptor *m = model_desc;
    // A block longer than the buffer is cut: a stride of 100 copies 100 words, one of 160 copies
    // 128.
    int n = m->chan_stride < (int)CLIPBOARD_WORDS ? (int)m->chan_stride : (int)CLIPBOARD_WORDS;
    uint16_t B = chan_block_base(row);
    for (int i = 0; i < n; i++) clip.words[i] = param_get((uint16_t)(B + i));
    clip.count = n;
    clip.source = row;
    clip.has_copy = true;
    input_rebuild();
}

void channel_paste(int d)
{
    // source is -1 until the first copy and after a reset, and pasting then does nothing.
    if (clip.source < 0) return;
    uint16_t B = chan_block_base(d);
    for (int i = 0; i < clip.count; i++) param_set((uint16_t)(B + i), clip.words[i]);
    // Memberships are read from the source row as it is now, not from the snapshot. They follow
    // only within one block of 16 rows: from row 3 to row 12, but not to row 18.
    if (clip.source / 16 == d / 16) copy_memberships(clip.source, d);
    // The first paste ends the pending state and redraws the screen. During an editor page the
    // flag stays set.
    if (clip.has_copy && hooks.input_editor_page() < 0) {
        clip.has_copy = false;
        input_rebuild();
    }
}

void channel_copy_cb(lv_event_t *e) { channel_copy((int)(intptr_t)lv_event_get_user_data(e)); }
void channel_paste_cb(lv_event_t *e) { channel_paste((int)(intptr_t)lv_event_get_user_data(e)); }

void panel_copy_paste(int paste)
{
    // Acts only on the INPUT screen, where the current row is the target, and passes over named
    // pairs.
    if (screen_get_kind() != SCREEN_INPUT) return;
    int row = hooks.input_current_row();
    if (chan_row_is_named_pair(row)) return;
    if (paste) channel_paste(row);
    else channel_copy(row);
}

int channel_clipboard_source(void) { return clip.source; }
bool channel_clipboard_has_copy(void) { return clip.has_copy; }
void channel_clipboard_reset(void) { clip = Clipboard{{0}, 0, -1, false}; }

/* ---- solo ------------------------------------------------------------------- */

void bus_solo_set(int i, bool on)
{
    const ModelDescriptor *m = model_desc;
    uint16_t a, b;
    if (i >= 0 && i < m->aux_count) {
        uint16_t B = param_bus_base(i);
        a = (uint16_t)(B + m->bus_solo);
        b = (uint16_t)(B + m->bus_solo2);
    } else if (i >= m->aux_count && i < m->aux_count + m->fx_count && m->fx_stride) {
        uint16_t B = (uint16_t)(m->fx_base + (i - m->aux_count) * m->fx_stride);
        a = (uint16_t)(B + m->fx_solo);
        b = (uint16_t)(B + m->fx_solo2);
    } else {
        return;
    }
    if (on) {
        param_set(a, solo_word_set(param_get(a)));
        param_set(b, solo_word_set(param_get(b)));
        return;
    }
    // A word that is already off is not written again, whereas switching on always writes both
    // words.
    if (solo_word_on(param_get(a))) param_set(a, solo_word_clear(param_get(a)));
    if (solo_word_on(param_get(b))) param_set(b, solo_word_clear(param_get(b)));
}

// A strip has two solo words and either one counts. Rows that are not inputs are skipped, and both
// mains are included.
bool solo_any_on(void)
{
    const ModelDescriptor *m = model_desc;
    int n = 0;
    auto pair = [&n](uint16_t a, uint16_t b) {
        n += solo_word_on(param_get(a)) + solo_word_on(param_get(b));
    };
    for (int r = 0; r < m->row_count; r++) {
        if (!chan_row_is_input(r)) continue;
        uint16_t B = chan_block_base(r);
        pair((uint16_t)(B + m->ch_solo), (uint16_t)(B + m->ch_solo2));
    }
    if (m->fx_stride)
        for (int f = 0; f < m->fx_count; f++) {
            uint16_t B = (uint16_t)(m->fx_base + f * m->fx_stride);
            pair((uint16_t)(B + m->fx_solo), (uint16_t)(B + m->fx_solo2));
        }
    for (int b = 0; b < m->aux_count; b++) {
        uint16_t B = param_bus_base(b);
        pair((uint16_t)(B + m->bus_solo), (uint16_t)(B + m->bus_solo2));
    }
    for (int s = 0; s < 2; s++) pair((uint16_t)(main_block(s) + m->bus_solo), (uint16_t)(main_block(s) + m->bus_solo2));
    return n > 0;
}

// Sends only the command and changes no solo word itself, so the buttons follow through
// clear_solo_poll.
void clear_solo_send(void) { param_set(PARAM_CLEAR_SOLO, 1); }

void clear_solo_poll(void)
{
    bool on = solo_any_on();
    if (on == last_any_solo) return;
    last_any_solo = on;
    for (ClearSoloSlot &s : clear_slots)
        if (s.obj) ui_button_set_look(UiButton{s.obj, s.label}, on ? 5 : 0);
}

UiButton clear_solo_button_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // One timer serves all the buttons. It is created with the first and kept when screens change.
    if (!clear_timer) clear_timer = lv_timer_create(clear_timer_cb, CLEAR_SOLO_POLL_MS, nullptr);
    // Widths above 107 take size 3, those below 92 size 1, and 92 to 107 size 2, so the caption
    // fits the button.
    FontSizeIndex font = w > 107 ? 3 : w < 92 ? 1 : 2;
    UiButton btn = ui_make_button(parent, x, y, w, h, "CLEAR SOLO", font);
    for (ClearSoloSlot &s : clear_slots) {
        if (s.obj) continue;
        s.obj = btn.obj;
        s.label = btn.label;
        // The slot lies in a static array, so its address stays valid for as long as the button
        // exists.
        lv_obj_add_event_cb(btn.obj, clear_slot_delete_cb, LV_EVENT_DELETE, &s);
        break;
    }
    bool on = solo_any_on();
    ui_button_set_look(btn, on ? 5 : 0);
    last_any_solo = on;
    lv_obj_add_event_cb(btn.obj, clear_click_cb, LV_EVENT_CLICKED, nullptr);
    return btn;
}

/* ---- mute all --------------------------------------------------------------- */

void mute_all_set(uint16_t v)
{
    const ModelDescriptor *m = model_desc;
    auto put = [v](uint16_t id) {
        // Strips that already hold v are skipped, which saves needless parameter writes.
        if (param_get(id) != v) param_set(id, v);
    };
    for (int r = 0; r < m->row_count; r++)
        if (chan_row_is_input(r)) put((uint16_t)(chan_block_base(r) + m->ch_mute));
    for (int b = 0; b < m->aux_count; b++) put((uint16_t)(param_bus_base(b) + m->bus_mute));
    put((uint16_t)(main_block(0) + m->bus_mute));
    put((uint16_t)(main_block(1) + m->bus_mute));
    if (m->fx_stride)
        for (int f = 0; f < m->fx_count; f++) put((uint16_t)(m->fx_base + f * m->fx_stride + m->fx_mute));
}

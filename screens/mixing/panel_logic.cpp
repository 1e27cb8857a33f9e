// Kind-96 walk and the motor-fader touch table.
#include "screens/mixing/panel_logic.h"

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "ui/value_law.h"

namespace {

PanelFaderSlot slots[PANEL_SLOTS];
bool any_pending;

uint16_t be16(const uint8_t *p) { return (uint16_t)((p[0] << 8) | p[1]); }

// A panel fader: input channel i's LEVEL (and its fixed partner's), flags
// kept, written only when the level bits change. The touch is recorded
// whatever happens, so the motor does not fight the hand.
void fader_record(int i, uint16_t value, uint32_t now)
{
    const ModelDescriptor *m = model_desc;
    if (i >= m->input_count) return;
    uint16_t id = (uint16_t)(chan_block_base(i) + m->ch_level);
    uint16_t cur = param_get(id);
    uint16_t next = (uint16_t)((cur & 0xC000) | (value & 0x3FFF));
    panel_touch(m->panel_slot_base + (i % 8), now);
    int partner = (m->row_partner && i < m->row_count) ? m->row_partner[i] : -1;
    if (next != cur) param_set(id, next);
    if (partner >= 0) {
        uint16_t pid = (uint16_t)(chan_block_base(partner) + m->ch_level);
        if (param_get(pid) != next) param_set(pid, next);
    }
}

// The headphone encoder moves the level one detent whatever the step size.
void phones_record(int16_t step)
{
    uint16_t id = model_desc->phones_level_id;
    if (id == 0) return;
    uint16_t cur = param_get(id);
    int next = step_law_next(cur & 0x3FFF, step > 0 ? 1 : -1, PANEL_PHONES_STEPS);
    if (next < 0) return;
    param_set(id, (uint16_t)((cur & 0xC000) | (next & 0x3FFF)));
}

}  // namespace

size_t panel_record_count(size_t n)
{
    if (n < PANEL_FRAME_MIN) return 0;
    return (n - PANEL_FRAME_OVERHEAD) / PANEL_RECORD_BYTES;
}

void panel_walk(const uint8_t *frame, size_t n, const PanelBridgeOps *ops)
{
    const ModelDescriptor *m = model_desc;
    size_t count = panel_record_count(n);
    int fader_first = m->panel_fader_first_id, enc_first = m->panel_encoder_first_id;
    int controls = m->panel_control_count;
    for (size_t r = 0; r < count; r++) {
        const uint8_t *rec = frame + 3 + r * PANEL_RECORD_BYTES;
        int id = be16(rec);
        uint16_t value = be16(rec + 2);
        // Id 0 is an LED override looked up in the LED map; this model has
        // none, so it does nothing, locked or not.
        if (id == 0) continue;
        if (ops->locked && ops->locked()) continue;
        if (id == 1) {
            hooks.log_line("painel: tecla 0x%04x ignorada (modelo sem mapa de teclas)", value);
            continue;
        }
        if (id >= fader_first && id < fader_first + controls) {
            fader_record(id - fader_first, value, ops->now ? ops->now() : 0);
            continue;
        }
        if (id >= enc_first && id < enc_first + controls) {
            if (value == 0) continue;
            int16_t step = (int16_t)value;
            if (id - enc_first == m->panel_phones_encoder) phones_record(step);
            else if (ops->encoder_step) ops->encoder_step(step);
        }
        // Any other id is not part of this panel.
    }
}

void panel_touch(int slot, uint32_t now)
{
    if (slot < 0 || slot >= PANEL_SLOTS) return;
    slots[slot].touched = now ? now : 1;
    slots[slot].pending = 0;
}

bool panel_target_offer(int slot, uint16_t value, uint32_t now, bool attached)
{
    if (!attached || slot < 0 || slot >= PANEL_SLOTS) return false;
    PanelFaderSlot &s = slots[slot];
    if (s.touched && (uint32_t)(now - s.touched) < PANEL_TOUCH_HOLD_MS) return false;
    uint16_t v = value & 0x3FFF;
    if (s.pending && s.target == v) return false;
    s.target = v;
    s.pending = 1;
    any_pending = true;
    return true;
}

const PanelFaderSlot *panel_slot_state(int slot)
{
    if (slot < 0 || slot >= PANEL_SLOTS) return nullptr;
    return &slots[slot];
}

bool panel_targets_pending(void) { return any_pending; }

void panel_touch_reset(void)
{
    for (PanelFaderSlot &s : slots) s = PanelFaderSlot{};
    any_pending = false;
}

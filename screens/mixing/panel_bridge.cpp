// Control-panel bridge: the toolkit side of the kind-96 walk.
#include "screens/mixing/panel_bridge.h"

#include "model/hooks.h"
#include "model/model.h"
#include "screens/mixing/panel_logic.h"
#include "toolkit/lvgl.h"
#include "ui/encoder_focus.h"

namespace {

// The shell answers that no panel can be attached to this host; every
// output to a panel is gated on that answer.
const bool PANEL_ATTACHED = false;

bool lock_on(void) { return hooks.lock_is_active(); }
uint32_t now_ms(void) { return lv_tick_get(); }

const PanelBridgeOps bridge_ops = {lock_on, encoder_step_forward, now_ms};

}  // namespace

void panel_message_handle(const uint8_t *frame, size_t length)
{
    // With a panel attached the frame would first be echoed to it; never here.
    panel_walk(frame, length, &bridge_ops);
}

void panel_fader_touched(int slot) { panel_touch(slot, lv_tick_get()); }

void panel_fader_target_set(int slot, uint16_t value)
{
    panel_target_offer(slot, value, lv_tick_get(), PANEL_ATTACHED);
}

int current_fader_bank(void)
{
    const ModelDescriptor *m = model_desc;
    for (int i = 0; i < m->page_count; i++) {
        int k = m->page_table[i].kind;
        if (k == 0 || k == 1 || k == 2) return i;
    }
    return -1;
}

void panel_main_faders_refresh(void) {}
void panel_bank_faders_sync(void) {}
void panel_fader_follow(uint16_t, uint16_t) {}
void panel_leds_send(void) {}

void panel_bridge_install(void)
{
    hooks.panel_message_handle = panel_message_handle;
    hooks.panel_fader_target_set = panel_fader_target_set;
    hooks.panel_fader_follow = panel_fader_follow;
    hooks.panel_main_faders_refresh = panel_main_faders_refresh;
    hooks.panel_leds_send = panel_leds_send;
}

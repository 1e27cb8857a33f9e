// The bridge to the console's own control panel: its kind-96 frames become
// parameter writes and encoder steps, and the motor-fader touch times live
// here. This host never has a panel attached, so nothing goes back to it.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The handler of every kind-96 frame (the dispatcher hands it over whole).
void panel_message_handle(const uint8_t *frame, size_t length);

// A fader of the panel was moved: it takes no motor target for 300 ms.
void panel_fader_touched(int slot);
// A motor target (faders call it when dragged or double-tapped); kept only
// with a panel attached, never on this host.
void panel_fader_target_set(int slot, uint16_t value);

// The page the panel's banked faders would follow: the first page of kind
// 0, 1 or 2, or -1.
int current_fader_bank(void);

// Panel outputs; this model's panel has no main-fader ids, no bank sync and
// no LEDs, so they return at once.
void panel_main_faders_refresh(void);
void panel_bank_faders_sync(void);
void panel_fader_follow(uint16_t id, uint16_t value);
void panel_leds_send(void);

// Fills the bridge's hook entries.
void panel_bridge_install(void);

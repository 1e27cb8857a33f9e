// Graphic EQ rules without the toolkit: which insert serves a channel, its
// title, where a band's byte sits, the bypass toggle, and the slider and
// thumbnail geometry.
#pragma once

#include <cstdint>

enum { GEQ_BANDS = 15, GEQ_GAIN_MAX = 120, GEQ_ZERO_Y = 156 };

// Slot of channel row `channel` given the insert words: 0 A, 1 B, -1 none;
// *stereo set when A and B are a stereo pair serving it.
int geq_slot_for(uint16_t a_word, uint16_t b_word, int limit, int channel, bool *stereo);

// "GEQ ST", "GEQ B=A", "GEQ B" or "GEQ A" (slot -1 reads "GEQ A").
const char *geq_title_for(uint16_t a_word, uint16_t b_word, int limit, int channel, int slot, bool stereo);

// Word id of band i of slot s (0 A, 1 B) in a block starting at base, and
// whether the band is the word's high byte.
uint16_t geq_band_word(uint16_t base, int slot, int band, bool *high);
// The signed tenths of dB a band's byte holds, and the word with it replaced.
int geq_band_from_word(uint16_t word, bool high);
uint16_t geq_band_into_word(uint16_t word, bool high, int tenths);

// The bypass toggle: both words after the toggle (stereo: both take the
// inverse of the current slot's bit; otherwise only the slot's word).
void geq_toggle_words(uint16_t *a_word, uint16_t *b_word, int slot, bool stereo);

// The band slider: offset of the value from the 0 dB line in design units
// (1.125 per tenth, rounded), the value clamped to +/-12.0 dB.
int geq_value_offset(int tenths);
// The value a pointer gives while dragging (pixels; height = the canvas's
// vertical resolution), clamped.
int geq_drag_value(int pointer_y, int grab, int slider_top, int ver_res);
// Grab offset at a press: pointer y - where the current value's cap sits.
int geq_grab_offset(int pointer_y, int slider_top, int current, int ver_res);

// Fifteen-bar thumbnail geometry over an area w x h (pixels).
struct GeqThumbBar {
    int x, w;       // left and width from the area's left
    int y0, y1;     // top and bottom from the area's top (y0 <= y1)
};
GeqThumbBar geq_thumb_bar(int w, int h, int band, int tenths);

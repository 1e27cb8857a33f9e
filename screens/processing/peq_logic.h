// Parametric EQ editor rules without the toolkit: handle drags to words,
// handle placement, the filter and band-type buttons, RESET lists, the
// drag readout, and the tile gesture the EQ value buttons share with the
// dynamics tiles.
#pragma once

#include <cstddef>
#include <cstdint>

/* ---------------------------------------------------------------- words */

enum {
    FREQ_TENTHS_BIT = 0x8000,
    HP_OFF_WORD = 0x80C4,   // 19.6 Hz
    LP_LOW_WORD = 0x80C8,   // 20.0 Hz
    LP_OFF_DRAG = 20001,
    LP_OFF_RESET = 20600,
    PEQ_GAIN_ZERO = 500,
    PEQ_GAIN_MIN = 380,
    PEQ_GAIN_MAX = 620,
};

// Hertz of a FreqWord (tenths with bit 15).
double peq_freq_hz(uint16_t w);
// Q of a Q word (hundredths, or thousandths with bit 15).
double peq_q_value(uint16_t w);
// The FreqWord a writer uses for f hertz (f >= 20): tenths below 100.0 Hz.
uint16_t peq_freq_word(double f);

/* ---------------------------------------------------------------- handles */

// The graph's law and frame in design units.
struct PeqGraphGeom {
    float offset, scale;  // x = scale x log10(f) + offset
    float per_db;         // design units per dB
    int zero_db_y;
    int frame_left, frame_top;
};

enum PeqHandleKind { PEQ_HANDLE_BAND, PEQ_HANDLE_HP, PEQ_HANDLE_LP };

// Words a handle drag writes for a pointer at (x, y) design units, in
// writing order: a band writes frequency then gain (count 2), HP and LP
// their frequency (count 1).
struct PeqDragWrite {
    uint16_t freq;
    uint16_t gain;
    int count;
};
PeqDragWrite peq_handle_drag(const PeqGraphGeom &g, PeqHandleKind kind, double x, double y);

// Centre of a handle in design units. A frequency of 0 sits at frame left
// + 3 for every kind: no logarithm of 0.
void peq_handle_centre(const PeqGraphGeom &g, PeqHandleKind kind, uint16_t freq, uint16_t gain, double *x,
                       double *y);

/* ---------------------------------------------------------------- filters */

// Family 0 BUTTERWORTH, 1 BESSEL, 2 LINKWITZ-RILEY of a slope code on a side
// (0 HP, 1 LP); anything outside 0..2 reads as 0.
int peq_filter_family(int code, int side);
// "BUTTER\nWORTH", "BESSEL" or "LINKWITZ\n-RILEY".
const char *peq_filter_family_text(int code, int side);
const char *peq_filter_slope_text(int code);
// The code a click on the family (kind 0) or slope (kind 1) button writes.
int peq_filter_click(int code, int side, int kind);

// Band type after a click on the type button of band i (7 BELL, 6 L SHELF,
// 5 H SHELF), and the Q word to write with it (0 = none).
int peq_band_type_next(int type, int band);
uint16_t peq_band_type_q_fix(int old_type, uint16_t q_word);

/* ---------------------------------------------------------------- RESET */

struct ParamWrite {
    uint16_t id;
    uint16_t value;
};
enum { PEQ_RESET_MAX = 48 };
// RESET of an EQ whose base id is B: channel and FX (bus false; bands from
// eq_variant and the model's band frequencies) or bus (7 bands and the
// graphic EQ's band 0). Returns the count.
int peq_reset_list(uint16_t base, bool bus, int eq_variant, const uint16_t *variant_freqs, ParamWrite *out);

/* ---------------------------------------------------------------- readout */

// "F:%s" (HP, LP, "OFF" when off) or "F:%s\nG:%s%d.%d\nQ:%s" (band).
void peq_readout_text(char *buf, size_t n, PeqHandleKind kind, uint16_t freq, uint16_t gain, uint16_t q);

/* ---------------------------------------------------------------- gesture */

// One tile gesture: a press, a horizontal drag that starts 12 design units
// out and sweeps the range over 420, and taps (a gain tile's second tap
// within 399 ms resets it).
enum { GESTURE_START_UNITS = 12, GESTURE_RANGE_UNITS = 420, GESTURE_DOUBLE_TAP_MS = 399 };

struct TileGesture {
    int pressed;        // tile index at PRESSED, -1 none
    int32_t press_x;    // pointer x (pixels) at the press or the drag start
    bool dragging;
    float start_pos;    // position at the drag start
    int last_tap;       // tile of the last tap, -1 none
    uint32_t tap_time;
};
void gesture_reset(TileGesture *g);
void gesture_press(TileGesture *g, int tile, int32_t x);
// PRESSING at x. Returns true while dragging; *started is set on the move
// that starts the drag (select the tile then and pass its position to
// gesture_start). *pos is the new position while dragging.
bool gesture_move(TileGesture *g, int tile, int32_t x, int hor_res, bool *started, float *pos);
void gesture_start(TileGesture *g, float start_pos);
// CLICKED. Returns 0 for a click that ended a drag, 1 for a tap that
// selects, 2 for the gain double tap (reset to 0 dB).
int gesture_click(TileGesture *g, int tile, bool gain_tile, uint32_t now);

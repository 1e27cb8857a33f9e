// Level-meter arithmetic: the dB scale, bar and peak ballistics with an
// injected clock, the decoding of a MeterSource into a level, the poll
// pacing of meter reads, and the dynamics editor's column heights.
//
// Meter bytes are signed dB; -128 is silence.
#pragma once

#include <stdint.h>

#include "model/model.h"

enum { METER_SILENCE_DB = -128, METER_CLIP_DB = 14, METER_HOLD_MS = 2000, METER_POLL_RETRY_MS = 250 };
enum { METER_SCALE_POINTS = 13, DYN_COLUMN_UNITS = 349 };

extern const int8_t meter_scale_db[METER_SCALE_POINTS];
extern const char *const meter_scale_labels[12];  // from the top

// 0..1000 along the meter: 12 equal segments between -60 and +14 dB.
float level_db_to_position(float db);

// Ballistics of one meter. Fresh state: bar and peak at -128, never drawn.
struct MeterBallistics {
    float bar_db, peak_db;
    uint32_t last_update_ms;  // 0 = none
    uint32_t peak_ms;
    bool clip;
    int16_t drawn_px;     // bar height last drawn, -1 = never
    uint8_t line_state;   // peak line colour: 0 unset, 1 grey, 2 red
};

void meter_ballistics_init(MeterBallistics *b);

// What one update asks the widget to change.
struct MeterFrame {
    int32_t cover_h;     // new cover height, -1 = unchanged
    int32_t peak_y;      // peak line y, -1 = hidden
    uint8_t peak_color;  // 0 = unchanged, 1 = grey, 2 = red
};

// One update with level L (dB) at time now for a meter height pixels high:
// the bar follows rises at once and falls 20 dB/s; the peak holds 2 s, then
// falls and meets the bar; a gap between updates counts at most 0.5 s.
MeterFrame meter_ballistics_update(MeterBallistics *b, float L, uint32_t now, int32_t height);

// The model facts a MeterSource needs, and how to read a parameter.
struct MeterSourceEnv {
    uint16_t meter_first_id;          // 0 = no meter words
    const MeterLabel *rows;           // meter table (word 0 = none)
    int row_count;
    int aux_count;
    uint16_t (*bus_level_id)(int bus);  // 0..7 AUX, 8 main L, 9 main R
    uint16_t (*get)(uint16_t id);
};

// The level in dB that a MeterSource code shows.
int meter_source_level(const MeterSourceEnv *env, int32_t code);

// The same on the model and the parameter store.
int meter_source_read(int32_t code);

// Meter words per meter group of the model.
int meter_group_stride(void);

// The parameter-byte MeterSource of one byte of a parameter.
static inline int32_t meter_source_param_byte(uint16_t id, bool high)
{
    return 0x10000 + 2 * (int32_t)id + (high ? 1 : 0);
}

// Meter words per meter group.
static inline int meter_group_stride_for(int model_variant) { return model_variant ? 17 : 13; }

// Column x of bridge row i in a bridge box at x, w pixels wide.
static inline int32_t meter_bridge_column_x(int i, int32_t x, int32_t w)
{
    return 12 * i + x + 5 + (w - 454) * (i + 1) / 38;
}

// Pacing of meter reads: one request in flight, a repeat at the earliest
// 250 ms after the last, none while the window is hidden.
struct MeterPoll {
    bool in_flight;
    uint32_t sent_ms;
    uint16_t first_id;
};

// True when a request of count ids starting at first_id goes out now; the
// request is then marked in flight.
bool meter_poll_due(MeterPoll *p, int count, uint16_t first_id, bool window_visible, uint32_t now);
// A read reply starting with first_id arrived.
void meter_poll_reply(MeterPoll *p, uint16_t first_id);

// Dynamics level column: height in design units (0..349) of a level.
float dyn_level_height(float L);

// A level column's shown height with hold and fall.
struct DynLevelColumn {
    float shown;
    float hold;
    uint32_t hold_ms;
};
float dyn_level_column_update(DynLevelColumn *c, float h, uint32_t now);

// A gain-reduction column: dB of reduction (capped at 30) to height, and
// the fall of 30 dB in 1.5 s.
struct DynGrColumn {
    float shown;
    uint32_t last_ms;  // 0 = none
};
float dyn_gr_height(float db);
float dyn_gr_column_update(DynGrColumn *c, float h, uint32_t now);

// The reduction of a channel compressor computed from its gain word and the
// levels before and after it; 0 when the input is below -99 dB.
float dyn_gr_from_levels(uint16_t comp_gain, int level_in, int level_out);

// Level meters: every meter of the current screen sits in one registry and
// is redrawn by one 20 ms timer; the bar falls at 20 dB/s and the peak holds
// 2 s (meter_law). Also the meter bridge, the poll pacing of meter reads and
// the dynamics editor's meter columns.
#pragma once

#include <stdint.h>

#include "model/param.h"
#include "toolkit/lvgl.h"
#include "ui/meter_law.h"

enum { METER_REGISTRY_MAX = 160, METER_TIMER_MS = 20, DYN_COLUMNS = 4 };

struct LevelMeter {
    lv_obj_t *cover;  // black box over the bar above the level
    lv_obj_t *peak;   // peak line
    int32_t height;
    int32_t source;   // MeterSource
    MeterBallistics b;
    // A bound control that frees its record through level_meter_deleted_cb
    // ends this subscription first.
    ParamSubHandle sub;
};

LevelMeter *level_meter_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, int32_t source);
LevelMeter *level_meter_with_scale(lv_obj_t *parent, int32_t x_off, int32_t y_off, int32_t dx, int32_t dy,
                                   int32_t dh, int32_t source, const char *caption);
lv_obj_t *meter_bridge_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h);
void level_meters_start(void);
void level_meter_update(LevelMeter *m);
void level_meter_deleted_cb(lv_event_t *e);
int level_meter_count(void);

// Asks for meter words, paced: nothing for count 0 or less, while the window
// is hidden or while a request sent less than 250 ms ago is unanswered.
void meter_poll_request(const uint16_t *ids, int count, uint32_t now);
// The dispatcher saw a read reply starting with first_id.
void meter_poll_reply_seen(uint16_t first_id);
// A new connection: no poll is pending.
void meter_poll_forget(void);
// Fills the link's meter-poll hook entries.
void level_meters_install(void);

// Dynamics editor columns: level (0 and 2) and gain reduction (1 and 3).
lv_obj_t *dyn_meter_column_create(lv_obj_t *parent, int32_t x, int column);
lv_obj_t *dyn_gr_column_create(lv_obj_t *parent, int32_t x, int column, const char *caption);
void dyn_meters_build(lv_obj_t *parent, int32_t in_x, int32_t out_x, int gr_column);
void dyn_meters_invalidate_cb(uint16_t id, uint16_t value, void *ctx);
int dyn_meter_live_columns(void);

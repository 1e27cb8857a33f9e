// The millisecond tick, timers and asynchronous calls, with the names and
// meanings of LVGL 8.3.
#pragma once

#include "toolkit/lv_types.h"

// ---- Tick ------------------------------------------------------------------

// Milliseconds since an arbitrary start; wraps at 2^32.
uint32_t lv_tick_get(void);
// Milliseconds since prev_tick, correct across the wrap.
uint32_t lv_tick_elaps(uint32_t prev_tick);
// Takes the tick from cb (the system's millisecond clock) instead of the
// toolkit's own steady clock; NULL goes back to the own clock.
void lv_tick_set_cb(uint32_t (*cb)(void));

// ---- Timers ----------------------------------------------------------------

#define LV_NO_TIMER_READY 0xFFFFFFFF

struct _lv_timer_t;
typedef void (*lv_timer_cb_t)(struct _lv_timer_t *);

typedef struct _lv_timer_t {
    uint32_t period;        // ms between runs
    uint32_t last_run;      // tick of the last run
    lv_timer_cb_t timer_cb;
    void *user_data;
    int32_t repeat_count;   // runs left; -1 for ever; deleted when it reaches 0
    uint32_t paused : 1;
    uint32_t pass_mark;     // handler pass it may not run in again (private)
    uint32_t ran_mark;      // handler pass in which it last ran (private)
} lv_timer_t;

// Runs every timer that is due. Returns the ms until the next one is due
// (LV_NO_TIMER_READY when there is none). Calls from inside a timer return at once.
uint32_t lv_timer_handler(void);
// Runs lv_timer_handler at most every ms milliseconds.
uint32_t lv_timer_handler_run_in_period(uint32_t ms);

lv_timer_t *lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data);
lv_timer_t *lv_timer_create_basic(void);
// Safe from inside the timer's own callback.
void lv_timer_del(lv_timer_t *timer);
void lv_timer_pause(lv_timer_t *timer);
void lv_timer_resume(lv_timer_t *timer);
void lv_timer_set_cb(lv_timer_t *timer, lv_timer_cb_t timer_cb);
void lv_timer_set_period(lv_timer_t *timer, uint32_t period);
// Makes the timer due now: it runs in the current (or next) handler pass.
void lv_timer_ready(lv_timer_t *timer);
void lv_timer_set_repeat_count(lv_timer_t *timer, int32_t repeat_count);
// Restarts the timer's period from now.
void lv_timer_reset(lv_timer_t *timer);
void lv_timer_enable(bool en);
uint8_t lv_timer_get_idle(void);
// Iterates the timers (NULL gives the first).
lv_timer_t *lv_timer_get_next(lv_timer_t *timer);

// ---- Asynchronous calls ----------------------------------------------------

typedef void (*lv_async_cb_t)(void *);

// Calls async_xcb(user_data) once, from the timer handler, after the current
// event or timer callback has returned.
lv_res_t lv_async_call(lv_async_cb_t async_xcb, void *user_data);
// Drops pending calls of async_xcb with user_data.
lv_res_t lv_async_call_cancel(lv_async_cb_t async_xcb, void *user_data);

// Module set-up and tear-down (lv_init / lv_deinit).
void _lv_timer_core_init(void);
void _lv_timer_core_deinit(void);

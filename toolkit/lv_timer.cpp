// The tick, timers and asynchronous calls.
//
// Timers are kept newest first. The handler walks them once per pass; a timer
// created, deleted or made ready during the walk restarts it, and the pass
// mark keeps every timer to one run per pass.
#include "toolkit/lv_timer.h"

#include <chrono>
#include <vector>

namespace {

uint32_t (*tick_cb)(void) = nullptr;

std::vector<lv_timer_t *> timers;   // newest first
bool timer_list_changed = false;    // created, deleted or made ready during a walk
bool timer_deleted = false;         // the running timer was deleted by its callback
lv_timer_t *timer_running = nullptr;
bool handler_running = false;
bool timers_enabled = true;
uint32_t pass_counter = 0;
uint32_t idle_last = 0;
uint32_t busy_time = 0;
uint32_t idle_period_start = 0;

struct AsyncCall {
    lv_async_cb_t cb;
    void *user_data;
};

uint32_t own_tick()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return (uint32_t)duration_cast<milliseconds>(steady_clock::now() - start).count();
}

// Runs the timer if it is due; true when it ran.
bool timer_exec(lv_timer_t *t)
{
    if (t->paused || t->pass_mark == pass_counter) return false;
    if (lv_tick_elaps(t->last_run) < t->period) return false;
    t->pass_mark = pass_counter;
    t->ran_mark = pass_counter;
    int32_t original = t->repeat_count;
    if (t->repeat_count > 0) t->repeat_count--;
    t->last_run = lv_tick_get();
    timer_deleted = false;
    timer_running = t;
    if (t->timer_cb && original != 0) t->timer_cb(t);
    timer_running = nullptr;
    if (!timer_deleted && t->repeat_count == 0) lv_timer_del(t);
    return true;
}

void async_timer_cb(lv_timer_t *t)
{
    AsyncCall *call = (AsyncCall *)t->user_data;
    AsyncCall copy = *call;
    lv_mem_free(call);
    t->user_data = nullptr;
    // The timer is one-shot: it is deleted after this returns.
    copy.cb(copy.user_data);
}

}  // namespace

uint32_t lv_tick_get(void) { return tick_cb ? tick_cb() : own_tick(); }

uint32_t lv_tick_elaps(uint32_t prev_tick) { return lv_tick_get() - prev_tick; }

void lv_tick_set_cb(uint32_t (*cb)(void)) { tick_cb = cb; }

uint32_t lv_timer_handler(void)
{
    if (handler_running || !timers_enabled) return 1;
    handler_running = true;
    uint32_t start = lv_tick_get();
    pass_counter++;
    if (pass_counter == 0) pass_counter = 1;  // 0 is the mark of a fresh timer

    bool restart;
    do {
        restart = false;
        timer_list_changed = false;
        for (size_t i = 0; i < timers.size(); i++) {
            lv_timer_t *t = timers[i];
            timer_exec(t);
            if (timer_list_changed) {
                restart = true;
                break;
            }
        }
    } while (restart);

    uint32_t next = LV_NO_TIMER_READY;
    for (lv_timer_t *t : timers) {
        if (t->paused) continue;
        uint32_t el = lv_tick_elaps(t->last_run);
        uint32_t left = el >= t->period ? 0 : t->period - el;
        if (left < next) next = left;
    }

    busy_time += lv_tick_elaps(start);
    uint32_t period = lv_tick_elaps(idle_period_start);
    if (period >= 500) {
        idle_last = (uint32_t)(100 - (busy_time * 100 / period));
        if (idle_last > 100) idle_last = 0;
        busy_time = 0;
        idle_period_start = lv_tick_get();
    }
    handler_running = false;
    return next;
}

uint32_t lv_timer_handler_run_in_period(uint32_t ms)
{
    static uint32_t last = 0;
    if (lv_tick_elaps(last) >= ms) {
        last = lv_tick_get();
        return lv_timer_handler();
    }
    return 1;
}

lv_timer_t *lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data)
{
    lv_timer_t *t = (lv_timer_t *)lv_mem_alloc(sizeof(lv_timer_t));
    t->period = period;
    t->timer_cb = timer_xcb;
    t->user_data = user_data;
    t->repeat_count = -1;
    t->paused = 0;
    t->last_run = lv_tick_get();
    // Created inside a pass: first due in the next one, so a callback that
    // keeps posting calls cannot hold the handler for ever.
    t->pass_mark = handler_running ? pass_counter : 0;
    t->ran_mark = 0;
    timers.insert(timers.begin(), t);
    timer_list_changed = true;
    return t;
}

lv_timer_t *lv_timer_create_basic(void) { return lv_timer_create(nullptr, 500, nullptr); }

void lv_timer_del(lv_timer_t *timer)
{
    if (!timer) return;
    for (size_t i = 0; i < timers.size(); i++) {
        if (timers[i] != timer) continue;
        timers.erase(timers.begin() + (long)i);
        if (timer == timer_running) timer_deleted = true;
        if (timer->timer_cb == async_timer_cb && timer->user_data) lv_mem_free(timer->user_data);
        lv_mem_free(timer);
        timer_list_changed = true;
        return;
    }
}

void lv_timer_pause(lv_timer_t *timer) { timer->paused = 1; }
void lv_timer_resume(lv_timer_t *timer) { timer->paused = 0; }
void lv_timer_set_cb(lv_timer_t *timer, lv_timer_cb_t timer_cb) { timer->timer_cb = timer_cb; }
void lv_timer_set_period(lv_timer_t *timer, uint32_t period) { timer->period = period; }

void lv_timer_ready(lv_timer_t *timer)
{
    timer->last_run = lv_tick_get() - timer->period - 1;
    // Rewalk so that a timer already passed in this walk still runs in it.
    // One that already ran in this pass waits for the next: a timer readying
    // itself, or two readying each other, would never let the pass end.
    if (handler_running && timer->ran_mark == pass_counter) return;
    timer->pass_mark = 0;
    timer_list_changed = true;
}

void lv_timer_set_repeat_count(lv_timer_t *timer, int32_t repeat_count) { timer->repeat_count = repeat_count; }
void lv_timer_reset(lv_timer_t *timer) { timer->last_run = lv_tick_get(); }
void lv_timer_enable(bool en) { timers_enabled = en; }
uint8_t lv_timer_get_idle(void) { return (uint8_t)idle_last; }

lv_timer_t *lv_timer_get_next(lv_timer_t *timer)
{
    if (!timer) return timers.empty() ? nullptr : timers[0];
    for (size_t i = 0; i + 1 < timers.size(); i++)
        if (timers[i] == timer) return timers[i + 1];
    return nullptr;
}

lv_res_t lv_async_call(lv_async_cb_t async_xcb, void *user_data)
{
    AsyncCall *call = (AsyncCall *)lv_mem_alloc(sizeof(AsyncCall));
    call->cb = async_xcb;
    call->user_data = user_data;
    lv_timer_t *t = lv_timer_create(async_timer_cb, 0, call);
    lv_timer_set_repeat_count(t, 1);
    return LV_RES_OK;
}

lv_res_t lv_async_call_cancel(lv_async_cb_t async_xcb, void *user_data)
{
    lv_res_t res = LV_RES_INV;
    for (size_t i = 0; i < timers.size();) {
        lv_timer_t *t = timers[i];
        AsyncCall *call = t->timer_cb == async_timer_cb ? (AsyncCall *)t->user_data : nullptr;
        if (call && call->cb == async_xcb && call->user_data == user_data) {
            lv_timer_del(t);
            res = LV_RES_OK;
            continue;
        }
        i++;
    }
    return res;
}

void _lv_timer_core_init(void)
{
    timers_enabled = true;
    idle_period_start = lv_tick_get();
}

void _lv_timer_core_deinit(void)
{
    while (!timers.empty()) lv_timer_del(timers.back());
    timers.shrink_to_fit();
}

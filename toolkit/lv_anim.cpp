// Animations, advanced by one timer at the display refresh period.
#include "toolkit/lv_anim.h"
#include "toolkit/lv_timer.h"

#include <string.h>

#include <vector>

namespace {

constexpr uint32_t ANIM_PERIOD_MS = 30;
constexpr int32_t ANIM_RESOLUTION = 1024;

std::vector<lv_anim_t *> anims;
lv_timer_t *anim_timer = nullptr;
uint32_t last_timer_run = 0;

void anim_remove_at(size_t i)
{
    lv_anim_t *a = anims[i];
    anims.erase(anims.begin() + (long)i);
    if (a->deleted_cb) a->deleted_cb(a);
    lv_mem_free(a);
}

void anim_apply(lv_anim_t *a, int32_t v)
{
    a->current_value = v;
    if (a->exec_cb) a->exec_cb(a->var, v);
}

// Handles the end of a run: repeat, play back or finish. True when the
// animation finished and was removed.
bool anim_ready(lv_anim_t *a)
{
    // A forward run has ended: one repeat used up.
    if (a->playback_now == 0 && a->repeat_cnt > 0 && a->repeat_cnt != LV_ANIM_REPEAT_INFINITE) a->repeat_cnt--;
    if (a->repeat_cnt == 0 && (a->playback_time == 0 || a->playback_now == 1)) {
        // Removed before ready_cb so that the callback may start it again.
        lv_anim_t copy = *a;
        for (size_t i = 0; i < anims.size(); i++)
            if (anims[i] == a) {
                anims.erase(anims.begin() + (long)i);
                break;
            }
        lv_mem_free(a);
        if (copy.ready_cb) copy.ready_cb(&copy);
        if (copy.deleted_cb) copy.deleted_cb(&copy);
        return true;
    }
    a->act_time = -(int32_t)a->repeat_delay;
    if (a->playback_time != 0) {
        if (a->playback_now == 0) a->act_time = -(int32_t)a->playback_delay;
        a->playback_now = a->playback_now ? 0 : 1;
        int32_t tmp = a->start_value;
        a->start_value = a->end_value;
        a->end_value = tmp;
        uint32_t t = a->playback_time;
        a->playback_time = (uint32_t)a->time;
        a->time = (int32_t)t;
    }
    return false;
}

void anim_step(uint32_t elaps)
{
    // A callback may add or delete animations: walk a snapshot, checking
    // that each entry is still alive before touching it.
    std::vector<lv_anim_t *> snapshot = anims;
    for (lv_anim_t *a : snapshot) {
        bool alive = false;
        for (lv_anim_t *b : anims)
            if (b == a) { alive = true; break; }
        if (!alive) continue;

        int32_t new_act_time = a->act_time + (int32_t)elaps;
        if (!a->start_cb_called && a->act_time <= 0 && new_act_time >= 0) {
            a->start_cb_called = 1;
            if (a->start_cb) a->start_cb(a);
            alive = false;
            for (lv_anim_t *b : anims)
                if (b == a) { alive = true; break; }
            if (!alive) continue;
        }
        a->act_time = new_act_time;
        if (a->act_time < 0) continue;
        if (a->act_time > a->time) a->act_time = a->time;
        int32_t v = a->path_cb ? a->path_cb(a) : lv_anim_path_linear(a);
        anim_apply(a, v);
        alive = false;
        for (lv_anim_t *b : anims)
            if (b == a) { alive = true; break; }
        if (!alive) continue;
        if (a->act_time >= a->time) anim_ready(a);
    }
}

void anim_timer_cb(lv_timer_t *)
{
    uint32_t elaps = lv_tick_elaps(last_timer_run);
    last_timer_run = lv_tick_get();
    anim_step(elaps);
    if (anims.empty()) lv_timer_pause(anim_timer);
}

int32_t path_value(const lv_anim_t *a, int32_t step)
{
    int64_t v = (int64_t)step * (a->end_value - a->start_value);
    v >>= 10;
    return (int32_t)(v + a->start_value);
}

// Progress of the run, 0..ANIM_RESOLUTION.
int32_t progress(const lv_anim_t *a)
{
    if (a->time <= 0) return ANIM_RESOLUTION;
    int32_t t = a->act_time < 0 ? 0 : a->act_time;
    return (int32_t)((int64_t)t * ANIM_RESOLUTION / a->time);
}

// Cubic Bezier through (0,0), (x1,y1), (x2,y2), (1,1), evaluated at t (both 0..1024).
int32_t bezier(int32_t t, int32_t u0, int32_t u1, int32_t u2, int32_t u3)
{
    int64_t rt = ANIM_RESOLUTION - t;
    int64_t v = rt * rt * rt * u0 + 3 * rt * rt * t * u1 + 3 * rt * t * t * u2 + (int64_t)t * t * t * u3;
    return (int32_t)(v >> 30);
}

}  // namespace

void lv_anim_init(lv_anim_t *a)
{
    memset(a, 0, sizeof(*a));
    a->time = 500;
    a->start_value = 0;
    a->end_value = 100;
    a->repeat_cnt = 1;
    a->path_cb = lv_anim_path_linear;
    a->early_apply = 1;
}

lv_anim_t *lv_anim_start(const lv_anim_t *a)
{
    if (a->exec_cb) lv_anim_del(a->var, a->exec_cb);
    if (!anim_timer) _lv_anim_core_init();
    if (anims.empty()) {
        last_timer_run = lv_tick_get();
        lv_timer_resume(anim_timer);
        lv_timer_reset(anim_timer);
    }
    lv_anim_t *n = (lv_anim_t *)lv_mem_alloc(sizeof(lv_anim_t));
    *n = *a;
    n->run_round = 0;
    n->start_cb_called = 0;
    if (n->get_value_cb) {
        int32_t d = n->get_value_cb(n) - n->start_value;
        n->start_value += d;
        n->end_value += d;
    }
    anims.push_back(n);
    if (n->early_apply) anim_apply(n, n->start_value);
    return n;
}

bool lv_anim_del(void *var, lv_anim_exec_xcb_t exec_cb)
{
    bool found = false;
    for (size_t i = 0; i < anims.size();) {
        lv_anim_t *a = anims[i];
        if ((a->var == var || var == nullptr) && (exec_cb == nullptr || a->exec_cb == exec_cb)) {
            anim_remove_at(i);
            found = true;
            continue;
        }
        i++;
    }
    return found;
}

void lv_anim_del_all(void)
{
    while (!anims.empty()) anim_remove_at(anims.size() - 1);
}

lv_anim_t *lv_anim_get(void *var, lv_anim_exec_xcb_t exec_cb)
{
    for (lv_anim_t *a : anims)
        if (a->var == var && (exec_cb == nullptr || a->exec_cb == exec_cb)) return a;
    return nullptr;
}

uint16_t lv_anim_count_running(void) { return (uint16_t)anims.size(); }

uint32_t lv_anim_speed_to_time(uint32_t speed, int32_t start, int32_t end)
{
    uint32_t d = (uint32_t)(start > end ? start - end : end - start);
    uint32_t t = speed ? (d * 1000) / speed : 0;
    return t ? t : 1;
}

void lv_anim_refr_now(void) { anim_timer_cb(nullptr); }

int32_t lv_anim_path_linear(const lv_anim_t *a) { return path_value(a, progress(a)); }

int32_t lv_anim_path_ease_in(const lv_anim_t *a)
{
    return path_value(a, bezier(progress(a), 0, 50, 100, ANIM_RESOLUTION));
}

int32_t lv_anim_path_ease_out(const lv_anim_t *a)
{
    return path_value(a, bezier(progress(a), 0, 900, 950, ANIM_RESOLUTION));
}

int32_t lv_anim_path_ease_in_out(const lv_anim_t *a)
{
    return path_value(a, bezier(progress(a), 0, 50, 952, ANIM_RESOLUTION));
}

int32_t lv_anim_path_overshoot(const lv_anim_t *a)
{
    return path_value(a, bezier(progress(a), 0, 1000, 1300, ANIM_RESOLUTION));
}

int32_t lv_anim_path_bounce(const lv_anim_t *a)
{
    // Falls in, then two smaller bounces.
    int32_t t = progress(a);
    int32_t v;
    if (t < 408) v = bezier(t * ANIM_RESOLUTION / 408, 0, 200, 800, ANIM_RESOLUTION);
    else if (t < 718) {
        int32_t u = (t - 408) * ANIM_RESOLUTION / 310;
        v = ANIM_RESOLUTION - bezier(u < 512 ? u * 2 : (ANIM_RESOLUTION - u) * 2, 0, 400, 800, 100);
    } else {
        int32_t u = (t - 718) * ANIM_RESOLUTION / 306;
        v = ANIM_RESOLUTION - bezier(u < 512 ? u * 2 : (ANIM_RESOLUTION - u) * 2, 0, 400, 800, 30);
    }
    return path_value(a, v);
}

int32_t lv_anim_path_step(const lv_anim_t *a) { return a->act_time >= a->time ? a->end_value : a->start_value; }

void _lv_anim_core_init(void)
{
    if (anim_timer) return;
    anim_timer = lv_timer_create(anim_timer_cb, ANIM_PERIOD_MS, nullptr);
    lv_timer_pause(anim_timer);
    last_timer_run = lv_tick_get();
}

void _lv_anim_core_deinit(void)
{
    lv_anim_del_all();
    anims.shrink_to_fit();
    anim_timer = nullptr;  // freed with the other timers
}

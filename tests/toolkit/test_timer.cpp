// The tick, timers, asynchronous calls and animations.
#include "tk_test_display.h"

#include <vector>

using tk::Fixture;

namespace {

// Checks time-driven work against a fake clock: tests create timers, deferred calls or animations,
// move the clock with tk::advance or run one handler pass directly, then inspect what the
// callbacks recorded. Timer callbacks find their counters through user_data, which points to a
// Runs local to the test. The partner and target timers are globals that must be set before the
// handler runs.
struct Runs {
    int n = 0;
    std::vector<uint32_t> at;
};

void count_cb(lv_timer_t *t)
{
    Runs *r = (Runs *)t->user_data;
    r->n++;
    r->at.push_back(lv_tick_get());
}

// Counts first, because user_data is read through the timer and the timer must not be touched once
// it is deleted.
void self_delete_cb(lv_timer_t *t)
{
    ((Runs *)t->user_data)->n++;
    lv_timer_del(t);
}

lv_timer_t *g_other = nullptr;
void ready_other_cb(lv_timer_t *) { lv_timer_ready(g_other); }

// Readies itself, or its partner, from its own run (a guard stops a loop).
lv_timer_t *g_partner[2] = {nullptr, nullptr};
void ready_again_cb(lv_timer_t *t)
{
    Runs *r = (Runs *)t->user_data;
    // Past 50 runs it stops readying anything, so a handler that kept looping would end and fail
    // the count checks instead of hanging the test.
    if (++r->n > 50) return;
    lv_timer_ready(t == g_partner[0] ? g_partner[1] : t == g_partner[1] ? g_partner[0] : t);
}

void async_cb(void *p) { (*(int *)p)++; }

void anim_exec(void *var, int32_t v) { *(int32_t *)var = v; }

uint32_t g_wrap_now = 0;
uint32_t wrap_tick() { return g_wrap_now; }

}  // namespace

class TimerTest : public Fixture {};

TEST_F(TimerTest, TickElapsedIsWrapSafe)
{
    lv_tick_set_cb(wrap_tick);
    g_wrap_now = 0xFFFFFFF0u;
    uint32_t t0 = lv_tick_get();
    g_wrap_now = 0x10;
    // Unsigned subtraction wraps: 0x10 - 0xFFFFFFF0 is 0x20, that is 16 ticks up to the wrap and
    // 16 after it.
    EXPECT_EQ(lv_tick_elaps(t0), 0x20u);
    lv_tick_set_cb(tk::fake_tick);
}

TEST_F(TimerTest, PeriodicOneShotAndSelfDeletion)
{
    Runs periodic, once, self;
    lv_timer_create(count_cb, 100, &periodic);
    lv_timer_t *o = lv_timer_create(count_cb, 50, &once);
    lv_timer_set_repeat_count(o, 1);
    lv_timer_create(self_delete_cb, 30, &self);
    tk::advance(1000);
    // 1000 ms holds ten periods of 100 ms; nine is accepted too, as the last run falls right on
    // the edge.
    EXPECT_GE(periodic.n, 9);
    EXPECT_LE(periodic.n, 10);
    for (size_t i = 1; i < periodic.at.size(); i++) EXPECT_EQ(periodic.at[i] - periodic.at[i - 1], 100u);
    EXPECT_EQ(once.n, 1);  // and it is gone: deleting nothing else
    EXPECT_EQ(self.n, 1);
}

TEST_F(TimerTest, ReadyRunsInTheSamePassResetAndPeriod)
{
    Runs r;
    g_other = lv_timer_create(count_cb, 10000, &r);
    lv_timer_create(ready_other_cb, 0, nullptr);  // newer: walked first
    lv_timer_t *early = lv_timer_create(ready_other_cb, 0, nullptr);
    (void)early;
    // The target's own period is far from over, so only the two callbacks can make it due. Both
    // ready it, but it still runs once.
    lv_timer_handler();
    EXPECT_EQ(r.n, 1);  // readied during the pass, run in it, once

    // One that already ran in this pass runs again in the next, so a timer
    // readying itself, or two readying each other, cannot hold the handler.
    Runs self, a, b;
    lv_timer_t *itself = lv_timer_create(ready_again_cb, 10000, &self);
    g_partner[0] = lv_timer_create(ready_again_cb, 10000, &a);
    g_partner[1] = lv_timer_create(ready_again_cb, 10000, &b);
    lv_timer_ready(itself);
    // Only the first partner is readied. It readies the second, which has not run yet and so runs
    // in the same pass; the second readies the first, which has to wait for the next pass. Each
    // count therefore grows by one per pass.
    lv_timer_ready(g_partner[0]);
    for (int pass = 1; pass <= 2; pass++) {
        lv_timer_handler();
        EXPECT_EQ(self.n, pass);
        EXPECT_EQ(a.n, pass);
        EXPECT_EQ(b.n, pass);
    }

    Runs p;
    lv_timer_t *t = lv_timer_create(count_cb, 100, &p);
    tk::advance(80);
    // Restarts the period at 80 ms, moving the first run from 100 to 180 ms; the check comes at
    // 160 ms.
    lv_timer_reset(t);
    tk::advance(80);
    EXPECT_EQ(p.n, 0);
    // The 80 ms since the reset already exceed the new period, so the timer is due at the next
    // pass.
    lv_timer_set_period(t, 10);
    tk::advance(20);
    EXPECT_GE(p.n, 1);
}

TEST_F(TimerTest, HandlerReportsTimeToNextTimer)
{
    lv_timer_t *refr = _lv_disp_get_refr_timer(nullptr);
    ASSERT_NE(refr, nullptr);
    EXPECT_EQ(refr->period, 30u);
    EXPECT_EQ(lv_indev_get_read_timer(tk::screen().indev)->period, 20u);
    uint32_t next = lv_timer_handler();
    EXPECT_LE(next, 20u);
}

TEST_F(TimerTest, AsyncCallRunsOnceAfterwardsAndCanBeCancelled)
{
    int n = 0, m = 0;
    lv_async_call(async_cb, &n);
    lv_async_call(async_cb, &m);
    EXPECT_EQ(n, 0);
    // Matches callback and argument together, so the call for `n`, which has the same callback,
    // stays queued.
    lv_async_call_cancel(async_cb, &m);
    tk::advance(50);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(m, 0);
}

TEST_F(TimerTest, AnimationRunsLinearlyAndEndsOrRepeats)
{
    // Starts outside the animated range, so reading 0 later proves that the start itself wrote the
    // first value.
    int32_t v = -1;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, &v);
    lv_anim_set_exec_cb(&a, anim_exec);
    lv_anim_set_values(&a, 0, 360);
    lv_anim_set_time(&a, 1000);
    lv_anim_set_path_cb(&a, lv_anim_path_linear);
    lv_anim_start(&a);
    EXPECT_EQ(v, 0);  // applied at once
    tk::advance(500);
    // The slope is 0.36 per ms, so a tolerance of 20 allows for about 55 ms of timer granularity.
    EXPECT_NEAR(v, 180, 20);
    tk::advance(600);
    EXPECT_EQ(v, 360);
    EXPECT_EQ(lv_anim_count_running(), 0);

    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    lv_anim_start(&a);
    tk::advance(5000);
    EXPECT_EQ(lv_anim_count_running(), 1);
    // An endless animation has to be deleted by hand, before the local it writes to goes out of
    // scope.
    EXPECT_TRUE(lv_anim_del(&v, anim_exec));
    EXPECT_EQ(lv_anim_count_running(), 0);
}

TEST_F(TimerTest, AnimationOfADeletedObjectGoesWithIt)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, o);
    lv_anim_set_exec_cb(&a, [](void *obj, int32_t v) { lv_obj_set_x((lv_obj_t *)obj, (lv_coord_t)v); });
    lv_anim_set_values(&a, 0, 100);
    lv_anim_set_time(&a, 1000);
    // Repeats forever, so a running count of 0 can only come from deleting the object, not from
    // the animation ending by itself.
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    lv_anim_start(&a);
    tk::advance(100);
    lv_obj_del(o);
    EXPECT_EQ(lv_anim_count_running(), 0);
    tk::advance(200);  // would touch the freed object
}

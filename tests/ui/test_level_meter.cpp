// Level meters on a display: the registry's limits, the shared timer, the
// poll pacing and the dynamics columns' slots.
#include "controls_fixture.h"
#include "model/model.h"
#include "ui/level_meter.h"

namespace {

class LevelMeters : public ctl::Fixture {};

lv_coord_t cover_h(LevelMeter *m) { return lv_obj_get_height(m->cover); }

TEST_F(LevelMeters, RegistryLimits)
{
    // Byte 0 (word 2 low) at 0 dB: 583 / 1000 of the height shows.
    param_set_local(2, 0x8000);
    std::vector<LevelMeter *> meters;
    for (int i = 0; i < METER_REGISTRY_MAX; i++) meters.push_back(level_meter_create(scr, i * 5, 0, 4, 120, 0));
    EXPECT_EQ(level_meter_count(), METER_REGISTRY_MAX);
    LevelMeter *extra = level_meter_create(scr, 900, 0, 4, 120, 0);
    EXPECT_EQ(level_meter_count(), METER_REGISTRY_MAX);
    EXPECT_EQ(cover_h(extra), 50) << "the 161st meter shows its first value";
    level_meters_start();
    EXPECT_EQ(cover_h(meters[0]), 50);
    param_set_local(2, 0x800E);  // +14 dB
    tk::advance(40);
    EXPECT_EQ(cover_h(meters[0]), 0);
    EXPECT_EQ(cover_h(extra), 50) << "and never moves";

    lv_obj_del(lv_obj_get_parent(meters[5]->cover));
    EXPECT_EQ(level_meter_count(), METER_REGISTRY_MAX - 1);
    tk::advance(40);  // the timer walks the moved registry (ASan)
    LevelMeter *later = level_meter_create(scr, 950, 0, 4, 120, 0);
    EXPECT_EQ(level_meter_count(), METER_REGISTRY_MAX);
    tk::advance(40);
    EXPECT_EQ(cover_h(later), 0) << "a meter created after the delete takes the slot";
    lv_obj_clean(scr);
    EXPECT_EQ(level_meter_count(), 0);
}

// A meter pass redraws only the rows the bar moved (the cover is a flat box
// over the gradients), nothing for an unchanged level, and the picture is
// the one a full redraw gives.
TEST_F(LevelMeters, APassRedrawsOnlyTheRowsTheBarMoved)
{
    LevelMeter *m = level_meter_create(scr, 100, 10, 12, 300, 0);
    const int levels_db[] = {-30, -20, -20, -19, -19, 0, 6};  // rising: no peak line above the bar
    int moved = 0;
    for (int db : levels_db) {
        SCOPED_TRACE(db);
        param_set_local(2, (uint16_t)(0x8000 | (uint8_t)(int8_t)db));
        tk::refresh();
        lv_coord_t before = cover_h(m);
        tk::fake_now() += METER_TIMER_MS;
        level_meter_update(m);  // what the meter timer does each pass
        tk::refresh();
        lv_coord_t after = cover_h(m);
        moved += before - after;
        EXPECT_EQ(tk::screen().flushed_px, 12u * (uint64_t)(before - after));
        std::vector<uint16_t> partial = tk::screen().fb;
        lv_obj_invalidate(scr);
        tk::refresh();
        EXPECT_TRUE(partial == tk::screen().fb);
    }
    EXPECT_GT(moved, 100) << "the bar rose";
}

TEST_F(LevelMeters, BridgeHasOneMeterPerRow)
{
    meter_bridge_build(scr, 0, 0, 1000, 300);
    EXPECT_EQ(level_meter_count(), model_desc->meter_label_count);
}

int requests;
int send_frame(uint8_t kind, const uint8_t *, size_t)
{
    if (kind == 6) requests++;
    return 0;
}

TEST_F(LevelMeters, PollPacingThroughTheHooks)
{
    requests = 0;
    hooks.link_send_frame = send_frame;
    const uint16_t ids[] = {2, 3, 4};
    hooks.meter_poll_request(ids, 3, 1000);
    hooks.meter_poll_request(ids, 3, 1200);
    EXPECT_EQ(requests, 1) << "in flight for 200 ms";
    hooks.meter_poll_request(ids, 3, 1250);
    EXPECT_EQ(requests, 2) << "250 ms: again";
    hooks.meter_poll_answered(2);
    hooks.meter_poll_request(ids, 3, 1260);
    EXPECT_EQ(requests, 3);
    hooks.meter_poll_reset();  // a new connection: nothing pending
    hooks.meter_poll_request(ids, 3, 1270);
    EXPECT_EQ(requests, 4);
    hooks.window_is_visible = []() { return false; };
    hooks.meter_poll_request(ids, 3, 5000);
    EXPECT_EQ(requests, 4) << "hidden window";
}

TEST_F(LevelMeters, DynamicsColumnsEmptyTheirSlots)
{
    hooks.dyn_editor_channel = []() { return 0; };
    lv_obj_t *page = lv_obj_create(scr);
    lv_obj_set_size(page, 1600, 1000);
    dyn_meter_column_create(page, 100, 1);
    dyn_meter_column_create(page, 200, 3);
    EXPECT_EQ(dyn_meter_live_columns(), 2);
    tk::advance(40);
    lv_obj_del(page);
    EXPECT_EQ(dyn_meter_live_columns(), 0);
    tk::advance(40);  // the timer is gone with the last column
    lv_obj_t *next = lv_obj_create(scr);
    lv_obj_set_size(next, 1600, 1000);
    dyn_meter_column_create(next, 100, 3);
    EXPECT_EQ(dyn_meter_live_columns(), 1);
    tk::advance(60);
    tk::refresh();  // only the live column draws (ASan)
    lv_obj_del(next);
    EXPECT_EQ(dyn_meter_live_columns(), 0);
}

}  // namespace

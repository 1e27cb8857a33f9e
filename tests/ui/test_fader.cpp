// The fader widget on a display: cap and fill placement, pointer drags,
// the double tap, encoder steps and the subscriptions it ends.
#include "controls_fixture.h"
#include "ui/encoder_focus.h"
#include "model/model.h"
#include "ui/fader.h"

namespace {

// Drives fader widgets on a display and reads the result back as parameter values and object
// positions. make stores the value first and then creates the fader, so its first picture already
// shows it; later parameter writes reach the cap through the fader's subscription. Pointer tests
// press, move and advance the clock in turn, because input is only read as time passes. The
// StripLevel test at the end checks which parameter holds the level of a strip.
class Fader : public ctl::Fixture {
protected:
    // A fader at (100, 100), 60 x 400, on a fresh id.
    FaderState *make(int kind, uint16_t value, uint16_t id = 3300)
    {
        param_set_local(id, value);
        return fader_create(scr, 100, 100, 60, 400, kind, id, -1);
    }
    // The row is relative to the body, so the fader's own y of 100 does not appear in it.
    lv_coord_t cap_y(FaderState *f) { return lv_obj_get_y(f->cap); }
};

TEST_F(Fader, ShowValuePlacesCapAndFill)
{
    FaderState *f = make(1, 1300);
    // Track 20..373; +10 dB is the top: centre 20, cap drawn 42 high.
    EXPECT_EQ(cap_y(f), 20 - 21);
    EXPECT_EQ(lv_obj_get_y(f->fill), 20);
    EXPECT_EQ(lv_obj_get_height(f->fill), 400 - 20 - 2);
    param_set_local(3300, 0);
    EXPECT_EQ(cap_y(f), 373 - 21);

    FaderState *k2 = make(2, 0, 3301);
    EXPECT_TRUE(lv_obj_has_flag(k2->fill, LV_OBJ_FLAG_HIDDEN)) << "kind 2 hides the fill at the bottom";
    param_set_local(3301, 700);
    EXPECT_FALSE(lv_obj_has_flag(k2->fill, LV_OBJ_FLAG_HIDDEN));
}

TEST_F(Fader, WatchedIdsOtherThanTheCurrentOneChangeNothing)
{
    FaderState *f = make(1, 1200);
    // Stored before the watch starts, so the later write of 1300 is a real change that the fader
    // must ignore.
    param_set_local(3302, 0);
    fader_watch_param(f, 3302);
    lv_coord_t y = cap_y(f);
    param_set_local(3302, 1300);
    EXPECT_EQ(cap_y(f), y);
    fader_bind_param(f, 3302);
    EXPECT_NE(cap_y(f), y) << "rebound: shows the other id";
}

TEST_F(Fader, DeleteEndsEverySubscription)
{
    // Taken before the fader exists; its own id and the two watched ones then add 3.
    int before = param_subscription_count();
    FaderState *f = make(6, 1200);
    fader_watch_param(f, 3303);
    fader_watch_param(f, 3304);
    EXPECT_EQ(param_subscription_count(), before + 3);
    lv_obj_del(f->body);
    EXPECT_EQ(param_subscription_count(), before);
    param_set_local(3303, 5);  // no listener with the freed record runs (ASan)
}

TEST_F(Fader, DragOnTheCap)
{
    FaderState *f = make(1, 1200);
    lv_point_t cap = ctl::centre_of(f->cap);
    tk::press(cap.x, cap.y);
    // 40 ms is longer than the 30 ms between pointer reads, so the position is sampled before the
    // next move.
    tk::advance(40);
    tk::move(cap.x, 100 + 20);  // the track top
    tk::advance(40);
    EXPECT_EQ(param_get(3300), 1300);
    tk::move(cap.x, 60);  // above the body: still the top
    tk::advance(40);
    EXPECT_EQ(param_get(3300), 1300);
    tk::move(cap.x, 900);  // far below: silence
    tk::advance(40);
    EXPECT_EQ(param_get(3300), 0);
    tk::release();
    tk::advance(40);
}

TEST_F(Fader, Kind4KeepsThePreBit)
{
    FaderState *f = make(4, 0x8000 | 700);
    lv_point_t cap = ctl::centre_of(f->cap);
    tk::press(cap.x, cap.y);
    tk::advance(40);
    // Kind 4's track starts 22 px below the body top at 100, so this row lies above it and clamps
    // to the top.
    tk::move(cap.x, 100);
    tk::advance(40);
    tk::release();
    tk::advance(40);
    EXPECT_EQ(param_get(3300), 0x8000 | 1200) << "the top is 0 dB, PRE kept";
}

TEST_F(Fader, PressBelowTheCapDoesNotMoveIt)
{
    FaderState *f = make(3, 1000);
    lv_area_t a;
    lv_obj_get_coords(f->cap, &a);
    tk::press((lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)(a.y2 + 60));
    tk::advance(40);
    // A held cap would follow to track row 130 - 100 - 33 = -3, above the track, and write the top
    // value instead of keeping 1000.
    tk::move((lv_coord_t)((a.x1 + a.x2) / 2), 130);
    tk::advance(60);
    tk::release();
    tk::advance(40);
    EXPECT_EQ(param_get(3300), 1000);
}

// The 399 / 400 ms edge is the mapping's (test_fader_map); here the taps
// pass through the pointer, whose reads come every 30 ms.
TEST_F(Fader, DoubleTapResets)
{
    const struct { uint32_t gap; uint16_t want; } cases[] = {{300, 1200}, {600, 700}};
    for (const auto &c : cases) {
        FaderState *f = make(1, 700);
        lv_point_t cap = ctl::centre_of(f->cap);
        // Press 20 ms, release; the second release lands gap ms after the first.
        tk::press(cap.x, cap.y);
        tk::advance(20);
        tk::release();
        // For a gap of 300 this waits 280 ms, and the 20 ms hold below brings the second release
        // to 300 ms after the first.
        tk::advance(c.gap - 20);
        tk::press(cap.x, cap.y);
        tk::advance(20);
        tk::release();
        tk::advance(20);
        EXPECT_EQ(param_get(3300), c.want) << "gap " << c.gap;
        lv_obj_del(f->body);
    }
}

TEST_F(Fader, EncoderStepsTheFocusedFader)
{
    FaderState *f = make(1, 1200);
    lv_point_t cap = ctl::centre_of(f->cap);
    ctl::tap(cap.x, cap.y);  // the press gives the focus
    EXPECT_EQ(encoder_focus_get()->obj, f->body);
    EXPECT_EQ(encoder_step_forward(+5), 1);
    EXPECT_EQ(param_get(3300), 1207) << "one detent whatever the step";
    EXPECT_EQ(encoder_step_forward(-1), 1);
    EXPECT_EQ(param_get(3300), 1200);
    param_set_local(3300, 1300);
    EXPECT_EQ(encoder_step_forward(+1), 0) << "the top";
    lv_obj_add_flag(scr, LV_OBJ_FLAG_HIDDEN);
    EXPECT_EQ(encoder_step_forward(-1), 0) << "hidden page";
    // Shown again so that the last 0 can only come from the deletion.
    lv_obj_clear_flag(scr, LV_OBJ_FLAG_HIDDEN);
    lv_obj_del(f->body);
    EXPECT_EQ(encoder_step_forward(-1), 0) << "the focused fader is gone";
}

}  // namespace

namespace {

TEST(StripLevel, Params)
{
    // The expected ids are rebuilt from the descriptor as base + level offset + index * stride,
    // and one index past the last strip gives 0.
    const ModelDescriptor *m = model_desc;
    EXPECT_EQ(strip_level_param(strip_id(STRIP_CHANNEL, 0)), m->chan_base + m->ch_level);
    EXPECT_EQ(strip_level_param(strip_id(STRIP_CHANNEL, 25)), m->chan_base + m->ch_level + 25 * m->chan_stride)
        << "the DIGI pair counts as input";
    EXPECT_EQ(strip_level_param(strip_id(STRIP_CHANNEL, 26)), 0);
    EXPECT_EQ(strip_level_param(strip_id(STRIP_FX, 1)), m->fx_base + m->fx_level + m->fx_stride);
    EXPECT_EQ(strip_level_param(strip_id(STRIP_FX, 2)), 0);
    EXPECT_EQ(strip_level_param(strip_id(STRIP_AUX, 7)), param_bus_base(7) + m->bus_level);
    EXPECT_EQ(strip_level_param(strip_id(STRIP_DCA, 3)), m->dca_base + m->dca_level + 3 * m->dca_stride);
    EXPECT_EQ(strip_level_param(strip_id(STRIP_DCA, 4)), 0);
}

}  // namespace

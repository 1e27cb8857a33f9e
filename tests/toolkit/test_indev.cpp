// Pointer input: hit testing, press lock, event order, long press, deletion
// during input events, wait-for-release, points off the display.
#include "tk_test_display.h"

#include <string>
#include <vector>

using tk::Fixture;

namespace {

// Log of one test run. Object pointers serve only as identities to compare, so entries stay usable
// after the object they name has been deleted.
struct Rec {
    std::vector<std::pair<lv_obj_t *, int>> ev;
    bool act_seen_inside = false;
    lv_point_t last_point{0, 0};
};
// Global because the event callbacks are plain functions registered with null user data.
Rec g_rec;

// Events outside this list never reach the log, so a count of zero for an unlisted code would
// prove nothing.
const int INPUT_CODES[] = {LV_EVENT_PRESSED,      LV_EVENT_PRESSING,           LV_EVENT_PRESS_LOST,
                           LV_EVENT_SHORT_CLICKED, LV_EVENT_LONG_PRESSED,       LV_EVENT_LONG_PRESSED_REPEAT,
                           LV_EVENT_CLICKED,       LV_EVENT_RELEASED};

void rec_cb(lv_event_t *e)
{
    // Logged before the input device is looked up, so an event sent with no active device is still
    // recorded but leaves last_point as it was.
    g_rec.ev.push_back({lv_event_get_target(e), (int)lv_event_get_code(e)});
    lv_indev_t *act = lv_indev_get_act();
    if (act) {
        g_rec.act_seen_inside = true;
        lv_indev_get_point(act, &g_rec.last_point);
    }
}

// Call this before adding a callback that deletes the object or rebuilds the screen, so the
// triggering event is logged first.
void track(lv_obj_t *o)
{
    for (int c : INPUT_CODES) lv_obj_add_event_cb(o, rec_cb, (lv_event_code_t)c, nullptr);
}

// The codes o received, PRESSING folded to one entry per run.
std::vector<int> codes_of(lv_obj_t *o)
{
    std::vector<int> r;
    for (auto &p : g_rec.ev) {
        if (p.first != o) continue;
        // Only neighbours within o's own events fold, since other objects were skipped above.
        // PRESSED, PRESSING, PRESSING, RELEASED becomes PRESSED, PRESSING, RELEASED, which makes
        // the result independent of the number of reads.
        if (p.second == LV_EVENT_PRESSING && !r.empty() && r.back() == LV_EVENT_PRESSING) continue;
        r.push_back(p.second);
    }
    return r;
}

// Counts the raw log without folding, so for PRESSING it grows with every such event.
int count_of(lv_obj_t *o, int code)
{
    int n = 0;
    for (auto &p : g_rec.ev)
        if (p.first == o && p.second == code) n++;
    return n;
}

// x and y are relative to the parent. Siblings created later lie above earlier ones, which the
// overlap tests rely on.
lv_obj_t *box(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    lv_obj_t *o = lv_obj_create(parent);
    lv_obj_set_pos(o, x, y);
    lv_obj_set_size(o, w, h);
    return o;
}

void del_target_cb(lv_event_t *e) { lv_obj_del(lv_event_get_target(e)); }
// The target goes together with its parent, so the object is destroyed indirectly while its own
// event is being handled.
void del_parent_cb(lv_event_t *e) { lv_obj_del(lv_obj_get_parent(lv_event_get_target(e))); }
// Works only from inside an input event, because no device is active at other times.
void wait_release_cb(lv_event_t *) { lv_indev_wait_release(lv_indev_get_act()); }

lv_obj_t *g_new_btn = nullptr;

// Rebuilds the whole screen from inside an event of one of its objects.
void rebuild_screen_cb(lv_event_t *)
{
    // Fetched before the load, since afterwards lv_scr_act() returns the new screen. Deleting the
    // old one last means the active screen is never a deleted object.
    lv_obj_t *old = lv_scr_act();
    lv_obj_t *scr = lv_obj_create(nullptr);
    // Covers the point (20, 20) used by the test, so the finger still held down lies over this
    // button as soon as the screen is swapped.
    g_new_btn = box(scr, 0, 0, 100, 100);
    track(g_new_btn);
    lv_scr_load(scr);
    lv_obj_del(old);
}

}  // namespace

class IndevTest : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        g_rec = Rec();
    }
};

TEST_F(IndevTest, ShortClickOrderAndPressingOnEveryRead)
{
    lv_obj_t *b = box(lv_scr_act(), 10, 10, 50, 30);
    track(b);
    tk::press(20, 20);
    tk::advance(100);  // five reads
    tk::release();
    // One more read is needed for the release to be noticed.
    tk::advance(20);
    std::vector<int> want = {LV_EVENT_PRESSED, LV_EVENT_PRESSING, LV_EVENT_RELEASED, LV_EVENT_SHORT_CLICKED,
                             LV_EVENT_CLICKED};
    EXPECT_EQ(codes_of(b), want);
    // Of the five reads the first may yield just PRESSED, so four is the lower bound.
    EXPECT_GE(count_of(b, LV_EVENT_PRESSING), 4);
    EXPECT_TRUE(g_rec.act_seen_inside);
    EXPECT_EQ(g_rec.last_point.x, 20);
    EXPECT_EQ(lv_indev_get_act(), nullptr);  // only while input is processed
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_PRESSED));
}

TEST_F(IndevTest, LongPressThenClicked)
{
    lv_obj_t *b = box(lv_scr_act(), 10, 10, 50, 30);
    track(b);
    tk::press(20, 20);
    tk::advance(300);
    EXPECT_EQ(count_of(b, LV_EVENT_LONG_PRESSED), 0);
    // Held for 500 ms in total. The 300 ms that follow must add repeats, not a second
    // LONG_PRESSED.
    tk::advance(200);  // past 400 ms
    EXPECT_EQ(count_of(b, LV_EVENT_LONG_PRESSED), 1);
    tk::advance(300);
    EXPECT_EQ(count_of(b, LV_EVENT_LONG_PRESSED), 1);
    EXPECT_GE(count_of(b, LV_EVENT_LONG_PRESSED_REPEAT), 1);
    tk::release();
    tk::advance(20);
    // A long press suppresses only SHORT_CLICKED; CLICKED still follows RELEASED.
    EXPECT_EQ(count_of(b, LV_EVENT_SHORT_CLICKED), 0);
    EXPECT_EQ(count_of(b, LV_EVENT_CLICKED), 1);
    std::vector<int> c = codes_of(b);
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[c.size() - 2], LV_EVENT_RELEASED);
    EXPECT_EQ(c.back(), LV_EVENT_CLICKED);
}

TEST_F(IndevTest, PressLockKeepsThePressOutside)
{
    lv_obj_t *a = box(lv_scr_act(), 10, 10, 50, 30);
    lv_obj_t *b = box(lv_scr_act(), 100, 10, 50, 30);
    track(a);
    track(b);
    tk::press(20, 20);
    tk::advance(40);
    tk::move(120, 20);  // over b
    tk::advance(40);
    tk::move(-50, 500);  // off the display
    tk::advance(40);
    // The point is reported unclamped, and it got here through a PRESSING event sent to a while
    // the pointer was elsewhere.
    EXPECT_EQ(g_rec.last_point.x, -50);
    tk::release();
    tk::advance(20);
    EXPECT_EQ(count_of(b, LV_EVENT_PRESSED), 0);
    EXPECT_EQ(count_of(a, LV_EVENT_PRESS_LOST), 0);
    EXPECT_EQ(count_of(a, LV_EVENT_RELEASED), 1);
    EXPECT_EQ(count_of(a, LV_EVENT_CLICKED), 1);

    // Without press lock the press moves on: PRESS_LOST, then the other.
    g_rec = Rec();
    lv_obj_clear_flag(a, LV_OBJ_FLAG_PRESS_LOCK);
    tk::press(20, 20);
    tk::advance(40);
    tk::move(120, 20);
    tk::advance(40);
    tk::release();
    tk::advance(20);
    // The list ends at PRESS_LOST: a gets no RELEASED, although the finger is lifted later.
    EXPECT_EQ(codes_of(a), std::vector<int>({LV_EVENT_PRESSED, LV_EVENT_PRESSING, LV_EVENT_PRESS_LOST}));
    EXPECT_EQ(count_of(b, LV_EVENT_PRESSED), 1);
    EXPECT_EQ(count_of(b, LV_EVENT_CLICKED), 1);
}

TEST_F(IndevTest, HitTestingOrder)
{
    lv_obj_t *scr = lv_scr_act();
    lv_obj_t *under = box(scr, 0, 0, 100, 100);
    lv_obj_t *over = box(scr, 0, 0, 100, 100);
    lv_obj_t *child = box(over, 10, 10, 20, 20);
    lv_obj_clear_flag(child, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_opa(over, LV_OPA_TRANSP, 0);  // opacity does not matter
    // Created after over and covering (15, 15), so it would win the search if hidden objects were
    // not skipped.
    lv_obj_t *hidden = box(scr, 0, 0, 50, 50);
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    lv_obj_t *outside = box(under, 150, 10, 20, 20);  // outside its parent

    lv_point_t p = {15, 15};
    EXPECT_EQ(lv_indev_search_obj(scr, &p), over);  // non-clickable child passed over
    lv_obj_t *top = box(lv_layer_top(), 0, 0, 30, 30);
    EXPECT_EQ(lv_indev_search_obj(lv_layer_top(), &p), top);
    lv_obj_update_layout(top);
    track(top);
    track(over);
    tk::press(15, 15);
    tk::advance(20);
    tk::release();
    tk::advance(20);
    EXPECT_EQ(count_of(top, LV_EVENT_CLICKED), 1);  // the top layer first
    EXPECT_EQ(count_of(over, LV_EVENT_PRESSED), 0);

    // Hiding over takes its child out of the search too, leaving under at (60, 60).
    lv_obj_add_flag(over, LV_OBJ_FLAG_HIDDEN);
    p = {60, 60};
    EXPECT_EQ(lv_indev_search_obj(scr, &p), under);
    p = {155, 15};
    EXPECT_EQ(lv_indev_search_obj(scr, &p), scr);  // the screen itself, not the overflowing child
    (void)outside;
}

TEST_F(IndevTest, DeletedDuringItsOwnEventsIsNeverTouched)
{
    // Deleting the target, or its parent, in CLICKED, RELEASED or PRESSED:
    // no further events to it, and (for PRESSED) the rest of that press is
    // not handed to the object beneath. Deleted later, between two reads,
    // the last pressed object must leave no trace on the next press either.
    enum How { TARGET, PARENT, LATER };
    // code is the event in which the deletion happens. For LATER it only names the event that must
    // have been seen.
    struct Case {
        int code;
        How how;
    } cases[] = {{LV_EVENT_CLICKED, TARGET},  {LV_EVENT_CLICKED, PARENT},       {LV_EVENT_RELEASED, PARENT},
                 {LV_EVENT_PRESSED, TARGET},  {LV_EVENT_SHORT_CLICKED, PARENT}, {LV_EVENT_CLICKED, LATER}};
    for (const Case &k : cases) {
        g_rec = Rec();
        lv_obj_t *beneath = box(lv_scr_act(), 0, 0, 100, 100);
        // holder and beneath cover the same area, so once holder is gone beneath is the next hit
        // at (20, 20).
        lv_obj_t *holder = box(lv_scr_act(), 0, 0, 100, 100);
        lv_obj_t *b = box(holder, 10, 10, 50, 30);
        track(beneath);
        track(b);
        if (k.how != LATER)
            lv_obj_add_event_cb(b, k.how == TARGET ? del_target_cb : del_parent_cb, (lv_event_code_t)k.code, nullptr);
        tk::press(20, 20);
        tk::advance(60);
        tk::release();
        tk::advance(40);
        bool seen_after = false, hit = false;
        for (auto &p : g_rec.ev) {
            // Tested before hit is set, so the triggering event does not count as its own
            // successor. With RELEASED, a following SHORT_CLICKED or CLICKED would set seen_after.
            if (p.first == b && hit) seen_after = true;
            if (p.first == b && p.second == k.code) hit = true;
        }
        EXPECT_TRUE(hit) << k.code;
        EXPECT_FALSE(seen_after) << k.code;
        EXPECT_EQ(count_of(beneath, LV_EVENT_PRESSED), 0) << k.code;
        EXPECT_EQ(count_of(beneath, LV_EVENT_CLICKED), 0) << k.code;
        // For LATER this is the deletion itself, between two reads.
        lv_obj_clean(lv_scr_act());
        // The next press works normally, even on the read right after.
        g_rec = Rec();
        // A new object may reuse a deleted one's address, so the log was emptied first to keep
        // their events apart.
        lv_obj_t *n = box(lv_scr_act(), 0, 0, 100, 100);
        track(n);
        tk::press(20, 20);
        tk::advance(20);
        tk::release();
        tk::advance(20);
        EXPECT_EQ(count_of(n, LV_EVENT_PRESSED), 1) << k.code;
        EXPECT_EQ(count_of(n, LV_EVENT_CLICKED), 1) << k.code;
        lv_obj_clean(lv_scr_act());
    }
}

TEST_F(IndevTest, WaitReleaseDropsTheRestOfThePress)
{
    lv_obj_t *b = box(lv_scr_act(), 10, 10, 50, 30);
    track(b);
    lv_obj_add_event_cb(b, wait_release_cb, LV_EVENT_LONG_PRESSED, nullptr);
    tk::press(20, 20);
    tk::advance(600);
    // Taken after the long press has fired at 400 ms. The finger stays down for another 100 ms,
    // yet the count must not move.
    int pressing = count_of(b, LV_EVENT_PRESSING);
    tk::advance(100);
    EXPECT_EQ(count_of(b, LV_EVENT_PRESSING), pressing);
    tk::release();
    tk::advance(20);
    EXPECT_EQ(count_of(b, LV_EVENT_RELEASED), 0);
    EXPECT_EQ(count_of(b, LV_EVENT_CLICKED), 0);
    // PRESS_LOST takes the place of RELEASED, so a widget still learns that its press ended.
    EXPECT_EQ(count_of(b, LV_EVENT_PRESS_LOST), 1);
    EXPECT_FALSE(lv_obj_has_state(b, LV_STATE_PRESSED));
}

TEST_F(IndevTest, PressedObjectMadeUnclickableStillGetsItsRelease)
{
    lv_obj_t *layer = box(lv_layer_top(), 0, 0, 200, 120);
    track(layer);
    tk::press(50, 50);
    tk::advance(20);
    // The flag decides what a new press can hit; a press already under way keeps its object.
    lv_obj_clear_flag(layer, LV_OBJ_FLAG_CLICKABLE);
    tk::advance(40);
    tk::release();
    tk::advance(20);
    EXPECT_EQ(count_of(layer, LV_EVENT_RELEASED), 1);
    EXPECT_EQ(count_of(layer, LV_EVENT_CLICKED), 1);
}

TEST_F(IndevTest, PointsOffTheDisplayHitNothing)
{
    lv_obj_t *b = box(lv_scr_act(), 0, 0, 200, 120);
    track(b);
    // The box spans x 0 to 199, so -1 and 200 are the first columns outside it. The last two
    // points are the signed 16-bit limits, where careless coordinate arithmetic would wrap.
    const lv_point_t pts[] = {{-1, 5}, {200, 5}, {5, -30000}, {32767, 32767}, {-32768, -32768}};
    for (lv_point_t p : pts) {
        tk::press(p.x, p.y);
        tk::advance(20);
        tk::release();
        tk::advance(20);
    }
    EXPECT_EQ(count_of(b, LV_EVENT_PRESSED), 0);
}

TEST_F(IndevTest, ScreenRebuiltInsideAnEventOfItsOwnObject)
{
    const int codes[] = {LV_EVENT_CLICKED, LV_EVENT_PRESSED, LV_EVENT_LONG_PRESSED};
    for (int code : codes) {
        g_rec = Rec();
        lv_obj_t *b = box(lv_scr_act(), 10, 10, 50, 30);
        track(b);
        lv_obj_add_event_cb(b, rebuild_screen_cb, (lv_event_code_t)code, nullptr);
        tk::press(20, 20);
        // Long enough to reach LONG_PRESSED; the other two codes do not depend on the duration.
        tk::advance(600);
        tk::release();
        tk::advance(40);
        tk::refresh();
        // The new button under the finger got nothing from the old press.
        EXPECT_EQ(count_of(g_new_btn, LV_EVENT_PRESSED), 0) << code;
        EXPECT_EQ(count_of(g_new_btn, LV_EVENT_CLICKED), 0) << code;
        // The log is not reset here: the counts were just shown to be zero, so the single click
        // below can only come from this second press.
        tk::press(20, 20);
        tk::advance(20);
        tk::release();
        tk::advance(20);
        EXPECT_EQ(count_of(g_new_btn, LV_EVENT_CLICKED), 1) << code;
        // The rebuilt screen stays active and is emptied for the next round.
        lv_obj_clean(lv_scr_act());
    }
}

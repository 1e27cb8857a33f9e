// Objects: the tree, deletion (also from inside events), flags, states,
// event callbacks and their order, bubbling.
#include "tk_test_display.h"

#include <string>
#include <vector>

using tk::Fixture;

namespace {

// Shared by the callbacks below and kept between tests, so a test that compares it clears it
// first.
std::vector<std::string> g_log;

// Writes "label:code", for example "a:7" for a click. The user data is read as a C string, so this
// callback must be registered with one and not with null.
void log_cb(lv_event_t *e)
{
    g_log.push_back(std::string((const char *)lv_event_get_user_data(e)) + ":" +
                    std::to_string((int)lv_event_get_code(e)));
}

// Deletes the object while its own event is still being delivered.
void del_target_cb(lv_event_t *e) { lv_obj_del(lv_event_get_target(e)); }

// Takes the target away as well, since it is a child of the deleted parent.
void del_parent_cb(lv_event_t *e) { lv_obj_del(lv_obj_get_parent(lv_event_get_target(e))); }

// Logs, then removes itself (user data "once") or the first log_cb ("drop").
void remove_cb(lv_event_t *e)
{
    // The logged text has no event code, which tells these entries apart from those of log_cb.
    const char *what = (const char *)lv_event_get_user_data(e);
    g_log.push_back(what);
    lv_obj_t *o = lv_event_get_current_target(e);
    // Passes back the very pointer it was registered with. Matching the callback alone would not
    // tell "once" from "drop", as both use remove_cb.
    if (std::string(what) == "once") lv_obj_remove_event_cb_with_user_data(o, remove_cb, what);
    else lv_obj_remove_event_cb(o, log_cb);
}

// Handed to the callbacks as user data, so it must outlive the objects it watches.
struct DelCount {
    int n = 0;
    std::vector<lv_obj_t *> order;
};

void count_delete_cb(lv_event_t *e)
{
    DelCount *c = (DelCount *)lv_event_get_user_data(e);
    c->n++;
    // The pointers are kept for comparing addresses only; the objects are gone once the deletion
    // ends.
    c->order.push_back(lv_event_get_target(e));
}

}  // namespace

class ObjTest : public Fixture {};

TEST_F(ObjTest, ChildrenKeepCreationOrderAndMove)
{
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *a = lv_obj_create(p), *b = lv_obj_create(p), *c = lv_obj_create(p);
    EXPECT_EQ(lv_obj_get_child_cnt(p), 3u);
    EXPECT_EQ(lv_obj_get_child(p, 0), a);
    EXPECT_EQ(lv_obj_get_child(p, -1), c);
    // With three children the valid indexes are 0 to 2 from the front and -1 to -3 from the back;
    // one step beyond either end gives null.
    EXPECT_EQ(lv_obj_get_child(p, 3), nullptr);
    EXPECT_EQ(lv_obj_get_child(p, -4), nullptr);
    EXPECT_EQ(lv_obj_get_index(b), 1u);
    EXPECT_EQ(lv_obj_get_parent(b), p);
    EXPECT_EQ(lv_obj_get_screen(b), lv_scr_act());

    lv_obj_move_foreground(a);  // b c a
    EXPECT_EQ(lv_obj_get_child(p, 2), a);
    lv_obj_move_background(c);  // c b a
    EXPECT_EQ(lv_obj_get_child(p, 0), c);
    lv_obj_move_to_index(a, 1);  // c a b
    EXPECT_EQ(lv_obj_get_child(p, 1), a);
    EXPECT_EQ(lv_obj_get_child(p, 2), b);
    lv_obj_move_to_index(c, -1);  // a b c
    EXPECT_EQ(lv_obj_get_child(p, 2), c);

    lv_obj_t *q = lv_obj_create(lv_scr_act());
    // Moving a child takes it out of the old parent's list, so p drops from 3 children to 2.
    lv_obj_set_parent(b, q);
    EXPECT_EQ(lv_obj_get_child_cnt(p), 2u);
    EXPECT_EQ(lv_obj_get_parent(b), q);
    lv_obj_set_parent(p, a);  // would be a cycle: refused
    EXPECT_EQ(lv_obj_get_parent(p), lv_scr_act());
}

TEST_F(ObjTest, DeleteSendsDeleteToEveryDescendantParentFirst)
{
    DelCount c;
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *a = lv_obj_create(p);
    lv_obj_t *aa = lv_obj_create(a);
    lv_obj_t *b = lv_label_create(p);
    for (lv_obj_t *o : {p, a, aa, b}) lv_obj_add_event_cb(o, count_delete_cb, LV_EVENT_DELETE, &c);
    lv_obj_del(p);
    EXPECT_EQ(c.n, 4);
    ASSERT_EQ(c.order.size(), 4u);
    // Each branch is finished before the next sibling starts: aa, a grandchild, comes before b, a
    // direct child. A parent still exists in full when it gets its event.
    EXPECT_EQ(c.order[0], p);
    EXPECT_EQ(c.order[1], a);
    EXPECT_EQ(c.order[2], aa);
    EXPECT_EQ(c.order[3], b);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
    EXPECT_FALSE(lv_obj_is_valid(p));

    lv_obj_t *q = lv_obj_create(lv_scr_act());
    lv_obj_create(q);
    lv_obj_create(q);
    // Unlike lv_obj_del, this removes the children and keeps the object itself.
    lv_obj_clean(q);
    EXPECT_EQ(lv_obj_get_child_cnt(q), 0u);
    EXPECT_TRUE(lv_obj_is_valid(q));
}

TEST_F(ObjTest, CallbacksRunInOrderWithOwnUserDataAndCanBeRemoved)
{
    g_log.clear();
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_add_event_cb(o, log_cb, LV_EVENT_CLICKED, (void *)"a");
    lv_obj_add_event_cb(o, log_cb, LV_EVENT_ALL, (void *)"b");
    lv_obj_add_event_cb(o, log_cb, LV_EVENT_CLICKED, (void *)"c");
    lv_event_send(o, LV_EVENT_CLICKED, nullptr);
    lv_event_send(o, LV_EVENT_PRESSED, nullptr);
    // The click reaches all three in the order they were added; the press (code 1) matches just
    // the one registered for every event.
    std::vector<std::string> want = {"a:7", "b:7", "c:7", "b:1"};
    EXPECT_EQ(g_log, want);

    g_log.clear();
    // One callback is registered three times here, so the user data picks the entry to remove.
    // When nothing matches, the call returns false and leaves the list as it was.
    EXPECT_TRUE(lv_obj_remove_event_cb_with_user_data(o, log_cb, "b"));
    EXPECT_FALSE(lv_obj_remove_event_cb_with_user_data(o, log_cb, "zz"));
    lv_event_send(o, LV_EVENT_CLICKED, nullptr);
    want = {"a:7", "c:7"};
    EXPECT_EQ(g_log, want);
    g_log.clear();
    EXPECT_TRUE(lv_obj_remove_event_cb(o, log_cb));  // the first one: "a"
    lv_event_send(o, LV_EVENT_CLICKED, nullptr);
    want = {"c:7"};
    EXPECT_EQ(g_log, want);

    // Callbacks removed while the event is delivered, the running one or one
    // before it: the rest still run, each once.
    lv_obj_t *r = lv_obj_create(lv_scr_act());
    lv_obj_add_event_cb(r, log_cb, LV_EVENT_CLICKED, (void *)"x");
    lv_obj_add_event_cb(r, remove_cb, LV_EVENT_CLICKED, (void *)"once");
    lv_obj_add_event_cb(r, remove_cb, LV_EVENT_CLICKED, (void *)"drop");
    lv_obj_add_event_cb(r, log_cb, LV_EVENT_CLICKED, (void *)"y");
    g_log.clear();
    lv_event_send(r, LV_EVENT_CLICKED, nullptr);
    // "once" removes itself and "drop" removes the first log_cb, which is "x" and has already run.
    // Neither shift may skip "y" or run an entry twice. What stays registered is "drop" and "y".
    want = {"x:7", "once", "drop", "y:7"};
    EXPECT_EQ(g_log, want);
    g_log.clear();
    lv_event_send(r, LV_EVENT_CLICKED, nullptr);
    want = {"drop"};  // which took "y" away before its turn
    EXPECT_EQ(g_log, want);
}

TEST_F(ObjTest, NoBubblingUnlessTheFlagAsks)
{
    g_log.clear();
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *c = lv_obj_create(p);
    lv_obj_add_event_cb(p, log_cb, LV_EVENT_CLICKED, (void *)"p");
    lv_obj_add_event_cb(c, log_cb, LV_EVENT_CLICKED, (void *)"c");
    lv_event_send(c, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(g_log, std::vector<std::string>({"c:7"}));
    g_log.clear();
    // The flag belongs on the child that passes its events up, not on the parent that receives
    // them. The parent's callbacks run after the child's own.
    lv_obj_add_flag(c, LV_OBJ_FLAG_EVENT_BUBBLE);
    lv_event_send(c, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(g_log, std::vector<std::string>({"c:7", "p:7"}));
}

TEST_F(ObjTest, DeletingTargetOrAncestorStopsDelivery)
{
    // The third case adds bubbling: the parent that would get the event next is already deleted at
    // that point.
    struct Case {
        lv_event_cb_t del;
        bool bubble;
    } cases[] = {{del_target_cb, false}, {del_parent_cb, false}, {del_parent_cb, true}};
    for (const Case &k : cases) {
        g_log.clear();
        lv_obj_t *p = lv_obj_create(lv_scr_act());
        lv_obj_t *c = lv_obj_create(p);
        if (k.bubble) lv_obj_add_flag(c, LV_OBJ_FLAG_EVENT_BUBBLE);
        lv_obj_add_event_cb(p, log_cb, LV_EVENT_CLICKED, (void *)"p");
        lv_obj_add_event_cb(c, log_cb, LV_EVENT_CLICKED, (void *)"c1");
        lv_obj_add_event_cb(c, k.del, LV_EVENT_CLICKED, nullptr);
        // Registered after the deleting callback, so "c2" in the log would mean that delivery went
        // on with a deleted object.
        lv_obj_add_event_cb(c, log_cb, LV_EVENT_CLICKED, (void *)"c2");
        // LV_RES_INV tells the sender that the target no longer exists, so it must not touch c
        // after the call.
        EXPECT_EQ(lv_event_send(c, LV_EVENT_CLICKED, nullptr), LV_RES_INV);
        EXPECT_EQ(g_log, std::vector<std::string>({"c1:7"}));
        // Only del_target_cb leaves the parent alive. In the other cases it is already gone, and
        // deleting it here would free it a second time.
        if (k.del == del_target_cb) lv_obj_del(p);
    }
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
}

TEST_F(ObjTest, AsyncDeleteRunsLaterAndNeverTwice)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    lv_obj_del_async(o);
    lv_obj_del_async(o);  // a second request must not free it twice
    // The request only queues the deletion; the object stays usable until the timer handler runs.
    EXPECT_TRUE(lv_obj_is_valid(o));
    lv_timer_handler();
    EXPECT_FALSE(lv_obj_is_valid(o));
    // Gives a leftover second request the chance to run, which would then hit freed memory.
    tk::advance(50);

    // The parent goes first: the pending request is dropped with the child.
    lv_obj_t *p = lv_obj_create(lv_scr_act());
    lv_obj_t *c = lv_obj_create(p);
    lv_obj_del_async(c);
    lv_obj_del(p);
    tk::advance(50);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);

    // Delayed: gone after the delay, and never touched if deleted before.
    lv_obj_t *d = lv_obj_create(lv_scr_act());
    lv_obj_t *e = lv_obj_create(lv_scr_act());
    lv_obj_del_delayed(d, 100);
    lv_obj_del_delayed(e, 100);
    // Deleted by hand while its delayed request is pending; that request must not fire when its
    // 100 are up.
    lv_obj_del(e);
    // 60 is short of the delay of 100, so d is still there; the next step brings the total to 160.
    tk::advance(60);
    EXPECT_TRUE(lv_obj_is_valid(d));
    tk::advance(100);
    EXPECT_FALSE(lv_obj_is_valid(d));
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 0u);
}

TEST_F(ObjTest, FlagsStatesAndDefaults)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    EXPECT_TRUE(lv_obj_has_flag(o, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_TRUE(lv_obj_has_flag(o, LV_OBJ_FLAG_PRESS_LOCK));
    EXPECT_TRUE(lv_obj_has_flag(o, LV_OBJ_FLAG_SCROLLABLE));
    EXPECT_TRUE(lv_obj_has_flag(o, LV_OBJ_FLAG_GESTURE_BUBBLE));
    EXPECT_FALSE(lv_obj_has_flag(o, LV_OBJ_FLAG_EVENT_BUBBLE));
    lv_obj_add_flag(o, LV_OBJ_FLAG_USER_1 | LV_OBJ_FLAG_USER_3);
    EXPECT_TRUE(lv_obj_has_flag(o, LV_OBJ_FLAG_USER_1));
    EXPECT_FALSE(lv_obj_has_flag(o, LV_OBJ_FLAG_USER_2));
    // One of the asked flags is enough here: USER_2 is not set but USER_3 is.
    EXPECT_TRUE(lv_obj_has_flag_any(o, LV_OBJ_FLAG_USER_2 | LV_OBJ_FLAG_USER_3));
    lv_obj_clear_flag(o, LV_OBJ_FLAG_USER_1);
    EXPECT_FALSE(lv_obj_has_flag(o, LV_OBJ_FLAG_USER_1));

    lv_obj_add_state(o, LV_STATE_PRESSED | LV_STATE_CHECKED);
    EXPECT_TRUE(lv_obj_has_state(o, LV_STATE_CHECKED));
    lv_obj_clear_state(o, LV_STATE_PRESSED);
    // An exact comparison, so clearing one state must leave the other untouched and add nothing.
    EXPECT_EQ(lv_obj_get_state(o), LV_STATE_CHECKED);

    // No theme: transparent, no border, padding or radius; labels and
    // images are not clickable.
    EXPECT_EQ(lv_obj_get_style_bg_opa(o, LV_PART_MAIN), LV_OPA_TRANSP);
    EXPECT_EQ(lv_obj_get_style_border_width(o, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_pad_left(o, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_text_font(o, LV_PART_MAIN), LV_FONT_DEFAULT);
    EXPECT_FALSE(lv_obj_has_flag(lv_label_create(o), LV_OBJ_FLAG_CLICKABLE));
    EXPECT_FALSE(lv_obj_has_flag(lv_img_create(o), LV_OBJ_FLAG_CLICKABLE));

    int data = 5;
    lv_obj_set_user_data(o, &data);
    EXPECT_EQ(lv_obj_get_user_data(o), &data);
}

TEST_F(ObjTest, DeletingAScreenLeavesNothingBehind)
{
    // An object without a parent is a screen of its own and is not shown until it is loaded.
    lv_obj_t *scr = lv_obj_create(nullptr);
    // Each row carries a local style, a callback, a formatted text and an image, so the one
    // deletion has several kinds of attached data to release.
    for (int i = 0; i < 20; i++) {
        lv_obj_t *o = lv_obj_create(scr);
        lv_obj_set_style_bg_color(o, lv_color_hex(0x123456), LV_STATE_PRESSED);
        lv_obj_add_event_cb(o, log_cb, LV_EVENT_CLICKED, (void *)"x");
        lv_label_set_text_fmt(lv_label_create(o), "row %d", i);
        lv_img_create(o);
    }
    // Made active and drawn first, so that the deletion hits a screen the display is really using.
    lv_scr_load(scr);
    tk::refresh();
    lv_obj_del(scr);
    // No other screen steps in: the active screen is null after this, and the refresh has to cope
    // with that.
    EXPECT_EQ(lv_scr_act(), nullptr);
    tk::refresh();  // nothing to draw on: the display background only
}

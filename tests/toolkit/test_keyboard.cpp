// The keyboard: default maps, mode keys, control flags, key geometry.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "toolkit/lv_keyboard.h"
#include "toolkit/lv_symbol_def.h"

namespace {

// A map is an array of strings ended by an empty one, and its "\n" entries only break rows, so
// they are passed over: {"a", "b", "\n", "c", ""} counts 3 keys. A map without the closing empty
// string would be read past its end.
uint32_t key_count(const char *const *map)
{
    uint32_t n = 0;
    for (uint32_t i = 0; map[i][0]; i++)
        if (strcmp(map[i], "\n") != 0) n++;
    return n;
}

// Gives the position of a key with the row breaks left out, because the control array has one
// entry per key and not per map string. In {"a", "\n", "b", ""} the key "b" is 1 although its
// string index is 2. The first match wins, and -1 means not found, so check it before using the
// result as an index.
int find_key(const char *const *map, const char *txt)
{
    int k = 0;
    for (uint32_t i = 0; map[i][0]; i++) {
        if (strcmp(map[i], "\n") == 0) continue;
        if (strcmp(map[i], txt) == 0) return k;
        k++;
    }
    return -1;
}

}  // namespace

TEST(KeyboardMaps, ModeKeysLeadToEachOtherAndCarryTheirFlags)
{
    struct {
        lv_keyboard_mode_t mode;
        const char *letter;
        const char *mode_key;
        _lv_kb_key_t mode_action;
        uint32_t keys;
    } rows[] = {
        {LV_KEYBOARD_MODE_TEXT_LOWER, "q", "ABC", _LV_KB_KEY_UPPER, 40},
        {LV_KEYBOARD_MODE_TEXT_UPPER, "Q", "abc", _LV_KB_KEY_LOWER, 40},
        {LV_KEYBOARD_MODE_SPECIAL, "@", "abc", _LV_KB_KEY_LOWER, 40},
        {LV_KEYBOARD_MODE_NUMBER, "7", "+/-", _LV_KB_KEY_SIGN, 17},
    };
    for (const auto &r : rows) {
        // Starts as null so that the assertion after the call proves the pointer was filled in.
        const lv_btnmatrix_ctrl_t *ctrl = nullptr;
        const char *const *map = _lv_keyboard_default_map(r.mode, &ctrl);
        ASSERT_NE(ctrl, nullptr);
        EXPECT_EQ(key_count(map), r.keys) << r.mode;
        int letter = find_key(map, r.letter), mode_key = find_key(map, r.mode_key);
        // These two stop the test instead of just failing it: letter indexes ctrl further down,
        // and -1 would read in front of the array.
        ASSERT_GE(letter, 0) << r.mode;
        ASSERT_GE(mode_key, 0) << r.mode;
        EXPECT_EQ(_lv_keyboard_key_action(r.mode_key), r.mode_action);
        EXPECT_EQ(_lv_keyboard_key_action(r.letter), _LV_KB_KEY_INSERT);
        // Letters are plain; OK and the keyboard key are command keys that act
        // on release and look checked.
        EXPECT_EQ(ctrl[letter] & LV_BTNMATRIX_CTRL_CHECKED, 0) << r.mode;
        for (const char *cmd : {LV_SYMBOL_OK, LV_SYMBOL_KEYBOARD}) {
            int k = find_key(map, cmd);
            ASSERT_GE(k, 0) << r.mode;
            // Comparing the masked value with the whole mask demands every flag in it; a plain
            // non-zero test would pass with one flag set.
            EXPECT_EQ(ctrl[k] & LV_KEYBOARD_CTRL_BTN_FLAGS, LV_KEYBOARD_CTRL_BTN_FLAGS) << r.mode << " " << k;
        }
        for (const char *sym : {LV_SYMBOL_BACKSPACE, LV_SYMBOL_LEFT, LV_SYMBOL_RIGHT})
            EXPECT_GE(find_key(map, sym), 0) << r.mode;
    }
    // The control array is optional: null is passed when only the map is wanted.
    const char *const *lower = _lv_keyboard_default_map(LV_KEYBOARD_MODE_TEXT_LOWER, nullptr);
    EXPECT_GE(find_key(lower, "1#"), 0);
    EXPECT_EQ(_lv_keyboard_key_action("1#"), _LV_KB_KEY_SPECIAL);
    EXPECT_EQ(_lv_keyboard_key_action(LV_SYMBOL_OK), _LV_KB_KEY_READY);
    EXPECT_EQ(_lv_keyboard_key_action(LV_SYMBOL_KEYBOARD), _LV_KB_KEY_CANCEL);
    EXPECT_EQ(_lv_keyboard_key_action(LV_SYMBOL_CLOSE), _LV_KB_KEY_CANCEL);
    EXPECT_EQ(_lv_keyboard_key_action(LV_SYMBOL_NEW_LINE), _LV_KB_KEY_NEW_LINE);
    EXPECT_EQ(_lv_keyboard_key_action(LV_SYMBOL_BACKSPACE), _LV_KB_KEY_BACKSPACE);
}

TEST(KeyboardMaps, KeyGeometryFillsTheRowsWithGaps)
{
    const lv_btnmatrix_ctrl_t *ctrl = nullptr;
    const char *const *map = _lv_keyboard_default_map(LV_KEYBOARD_MODE_TEXT_LOWER, &ctrl);
    // Area corners are inclusive, hence the -1: x runs from 10 to 1009 for a width of 1000, y from
    // 20 to 419 for a height of 400.
    lv_area_t area = {10, 20, 10 + 1000 - 1, 20 + 400 - 1};
    lv_area_t keys[64];
    ASSERT_EQ(_lv_btnmatrix_layout(map, ctrl, &area, 6, 6, keys, 64), 40);
    // Row one: "1#" (5 units), ten letters (4), backspace (7) = 52 units over
    // 1000 - 11 * 6 px; the row ends at the right edge exactly.
    EXPECT_EQ(keys[0].x1, 10);
    EXPECT_EQ(keys[0].y1, 20);
    EXPECT_EQ(keys[11].x2, area.x2);
    // x2 is the last pixel of the key, so its neighbour starts one pixel plus the 6 px gap later.
    EXPECT_EQ(keys[1].x1, keys[0].x2 + 1 + 6);
    // 934 * 5 / 52 is 89.8 and integer division makes it 89; the tolerance of 1 accepts either
    // rounding. The backspace key works the same way with 125.7.
    EXPECT_NEAR(lv_area_get_width(&keys[0]), 934 * 5 / 52, 1);
    EXPECT_NEAR(lv_area_get_width(&keys[11]), 934 * 7 / 52, 1);
    // Four rows of (400 - 3 * 6) / 4 px; the last ends at the bottom.
    EXPECT_EQ(lv_area_get_height(&keys[0]), 95);
    EXPECT_EQ(keys[12].y1, keys[0].y2 + 1 + 6);
    // Four rows of 95 px and three gaps of 6 make 398, so the 2 px lost to rounding must be taken
    // up below the first row for the last one to reach the edge.
    EXPECT_EQ(keys[39].y2, area.y2);
    EXPECT_EQ(keys[39].x2, area.x2);
}

// ---- The widget ---------------------------------------------------------------

#include "tk_test_display.h"

namespace {

// Collects (target, code) pairs in order of arrival. It is global and outlives a test, so SetUp
// empties it.
std::vector<std::pair<lv_obj_t *, int>> g_ev;
void ev_cb(lv_event_t *e) { g_ev.push_back({lv_event_get_target(e), (int)lv_event_get_code(e)}); }

}  // namespace

class KeyboardTest : public tk::Fixture {
protected:
    lv_obj_t *kb = nullptr, *ta = nullptr;
    void SetUp() override
    {
        // Called in place of the base SetUp to get a 400 x 300 display; it has to come first, as
        // the widgets are created on its active screen.
        tk::start(400, 300);
        g_ev.clear();
        ta = lv_textarea_create(lv_scr_act());
        lv_obj_set_pos(ta, 10, 10);
        lv_textarea_set_one_line(ta, true);
        kb = lv_keyboard_create(lv_scr_act());
        lv_obj_set_size(kb, 400, 160);
        // The padding and the gap of 6 px must agree with the 6, 6 that key() hands to the layout
        // function; otherwise the computed middles drift away from the real keys.
        lv_obj_set_style_pad_all(kb, 6, 0);
        lv_obj_set_style_pad_gap(kb, 6, 0);
        lv_keyboard_set_textarea(kb, ta);
        // Only READY and CANCEL are recorded, so ordinary typing leaves g_ev empty.
        for (lv_obj_t *o : {kb, ta}) {
            lv_obj_add_event_cb(o, ev_cb, LV_EVENT_READY, nullptr);
            lv_obj_add_event_cb(o, ev_cb, LV_EVENT_CANCEL, nullptr);
        }
    }
    // The middle of the key with text t in the current map.
    lv_point_t key(const char *t)
    {
        lv_area_t content;
        lv_obj_get_content_coords(kb, &content);
        lv_area_t keys[64];
        // The cast reaches the map and control array in use at this moment. The layout is worked
        // out anew on each call, so a lookup after a mode key finds the keys of the new map.
        const lv_keyboard_t *k = (const lv_keyboard_t *)kb;
        uint16_t n = _lv_btnmatrix_layout(k->map, k->ctrl_map, &content, 6, 6, keys, 64);
        for (uint16_t i = 0; i < n; i++)
            if (strcmp(lv_keyboard_get_btn_text(kb, i), t) == 0)
                return {(lv_coord_t)((keys[i].x1 + keys[i].x2) / 2), (lv_coord_t)((keys[i].y1 + keys[i].y2) / 2)};
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded and the test goes on with (0, 0), a point outside both widgets.
        ADD_FAILURE() << "no key " << t;
        return {0, 0};
    }
    // Looks the key up first, then holds the press and the release long enough for each to be
    // read. The text must exist in the current map, so switch modes before tapping a key of
    // another one.
    void tap(const char *t)
    {
        lv_point_t p = key(t);
        tk::press(p.x, p.y);
        tk::advance(40);
        tk::release();
        tk::advance(20);
    }
};

TEST_F(KeyboardTest, KeysTypeAndModeKeysSwitchMaps)
{
    EXPECT_EQ(lv_obj_get_y(kb), 300 - 160);  // at the bottom by default
    tap("d");
    tap("ABC");
    EXPECT_EQ(lv_keyboard_get_mode(kb), LV_KEYBOARD_MODE_TEXT_UPPER);
    tap("S");
    tap("1#");
    EXPECT_EQ(lv_keyboard_get_mode(kb), LV_KEYBOARD_MODE_SPECIAL);
    tap("7");
    tap("@");
    tap("abc");
    tap(" ");
    EXPECT_STREQ(lv_textarea_get_text(ta), "dS7@ ");
    // Backspace removes the trailing space, leaving "dS7@"; left then puts the cursor before "@",
    // which is where "x" goes in.
    tap(LV_SYMBOL_BACKSPACE);
    tap(LV_SYMBOL_LEFT);
    tap("x");
    EXPECT_STREQ(lv_textarea_get_text(ta), "dS7x@");
    // The cursor stands between "x" and "@". The first step passes "@", the second finds the end
    // and changes nothing, so "z" is appended.
    tap(LV_SYMBOL_RIGHT);
    tap(LV_SYMBOL_RIGHT);
    tap("z");
    EXPECT_STREQ(lv_textarea_get_text(ta), "dS7x@z");
    EXPECT_TRUE(g_ev.empty());
}

TEST_F(KeyboardTest, ReadyAndCancelGoToTheKeyboardThenTheTextArea)
{
    tap(LV_SYMBOL_OK);
    std::vector<std::pair<lv_obj_t *, int>> want = {{kb, LV_EVENT_READY}, {ta, LV_EVENT_READY}};
    EXPECT_EQ(g_ev, want);
    g_ev.clear();
    tap(LV_SYMBOL_KEYBOARD);
    want = {{kb, LV_EVENT_CANCEL}, {ta, LV_EVENT_CANCEL}};
    EXPECT_EQ(g_ev, want);
    g_ev.clear();
    // The new-line key ends a one-line entry.
    tap(LV_SYMBOL_NEW_LINE);
    // Just the text area reports here, unlike with the OK key, and no line break enters the text.
    want = {{ta, LV_EVENT_READY}};
    EXPECT_EQ(g_ev, want);
    EXPECT_STREQ(lv_textarea_get_text(ta), "");
    // READY may delete the keyboard: nothing touches it afterwards.
    lv_obj_add_event_cb(kb, [](lv_event_t *e) { lv_obj_del(lv_event_get_target(e)); }, LV_EVENT_READY, nullptr);
    tap(LV_SYMBOL_OK);
    tk::advance(100);
    // The text area is the one child left. From here on kb dangles and must not be used.
    EXPECT_EQ(lv_obj_get_child_cnt(lv_scr_act()), 1u);
}

TEST_F(KeyboardTest, ItemsAreDrawnInPressedAndCheckedStates)
{
    // Each state gets a colour of its own, so a single pixel tells which style painted it.
    lv_obj_set_style_bg_color(kb, lv_color_hex(0x101010), 0);
    lv_obj_set_style_bg_opa(kb, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(kb, lv_color_hex(0x303030), LV_PART_ITEMS);
    lv_obj_set_style_bg_opa(kb, LV_OPA_COVER, LV_PART_ITEMS);
    lv_obj_set_style_bg_color(kb, lv_color_hex(0x0000FF), LV_PART_ITEMS | LV_STATE_PRESSED);
    lv_obj_set_style_bg_color(kb, lv_color_hex(0x00FF00), LV_PART_ITEMS | LV_STATE_CHECKED);
    lv_obj_set_style_text_font(kb, &lv_font_builtin_20, LV_PART_ITEMS);
    lv_point_t q = key("q"), ok = key(LV_SYMBOL_OK);
    // Off the middle, to hit the key's background and not its letter. A key is about 24 px wide
    // and 32 px high here, so 8 and 12 px stay inside it.
    lv_point_t q_corner = {(lv_coord_t)(q.x - 8), (lv_coord_t)(q.y - 12)};
    tk::press(q.x, q.y);
    tk::advance(20);
    tk::refresh();
    EXPECT_EQ(tk::px(q_corner.x, q_corner.y), tk::rgb(0x0000FF));
    EXPECT_EQ(tk::px((lv_coord_t)(ok.x - 12), (lv_coord_t)(ok.y - 12)), tk::rgb(0x00FF00));
    // The symbol glyph is drawn (not a missing-glyph box): something in the middle.
    bool drawn = false;
    // Searches 13 x 13 pixels around the middle; one that differs from the checked colour is
    // enough.
    for (lv_coord_t dx = -6; dx <= 6; dx++)
        for (lv_coord_t dy = -6; dy <= 6; dy++)
            drawn |= tk::px((lv_coord_t)(ok.x + dx), (lv_coord_t)(ok.y + dy)) != tk::rgb(0x00FF00);
    EXPECT_TRUE(drawn);
    lv_font_glyph_dsc_t g;
    EXPECT_TRUE(lv_font_get_glyph_dsc(&lv_font_builtin_24, &g, 0xF00C, 0));
    EXPECT_TRUE(lv_font_get_glyph_dsc(&lv_font_builtin_24, &g, 0xF55A, 0));
    EXPECT_TRUE(lv_font_get_glyph_dsc(&lv_font_builtin_24, &g, 0xF11C, 0));
    EXPECT_TRUE(lv_font_get_glyph_dsc(&lv_font_builtin_24, &g, 0xF8A2, 0));
    tk::release();
    tk::advance(20);
    tk::refresh();
    EXPECT_EQ(tk::px(q_corner.x, q_corner.y), tk::rgb(0x303030));
    EXPECT_STREQ(lv_textarea_get_text(ta), "q");
}

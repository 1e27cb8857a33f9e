// The keyboard: default maps, mode keys, control flags, key geometry.
#include <gtest/gtest.h>

#include <string.h>

#include "toolkit/lv_keyboard.h"
#include "toolkit/lv_symbol_def.h"

namespace {

uint32_t key_count(const char *const *map)
{
    uint32_t n = 0;
    for (uint32_t i = 0; map[i][0]; i++)
        if (strcmp(map[i], "\n") != 0) n++;
    return n;
}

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
        const lv_btnmatrix_ctrl_t *ctrl = nullptr;
        const char *const *map = _lv_keyboard_default_map(r.mode, &ctrl);
        ASSERT_NE(ctrl, nullptr);
        EXPECT_EQ(key_count(map), r.keys) << r.mode;
        int letter = find_key(map, r.letter), mode_key = find_key(map, r.mode_key);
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
            EXPECT_EQ(ctrl[k] & LV_KEYBOARD_CTRL_BTN_FLAGS, LV_KEYBOARD_CTRL_BTN_FLAGS) << r.mode << " " << k;
        }
        for (const char *sym : {LV_SYMBOL_BACKSPACE, LV_SYMBOL_LEFT, LV_SYMBOL_RIGHT})
            EXPECT_GE(find_key(map, sym), 0) << r.mode;
    }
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
    lv_area_t area = {10, 20, 10 + 1000 - 1, 20 + 400 - 1};
    lv_area_t keys[64];
    ASSERT_EQ(_lv_btnmatrix_layout(map, ctrl, &area, 6, 6, keys, 64), 40);
    // Row one: "1#" (5 units), ten letters (4), backspace (7) = 52 units over
    // 1000 - 11 * 6 px; the row ends at the right edge exactly.
    EXPECT_EQ(keys[0].x1, 10);
    EXPECT_EQ(keys[0].y1, 20);
    EXPECT_EQ(keys[11].x2, area.x2);
    EXPECT_EQ(keys[1].x1, keys[0].x2 + 1 + 6);
    EXPECT_NEAR(lv_area_get_width(&keys[0]), 934 * 5 / 52, 1);
    EXPECT_NEAR(lv_area_get_width(&keys[11]), 934 * 7 / 52, 1);
    // Four rows of (400 - 3 * 6) / 4 px; the last ends at the bottom.
    EXPECT_EQ(lv_area_get_height(&keys[0]), 95);
    EXPECT_EQ(keys[12].y1, keys[0].y2 + 1 + 6);
    EXPECT_EQ(keys[39].y2, area.y2);
    EXPECT_EQ(keys[39].x2, area.x2);
}

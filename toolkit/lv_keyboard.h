// The on-screen keyboard: a matrix of keys drawn in one object (its keys are
// the ITEMS part), the default key maps with their mode keys, and a linked
// text area that receives the keys, with the names and meanings of LVGL 8.3.
#pragma once

#include "toolkit/lv_types.h"

// ---- Key maps and control flags ---------------------------------------------
// A map is an array of key texts; "\n" ends a row and "" ends the map. Each
// key has one control word: its relative width in the low bits, then flags.

enum {
    _LV_BTNMATRIX_WIDTH = 0x000F,
    LV_BTNMATRIX_CTRL_HIDDEN = 0x0010,
    LV_BTNMATRIX_CTRL_NO_REPEAT = 0x0020,
    LV_BTNMATRIX_CTRL_DISABLED = 0x0040,
    LV_BTNMATRIX_CTRL_CHECKABLE = 0x0080,
    LV_BTNMATRIX_CTRL_CHECKED = 0x0100,
    LV_BTNMATRIX_CTRL_CLICK_TRIG = 0x0200,  // act on release, not on press
    LV_BTNMATRIX_CTRL_POPOVER = 0x0400,     // not drawn: no pop-overs here
    LV_BTNMATRIX_CTRL_RECOLOR = 0x0800,
    LV_BTNMATRIX_CTRL_CUSTOM_1 = 0x4000,
    LV_BTNMATRIX_CTRL_CUSTOM_2 = 0x8000,
};
typedef uint16_t lv_btnmatrix_ctrl_t;
#define LV_BTNMATRIX_BTN_NONE 0xFFFF

typedef enum {
    LV_KEYBOARD_MODE_TEXT_LOWER,
    LV_KEYBOARD_MODE_TEXT_UPPER,
    LV_KEYBOARD_MODE_SPECIAL,
    LV_KEYBOARD_MODE_NUMBER,
    LV_KEYBOARD_MODE_USER_1,
    LV_KEYBOARD_MODE_USER_2,
    LV_KEYBOARD_MODE_USER_3,
    LV_KEYBOARD_MODE_USER_4,
} lv_keyboard_mode_t;

// Mode and command keys: no repeat, act on release, drawn checked.
#define LV_KEYBOARD_CTRL_BTN_FLAGS (LV_BTNMATRIX_CTRL_NO_REPEAT | LV_BTNMATRIX_CTRL_CLICK_TRIG | LV_BTNMATRIX_CTRL_CHECKED)

// What pressing a key does.
typedef enum {
    _LV_KB_KEY_INSERT,    // types the key's text
    _LV_KB_KEY_LOWER,     // "abc"
    _LV_KB_KEY_UPPER,     // "ABC"
    _LV_KB_KEY_SPECIAL,   // "1#"
    _LV_KB_KEY_CANCEL,    // close or keyboard symbol
    _LV_KB_KEY_READY,     // OK symbol
    _LV_KB_KEY_LEFT,
    _LV_KB_KEY_RIGHT,
    _LV_KB_KEY_BACKSPACE,
    _LV_KB_KEY_NEW_LINE,  // new-line symbol or "Enter"
    _LV_KB_KEY_SIGN,      // "+/-"
} _lv_kb_key_t;

_lv_kb_key_t _lv_keyboard_key_action(const char *key_txt);
// The built-in map of a mode (the lower-case map for the user modes).
const char *const *_lv_keyboard_default_map(lv_keyboard_mode_t mode, const lv_btnmatrix_ctrl_t **ctrl);

// The key areas of map inside area (absolute, already shrunk by the padding):
// rows of equal height with row_gap between them, keys of a row sharing the
// width by their relative widths with col_gap between them. Hidden keys
// keep their room. Writes at most max areas; returns the number of keys.
uint16_t _lv_btnmatrix_layout(const char *const *map, const lv_btnmatrix_ctrl_t *ctrl, const lv_area_t *area,
                              lv_coord_t row_gap, lv_coord_t col_gap, lv_area_t *out, uint16_t max);

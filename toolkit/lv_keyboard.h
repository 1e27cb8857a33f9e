// The on-screen keyboard: a matrix of keys drawn in one object (its keys are
// the ITEMS part), the default key maps with their mode keys, and a linked
// text area that receives the keys, with the names and meanings of LVGL 8.3.
//
// The key under the finger is drawn in the ITEMS part's PRESSED state, the
// keys marked CHECKED (mode and command keys) in its CHECKED state; key
// texts use the ITEMS part's text styles, so the symbol keys need a font
// with the symbol glyphs (every built-in font has them). Character keys act
// when pressed and repeat on a long press; keys with CLICK_TRIG act on
// release. OK sends READY, the keyboard key CANCEL, to the keyboard and then
// to its text area; the new-line key sends READY to a one-line text area.
//
// Difference from LVGL 8.3: the key matrix is part of the keyboard, not a
// separate button-matrix widget, and there are no pop-overs.
#pragma once

#include "toolkit/lv_types.h"
#include "toolkit/lv_obj.h"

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

// ---- The widget ---------------------------------------------------------------

typedef struct {
    lv_obj_t obj;
    lv_obj_t *ta;                      // the linked text area, or NULL
    const char *const *map;
    const lv_btnmatrix_ctrl_t *ctrl_map;
    const char *const *user_maps[8];   // per mode, set by lv_keyboard_set_map
    const lv_btnmatrix_ctrl_t *user_ctrl[8];
    uint16_t btn_cnt;
    uint16_t btn_id_sel;               // pressed key, or LV_BTNMATRIX_BTN_NONE
    lv_keyboard_mode_t mode;
    uint8_t popovers : 1;
} lv_keyboard_t;

extern const lv_obj_class_t lv_keyboard_class;

lv_obj_t *lv_keyboard_create(lv_obj_t *parent);
// Keys go to ta (NULL: nowhere).
void lv_keyboard_set_textarea(lv_obj_t *kb, lv_obj_t *ta);
void lv_keyboard_set_mode(lv_obj_t *kb, lv_keyboard_mode_t mode);
void lv_keyboard_set_popovers(lv_obj_t *kb, bool en);
// A map of one's own for a mode (the arrays are not copied).
void lv_keyboard_set_map(lv_obj_t *kb, lv_keyboard_mode_t mode, const char *map[], const lv_btnmatrix_ctrl_t ctrl_map[]);
lv_obj_t *lv_keyboard_get_textarea(const lv_obj_t *kb);
lv_keyboard_mode_t lv_keyboard_get_mode(const lv_obj_t *kb);
bool lv_btnmatrix_get_popovers(const lv_obj_t *obj);
const char *const *lv_keyboard_get_map_array(const lv_obj_t *kb);
// The pressed (or last acted on) key and a key's text.
uint16_t lv_keyboard_get_selected_btn(const lv_obj_t *kb);
const char *lv_keyboard_get_btn_text(const lv_obj_t *kb, uint16_t btn_id);
// The default handling of a key (added to every keyboard for VALUE_CHANGED).
void lv_keyboard_def_event_cb(lv_event_t *e);

// The keyboard: default maps, key actions and key geometry, then the widget.
#include "toolkit/lv_keyboard.h"
#include "toolkit/lv_symbol_def.h"

#include <string.h>

// ---- Key maps ----------------------------------------------------------------

#define KB_CTRL LV_KEYBOARD_CTRL_BTN_FLAGS

static const char *const kb_map_lower[] = {
    "1#", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", LV_SYMBOL_BACKSPACE, "\n",
    "ABC", "a", "s", "d", "f", "g", "h", "j", "k", "l", LV_SYMBOL_NEW_LINE, "\n",
    "_", "-", "z", "x", "c", "v", "b", "n", "m", ".", ",", ":", "\n",
    LV_SYMBOL_KEYBOARD, LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

static const char *const kb_map_upper[] = {
    "1#", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", LV_SYMBOL_BACKSPACE, "\n",
    "abc", "A", "S", "D", "F", "G", "H", "J", "K", "L", LV_SYMBOL_NEW_LINE, "\n",
    "_", "-", "Z", "X", "C", "V", "B", "N", "M", ".", ",", ":", "\n",
    LV_SYMBOL_KEYBOARD, LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

// Both letter maps share one control table.
static const lv_btnmatrix_ctrl_t kb_ctrl_text[] = {
    KB_CTRL | 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, LV_BTNMATRIX_CTRL_CHECKED | 7,
    KB_CTRL | 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, LV_BTNMATRIX_CTRL_CHECKED | 7,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    KB_CTRL | 2, LV_BTNMATRIX_CTRL_CHECKED | 2, 6, LV_BTNMATRIX_CTRL_CHECKED | 2, KB_CTRL | 2};

static const char *const kb_map_special[] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", LV_SYMBOL_BACKSPACE, "\n",
    "abc", "+", "&", "/", "*", "=", "%", "!", "?", "#", "<", ">", "\n",
    "\\", "@", "$", "(", ")", "{", "}", "[", "]", ";", "\"", "'", "\n",
    LV_SYMBOL_KEYBOARD, LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

static const lv_btnmatrix_ctrl_t kb_ctrl_special[] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, LV_BTNMATRIX_CTRL_CHECKED | 2,
    KB_CTRL | 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    KB_CTRL | 2, LV_BTNMATRIX_CTRL_CHECKED | 2, 6, LV_BTNMATRIX_CTRL_CHECKED | 2, KB_CTRL | 2};

static const char *const kb_map_number[] = {
    "1", "2", "3", LV_SYMBOL_KEYBOARD, "\n",
    "4", "5", "6", LV_SYMBOL_OK, "\n",
    "7", "8", "9", LV_SYMBOL_BACKSPACE, "\n",
    "+/-", "0", ".", LV_SYMBOL_LEFT, LV_SYMBOL_RIGHT, ""};

static const lv_btnmatrix_ctrl_t kb_ctrl_number[] = {
    1, 1, 1, KB_CTRL | 2,
    1, 1, 1, KB_CTRL | 2,
    1, 1, 1, KB_CTRL | 2,
    1, 1, 1, LV_BTNMATRIX_CTRL_CHECKED | 1, LV_BTNMATRIX_CTRL_CHECKED | 1};

#undef KB_CTRL

const char *const *_lv_keyboard_default_map(lv_keyboard_mode_t mode, const lv_btnmatrix_ctrl_t **ctrl)
{
    const char *const *map = kb_map_lower;
    const lv_btnmatrix_ctrl_t *c = kb_ctrl_text;
    switch (mode) {
    case LV_KEYBOARD_MODE_TEXT_UPPER: map = kb_map_upper; break;
    case LV_KEYBOARD_MODE_SPECIAL: map = kb_map_special; c = kb_ctrl_special; break;
    case LV_KEYBOARD_MODE_NUMBER: map = kb_map_number; c = kb_ctrl_number; break;
    default: break;
    }
    if (ctrl) *ctrl = c;
    return map;
}

_lv_kb_key_t _lv_keyboard_key_action(const char *t)
{
    static const struct {
        const char *txt;
        _lv_kb_key_t action;
    } keys[] = {
        {"abc", _LV_KB_KEY_LOWER},
        {"ABC", _LV_KB_KEY_UPPER},
        {"1#", _LV_KB_KEY_SPECIAL},
        {LV_SYMBOL_CLOSE, _LV_KB_KEY_CANCEL},
        {LV_SYMBOL_KEYBOARD, _LV_KB_KEY_CANCEL},
        {LV_SYMBOL_OK, _LV_KB_KEY_READY},
        {LV_SYMBOL_LEFT, _LV_KB_KEY_LEFT},
        {LV_SYMBOL_RIGHT, _LV_KB_KEY_RIGHT},
        {LV_SYMBOL_BACKSPACE, _LV_KB_KEY_BACKSPACE},
        {LV_SYMBOL_NEW_LINE, _LV_KB_KEY_NEW_LINE},
        {"Enter", _LV_KB_KEY_NEW_LINE},
        {"+/-", _LV_KB_KEY_SIGN},
    };
    if (!t) return _LV_KB_KEY_INSERT;
    for (const auto &k : keys)
        if (strcmp(t, k.txt) == 0) return k.action;
    return _LV_KB_KEY_INSERT;
}

// ---- Key geometry --------------------------------------------------------------

static bool is_row_end(const char *s) { return s[0] == '\n' && s[1] == 0; }

uint16_t _lv_btnmatrix_layout(const char *const *map, const lv_btnmatrix_ctrl_t *ctrl, const lv_area_t *area,
                              lv_coord_t row_gap, lv_coord_t col_gap, lv_area_t *out, uint16_t max)
{
    uint32_t rows = 1;
    for (uint32_t i = 0; map[i][0] != 0; i++)
        if (is_row_end(map[i])) rows++;

    int32_t h = lv_area_get_height(area), w = lv_area_get_width(area);
    uint16_t key = 0;
    uint32_t i = 0;
    for (uint32_t r = 0; r < rows; r++) {
        // Rows share the height; the rounding goes to the rows proportionally.
        int32_t y1 = area->y1 + (int32_t)((int64_t)(h + row_gap) * r / rows);
        int32_t y2 = area->y1 + (int32_t)((int64_t)(h + row_gap) * (r + 1) / rows) - row_gap - 1;
        uint32_t first_key = key;
        uint32_t units = 0, n = 0;
        for (; map[i][0] != 0 && !is_row_end(map[i]); i++, n++) {
            uint32_t u = ctrl ? (ctrl[first_key + n] & _LV_BTNMATRIX_WIDTH) : 1;
            units += u ? u : 1;
        }
        int32_t avail = w - (int32_t)(n > 0 ? n - 1 : 0) * col_gap;
        uint32_t acc = 0;
        for (uint32_t k = 0; k < n; k++) {
            uint32_t u = ctrl ? (ctrl[first_key + k] & _LV_BTNMATRIX_WIDTH) : 1;
            if (!u) u = 1;
            int32_t x1 = area->x1 + (int32_t)((int64_t)avail * acc / units) + (int32_t)k * col_gap;
            acc += u;
            int32_t x2 = area->x1 + (int32_t)((int64_t)avail * acc / units) + (int32_t)k * col_gap - 1;
            if (key < max) lv_area_set(&out[key], (lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2);
            key++;
        }
        if (map[i][0] != 0) i++;  // past the row end
    }
    return key;
}

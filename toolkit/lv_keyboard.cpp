// The keyboard: default maps, key actions and key geometry, then the widget.
#include "toolkit/lv_keyboard.h"
#include "toolkit/lv_symbol_def.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_textarea.h"
#include "toolkit/lv_txt.h"

#include <string.h>

// ---- Key maps ----------------------------------------------------------------

#define KB_CTRL LV_KEYBOARD_CTRL_BTN_FLAGS

// A "\n" entry ends a row and "" ends the map; neither is a key, and neither has an entry in the
// control table.
static const char *const kb_map_lower[] = {
    "1#", "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", LV_SYMBOL_BACKSPACE, "\n",
    "ABC", "a", "s", "d", "f", "g", "h", "j", "k", "l", LV_SYMBOL_NEW_LINE, "\n",
    "_", "-", "z", "x", "c", "v", "b", "n", "m", ".", ",", ":", "\n",
    LV_SYMBOL_KEYBOARD, LV_SYMBOL_LEFT, " ", LV_SYMBOL_RIGHT, LV_SYMBOL_OK, ""};

// Must keep the same number of keys in each row as the lower-case map (12, 11, 12 and 5), or the
// shared widths and flags land on the wrong keys.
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

// Widths are shares of their own row, not pixels. The bottom row adds up to 2 + 2 + 6 + 2 + 2 =
// 14, so the space key gets 6/14 of the width left after the gaps.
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

// Each row adds up to 5 units. The two arrows of the last row therefore share roughly the width of
// the double key above them.
static const lv_btnmatrix_ctrl_t kb_ctrl_number[] = {
    1, 1, 1, KB_CTRL | 2,
    1, 1, 1, KB_CTRL | 2,
    1, 1, 1, KB_CTRL | 2,
    1, 1, 1, LV_BTNMATRIX_CTRL_CHECKED | 1, LV_BTNMATRIX_CTRL_CHECKED | 1};

#undef KB_CTRL

// Any mode without a case gets the lower-case map, so the result is never null. Pass a null ctrl
// when only the labels are wanted.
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

// The label alone decides what a key does, by exact match: "1#" switches the map while "#" is
// inserted. A custom map gets the same actions by using the same labels.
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

// Fills out with one rectangle per key, in map order, and returns how many keys the map has. That
// count can exceed max, so callers must check both before indexing out. A null ctrl gives each key
// one unit.
uint16_t _lv_btnmatrix_layout(const char *const *map, const lv_btnmatrix_ctrl_t *ctrl, const lv_area_t *area,
                              lv_coord_t row_gap, lv_coord_t col_gap, lv_area_t *out, uint16_t max)
{
    // One more row than there are row ends, so a map must not finish with "\n": the empty last row
    // would still take its share of the height.
    uint32_t rows = 1;
    for (uint32_t i = 0; map[i][0] != 0; i++)
        if (is_row_end(map[i])) rows++;

    int32_t h = lv_area_get_height(area), w = lv_area_get_width(area);
    uint16_t key = 0;
    uint32_t i = 0;
    for (uint32_t r = 0; r < rows; r++) {
        // Rows share the height; the rounding goes to the rows proportionally.
        int32_t y1 = area->y1 + (int32_t)((int64_t)(h + row_gap) * r / rows);
        // One extra gap is added to the height before dividing, and each row then gives its own
        // gap back. With height 100, gap 4 and 4 rows, each step is 26: the rows cover 0-21,
        // 26-47, 52-73 and 78-99, ending exactly at the bottom.
        int32_t y2 = area->y1 + (int32_t)((int64_t)(h + row_gap) * (r + 1) / rows) - row_gap - 1;
        uint32_t first_key = key;
        uint32_t units = 0, n = 0;
        for (; map[i][0] != 0 && !is_row_end(map[i]); i++, n++) {
            // The control table is indexed by key, so row ends are not counted. A width of 0
            // counts as 1, which also keeps units above zero whenever the row has a key.
            uint32_t u = ctrl ? (ctrl[first_key + n] & _LV_BTNMATRIX_WIDTH) : 1;
            units += u ? u : 1;
        }
        // The gaps come off first and the keys share the rest. With width 100, gap 4 and widths 1,
        // 1, 2, avail is 92 and the keys cover 0-22, 27-49 and 54-99.
        int32_t avail = w - (int32_t)(n > 0 ? n - 1 : 0) * col_gap;
        uint32_t acc = 0;
        for (uint32_t k = 0; k < n; k++) {
            uint32_t u = ctrl ? (ctrl[first_key + k] & _LV_BTNMATRIX_WIDTH) : 1;
            if (!u) u = 1;
            int32_t x1 = area->x1 + (int32_t)((int64_t)avail * acc / units) + (int32_t)k * col_gap;
            acc += u;
            // The right edge uses the same rounded product as the next key's left edge, so
            // rounding never widens a gap or makes keys overlap.
            int32_t x2 = area->x1 + (int32_t)((int64_t)avail * acc / units) + (int32_t)k * col_gap - 1;
            // Keys past max are still counted, though not stored.
            if (key < max) lv_area_set(&out[key], (lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2);
            key++;
        }
        if (map[i][0] != 0) i++;  // past the row end
    }
    return key;
}

// ---- The widget ---------------------------------------------------------------

static void lv_keyboard_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_keyboard_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_keyboard_class = {
    &lv_obj_class,
    lv_keyboard_constructor,
    nullptr,
    nullptr,
    lv_keyboard_event,
    LV_PCT(100),  // width_def
    LV_PCT(50),   // height_def
    LV_OBJ_CLASS_EDITABLE_TRUE,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    sizeof(lv_keyboard_t),
};

// The cast checks nothing: obj must be a keyboard.
#define KB(o) ((lv_keyboard_t *)(o))
// Size of the rectangle arrays put on the stack. Keys of a larger custom map from index 64 on are
// neither drawn nor hit; the largest default map has 40.
#define KB_MAX_KEYS 64

namespace {

// Skips the same entries as _lv_btnmatrix_layout, so btn_cnt, control indexes and rectangles all
// number the keys alike.
uint16_t count_keys(const char *const *map)
{
    uint16_t n = 0;
    for (uint32_t i = 0; map[i][0]; i++)
        if (!is_row_end(map[i])) n++;
    return n;
}

// Must run after each change of mode or of the current map, because it keeps map, ctrl_map and
// btn_cnt in step. A user map wins over the default one, and its control table may be null.
void apply_map(lv_obj_t *obj)
{
    lv_keyboard_t *kb = KB(obj);
    // The unsigned cast turns a negative mode into a large number, so anything outside 0 to 7 uses
    // slot 0.
    unsigned m = (unsigned)kb->mode < 8 ? (unsigned)kb->mode : 0;
    if (kb->user_maps[m]) {
        kb->map = kb->user_maps[m];
        kb->ctrl_map = kb->user_ctrl[m];
    } else {
        kb->map = _lv_keyboard_default_map(kb->mode, &kb->ctrl_map);
    }
    kb->btn_cnt = count_keys(kb->map);
    // The old index would name a different key in the new map.
    kb->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    lv_obj_invalidate(obj);
}

// Without a table, or for an id past the last key, the answer is a plain key of width 1 with no
// flags.
lv_btnmatrix_ctrl_t ctrl_of(const lv_keyboard_t *kb, uint16_t id)
{
    return kb->ctrl_map && id < kb->btn_cnt ? kb->ctrl_map[id] : (lv_btnmatrix_ctrl_t)1;
}

// Worked out afresh on each call, so a change of size, padding or map needs no cached rectangles
// to be refreshed. The areas array must have room for KB_MAX_KEYS.
uint16_t layout(lv_obj_t *obj, lv_area_t *areas)
{
    lv_keyboard_t *kb = KB(obj);
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);
    return _lv_btnmatrix_layout(kb->map, kb->ctrl_map, &content, lv_obj_get_style_pad_row(obj, LV_PART_MAIN),
                                lv_obj_get_style_pad_column(obj, LV_PART_MAIN), areas, KB_MAX_KEYS);
}

// A point in a gap, or on a hidden or disabled key, gives LV_BTNMATRIX_BTN_NONE, so such keys
// can't be selected by touch.
uint16_t key_on(lv_obj_t *obj, const lv_point_t *p)
{
    lv_area_t areas[KB_MAX_KEYS];
    uint16_t n = layout(obj, areas);
    for (uint16_t i = 0; i < n && i < KB_MAX_KEYS; i++) {
        lv_btnmatrix_ctrl_t c = ctrl_of(KB(obj), i);
        if (c & (LV_BTNMATRIX_CTRL_HIDDEN | LV_BTNMATRIX_CTRL_DISABLED)) continue;
        if (_lv_area_is_point_on(&areas[i], p, 0)) return i;
    }
    return LV_BTNMATRIX_BTN_NONE;
}

void invalidate_key(lv_obj_t *obj, uint16_t id)
{
    if (id == LV_BTNMATRIX_BTN_NONE) return;
    lv_area_t areas[KB_MAX_KEYS];
    uint16_t n = layout(obj, areas);
    if (id < n && id < KB_MAX_KEYS) lv_obj_invalidate_area(obj, &areas[id]);
}

void draw_keys(lv_obj_t *obj, lv_draw_ctx_t *ctx)
{
    lv_keyboard_t *kb = KB(obj);
    lv_area_t areas[KB_MAX_KEYS];
    uint16_t n = layout(obj, areas);
    lv_state_t ori = obj->state;
    for (uint16_t i = 0; i < n && i < KB_MAX_KEYS; i++) {
        lv_btnmatrix_ctrl_t c = ctrl_of(kb, i);
        if (c & LV_BTNMATRIX_CTRL_HIDDEN) continue;
        lv_area_t clip;
        // Skips keys outside the area being redrawn. The intersection is kept, as it also clips
        // the label below.
        if (!_lv_area_intersect(&clip, &areas[i], ctx->clip_area)) continue;
        // Each key in its own state, without touching the keyboard's.
        lv_state_t st = ori & ~(LV_STATE_PRESSED | LV_STATE_CHECKED);
        if (c & LV_BTNMATRIX_CTRL_CHECKED) st |= LV_STATE_CHECKED;
        if (c & LV_BTNMATRIX_CTRL_DISABLED) st |= LV_STATE_DISABLED;
        if (i == kb->btn_id_sel) st |= LV_STATE_PRESSED;
        // The style lookups read obj->state, so it is swapped just while the two descriptors are
        // filled and put back before anything is drawn.
        obj->state = st;
        lv_draw_rect_dsc_t rd;
        lv_draw_rect_dsc_init(&rd);
        lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, &rd);
        lv_draw_label_dsc_t ld;
        lv_draw_label_dsc_init(&ld);
        lv_obj_init_draw_label_dsc(obj, LV_PART_ITEMS, &ld);
        obj->state = ori;
        lv_draw_rect(ctx, &rd, &areas[i]);

        const char *txt = lv_keyboard_get_btn_text(obj, i);
        lv_point_t size;
        lv_txt_get_size(&size, txt, ld.font, ld.letter_space, ld.line_space, LV_COORD_MAX, LV_TEXT_FLAG_EXPAND);
        lv_area_t t;
        // Centres the label: on a key covering 10-49, text 15 wide starts at 10 + (40 - 15) / 2 =
        // 22. Text wider than the key gets a negative offset, sticks out on both sides and is cut
        // by the clip.
        t.x1 = (lv_coord_t)(areas[i].x1 + (lv_area_get_width(&areas[i]) - size.x) / 2);
        t.y1 = (lv_coord_t)(areas[i].y1 + (lv_area_get_height(&areas[i]) - size.y) / 2);
        t.x2 = (lv_coord_t)(t.x1 + size.x - 1);
        t.y2 = (lv_coord_t)(t.y1 + size.y - 1);
        ld.flag = LV_TEXT_FLAG_EXPAND;
        const lv_area_t *clip_ori = ctx->clip_area;
        ctx->clip_area = &clip;
        lv_draw_label(ctx, &ld, &t, txt, nullptr);
        // The context is shared with the rest of the drawing, so its own clip area must come back
        // before the next key.
        ctx->clip_area = clip_ori;
    }
}

// Presses the key: VALUE_CHANGED, which the default handler turns into text.
lv_res_t fire(lv_obj_t *obj, uint16_t id)
{
    // The event carries a pointer to this local, so a handler must not keep it after returning.
    uint32_t b = id;
    return lv_event_send(obj, LV_EVENT_VALUE_CHANGED, &b);
}

// A "+/-" key: toggles a leading sign of a number.
void toggle_sign(lv_obj_t *ta)
{
    const char *t = lv_textarea_get_text(ta);
    uint32_t cur = lv_textarea_get_cursor_pos(ta);
    lv_textarea_set_cursor_pos(ta, 0);
    // Only the first character is read, and before any edit. Swapping a sign keeps the length, so
    // the cursor returns to where it was; adding one moves it along. "12" with the cursor at 2
    // becomes "-12" with it at 3, and the next press gives "+12", still at 3.
    if (t[0] == '-') {
        lv_textarea_del_char_forward(ta);
        lv_textarea_add_char(ta, '+');
    } else if (t[0] == '+') {
        lv_textarea_del_char_forward(ta);
        lv_textarea_add_char(ta, '-');
    } else {
        lv_textarea_add_char(ta, '-');
        cur++;
    }
    lv_textarea_set_cursor_pos(ta, (int32_t)cur);
}

}  // namespace

lv_obj_t *lv_keyboard_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(&lv_keyboard_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

// The previous text area loses its focus state before the new one gains it, so passing the same
// one again leaves it focused. Null detaches the keyboard.
void lv_keyboard_set_textarea(lv_obj_t *obj, lv_obj_t *ta)
{
    lv_keyboard_t *kb = KB(obj);
    if (kb->ta) lv_obj_clear_state(kb->ta, LV_STATE_FOCUSED);
    kb->ta = ta;
    if (ta) lv_obj_add_state(ta, LV_STATE_FOCUSED);
}

void lv_keyboard_set_mode(lv_obj_t *obj, lv_keyboard_mode_t mode)
{
    KB(obj)->mode = mode;
    apply_map(obj);
}

void lv_keyboard_set_popovers(lv_obj_t *obj, bool en) { KB(obj)->popovers = en ? 1 : 0; }

// Only the pointers are stored, so both arrays must live as long as the keyboard uses them.
// ctrl_map, if given, needs one entry per key, none for row ends. A null map brings the default
// back, and a mode of 8 or more is ignored.
void lv_keyboard_set_map(lv_obj_t *obj, lv_keyboard_mode_t mode, const char *map[], const lv_btnmatrix_ctrl_t ctrl_map[])
{
    lv_keyboard_t *kb = KB(obj);
    if ((unsigned)mode >= 8) return;
    kb->user_maps[mode] = map;
    kb->user_ctrl[mode] = ctrl_map;
    // A map for another mode waits until lv_keyboard_set_mode selects it.
    if (kb->mode == mode) apply_map(obj);
}

lv_obj_t *lv_keyboard_get_textarea(const lv_obj_t *obj) { return KB(obj)->ta; }
lv_keyboard_mode_t lv_keyboard_get_mode(const lv_obj_t *obj) { return KB(obj)->mode; }
bool lv_btnmatrix_get_popovers(const lv_obj_t *obj) { return KB(obj)->popovers; }
const char *const *lv_keyboard_get_map_array(const lv_obj_t *obj) { return KB(obj)->map; }
uint16_t lv_keyboard_get_selected_btn(const lv_obj_t *obj) { return KB(obj)->btn_id_sel; }

// Walks the map, skipping row ends, until it reaches the wanted key. An id out of range gives ""
// and not null, so callers can use the result directly.
const char *lv_keyboard_get_btn_text(const lv_obj_t *obj, uint16_t btn_id)
{
    const lv_keyboard_t *kb = KB(obj);
    if (btn_id >= kb->btn_cnt) return "";
    uint16_t k = 0;
    for (uint32_t i = 0; kb->map[i][0]; i++) {
        if (is_row_end(kb->map[i])) continue;
        if (k == btn_id) return kb->map[i];
        k++;
    }
    return "";
}

// Takes the key from btn_id_sel, not from the event's parameter, so VALUE_CHANGED sent while no
// key is selected does nothing.
void lv_keyboard_def_event_cb(lv_event_t *e)
{
    lv_obj_t *obj = lv_event_get_target(e);
    lv_keyboard_t *kb = KB(obj);
    uint16_t id = kb->btn_id_sel;
    if (id == LV_BTNMATRIX_BTN_NONE) return;
    const char *txt = lv_keyboard_get_btn_text(obj, id);
    lv_obj_t *ta = kb->ta;
    // This first switch handles the keys that work without a text area; the ones that edit text
    // follow after the null check.
    switch (_lv_keyboard_key_action(txt)) {
    case _LV_KB_KEY_LOWER:
        lv_keyboard_set_mode(obj, LV_KEYBOARD_MODE_TEXT_LOWER);
        return;
    case _LV_KB_KEY_UPPER:
        lv_keyboard_set_mode(obj, LV_KEYBOARD_MODE_TEXT_UPPER);
        return;
    case _LV_KB_KEY_SPECIAL:
        lv_keyboard_set_mode(obj, LV_KEYBOARD_MODE_SPECIAL);
        return;
    case _LV_KB_KEY_CANCEL:
        // A handler may delete the keyboard, so the result is checked before going on. The text
        // area was read into a local beforehand.
        if (lv_event_send(obj, LV_EVENT_CANCEL, nullptr) != LV_RES_OK) return;
        if (ta) lv_event_send(ta, LV_EVENT_CANCEL, nullptr);
        return;
    case _LV_KB_KEY_READY:
        if (lv_event_send(obj, LV_EVENT_READY, nullptr) != LV_RES_OK) return;
        if (ta) lv_event_send(ta, LV_EVENT_READY, nullptr);
        return;
    default:
        break;
    }
    if (!ta) return;
    switch (_lv_keyboard_key_action(txt)) {
    case _LV_KB_KEY_NEW_LINE:
        lv_textarea_add_char(ta, '\n');
        // In a one-line text area the new-line key also confirms the input.
        if (lv_textarea_get_one_line(ta)) lv_event_send(ta, LV_EVENT_READY, nullptr);
        break;
    case _LV_KB_KEY_LEFT: lv_textarea_cursor_left(ta); break;
    case _LV_KB_KEY_RIGHT: lv_textarea_cursor_right(ta); break;
    case _LV_KB_KEY_BACKSPACE: lv_textarea_del_char(ta); break;
    case _LV_KB_KEY_SIGN: toggle_sign(ta); break;
    // The whole label is inserted, so a custom key may type several characters at once.
    default: lv_textarea_add_text(ta, txt); break;
    }
}

static void lv_keyboard_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    // Tapping a key should not take the focus through a click, and a drag across the keys should
    // not turn into a scroll.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICK_FOCUSABLE | LV_OBJ_FLAG_SCROLLABLE);
    lv_keyboard_t *kb = KB(obj);
    // The mode must be set first, since apply_map picks the map from it.
    kb->mode = LV_KEYBOARD_MODE_TEXT_LOWER;
    apply_map(obj);
    lv_obj_align(obj, LV_ALIGN_BOTTOM_MID, 0, 0);
    // Added as an ordinary callback, not built into the class handler, so a program can remove it
    // and handle the keys itself.
    lv_obj_add_event_cb(obj, lv_keyboard_def_event_cb, LV_EVENT_VALUE_CHANGED, nullptr);
}

static void lv_keyboard_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base class goes first; if it does not return LV_RES_OK, the object must not be touched
    // any more.
    if (lv_obj_event_base(&lv_keyboard_class, e) != LV_RES_OK) return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    // Events passed up from a child are ignored.
    if (obj != lv_event_get_current_target(e)) return;
    lv_keyboard_t *kb = KB(obj);

    if (code == LV_EVENT_PRESSED || code == LV_EVENT_PRESSING) {
        // An event sent by program code has no active device, hence no point to look up.
        lv_indev_t *indev = lv_indev_get_act();
        if (!indev) return;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        uint16_t id = key_on(obj, &p);
        // While the finger stays on one key nothing happens, so the key does not fire on each
        // read. PRESSED is let through even when the id is unchanged.
        if (code == LV_EVENT_PRESSING && id == kb->btn_id_sel) return;
        // Sliding onto another key presses that one, with a fresh long press.
        invalidate_key(obj, kb->btn_id_sel);
        // Must be set before fire, because the default handler reads the key from here.
        kb->btn_id_sel = id;
        if (code == LV_EVENT_PRESSING) lv_indev_reset_long_press(indev);
        invalidate_key(obj, id);
        // Ordinary keys fire on touch, so sliding fires each newly reached one; click-triggered
        // keys wait for the release. This comes last because a handler may delete the keyboard.
        if (id != LV_BTNMATRIX_BTN_NONE && !(ctrl_of(kb, id) & LV_BTNMATRIX_CTRL_CLICK_TRIG)) fire(obj, id);
    } else if (code == LV_EVENT_LONG_PRESSED_REPEAT) {
        uint16_t id = kb->btn_id_sel;
        if (id == LV_BTNMATRIX_BTN_NONE) return;
        lv_btnmatrix_ctrl_t c = ctrl_of(kb, id);
        // A click-triggered key has not fired yet at this point, so holding it must not repeat it.
        if (!(c & (LV_BTNMATRIX_CTRL_NO_REPEAT | LV_BTNMATRIX_CTRL_CLICK_TRIG))) fire(obj, id);
    } else if (code == LV_EVENT_RELEASED) {
        uint16_t id = kb->btn_id_sel;
        // The key under the finger at the last press event counts, so sliding off a
        // click-triggered key before lifting cancels it.
        if (id != LV_BTNMATRIX_BTN_NONE && (ctrl_of(kb, id) & LV_BTNMATRIX_CTRL_CLICK_TRIG)) {
            if (fire(obj, id) != LV_RES_OK) return;
        }
        // The map may have changed under the key (mode keys).
        invalidate_key(obj, kb->btn_id_sel);
        kb->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    } else if (code == LV_EVENT_PRESS_LOST) {
        // A lost press only removes the highlight: a click-triggered key that was waiting for
        // release does not fire.
        invalidate_key(obj, kb->btn_id_sel);
        kb->btn_id_sel = LV_BTNMATRIX_BTN_NONE;
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_keys(obj, lv_event_get_draw_ctx(e));
    }
}

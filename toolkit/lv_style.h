// Style properties and shared style records, with the names, values and
// meanings of LVGL 8.3.
#pragma once

#include "toolkit/lv_types.h"
#include "toolkit/lv_font.h"

// ---- Special coordinates ---------------------------------------------------

#define _LV_COORD_TYPE_SHIFT (13U)
// Bits 13 and 14 hold the coordinate type (0x6000).
#define _LV_COORD_TYPE_MASK (3 << _LV_COORD_TYPE_SHIFT)
// Bit 13 alone marks a special value, so plain positive coordinates must stay below 8192 to avoid
// being mistaken for one.
#define _LV_COORD_TYPE_SPEC (1 << _LV_COORD_TYPE_SHIFT)
#define _LV_COORD_PLAIN(x) ((x) & ~_LV_COORD_TYPE_MASK)
// Both type bits are compared, not just bit 13. Small negative numbers have both set in two's
// complement, and so still count as plain.
#define LV_COORD_IS_SPEC(x) ((((x) & _LV_COORD_TYPE_MASK) == _LV_COORD_TYPE_SPEC))
#define LV_COORD_SET_SPEC(x) ((lv_coord_t)((x) | _LV_COORD_TYPE_SPEC))
// Negative percentages are stored above 1000: 50 is kept as 50, while -20 becomes 1020. The
// special mark is then added to either.
#define LV_PCT(x) (x < 0 ? LV_COORD_SET_SPEC(1000 - (x)) : LV_COORD_SET_SPEC(x))
// Payloads up to 2000 are percentages; larger ones are left for other special values.
#define LV_COORD_IS_PCT(x) ((LV_COORD_IS_SPEC(x) && _LV_COORD_PLAIN(x) <= 2000))
// Undoes LV_PCT: 1020 gives 1000 - 1020 = -20. It does not check the type, so test with
// LV_COORD_IS_PCT first.
#define LV_COORD_GET_PCT(x) (_LV_COORD_PLAIN(x) > 1000 ? 1000 - _LV_COORD_PLAIN(x) : _LV_COORD_PLAIN(x))
// 2001 is the first payload above the percentages, so LV_COORD_IS_PCT is false for it.
#define LV_SIZE_CONTENT LV_COORD_SET_SPEC(2001)

// Both type bits are set in this value, so it is not taken for a special coordinate.
#define LV_RADIUS_CIRCLE 0x7FFF
#define LV_DPI_DEF 130
// Scales from a 160 DPI design size, rounding to nearest: LV_DPX(10) is (1300 + 80) / 160 = 8.
// Zero stays zero, while a small positive size never vanishes below 1 pixel.
#define LV_DPX(n) ((lv_coord_t)((n) == 0 ? 0 : LV_MAX(((LV_DPI_DEF * (n) + 80) / 160), 1)))
// One argument is evaluated twice here and in the macros below, so pass no expressions with side
// effects.
#define LV_MAX(a, b) ((a) > (b) ? (a) : (b))
#define LV_MIN(a, b) ((a) < (b) ? (a) : (b))
// The lower bound wins if the bounds are reversed: LV_CLAMP(10, 7, 5) gives 10.
#define LV_CLAMP(min, val, max) (LV_MAX(min, (LV_MIN(val, max))))
#define LV_ABS(x) ((x) > 0 ? (x) : (-(x)))

// ---- Parts and states ------------------------------------------------------

enum {
    // Each state is a single bit, so states can be combined, for example LV_STATE_CHECKED |
    // LV_STATE_PRESSED is 0x0021. The default state is the absence of all bits.
    LV_STATE_DEFAULT = 0x0000,
    LV_STATE_CHECKED = 0x0001,
    LV_STATE_FOCUSED = 0x0002,
    LV_STATE_FOCUS_KEY = 0x0004,
    LV_STATE_EDITED = 0x0008,
    LV_STATE_HOVERED = 0x0010,
    LV_STATE_PRESSED = 0x0020,
    LV_STATE_SCROLLED = 0x0040,
    LV_STATE_DISABLED = 0x0080,
    // The top four bits are left for the application's own states.
    LV_STATE_USER_1 = 0x1000,
    LV_STATE_USER_2 = 0x2000,
    LV_STATE_USER_3 = 0x4000,
    LV_STATE_USER_4 = 0x8000,
    // Sets all 16 bits, which is the full width of lv_state_t.
    LV_STATE_ANY = 0xFFFF,
};
typedef uint16_t lv_state_t;

enum {
    // Parts start at bit 16, leaving the lower 16 bits for states: the pressed knob is 0x030000 |
    // 0x0020 = 0x030020. Parts are numbers, not flags, so two of them must not be ORed: SCROLLBAR
    // | INDICATOR would read as KNOB.
    LV_PART_MAIN = 0x000000,
    LV_PART_SCROLLBAR = 0x010000,
    LV_PART_INDICATOR = 0x020000,
    LV_PART_KNOB = 0x030000,
    LV_PART_SELECTED = 0x040000,
    LV_PART_ITEMS = 0x050000,
    LV_PART_TICKS = 0x060000,
    LV_PART_CURSOR = 0x070000,
    // A widget's own parts start here and step by 0x010000, staying below LV_PART_ANY.
    LV_PART_CUSTOM_FIRST = 0x080000,
    LV_PART_ANY = 0x0F0000,
};
// Needs 32 bits because the part number lies above the 16 state bits.
typedef uint32_t lv_part_t;

// A part ORed with a state: where a style applies.
typedef uint32_t lv_style_selector_t;

// ---- Property value types --------------------------------------------------

enum {
    // Zero is also what lv_style_prop_get_default() returns for the alignment, so an unset
    // property means this value.
    LV_ALIGN_DEFAULT = 0,
    LV_ALIGN_TOP_LEFT,
    LV_ALIGN_TOP_MID,
    LV_ALIGN_TOP_RIGHT,
    LV_ALIGN_BOTTOM_LEFT,
    LV_ALIGN_BOTTOM_MID,
    LV_ALIGN_BOTTOM_RIGHT,
    LV_ALIGN_LEFT_MID,
    LV_ALIGN_RIGHT_MID,
    LV_ALIGN_CENTER,
    // The OUT values place an object outside the edges of its reference, while those above place
    // it inside.
    LV_ALIGN_OUT_TOP_LEFT,
    LV_ALIGN_OUT_TOP_MID,
    LV_ALIGN_OUT_TOP_RIGHT,
    LV_ALIGN_OUT_BOTTOM_LEFT,
    LV_ALIGN_OUT_BOTTOM_MID,
    LV_ALIGN_OUT_BOTTOM_RIGHT,
    LV_ALIGN_OUT_LEFT_TOP,
    LV_ALIGN_OUT_LEFT_MID,
    LV_ALIGN_OUT_LEFT_BOTTOM,
    LV_ALIGN_OUT_RIGHT_TOP,
    LV_ALIGN_OUT_RIGHT_MID,
    LV_ALIGN_OUT_RIGHT_BOTTOM,
};
// The enum is unnamed and the type is a plain byte, a pattern repeated below. It keeps the values
// small, but the compiler does not check that a number is one of the enumerators.
typedef uint8_t lv_align_t;

enum {
    // Sides are bits and can be combined; FULL is the sum 1 + 2 + 4 + 8. INTERNAL lies outside
    // FULL and has to be added explicitly.
    LV_BORDER_SIDE_NONE = 0x00,
    LV_BORDER_SIDE_BOTTOM = 0x01,
    LV_BORDER_SIDE_TOP = 0x02,
    LV_BORDER_SIDE_LEFT = 0x04,
    LV_BORDER_SIDE_RIGHT = 0x08,
    LV_BORDER_SIDE_FULL = 0x0F,
    LV_BORDER_SIDE_INTERNAL = 0x10,
};
typedef uint8_t lv_border_side_t;

enum {
    // Being zero, this is the default, so a background has no gradient unless a style asks for
    // one.
    LV_GRAD_DIR_NONE = 0x00,
    LV_GRAD_DIR_VER = 0x01,
    LV_GRAD_DIR_HOR = 0x02,
};
typedef uint8_t lv_grad_dir_t;

enum {
    LV_DITHER_NONE,
    LV_DITHER_ORDERED,
    LV_DITHER_ERR_DIFF,
};
typedef uint8_t lv_dither_mode_t;

enum {
    LV_TEXT_ALIGN_AUTO,
    LV_TEXT_ALIGN_LEFT,
    LV_TEXT_ALIGN_CENTER,
    LV_TEXT_ALIGN_RIGHT,
};
typedef uint8_t lv_text_align_t;

enum {
    // Bits again: underline and strikethrough together give 0x03.
    LV_TEXT_DECOR_NONE = 0x00,
    LV_TEXT_DECOR_UNDERLINE = 0x01,
    LV_TEXT_DECOR_STRIKETHROUGH = 0x02,
};
typedef uint8_t lv_text_decor_t;

enum {
    LV_BLEND_MODE_NORMAL,
    LV_BLEND_MODE_ADDITIVE,
    LV_BLEND_MODE_SUBTRACTIVE,
    LV_BLEND_MODE_MULTIPLY,
    LV_BLEND_MODE_REPLACE,
};
typedef uint8_t lv_blend_mode_t;

enum {
    LV_BASE_DIR_LTR = 0x00,
    LV_BASE_DIR_RTL = 0x01,
    LV_BASE_DIR_AUTO = 0x02,
    LV_BASE_DIR_NEUTRAL = 0x20,
    LV_BASE_DIR_WEAK = 0x21,
};
typedef uint8_t lv_base_dir_t;

// Sizes the stops array of lv_grad_dsc_t, so stops_count must not exceed it.
#define LV_GRADIENT_MAX_STOPS 2

typedef struct {
    lv_color_t color;
    uint8_t frac;  // 0..255 along the gradient
} lv_gradient_stop_t;

typedef struct {
    lv_gradient_stop_t stops[LV_GRADIENT_MAX_STOPS];
    uint8_t stops_count;
    // Three bits hold 0..7, enough for the directions and dither modes above; new values must stay
    // in that range.
    lv_grad_dir_t dir : 3;
    lv_dither_mode_t dither : 3;
} lv_grad_dsc_t;

// Nothing records which member is in use. Read the one named in the last column of
// LV_STYLE_PROP_LIST for the property in question.
typedef union {
    int32_t num;
    const void *ptr;
    lv_color_t color;
} lv_style_value_t;

// ---- Properties ------------------------------------------------------------

// Every built-in property: F_(function name part, ID suffix, C type, value field).
#define LV_STYLE_PROP_LIST(F_)                                        \
    F_(width, WIDTH, lv_coord_t, num)                                 \
    F_(min_width, MIN_WIDTH, lv_coord_t, num)                         \
    F_(max_width, MAX_WIDTH, lv_coord_t, num)                         \
    F_(height, HEIGHT, lv_coord_t, num)                               \
    F_(min_height, MIN_HEIGHT, lv_coord_t, num)                       \
    F_(max_height, MAX_HEIGHT, lv_coord_t, num)                       \
    F_(x, X, lv_coord_t, num)                                         \
    F_(y, Y, lv_coord_t, num)                                         \
    F_(align, ALIGN, lv_align_t, num)                                 \
    F_(translate_x, TRANSLATE_X, lv_coord_t, num)                     \
    F_(translate_y, TRANSLATE_Y, lv_coord_t, num)                     \
    F_(radius, RADIUS, lv_coord_t, num)                               \
    F_(pad_top, PAD_TOP, lv_coord_t, num)                             \
    F_(pad_bottom, PAD_BOTTOM, lv_coord_t, num)                       \
    F_(pad_left, PAD_LEFT, lv_coord_t, num)                           \
    F_(pad_right, PAD_RIGHT, lv_coord_t, num)                         \
    F_(pad_row, PAD_ROW, lv_coord_t, num)                             \
    F_(pad_column, PAD_COLUMN, lv_coord_t, num)                       \
    F_(base_dir, BASE_DIR, lv_base_dir_t, num)                        \
    F_(clip_corner, CLIP_CORNER, bool, num)                           \
    F_(bg_color, BG_COLOR, lv_color_t, color)                         \
    F_(bg_opa, BG_OPA, lv_opa_t, num)                                 \
    F_(bg_grad_color, BG_GRAD_COLOR, lv_color_t, color)               \
    F_(bg_grad_dir, BG_GRAD_DIR, lv_grad_dir_t, num)                  \
    F_(bg_main_stop, BG_MAIN_STOP, lv_coord_t, num)                   \
    F_(bg_grad_stop, BG_GRAD_STOP, lv_coord_t, num)                   \
    F_(bg_grad, BG_GRAD, const lv_grad_dsc_t *, ptr)                  \
    F_(bg_dither_mode, BG_DITHER_MODE, lv_dither_mode_t, num)         \
    F_(bg_img_src, BG_IMG_SRC, const void *, ptr)                     \
    F_(bg_img_opa, BG_IMG_OPA, lv_opa_t, num)                         \
    F_(bg_img_recolor, BG_IMG_RECOLOR, lv_color_t, color)             \
    F_(bg_img_recolor_opa, BG_IMG_RECOLOR_OPA, lv_opa_t, num)         \
    F_(bg_img_tiled, BG_IMG_TILED, bool, num)                         \
    F_(border_color, BORDER_COLOR, lv_color_t, color)                 \
    F_(border_opa, BORDER_OPA, lv_opa_t, num)                         \
    F_(border_width, BORDER_WIDTH, lv_coord_t, num)                   \
    F_(border_side, BORDER_SIDE, lv_border_side_t, num)               \
    F_(border_post, BORDER_POST, bool, num)                           \
    F_(outline_width, OUTLINE_WIDTH, lv_coord_t, num)                 \
    F_(outline_color, OUTLINE_COLOR, lv_color_t, color)               \
    F_(outline_opa, OUTLINE_OPA, lv_opa_t, num)                       \
    F_(outline_pad, OUTLINE_PAD, lv_coord_t, num)                     \
    F_(shadow_width, SHADOW_WIDTH, lv_coord_t, num)                   \
    F_(shadow_ofs_x, SHADOW_OFS_X, lv_coord_t, num)                   \
    F_(shadow_ofs_y, SHADOW_OFS_Y, lv_coord_t, num)                   \
    F_(shadow_spread, SHADOW_SPREAD, lv_coord_t, num)                 \
    F_(shadow_color, SHADOW_COLOR, lv_color_t, color)                 \
    F_(shadow_opa, SHADOW_OPA, lv_opa_t, num)                         \
    F_(img_opa, IMG_OPA, lv_opa_t, num)                               \
    F_(img_recolor, IMG_RECOLOR, lv_color_t, color)                   \
    F_(img_recolor_opa, IMG_RECOLOR_OPA, lv_opa_t, num)               \
    F_(line_width, LINE_WIDTH, lv_coord_t, num)                       \
    F_(line_dash_width, LINE_DASH_WIDTH, lv_coord_t, num)             \
    F_(line_dash_gap, LINE_DASH_GAP, lv_coord_t, num)                 \
    F_(line_rounded, LINE_ROUNDED, bool, num)                         \
    F_(line_color, LINE_COLOR, lv_color_t, color)                     \
    F_(line_opa, LINE_OPA, lv_opa_t, num)                             \
    F_(arc_width, ARC_WIDTH, lv_coord_t, num)                         \
    F_(arc_rounded, ARC_ROUNDED, bool, num)                           \
    F_(arc_color, ARC_COLOR, lv_color_t, color)                       \
    F_(arc_opa, ARC_OPA, lv_opa_t, num)                               \
    F_(arc_img_src, ARC_IMG_SRC, const void *, ptr)                   \
    F_(text_color, TEXT_COLOR, lv_color_t, color)                     \
    F_(text_opa, TEXT_OPA, lv_opa_t, num)                             \
    F_(text_font, TEXT_FONT, const lv_font_t *, ptr)                  \
    F_(text_letter_space, TEXT_LETTER_SPACE, lv_coord_t, num)         \
    F_(text_line_space, TEXT_LINE_SPACE, lv_coord_t, num)             \
    F_(text_decor, TEXT_DECOR, lv_text_decor_t, num)                  \
    F_(text_align, TEXT_ALIGN, lv_text_align_t, num)                  \
    F_(opa, OPA, lv_opa_t, num)                                       \
    F_(anim_time, ANIM_TIME, uint32_t, num)                           \
    F_(anim_speed, ANIM_SPEED, uint32_t, num)                         \
    F_(blend_mode, BLEND_MODE, lv_blend_mode_t, num)                  \
    F_(layout, LAYOUT, uint16_t, num)

// Turns each list row into an id, so the numbers follow the order of the list: WIDTH is 1,
// MIN_WIDTH is 2. Inserting a row shifts all later ids, and a new property may also need a case in
// builtin_flags() and lv_style_prop_get_default().
#define LV_STYLE_PROP_ENUM_(name, ID, type, field) LV_STYLE_##ID,
enum {
    // Zero is kept free as "no property"; lv_style_set_prop() ignores it.
    LV_STYLE_PROP_INV = 0,
    LV_STYLE_PROP_LIST(LV_STYLE_PROP_ENUM_)
    _LV_STYLE_LAST_BUILT_IN_PROP,
    // One more than the number of list rows, because the invalid id 0 is counted too. An array
    // indexed by built-in id can use it as its size.
    _LV_STYLE_NUM_BUILT_IN_PROPS = _LV_STYLE_LAST_BUILT_IN_PROP,
    // The largest 16-bit id, so registered ids must stay below it.
    LV_STYLE_PROP_ANY = 0xFFFF,
};
#undef LV_STYLE_PROP_ENUM_
typedef uint16_t lv_style_prop_t;

// What a change of the property needs (for registered properties).
#define LV_STYLE_PROP_INHERIT (1 << 0)
// The object may paint outside its box, so its extra draw size has to be worked out again.
#define LV_STYLE_PROP_EXT_DRAW (1 << 1)
// The object's own layout has to be redone.
#define LV_STYLE_PROP_LAYOUT_REFR (1 << 2)
// The parent has to arrange its children again. The flags are separate bits and must fit the
// uint8_t that lv_style_register_prop() takes.
#define LV_STYLE_PROP_PARENT_LAYOUT_REFR (1 << 3)
#define LV_STYLE_PROP_FILTER (1 << 4)

typedef enum {
    // Zero, so a result can be tested as a plain truth value for "nothing found".
    LV_STYLE_RES_NOT_FOUND,
    LV_STYLE_RES_FOUND,
    LV_STYLE_RES_INHERIT,
} lv_style_res_t;

// One entry of a style's property array. The id tells which member of the value applies.
typedef struct {
    lv_style_prop_t prop;
    lv_style_value_t value;
} lv_style_const_prop_t;

// A set of property values that can be added to many objects. Must stay
// alive while any object uses it.
typedef struct {
    // Allocated by lv_style_set_prop() and freed by lv_style_reset(). Copying the struct copies
    // only this pointer, so two copies would share one array and must not both be reset.
    lv_style_const_prop_t *props;
    // Entries in use, never more than prop_cap; slots beyond it hold no valid data.
    uint16_t prop_cnt;
    uint16_t prop_cap;
    // When nonzero, setting, removing and resetting leave the record as it is; reading still
    // works.
    uint8_t is_const;
} lv_style_t;

// Must come before any other call on a style with undefined contents, since the others trust its
// counts and pointer.
void lv_style_init(lv_style_t *style);
// Drops every property (the objects using it must be refreshed).
void lv_style_reset(lv_style_t *style);
void lv_style_set_prop(lv_style_t *style, lv_style_prop_t prop, lv_style_value_t value);
// Returns false if the property was not set or the style is constant.
bool lv_style_remove_prop(lv_style_t *style, lv_style_prop_t prop);
lv_style_res_t lv_style_get_prop(const lv_style_t *style, lv_style_prop_t prop, lv_style_value_t *value);
bool lv_style_is_empty(const lv_style_t *style);
// The value a property has when no style sets it.
lv_style_value_t lv_style_prop_get_default(lv_style_prop_t prop);
// A new property id with the given LV_STYLE_PROP_* flags.
lv_style_prop_t lv_style_register_prop(uint8_t flag);
uint8_t _lv_style_prop_lookup_flags(lv_style_prop_t prop);

// Builds a typed setter from a list row. The pointer is cleared first so that the bytes a smaller
// member does not cover are defined, and the cast converts the argument to the type of the chosen
// member.
#define LV_STYLE_SETTER_(name, ID, type, field)                                   \
    static inline void lv_style_set_##name(lv_style_t *style, type value)        \
    {                                                                             \
        lv_style_value_t v;                                                       \
        v.ptr = nullptr;                                                          \
        v.field = (decltype(v.field))value;                                     \
        lv_style_set_prop(style, LV_STYLE_##ID, v);                               \
    }
// Creates one function per list row. For example, lv_style_set_pad_top(style, 8) stores num = 8
// under LV_STYLE_PAD_TOP through lv_style_set_prop().
LV_STYLE_PROP_LIST(LV_STYLE_SETTER_)
#undef LV_STYLE_SETTER_

static inline void lv_style_set_size(lv_style_t *style, lv_coord_t value)
{
    // Width and height become separate entries, so a later call to either setter changes that one
    // alone.
    lv_style_set_width(style, value);
    lv_style_set_height(style, value);
}
// Writes four independent properties. To make one side differ, set it after this call, as the last
// write wins.
static inline void lv_style_set_pad_all(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_left(style, value);
    lv_style_set_pad_right(style, value);
    lv_style_set_pad_top(style, value);
    lv_style_set_pad_bottom(style, value);
}
static inline void lv_style_set_pad_hor(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_left(style, value);
    lv_style_set_pad_right(style, value);
}
static inline void lv_style_set_pad_ver(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_top(style, value);
    lv_style_set_pad_bottom(style, value);
}
// Sets the spacing between rows and columns of children; the padding at the four edges is not
// touched.
static inline void lv_style_set_pad_gap(lv_style_t *style, lv_coord_t value)
{
    lv_style_set_pad_row(style, value);
    lv_style_set_pad_column(style, value);
}

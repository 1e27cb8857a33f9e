// Style records and the property table (defaults and what a change needs).
#include "toolkit/lv_style.h"

#include <string.h>

#include <vector>

namespace {

// Registered properties beyond the built-in ones, with their flags.
std::vector<uint8_t> &registered_flags()
{
    // A function-local static is built on first use, so other static initialisers can register
    // properties in any order. Entry i belongs to id _LV_STYLE_LAST_BUILT_IN_PROP + i.
    static std::vector<uint8_t> flags;
    return flags;
}

// Properties that are not listed, such as the background colour, carry no flags.
uint8_t builtin_flags(lv_style_prop_t prop)
{
    switch (prop) {
    case LV_STYLE_WIDTH:
    case LV_STYLE_MIN_WIDTH:
    case LV_STYLE_MAX_WIDTH:
    case LV_STYLE_HEIGHT:
    case LV_STYLE_MIN_HEIGHT:
    case LV_STYLE_MAX_HEIGHT:
    case LV_STYLE_X:
    case LV_STYLE_Y:
    case LV_STYLE_ALIGN:
        // Size and position also affect how the parent arranges its children, hence the parent
        // flag.
        return LV_STYLE_PROP_LAYOUT_REFR | LV_STYLE_PROP_PARENT_LAYOUT_REFR;
    case LV_STYLE_TRANSLATE_X:
    case LV_STYLE_TRANSLATE_Y:
        return LV_STYLE_PROP_LAYOUT_REFR | LV_STYLE_PROP_PARENT_LAYOUT_REFR;
    case LV_STYLE_PAD_TOP:
    case LV_STYLE_PAD_BOTTOM:
    case LV_STYLE_PAD_LEFT:
    case LV_STYLE_PAD_RIGHT:
    case LV_STYLE_PAD_ROW:
    case LV_STYLE_PAD_COLUMN:
    case LV_STYLE_BORDER_WIDTH:
    case LV_STYLE_LAYOUT:
        // These change the space inside the object, so only its own layout is flagged.
        return LV_STYLE_PROP_LAYOUT_REFR;
    case LV_STYLE_BASE_DIR:
        return LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR;
    case LV_STYLE_OUTLINE_WIDTH:
    case LV_STYLE_OUTLINE_PAD:
    case LV_STYLE_SHADOW_WIDTH:
    case LV_STYLE_SHADOW_OFS_X:
    case LV_STYLE_SHADOW_OFS_Y:
    case LV_STYLE_SHADOW_SPREAD:
        // Outlines and shadows reach beyond the object's box, so the extra draw size must follow
        // them.
        return LV_STYLE_PROP_EXT_DRAW;
    case LV_STYLE_TEXT_COLOR:
    case LV_STYLE_TEXT_OPA:
    case LV_STYLE_TEXT_DECOR:
        return LV_STYLE_PROP_INHERIT;
    case LV_STYLE_TEXT_FONT:
    case LV_STYLE_TEXT_LETTER_SPACE:
    case LV_STYLE_TEXT_LINE_SPACE:
    case LV_STYLE_TEXT_ALIGN:
        // Text metrics change the size of the content as well as being inherited by children.
        return LV_STYLE_PROP_INHERIT | LV_STYLE_PROP_LAYOUT_REFR | LV_STYLE_PROP_EXT_DRAW;
    case LV_STYLE_LINE_WIDTH:
    case LV_STYLE_ARC_WIDTH:
        return LV_STYLE_PROP_EXT_DRAW;
    default:
        return 0;
    }
}

}  // namespace

// Only clears the record and frees nothing. Use it once before the first set; on a style that
// already holds properties it would lose their array, for which lv_style_reset() is meant.
void lv_style_init(lv_style_t *style) { memset(style, 0, sizeof(*style)); }

void lv_style_reset(lv_style_t *style)
{
    if (style->is_const) return;
    lv_mem_free(style->props);
    // Clearing the pointer and counts leaves the style ready for reuse, and a second reset has no
    // old array to free.
    memset(style, 0, sizeof(*style));
}

// Overwrites an existing entry or appends a new one, so a property occurs at most once. Objects
// using the style are not told about the change.
void lv_style_set_prop(lv_style_t *style, lv_style_prop_t prop, lv_style_value_t value)
{
    if (style->is_const || prop == LV_STYLE_PROP_INV) return;
    for (uint16_t i = 0; i < style->prop_cnt; i++) {
        if (style->props[i].prop == prop) {
            style->props[i].value = value;
            return;
        }
    }
    if (style->prop_cnt == style->prop_cap) {
        // Capacity grows 4, 8, 16 and so on.
        uint16_t cap = style->prop_cap ? (uint16_t)(style->prop_cap * 2) : 4;
        // The array may move here, so pointers into props do not survive adding a property.
        style->props = (lv_style_const_prop_t *)lv_mem_realloc(style->props, cap * sizeof(lv_style_const_prop_t));
        style->prop_cap = cap;
    }
    style->props[style->prop_cnt].prop = prop;
    style->props[style->prop_cnt].value = value;
    style->prop_cnt++;
}

bool lv_style_remove_prop(lv_style_t *style, lv_style_prop_t prop)
{
    if (style->is_const) return false;
    for (uint16_t i = 0; i < style->prop_cnt; i++) {
        if (style->props[i].prop != prop) continue;
        // Closes the gap and keeps the order: removing index 1 of 5 entries moves 3 down. The
        // capacity is kept for later additions.
        memmove(&style->props[i], &style->props[i + 1], (style->prop_cnt - i - 1) * sizeof(lv_style_const_prop_t));
        style->prop_cnt--;
        return true;
    }
    return false;
}

// Leaves *value untouched when the property is absent, so callers must check the result before
// using it.
lv_style_res_t lv_style_get_prop(const lv_style_t *style, lv_style_prop_t prop, lv_style_value_t *value)
{
    for (uint16_t i = 0; i < style->prop_cnt; i++) {
        if (style->props[i].prop == prop) {
            *value = style->props[i].value;
            return LV_STYLE_RES_FOUND;
        }
    }
    return LV_STYLE_RES_NOT_FOUND;
}

bool lv_style_is_empty(const lv_style_t *style) { return style->prop_cnt == 0; }

lv_style_value_t lv_style_prop_get_default(lv_style_prop_t prop)
{
    lv_style_value_t v;
    // Properties without a case below keep this null, which also reads as 0 through num.
    v.ptr = nullptr;
    switch (prop) {
    case LV_STYLE_MAX_WIDTH:
    case LV_STYLE_MAX_HEIGHT:
        v.num = LV_COORD_MAX;
        break;
    case LV_STYLE_BG_COLOR:
        // BG_OPA has no case here and so defaults to 0: the white background stays invisible until
        // a style sets its opacity.
        v.color = lv_color_white();
        break;
    case LV_STYLE_BG_GRAD_COLOR:
    case LV_STYLE_BORDER_COLOR:
    case LV_STYLE_SHADOW_COLOR:
    case LV_STYLE_OUTLINE_COLOR:
    case LV_STYLE_ARC_COLOR:
    case LV_STYLE_LINE_COLOR:
    case LV_STYLE_TEXT_COLOR:
    case LV_STYLE_IMG_RECOLOR:
    case LV_STYLE_BG_IMG_RECOLOR:
        v.color = lv_color_black();
        break;
    case LV_STYLE_OPA:
    case LV_STYLE_BORDER_OPA:
    case LV_STYLE_TEXT_OPA:
    case LV_STYLE_IMG_OPA:
    case LV_STYLE_BG_IMG_OPA:
    case LV_STYLE_OUTLINE_OPA:
    case LV_STYLE_SHADOW_OPA:
    case LV_STYLE_LINE_OPA:
    case LV_STYLE_ARC_OPA:
        // The recolour opacities are absent from this group and default to 0, so the black
        // recolour defaults have no effect by themselves.
        v.num = LV_OPA_COVER;
        break;
    case LV_STYLE_BG_GRAD_STOP:
        v.num = 255;
        break;
    case LV_STYLE_BORDER_SIDE:
        v.num = LV_BORDER_SIDE_FULL;
        break;
    case LV_STYLE_TEXT_FONT:
        v.ptr = LV_FONT_DEFAULT;
        break;
    default:
        break;
    }
    return v;
}

lv_style_prop_t lv_style_register_prop(uint8_t flag)
{
    auto &flags = registered_flags();
    flags.push_back(flag);
    // The first registered property gets the id _LV_STYLE_LAST_BUILT_IN_PROP itself. Entries are
    // never removed, so ids stay valid while the program runs.
    return (lv_style_prop_t)(_LV_STYLE_LAST_BUILT_IN_PROP + flags.size() - 1);
}

uint8_t _lv_style_prop_lookup_flags(lv_style_prop_t prop)
{
    // "Any property" reports every flag, so a caller must assume that every kind of refresh is
    // needed.
    if (prop == LV_STYLE_PROP_ANY) return 0xFF;
    if (prop < _LV_STYLE_LAST_BUILT_IN_PROP) return builtin_flags(prop);
    size_t i = prop - _LV_STYLE_LAST_BUILT_IN_PROP;
    auto &flags = registered_flags();
    // An id that was never registered has no flags.
    return i < flags.size() ? flags[i] : 0;
}

// Styles on objects: shared and local styles per part and state, the lookup
// of a property's value (the best matching state wins, then inheritance,
// then the default) and what a change must refresh.
#include "toolkit/lv_obj.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_private.h"

#include <string.h>

namespace {

// Each object keeps its styles in one array whose order carries meaning: transitions first, then
// local styles, then shared ones with the newest in front. Setters change that array and then call
// lv_obj_refresh_style, which invalidates the object, marks layouts dirty and sends
// LV_EVENT_STYLE_CHANGED according to the property's flags. Reads go through
// lv_obj_get_style_prop, which asks own_value for the object first and falls back to ancestors,
// class sizes or defaults. Shared styles are only referenced, while local and transition styles
// are owned by the object and freed with their entry.
void styles_insert(lv_obj_t *obj, uint32_t at, lv_style_t *style, lv_style_selector_t selector, bool local)
{
    // The array may move here, so a pointer to an entry taken before an insert must not be used
    // after it.
    obj->styles = (_lv_obj_style_t *)lv_mem_realloc(obj->styles, (obj->style_cnt + 1) * sizeof(_lv_obj_style_t));
    // The tail from at onwards moves up one slot; with at equal to style_cnt nothing moves and the
    // entry is appended.
    memmove(&obj->styles[at + 1], &obj->styles[at], (obj->style_cnt - at) * sizeof(_lv_obj_style_t));
    obj->style_cnt++;
    obj->styles[at].style = style;
    obj->styles[at].selector = selector;
    obj->styles[at].is_local = local;
    obj->styles[at].is_trans = 0;
}

// Index of the first style that is neither a transition nor local.
uint32_t first_normal(const lv_obj_t *obj)
{
    // Relies on transitions and locals forming one unbroken run at the front of the array.
    // Inserting a shared style at this index puts it before the older shared ones, so it wins a
    // tie against them.
    uint32_t i = 0;
    while (i < obj->style_cnt && (obj->styles[i].is_trans || obj->styles[i].is_local)) i++;
    return i;
}

// Walks the whole subtree without testing whether a child really takes the changed value from obj,
// since any descendant may inherit it.
void refresh_children_style(lv_obj_t *obj)
{
    for (uint32_t i = 0; i < obj->child_cnt; i++) {
        lv_obj_t *child = obj->children[i];
        lv_obj_invalidate(child);
        lv_event_send(child, LV_EVENT_STYLE_CHANGED, nullptr);
        lv_obj_mark_layout_as_dirty(child);
        lv_obj_refresh_ext_draw_size(child);
        refresh_children_style(child);
    }
}

// Finds prop for part in obj's own styles; true when some style sets it.
bool own_value(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop, lv_style_value_t *v)
{
    lv_state_t state = obj->state;
    lv_state_t state_inv = (lv_state_t)~state;
    // Starts below zero so that a style for the default state, whose weight is 0, can still be
    // chosen.
    int32_t weight = -1;
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        const _lv_obj_style_t *os = &obj->styles[i];
        if (lv_obj_style_get_selector_part(os->selector) != part) continue;
        lv_state_t state_act = lv_obj_style_get_selector_state(os->selector);
        if (state_act & state_inv) continue;  // needs a state the object is not in
        // States are compared as plain numbers, and a tie keeps the entry found earlier. For an
        // object in state 0x21 with styles for 0x00, 0x01 and 0x20, the weights are 0, 1 and 32,
        // so the 0x20 style wins; one for 0x21 would end the search at once.
        if ((int32_t)state_act <= weight) continue;
        lv_style_value_t tmp;
        // A style that matches but does not set prop must not raise the weight, or it would hide a
        // less specific style that does set it.
        if (lv_style_get_prop(os->style, prop, &tmp) != LV_STYLE_RES_FOUND) continue;
        *v = tmp;
        if (state_act == state) return true;  // exact match: nothing can beat it
        weight = state_act;
    }
    return weight >= 0;
}

}  // namespace

void lv_obj_add_style(lv_obj_t *obj, lv_style_t *style, lv_style_selector_t selector)
{
    styles_insert(obj, first_normal(obj), style, selector, false);
    lv_obj_refresh_style(obj, selector, LV_STYLE_PROP_ANY);
}

// Removes each entry that matches all three filters. LV_STATE_ANY, LV_PART_ANY and a null style
// act as wildcards, so passing all three empties the list, local and transition styles included.
void lv_obj_remove_style(lv_obj_t *obj, lv_style_t *style, lv_style_selector_t selector)
{
    lv_state_t state = lv_obj_style_get_selector_state(selector);
    lv_part_t part = lv_obj_style_get_selector_part(selector);
    bool removed = false;
    for (uint32_t i = 0; i < obj->style_cnt;) {
        _lv_obj_style_t *os = &obj->styles[i];
        lv_state_t s = lv_obj_style_get_selector_state(os->selector);
        lv_part_t p = lv_obj_style_get_selector_part(os->selector);
        if ((state != LV_STATE_ANY && s != state) || (part != LV_PART_ANY && p != part) ||
            (style != nullptr && style != os->style)) {
            i++;
            continue;
        }
        // The object allocated these itself, so their properties and the style structure go with
        // the entry; a shared style stays with its owner.
        if (os->is_local || os->is_trans) {
            lv_style_reset(os->style);
            lv_mem_free(os->style);
        }
        // The next entry slides into slot i, which is why i is not advanced after a removal.
        memmove(&obj->styles[i], &obj->styles[i + 1], (obj->style_cnt - i - 1) * sizeof(_lv_obj_style_t));
        obj->style_cnt--;
        removed = true;
    }
    if (obj->style_cnt == 0) {
        lv_mem_free(obj->styles);
        obj->styles = nullptr;
    }
    // One refresh after the loop covers all removed entries, and none is sent when nothing
    // matched.
    if (removed) lv_obj_refresh_style(obj, part, LV_STYLE_PROP_ANY);
}

static void report_tree(lv_obj_t *obj, lv_style_t *style)
{
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        // A null style matches any object that has at least one style. The break limits an object
        // to one refresh even if the style is attached under several selectors.
        if (style == nullptr || obj->styles[i].style == style) {
            lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
            break;
        }
    }
    for (uint32_t i = 0; i < obj->child_cnt; i++) report_tree(obj->children[i], style);
}

void lv_obj_report_style_change(lv_style_t *style)
{
    for (lv_disp_t *d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d))
        for (uint32_t i = 0; i < d->screen_cnt; i++) report_tree(d->screens[i], style);
}

// Size and place of the main part: the layout pass redraws the old and the
// new area when the object really moves or resizes, so the change itself
// needs no redraw.
static bool geometry_only(lv_part_t part, lv_style_prop_t prop)
{
    // Only a single named property on exactly the main part qualifies; LV_STYLE_PROP_ANY or
    // LV_PART_ANY takes the full redraw path.
    return part == LV_PART_MAIN && (prop == LV_STYLE_WIDTH || prop == LV_STYLE_MIN_WIDTH ||
                                    prop == LV_STYLE_MAX_WIDTH || prop == LV_STYLE_HEIGHT ||
                                    prop == LV_STYLE_MIN_HEIGHT || prop == LV_STYLE_MAX_HEIGHT ||
                                    prop == LV_STYLE_X || prop == LV_STYLE_Y || prop == LV_STYLE_ALIGN);
}

void lv_obj_refresh_style(lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop)
{
    uint8_t flags = _lv_style_prop_lookup_flags(prop);
    bool geometry = geometry_only(part, prop);
    // Invalidated here and again after the extra draw size is updated, so that both the old and
    // the new extent get redrawn when a shadow or outline shrinks or grows.
    if (!geometry) lv_obj_invalidate(obj);
    if (flags & LV_STYLE_PROP_LAYOUT_REFR) {
        // Padding and border move the children too.
        lv_obj_mark_layout_as_dirty(obj);
        for (uint32_t i = 0; i < obj->child_cnt; i++) lv_obj_mark_layout_as_dirty(obj->children[i]);
        // A screen has no parent, hence the null test.
        if ((flags & LV_STYLE_PROP_PARENT_LAYOUT_REFR) && obj->parent) lv_obj_mark_layout_as_dirty(obj->parent);
    }
    if (flags & LV_STYLE_PROP_EXT_DRAW) lv_obj_refresh_ext_draw_size(obj);
    if (!geometry) lv_obj_invalidate(obj);
    lv_event_send(obj, LV_EVENT_STYLE_CHANGED, nullptr);
    // Descendants inherit from an ancestor's main part only, as lv_obj_get_style_prop shows, so a
    // change to another part cannot reach them.
    if ((flags & LV_STYLE_PROP_INHERIT) && (part == LV_PART_ANY || part == LV_PART_MAIN))
        refresh_children_style(obj);
}

// Keeps one local style per selector: the first property set for a selector creates it, and later
// ones are added to it.
void lv_obj_set_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector)
{
    lv_style_t *style = nullptr;
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        if (obj->styles[i].is_local && obj->styles[i].selector == selector) {
            style = obj->styles[i].style;
            break;
        }
    }
    if (!style) {
        style = (lv_style_t *)lv_mem_alloc(sizeof(lv_style_t));
        lv_style_init(style);
        // Local styles go after transitions, before every shared style.
        uint32_t at = 0;
        while (at < obj->style_cnt && obj->styles[at].is_trans) at++;
        // Behind the transitions, a running transition wins over the local value for the same
        // state, and the local value in turn wins over shared styles.
        styles_insert(obj, at, style, selector, true);
    } else {
        lv_style_value_t old;
        if (lv_style_get_prop(style, prop, &old) == LV_STYLE_RES_FOUND && old.num == value.num &&
            old.ptr == value.ptr)
            return;  // no change: spare the refresh
    }
    lv_style_set_prop(style, prop, value);
    lv_obj_refresh_style(obj, lv_obj_style_get_selector_part(selector), prop);
}

// Looks only at the local style for exactly this selector, without inheritance or defaults.
// LV_RES_INV means either that there is no such style or that it does not set prop.
lv_res_t lv_obj_get_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t *value,
                                     lv_style_selector_t selector)
{
    for (uint32_t i = 0; i < obj->style_cnt; i++)
        if (obj->styles[i].is_local && obj->styles[i].selector == selector)
            return lv_style_get_prop(obj->styles[i].style, prop, value) == LV_STYLE_RES_FOUND ? LV_RES_OK
                                                                                              : LV_RES_INV;
    return LV_RES_INV;
}

bool lv_obj_remove_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_selector_t selector)
{
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        if (!obj->styles[i].is_local || obj->styles[i].selector != selector) continue;
        bool res = lv_style_remove_prop(obj->styles[i].style, prop);
        // A property that was not set changes nothing, so no refresh follows. The style entry
        // stays in the list even when it becomes empty, and the next local set reuses it.
        if (res) lv_obj_refresh_style(obj, lv_obj_style_get_selector_part(selector), prop);
        return res;
    }
    return false;
}

lv_style_value_t lv_obj_get_style_prop(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop)
{
    lv_style_value_t v;
    // This zero is what a width or height query returns when neither a style nor any class gives a
    // size.
    v.ptr = nullptr;
    if (own_value(obj, part, prop, &v)) return v;
    if (_lv_style_prop_lookup_flags(prop) & LV_STYLE_PROP_INHERIT) {
        // Inherited: from the object's own main part (for its other parts),
        // then from the nearest ancestor's main part that sets it.
        if (part != LV_PART_MAIN && own_value(obj, LV_PART_MAIN, prop, &v)) return v;
        for (const lv_obj_t *p = obj->parent; p; p = p->parent)
            if (own_value(p, LV_PART_MAIN, prop, &v)) return v;
    }
    if (part == LV_PART_MAIN && (prop == LV_STYLE_WIDTH || prop == LV_STYLE_HEIGHT)) {
        // The size nobody set is the class's default.
        for (const lv_obj_class_t *c = obj->class_p; c; c = c->base_class) {
            lv_coord_t d = prop == LV_STYLE_WIDTH ? c->width_def : c->height_def;
            // Zero in a class means "ask the base class": with width_def 0 in the derived class
            // and 100 in its base, the result is 100.
            if (d != 0) {
                v.num = d;
                return v;
            }
        }
        return v;
    }
    return lv_style_prop_get_default(prop);
}

// Frees the owned styles and leaves an empty list, without a refresh or event.
void _lv_obj_style_free_all(lv_obj_t *obj)
{
    for (uint32_t i = 0; i < obj->style_cnt; i++) {
        if (obj->styles[i].is_local || obj->styles[i].is_trans) {
            lv_style_reset(obj->styles[i].style);
            lv_mem_free(obj->styles[i].style);
        }
    }
    lv_mem_free(obj->styles);
    obj->styles = nullptr;
    obj->style_cnt = 0;
}

// Tells whether a state change could alter the look at all; one selector with a state other than 0
// is enough.
bool _lv_obj_has_state_styles(const lv_obj_t *obj)
{
    for (uint32_t i = 0; i < obj->style_cnt; i++)
        if (lv_obj_style_get_selector_state(obj->styles[i].selector) != 0) return true;
    return false;
}

// Multiplies the opacity of the part with that of every main part above it. With 128 on the object
// and 128 on its parent, 255 * 128 >> 8 gives 127 and 127 * 128 >> 8 gives 63.
lv_opa_t lv_obj_get_style_opa_recursive(const lv_obj_t *obj, lv_part_t part)
{
    uint32_t opa_final = LV_OPA_COVER;
    lv_opa_t o = lv_obj_get_style_opa(obj, part);
    // Near-transparent anywhere in the chain ends the walk, since nothing would be visible.
    if (o <= LV_OPA_MIN) return LV_OPA_TRANSP;
    if (o < LV_OPA_MAX) opa_final = (opa_final * o) >> 8;
    // Another part continues with the object's own main part; the main part was already counted,
    // so it continues with the parent.
    if (part != LV_PART_MAIN) part = LV_PART_MAIN;
    else obj = obj->parent;
    for (; obj; obj = obj->parent) {
        o = lv_obj_get_style_opa(obj, part);
        if (o <= LV_OPA_MIN) return LV_OPA_TRANSP;
        if (o < LV_OPA_MAX) opa_final = (opa_final * o) >> 8;
    }
    return (lv_opa_t)opa_final;
}

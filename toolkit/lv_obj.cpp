// The base object class: creation and deletion, the tree, flags and states,
// and the base class's own event handling (drawing, cover check, extra draw
// size).
#include "toolkit/lv_obj.h"
#include "toolkit/lv_anim.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_private.h"
#include "toolkit/lv_timer.h"

#include <string.h>

// Manages the life of objects: a zeroed record is allocated and linked into the tree, constructors
// run from base to derived, and deletion later takes down the whole subtree. Creation needs
// lv_obj_class_create_obj first and lv_obj_class_init_obj second. A parent's children array and a
// child's parent pointer describe the same link and must change together. Tree and flag changes
// compute no coordinates; they mark layouts dirty and invalidate areas for later work. The base
// event function draws the rectangle, answers cover checks and reacts to releases and child
// changes.
static void lv_obj_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_obj_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_obj_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_obj_class = {
    nullptr,              // base_class
    lv_obj_constructor,
    lv_obj_destructor,
    nullptr,              // user_data
    lv_obj_event,
    LV_DPI_DEF,           // width_def
    LV_DPI_DEF,           // height_def
    LV_OBJ_CLASS_EDITABLE_FALSE,
    LV_OBJ_CLASS_GROUP_DEF_FALSE,
    sizeof(lv_obj_t),
};

namespace {

// Recursing before the call runs the base constructor first, so a derived one can override its
// defaults. Each callback receives the class that owns it, which may be a base of the object's
// class.
void call_constructors(const lv_obj_class_t *class_p, lv_obj_t *obj)
{
    if (class_p->base_class) call_constructors(class_p->base_class, obj);
    if (class_p->constructor_cb) class_p->constructor_cb(class_p, obj);
}

void child_array_remove(lv_obj_t *parent, lv_obj_t *obj)
{
    for (uint32_t i = 0; i < parent->child_cnt; i++) {
        if (parent->children[i] != obj) continue;
        // Closes the gap and keeps the sibling order: removing index 1 of 3 moves 3 - 1 - 1 = 1
        // pointer.
        memmove(&parent->children[i], &parent->children[i + 1], (parent->child_cnt - i - 1) * sizeof(lv_obj_t *));
        parent->child_cnt--;
        // An empty array is freed and nulled, so children is null when child_cnt is 0 and the next
        // append starts afresh.
        if (parent->child_cnt == 0) {
            lv_mem_free(parent->children);
            parent->children = nullptr;
        }
        return;
    }
}

// Grows the array by one slot; the new child becomes the last sibling and is drawn above the
// others.
void child_array_append(lv_obj_t *parent, lv_obj_t *obj)
{
    parent->children =
        (lv_obj_t **)lv_mem_realloc(parent->children, (parent->child_cnt + 1) * sizeof(lv_obj_t *));
    parent->children[parent->child_cnt++] = obj;
}

// Checks the ancestors too: an object whose parent is going away counts as being deleted even
// before its own flag is set.
bool is_being_deleted(const lv_obj_t *obj)
{
    for (; obj; obj = obj->parent)
        if (obj->being_deleted) return true;
    return false;
}

// Gives lv_obj_del the signature of an async callback. The same function and object pair is used
// later to cancel a pending call.
void del_async_cb(void *obj) { lv_obj_del((lv_obj_t *)obj); }

// Deletes obj and its subtree: DELETE to obj, then its children, then frees.
void obj_del_core(lv_obj_t *obj)
{
    // Set before DELETE is sent, so a callback that calls lv_obj_del on obj or a descendant
    // returns at once.
    obj->being_deleted = 1;
    lv_res_t res = lv_event_send(obj, LV_EVENT_DELETE, nullptr);
    (void)res;  // obj is still ours: being_deleted keeps nested deletions off it
    while (obj->child_cnt > 0) obj_del_core(obj->children[0]);

    // Events still in flight for obj must learn of the deletion before its memory is freed.
    _lv_event_mark_deleted(obj);
    // This also drops an animation started by lv_obj_del_delayed, which would otherwise fire on
    // freed memory.
    lv_anim_del(obj, nullptr);
    if (obj->is_deleted_async) lv_async_call_cancel(del_async_cb, obj);
    _lv_indev_obj_deleted(obj);

    // Unlinking shrinks the parent's array, and that is what lets the parent's own loop over
    // children[0] come to an end.
    if (obj->parent) child_array_remove(obj->parent, obj);
    else _lv_disp_remove_screen(obj);

    // Destructors run from derived to base, the reverse of construction, so a widget can still use
    // its base data while it cleans up.
    for (const lv_obj_class_t *c = obj->class_p; c; c = c->base_class)
        if (c->destructor_cb) c->destructor_cb(c, obj);
    lv_mem_free(obj);
}

// Depth-first search that compares addresses only; obj itself is never read, so it may point at
// freed memory.
bool tree_contains(const lv_obj_t *root, const lv_obj_t *obj)
{
    if (root == obj) return true;
    for (uint32_t i = 0; i < root->child_cnt; i++)
        if (tree_contains(root->children[i], obj)) return true;
    return false;
}

}  // namespace

// ---- Create and delete -----------------------------------------------------

lv_obj_t *lv_obj_class_create_obj(const lv_obj_class_t *class_p, lv_obj_t *parent)
{
    uint32_t size = class_p->instance_size;
    // A class with a smaller or zero instance size still gets room for the base record.
    if (size < sizeof(lv_obj_t)) size = sizeof(lv_obj_t);
    lv_obj_t *obj = (lv_obj_t *)lv_mem_alloc(size);
    // Later code relies on the zeros: no children, no styles, no callbacks, and being_deleted
    // clear.
    memset(obj, 0, size);
    obj->class_p = class_p;
    obj->parent = parent;
    if (parent == nullptr) {
        lv_disp_t *disp = lv_disp_get_default();
        lv_coord_t w = disp ? lv_disp_get_hor_res(disp) : 0;
        lv_coord_t h = disp ? lv_disp_get_ver_res(disp) : 0;
        // Coordinates are inclusive, so a 320-pixel width ends at x2 = 319. Without a display the
        // area is 0 to -1, which is empty.
        lv_area_set(&obj->coords, 0, 0, (lv_coord_t)(w - 1), (lv_coord_t)(h - 1));
        if (disp) _lv_disp_add_screen(disp, obj);
    } else {
        // Placed at the parent's content origin until the layout runs.
        lv_coord_t x = (lv_coord_t)(parent->coords.x1 + lv_obj_get_style_pad_left(parent, LV_PART_MAIN) +
                                    lv_obj_get_style_border_width(parent, LV_PART_MAIN));
        lv_coord_t y = (lv_coord_t)(parent->coords.y1 + lv_obj_get_style_pad_top(parent, LV_PART_MAIN) +
                                    lv_obj_get_style_border_width(parent, LV_PART_MAIN));
        // An end one less than the start means zero width and height until a layout pass sets the
        // size.
        lv_area_set(&obj->coords, x, y, (lv_coord_t)(x - 1), (lv_coord_t)(y - 1));
        // The link is made before the constructors run, so they can already read obj->parent.
        child_array_append(parent, obj);
    }
    return obj;
}

void lv_obj_class_init_obj(lv_obj_t *obj)
{
    lv_obj_mark_layout_as_dirty(obj);
    call_constructors(obj->class_p, obj);
    // Styles and the extra draw size are refreshed after the constructors, which may have set
    // styles. The parent is told last, when the child is complete.
    lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
    lv_obj_refresh_ext_draw_size(obj);
    if (obj->parent) {
        lv_event_send(obj->parent, LV_EVENT_CHILD_CHANGED, obj);
        lv_event_send(obj->parent, LV_EVENT_CHILD_CREATED, obj);
    }
}

// The nearest class that does not say "inherit" decides. A list button inherits and so takes the
// base object's answer, false.
bool lv_obj_is_editable(lv_obj_t *obj)
{
    for (const lv_obj_class_t *c = obj->class_p; c; c = c->base_class)
        if (c->editable != LV_OBJ_CLASS_EDITABLE_INHERIT) return c->editable == LV_OBJ_CLASS_EDITABLE_TRUE;
    return false;
}

lv_obj_t *lv_obj_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(&lv_obj_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_obj_del(lv_obj_t *obj)
{
    // Null and repeated requests are ignored, as is a request inside a subtree that is already
    // being deleted.
    if (!obj || is_being_deleted(obj)) return;
    // The area has to be invalidated while obj still has its coordinates and its place in the
    // tree.
    lv_obj_invalidate(obj);
    lv_obj_t *parent = obj->parent;
    lv_disp_t *disp = parent ? nullptr : _lv_disp_of_screen(obj);
    // Only a screen can be held by these display pointers; each match is cleared so that none is
    // left pointing at freed memory.
    if (disp) {
        if (disp->act_scr == obj) disp->act_scr = nullptr;
        if (disp->prev_scr == obj) disp->prev_scr = nullptr;
        if (disp->scr_to_load == obj) disp->scr_to_load = nullptr;
        if (disp->top_layer == obj) disp->top_layer = nullptr;
        if (disp->sys_layer == obj) disp->sys_layer = nullptr;
    }
    obj_del_core(obj);
    // The parent was saved earlier because obj is freed by now. The events carry null for the same
    // reason.
    if (parent) {
        lv_obj_mark_layout_as_dirty(parent);
        lv_event_send(parent, LV_EVENT_CHILD_CHANGED, nullptr);
        lv_event_send(parent, LV_EVENT_CHILD_DELETED, nullptr);
    }
}

// Unlike lv_obj_del, this sends the parent no CHILD_CHANGED or CHILD_DELETED; one dirty mark after
// the loop covers all the removals.
void lv_obj_clean(lv_obj_t *obj)
{
    if (!obj || is_being_deleted(obj)) return;
    lv_obj_invalidate(obj);
    while (obj->child_cnt > 0) {
        lv_obj_t *child = obj->children[0];
        // The loop looks at index 0 each time, so a child already on its way out would otherwise
        // be met again.
        if (child->being_deleted) break;
        obj_del_core(child);
    }
    lv_obj_mark_layout_as_dirty(obj);
}

// Deletes the subtree without the invalidation, display pointer resets and parent events of
// lv_obj_del.
void _lv_obj_destruct_tree(lv_obj_t *obj)
{
    if (obj && !is_being_deleted(obj)) obj_del_core(obj);
}

void lv_obj_del_async(lv_obj_t *obj)
{
    if (!obj) return;
    // Pending deletions are cancelled when the object goes earlier, so a
    // double request or a deleted parent cannot free it twice.
    obj->is_deleted_async = 1;
    lv_async_call(del_async_cb, obj);
}

namespace {
void del_delayed_ready_cb(lv_anim_t *a) { lv_obj_del((lv_obj_t *)a->var); }
}  // namespace

void lv_obj_del_delayed(lv_obj_t *obj, uint32_t delay_ms)
{
    // An animation of the object: deleted with it if it goes earlier.
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    // The animation only serves as a timer: its duration is the delay, and its ready callback
    // deletes the object it is bound to.
    lv_anim_set_time(&a, delay_ms);
    lv_anim_set_ready_cb(&a, del_delayed_ready_cb);
    lv_anim_start(&a);
}

// Searches the screens of all displays for the address. A new object that reuses a freed address
// also counts as valid.
bool lv_obj_is_valid(const lv_obj_t *obj)
{
    if (!obj) return false;
    for (lv_disp_t *d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d))
        for (uint32_t i = 0; i < d->screen_cnt; i++)
            if (tree_contains(d->screens[i], obj)) return true;
    return false;
}

// ---- Tree ------------------------------------------------------------------

void lv_obj_set_parent(lv_obj_t *obj, lv_obj_t *parent)
{
    // Screens cannot be moved under a parent, and a child cannot become a screen this way; both
    // requests are ignored.
    if (!obj->parent || !parent || obj->parent == parent) return;
    for (const lv_obj_t *p = parent; p; p = p->parent)
        if (p == obj) return;  // would make a cycle
    // Invalidated here at the old place and again after the move, so both areas are redrawn.
    lv_obj_invalidate(obj);
    lv_obj_t *old = obj->parent;
    child_array_remove(old, obj);
    child_array_append(parent, obj);
    obj->parent = parent;
    lv_obj_mark_layout_as_dirty(obj);
    lv_obj_mark_layout_as_dirty(old);
    lv_event_send(old, LV_EVENT_CHILD_CHANGED, obj);
    lv_event_send(parent, LV_EVENT_CHILD_CHANGED, obj);
    lv_obj_invalidate(obj);
}

lv_obj_t *lv_obj_get_parent(const lv_obj_t *obj) { return obj ? obj->parent : nullptr; }

lv_obj_t *lv_obj_get_screen(const lv_obj_t *obj)
{
    const lv_obj_t *o = obj;
    while (o && o->parent) o = o->parent;
    return (lv_obj_t *)o;
}

lv_disp_t *lv_obj_get_disp(const lv_obj_t *obj) { return _lv_disp_of_screen(lv_obj_get_screen(obj)); }

lv_obj_t *lv_obj_get_child(const lv_obj_t *obj, int32_t id)
{
    if (!obj) return nullptr;
    // With 3 children, -1 gives index 2, while -4 gives -1 and returns null. The 64-bit sum keeps
    // negative results from wrapping.
    int64_t idx = id < 0 ? (int64_t)obj->child_cnt + id : id;
    if (idx < 0 || idx >= (int64_t)obj->child_cnt) return nullptr;
    return obj->children[idx];
}

uint32_t lv_obj_get_child_cnt(const lv_obj_t *obj) { return obj ? obj->child_cnt : 0; }

uint32_t lv_obj_get_index(const lv_obj_t *obj)
{
    if (!obj || !obj->parent) return 0xFFFFFFFF;
    for (uint32_t i = 0; i < obj->parent->child_cnt; i++)
        if (obj->parent->children[i] == obj) return i;
    return 0xFFFFFFFF;
}

void lv_obj_move_to_index(lv_obj_t *obj, int32_t index)
{
    lv_obj_t *parent = obj->parent;
    if (!parent) return;
    int64_t n = parent->child_cnt;
    int64_t to = index < 0 ? n + index : index;
    // Out-of-range targets are clamped rather than refused: with 3 children, 10 becomes 2 and -5
    // becomes 0.
    if (to < 0) to = 0;
    if (to >= n) to = n - 1;
    int64_t from = lv_obj_get_index(obj);
    if (from == to) return;
    // The siblings between the two places shift by one to fill the gap. Moving A from 0 to 2 in A,
    // B, C gives B, C, A.
    if (from < to)
        memmove(&parent->children[from], &parent->children[from + 1], (size_t)(to - from) * sizeof(lv_obj_t *));
    else
        memmove(&parent->children[to + 1], &parent->children[to], (size_t)(from - to) * sizeof(lv_obj_t *));
    parent->children[to] = obj;
    lv_event_send(parent, LV_EVENT_CHILD_CHANGED, nullptr);
    lv_obj_invalidate(parent);
}

// The last sibling is drawn last and so appears on top.
void lv_obj_move_foreground(lv_obj_t *obj) { lv_obj_move_to_index(obj, -1); }
void lv_obj_move_background(lv_obj_t *obj) { lv_obj_move_to_index(obj, 0); }

void lv_obj_swap(lv_obj_t *obj1, lv_obj_t *obj2)
{
    lv_obj_t *p1 = obj1->parent, *p2 = obj2->parent;
    if (!p1 || !p2) return;
    // Both indexes are read before either slot is written; this also makes the exchange work under
    // a shared parent.
    uint32_t i1 = lv_obj_get_index(obj1), i2 = lv_obj_get_index(obj2);
    p1->children[i1] = obj2;
    p2->children[i2] = obj1;
    obj1->parent = p2;
    obj2->parent = p1;
    lv_obj_mark_layout_as_dirty(obj1);
    lv_obj_mark_layout_as_dirty(obj2);
    lv_obj_invalidate(p1);
    lv_obj_invalidate(p2);
}

// ---- Flags and states ------------------------------------------------------

void lv_obj_add_flag(lv_obj_t *obj, lv_obj_flag_t f)
{
    // Taken before the flags change, so hiding an already hidden object does not dirty the
    // parent's layout again.
    bool was_hidden = lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN);
    // Invalidation comes before the flag is set, while obj still counts as visible.
    if (f & LV_OBJ_FLAG_HIDDEN) lv_obj_invalidate(obj);
    obj->flags |= f;
    if ((f & LV_OBJ_FLAG_HIDDEN) && !was_hidden && obj->parent) lv_obj_mark_layout_as_dirty(obj->parent);
    if (f & (LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING)) lv_obj_mark_layout_as_dirty(obj);
}

void lv_obj_clear_flag(lv_obj_t *obj, lv_obj_flag_t f)
{
    bool was_hidden = lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN);
    obj->flags &= ~f;
    // Here the order is reversed: the flag is already clear, so obj counts as visible when its
    // area is invalidated.
    if ((f & LV_OBJ_FLAG_HIDDEN) && was_hidden) {
        lv_obj_mark_layout_as_dirty(obj);
        if (obj->parent) lv_obj_mark_layout_as_dirty(obj->parent);
        lv_obj_invalidate(obj);
    }
    if (f & (LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING)) lv_obj_mark_layout_as_dirty(obj);
}

// Needs all bits of f, while the next function accepts any of them. With only the horizontal chain
// bit set, LV_OBJ_FLAG_SCROLL_CHAIN fails here and passes there.
bool lv_obj_has_flag(const lv_obj_t *obj, lv_obj_flag_t f) { return (obj->flags & f) == f; }
bool lv_obj_has_flag_any(const lv_obj_t *obj, lv_obj_flag_t f) { return (obj->flags & f) != 0; }

static void set_state(lv_obj_t *obj, lv_state_t new_state)
{
    // An unchanged state causes no style refresh and no redraw.
    if (obj->state == new_state) return;
    obj->state = new_state;
    // Styles of any state may change any property: refresh what depends on them.
    if (_lv_obj_has_state_styles(obj)) lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
    else lv_obj_invalidate(obj);
}

void lv_obj_add_state(lv_obj_t *obj, lv_state_t state) { set_state(obj, (lv_state_t)(obj->state | state)); }
void lv_obj_clear_state(lv_obj_t *obj, lv_state_t state) { set_state(obj, (lv_state_t)(obj->state & ~state)); }
lv_state_t lv_obj_get_state(const lv_obj_t *obj) { return obj->state; }
// The final test makes a query for state 0 return false, although the mask comparison alone would
// be true.
bool lv_obj_has_state(const lv_obj_t *obj, lv_state_t state) { return (obj->state & state) == state && state; }

bool lv_obj_check_type(const lv_obj_t *obj, const lv_obj_class_t *class_p) { return obj && obj->class_p == class_p; }

// Accepts base classes too, where lv_obj_check_type wants the exact class: a list text row has the
// label class but is not of that type.
bool lv_obj_has_class(const lv_obj_t *obj, const lv_obj_class_t *class_p)
{
    for (const lv_obj_class_t *c = obj ? obj->class_p : nullptr; c; c = c->base_class)
        if (c == class_p) return true;
    return false;
}

const lv_obj_class_t *lv_obj_get_class(const lv_obj_t *obj) { return obj->class_p; }

// ---- The base class --------------------------------------------------------

static void lv_obj_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_obj_t *parent = obj->parent;
    // A plain assignment is enough because this constructor runs first; derived constructors then
    // add or clear single flags.
    obj->flags = LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SNAPPABLE | LV_OBJ_FLAG_SCROLLABLE |
                 LV_OBJ_FLAG_SCROLL_ELASTIC | LV_OBJ_FLAG_SCROLL_MOMENTUM | LV_OBJ_FLAG_SCROLL_WITH_ARROW;
    if (parent)
        obj->flags |= LV_OBJ_FLAG_PRESS_LOCK | LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_CLICK_FOCUSABLE |
                      LV_OBJ_FLAG_SCROLL_ON_FOCUS | LV_OBJ_FLAG_GESTURE_BUBBLE;
}

static void lv_obj_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    _lv_obj_style_free_all(obj);
    lv_mem_free(obj->event_dsc);
    obj->event_dsc = nullptr;
    obj->event_dsc_cnt = 0;
    lv_mem_free(obj->children);
    obj->children = nullptr;
}

// Limits the radius to half the shorter side: 100 by 40 with radius 30 gives 20. Negative values
// become 0.
static lv_coord_t clamp_radius(const lv_area_t *a, lv_coord_t r)
{
    lv_coord_t w = lv_area_get_width(a), h = lv_area_get_height(a);
    lv_coord_t m = (lv_coord_t)((w < h ? w : h) / 2);
    return r > m ? m : (r < 0 ? 0 : r);
}

static void lv_obj_event(const lv_obj_class_t *, lv_event_t *e)
{
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_current_target(e);
    if (obj != lv_event_get_target(e)) return;  // bubbled from a child

    if (code == LV_EVENT_COVER_CHECK) {
        lv_cover_check_info_t *info = (lv_cover_check_info_t *)lv_event_get_param(e);
        // Once a handler has answered "masked", that answer stands.
        if (info->res == LV_COVER_RES_MASKED) return;
        if (lv_obj_get_style_clip_corner(obj, LV_PART_MAIN)) {
            info->res = LV_COVER_RES_MASKED;
            return;
        }
        lv_coord_t r = clamp_radius(&obj->coords, lv_obj_get_style_radius(obj, LV_PART_MAIN));
        // Covering needs the whole area inside the rounded shape, a full background, normal
        // blending and full opacity up the tree; one failure is enough to say no.
        if (!_lv_area_is_in(info->area, &obj->coords, r) ||
            lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) < LV_OPA_MAX ||
            lv_obj_get_style_blend_mode(obj, LV_PART_MAIN) != LV_BLEND_MODE_NORMAL ||
            lv_obj_get_style_opa_recursive(obj, LV_PART_MAIN) < LV_OPA_MAX) {
            info->res = LV_COVER_RES_NOT_COVER;
            return;
        }
        info->res = LV_COVER_RES_COVER;
    } else if (code == LV_EVENT_DRAW_MAIN) {
        lv_draw_ctx_t *draw_ctx = lv_event_get_draw_ctx(e);
        lv_draw_rect_dsc_t dsc;
        lv_draw_rect_dsc_init(&dsc);
        bool clip_corner = lv_obj_get_style_clip_corner(obj, LV_PART_MAIN);
        lv_coord_t r = clamp_radius(&obj->coords, lv_obj_get_style_radius(obj, LV_PART_MAIN));
        lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, &dsc);
        // A border drawn after the children is left out here.
        if (lv_obj_get_style_border_post(obj, LV_PART_MAIN)) dsc.border_post = 1;
        lv_draw_rect(draw_ctx, &dsc, &obj->coords);
        // Pushed after the object's own rectangle, so the mask shapes what is drawn next.
        // DRAW_POST repeats the same condition to keep push and pop paired.
        if (clip_corner && r > 0) _lv_draw_mask_corner_push(draw_ctx, &obj->coords, r, obj);
    } else if (code == LV_EVENT_DRAW_POST) {
        lv_draw_ctx_t *draw_ctx = lv_event_get_draw_ctx(e);
        bool clip_corner = lv_obj_get_style_clip_corner(obj, LV_PART_MAIN);
        lv_coord_t r = clamp_radius(&obj->coords, lv_obj_get_style_radius(obj, LV_PART_MAIN));
        // Popped before the scrollbar and the late border, so neither is cut by the corner mask.
        if (clip_corner && r > 0) _lv_draw_mask_corner_pop(draw_ctx, obj);
        _lv_obj_draw_scrollbar(obj, draw_ctx);
        if (lv_obj_get_style_border_post(obj, LV_PART_MAIN)) {
            lv_draw_rect_dsc_t dsc;
            lv_draw_rect_dsc_init(&dsc);
            // These parts are switched off before the styles are read, because the fill function
            // leaves such fields off; only the border remains to be drawn.
            dsc.bg_opa = LV_OPA_TRANSP;
            dsc.outline_opa = LV_OPA_TRANSP;
            dsc.shadow_opa = LV_OPA_TRANSP;
            lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, &dsc);
            dsc.border_post = 0;
            lv_draw_rect(draw_ctx, &dsc, &obj->coords);
        }
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        lv_event_set_ext_draw_size(e, lv_obj_calculate_ext_draw_size(obj, LV_PART_MAIN));
    } else if (code == LV_EVENT_RELEASED) {
        // A checkable object toggles its checked state on release, unless the
        // press scrolled something instead.
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_CHECKABLE) && !lv_indev_get_scroll_obj(lv_indev_get_act())) {
            if (lv_obj_has_state(obj, LV_STATE_CHECKED)) lv_obj_clear_state(obj, LV_STATE_CHECKED);
            else lv_obj_add_state(obj, LV_STATE_CHECKED);
            // Sent after the toggle, so callbacks read the new state.
            lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
        }
    } else if (code == LV_EVENT_CHILD_CHANGED) {
        // With a fixed size and no layout, a child change cannot alter this object's geometry, so
        // no layout pass is requested.
        if (lv_obj_get_style_width(obj, LV_PART_MAIN) == LV_SIZE_CONTENT ||
            lv_obj_get_style_height(obj, LV_PART_MAIN) == LV_SIZE_CONTENT ||
            lv_obj_get_style_layout(obj, LV_PART_MAIN) != 0)
            lv_obj_mark_layout_as_dirty(obj);
    }
}

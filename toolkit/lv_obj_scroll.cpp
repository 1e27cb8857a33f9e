// Scrolling: extents, scrolling from code (optionally animated), the drag
// scroll of the input device, and the scrollbars.
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_private.h"

// The object record's scroll fields start zeroed; the stored values are
// XORed with the defaults so that zero means "AUTO" and "all directions".
#define SB_MODE_KEY LV_SCROLLBAR_MODE_AUTO
#define DIR_KEY LV_DIR_ALL
// Lower bound on the length of a bar, applied in lv_obj_get_scrollbar_area so that very long
// content doesn't shrink it to a sliver.
#define SCROLLBAR_MIN_SIZE LV_DPX(10)
// These two bound the duration that anim_time derives from the distance, in milliseconds.
#define SCROLL_ANIM_TIME_MIN 200
#define SCROLL_ANIM_TIME_MAX 400

namespace {

// The axis each input device is scrolling along (one drag at a time each).
struct DragDir {
    // Null marks a free slot; a slot is claimed when a drag starts and released by drag_dir_forget
    // when it ends.
    const lv_indev_t *indev;
    lv_dir_t dir;
};
DragDir drag_dirs[4];

// Looks up the axis stored for indev. With create set, an unknown device claims the first free
// slot; without it the result is null, so a mere query leaves the table unchanged.
lv_dir_t *drag_dir_of(const lv_indev_t *indev, bool create)
{
    for (auto &d : drag_dirs)
        if (d.indev == indev) return &d.dir;
    if (!create) return nullptr;
    for (auto &d : drag_dirs) {
        if (!d.indev) {
            d.indev = indev;
            d.dir = LV_DIR_NONE;
            return &d.dir;
        }
    }
    return &drag_dirs[0].dir;
}

void drag_dir_forget(const lv_indev_t *indev)
{
    for (auto &d : drag_dirs)
        if (d.indev == indev) d = {nullptr, LV_DIR_NONE};
}

lv_coord_t bw(const lv_obj_t *obj) { return lv_obj_get_style_border_width(obj, LV_PART_MAIN); }

// Animation step: v is an absolute scroll position, while _lv_obj_scroll_by_raw takes the distance
// the content moves and subtracts it. At position 30 with v = 50 the distance is -20, and 30 -
// (-20) gives 50. The function's address also serves as the key by which the x animation of an
// object is found and deleted, so each axis needs its own function.
void scroll_x_exec(void *var, int32_t v)
{
    lv_obj_t *obj = (lv_obj_t *)var;
    _lv_obj_scroll_by_raw(obj, (lv_coord_t)(obj->scroll.scroll.x - v), 0);
}

void scroll_y_exec(void *var, int32_t v)
{
    lv_obj_t *obj = (lv_obj_t *)var;
    _lv_obj_scroll_by_raw(obj, 0, (lv_coord_t)(obj->scroll.scroll.y - v));
}

// Runs once per finished axis animation, so a diagonal animated scroll sends SCROLL_END for x and
// y separately.
void scroll_anim_ready(lv_anim_t *a)
{
    lv_obj_t *obj = (lv_obj_t *)a->var;
    lv_obj_invalidate(obj);  // a scrollbar shown only while scrolling goes
    lv_event_send(obj, LV_EVENT_SCROLL_END, nullptr);
}

// The duration grows with the distance at one display width per second, then is clamped. On an 800
// pixel wide display 240 pixels take 300 ms, while 40 pixels would take 50 ms and are raised to
// 200. The product is computed in 64 bits so that a large distance can't overflow it.
uint32_t anim_time(lv_obj_t *obj, int32_t diff)
{
    lv_disp_t *d = lv_obj_get_disp(obj);
    int32_t res = d ? lv_disp_get_hor_res(d) : 800;
    uint32_t t = (uint32_t)((int64_t)LV_ABS(diff) * 1000 / (res > 0 ? res : 800));
    return LV_CLAMP(SCROLL_ANIM_TIME_MIN, t, SCROLL_ANIM_TIME_MAX);
}

// Scrolls to the absolute scroll position, animated or at once.
void scroll_to_raw(lv_obj_t *obj, int32_t x, int32_t y, lv_anim_enable_t anim_en, bool do_x, bool do_y)
{
    // Each axis gets its own animation, so one can be retargeted or stopped without disturbing the
    // other.
    if (anim_en == LV_ANIM_ON) {
        for (int axis = 0; axis < 2; axis++) {
            bool hor = axis == 0;
            if (hor ? !do_x : !do_y) continue;
            int32_t from = hor ? obj->scroll.scroll.x : obj->scroll.scroll.y;
            int32_t to = hor ? x : y;
            lv_anim_exec_xcb_t cb = hor ? scroll_x_exec : scroll_y_exec;
            // Already at the target, but an earlier animation may still be heading elsewhere; it
            // is removed so that the content stays here.
            if (from == to) {
                lv_anim_del(obj, cb);
                continue;
            }
            lv_anim_t a;
            lv_anim_init(&a);
            lv_anim_set_var(&a, obj);
            lv_anim_set_exec_cb(&a, cb);
            lv_anim_set_values(&a, from, to);
            lv_anim_set_time(&a, anim_time(obj, to - from));
            lv_anim_set_path_cb(&a, lv_anim_path_ease_out);
            lv_anim_set_ready_cb(&a, scroll_anim_ready);
            // Sent before lv_anim_start, with the descriptor as its parameter, so a handler can
            // still change the animation, for example its duration.
            lv_event_send(obj, LV_EVENT_SCROLL_BEGIN, &a);
            // The SCROLL_BEGIN handler may delete obj, and an animation started afterwards would
            // run on a dead pointer.
            if (!lv_obj_is_valid(obj)) return;
            lv_anim_start(&a);
        }
        return;
    }
    // A leftover animation would override the immediate jump at its next step, so it is stopped on
    // the axes being moved.
    if (do_x) lv_anim_del(obj, scroll_x_exec);
    if (do_y) lv_anim_del(obj, scroll_y_exec);
    // Turns the absolute target into a content distance (old position minus new one); an axis that
    // wasn't requested gets 0.
    lv_coord_t dx = do_x ? (lv_coord_t)(obj->scroll.scroll.x - x) : 0;
    lv_coord_t dy = do_y ? (lv_coord_t)(obj->scroll.scroll.y - y) : 0;
    if (dx || dy) _lv_obj_scroll_by_raw(obj, dx, dy);
}

// Limits v to 0..max. A negative max means that the content is smaller than the view, and then
// position 0 is the only valid one: v = 120 with max = 100 gives 100, v = 30 with max = -50 gives
// 0.
int32_t clamp_pos(int32_t v, int32_t max) { return v < 0 ? 0 : (v > max ? (max > 0 ? max : 0) : v); }


// The object a drag of sum (so far) should scroll, searching from obj up
// the scroll chain; *dir gets the axis. The first object that can move its
// content the dragged way wins; failing that, the first that has anything
// to scroll on that axis takes the drag (it stops at its end, or pulls
// elastically), so a drag at an end is still no click.
lv_obj_t *find_scroll_obj(lv_obj_t *obj, const lv_point_t *sum, lv_coord_t limit, lv_dir_t *dir)
{
    // The larger component picks the axis, and a tie counts as vertical. With a limit of 10, a sum
    // of (3, -12) is a vertical drag of -12 and goes on; (3, -8) is still too short and returns
    // null.
    bool ver_drag = LV_ABS(sum->y) >= LV_ABS(sum->x);
    lv_coord_t along = ver_drag ? sum->y : sum->x;
    if (LV_ABS(along) < limit) return nullptr;
    lv_obj_t *candidate = nullptr;
    *dir = ver_drag ? LV_DIR_VER : LV_DIR_HOR;
    for (; obj; obj = obj->parent) {
        // Read for objects that aren't scrollable too: a plain child passes the drag on to its
        // parent only if it has the chain flag of this axis.
        bool chains = lv_obj_has_flag_any(obj, ver_drag ? LV_OBJ_FLAG_SCROLL_CHAIN_VER : LV_OBJ_FLAG_SCROLL_CHAIN_HOR);
        if (lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE)) {
            lv_dir_t allowed = lv_obj_get_scroll_dir(obj);
            // Dragging down (right) shows what is above (left), and back.
            lv_coord_t before = ver_drag ? lv_obj_get_scroll_top(obj) : lv_obj_get_scroll_left(obj);
            lv_coord_t after = ver_drag ? lv_obj_get_scroll_bottom(obj) : lv_obj_get_scroll_right(obj);
            lv_dir_t fwd = ver_drag ? LV_DIR_TOP : LV_DIR_LEFT;
            lv_dir_t back = ver_drag ? LV_DIR_BOTTOM : LV_DIR_RIGHT;
            // True if there is hidden content on either side, even if not on the side this drag
            // would reveal; it only qualifies obj as the fallback.
            bool axis_ok = (allowed & (fwd | back)) && (before > 0 || after > 0);
            // The sign of the drag selects the side that must have hidden content. For a downward
            // drag of 15 on a list with before = 0 and after = 80 this is false, so the list is
            // only remembered, and a chained parent with before = 40 that allows LV_DIR_TOP takes
            // the drag.
            bool en = along > 0 ? (allowed & fwd) && before > 0 : (allowed & back) && after > 0;
            if (en) return obj;
            if (axis_ok && !candidate) candidate = obj;
        }
        // The search ends here, but a fallback found so far is still returned.
        if (!chains) break;
    }
    return candidate;
}

// How far a drag of diff may move the content of obj along one axis, given
// how much content is hidden before (start) and after (end) the edges.
lv_coord_t drag_diff(lv_obj_t *obj, lv_coord_t diff, lv_coord_t start, lv_coord_t end)
{
    // Without this flag the content stops exactly at its edge; with it, the distance beyond the
    // edge counts half.
    bool elastic = lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_ELASTIC);
    // diff > 0 moves the content forward, eating into start.
    lv_coord_t room = diff > 0 ? start : end;
    lv_coord_t d = (lv_coord_t)LV_ABS(diff);
    // Splits the drag at the edge. With diff = 30 and start = 10, inside is 10 and beyond is 20,
    // giving 20 if elastic and 10 if not. Content already pulled past the edge has a room of zero
    // or less, so the whole drag counts as beyond.
    lv_coord_t inside = room > 0 ? LV_MIN(d, room) : 0;
    lv_coord_t beyond = (lv_coord_t)(d - inside);
    lv_coord_t res = inside;
    if (elastic) res = (lv_coord_t)(res + beyond / 2);
    return diff > 0 ? res : (lv_coord_t)-res;
}

}  // namespace

// ---- Modes -------------------------------------------------------------------

void lv_obj_set_scrollbar_mode(lv_obj_t *obj, lv_scrollbar_mode_t mode)
{
    // The mask keeps the XORed value within two bits, which lets the getter undo it with the same
    // key. The redraw is needed because a bar may appear or vanish with the new mode.
    obj->scroll.scrollbar_mode = (uint8_t)(mode ^ SB_MODE_KEY) & 0x3;
    lv_obj_invalidate(obj);
}

// Stored like the scrollbar mode, in four bits; lv_obj_get_scroll_dir applies the same XOR to read
// it back.
void lv_obj_set_scroll_dir(lv_obj_t *obj, lv_dir_t dir) { obj->scroll.scroll_dir = (uint8_t)(dir ^ DIR_KEY) & 0xF; }
void lv_obj_set_scroll_snap_x(lv_obj_t *obj, lv_scroll_snap_t align) { obj->scroll.scroll_snap_x = align & 0x3; }
void lv_obj_set_scroll_snap_y(lv_obj_t *obj, lv_scroll_snap_t align) { obj->scroll.scroll_snap_y = align & 0x3; }
lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t *obj)
{
    return (lv_scrollbar_mode_t)(obj->scroll.scrollbar_mode ^ SB_MODE_KEY);
}
lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t *obj) { return (lv_dir_t)(obj->scroll.scroll_dir ^ DIR_KEY); }
lv_scroll_snap_t lv_obj_get_scroll_snap_x(const lv_obj_t *obj) { return obj->scroll.scroll_snap_x; }
lv_scroll_snap_t lv_obj_get_scroll_snap_y(const lv_obj_t *obj) { return obj->scroll.scroll_snap_y; }

// ---- Extents -----------------------------------------------------------------

lv_coord_t lv_obj_get_scroll_top(lv_obj_t *obj) { return obj->scroll.scroll.y; }
lv_coord_t lv_obj_get_scroll_left(lv_obj_t *obj) { return obj->scroll.scroll.x; }

// Returns how much content is hidden below the view: the larger of what the children and the
// object's own content need. A negative result means the content ends above the bottom edge, which
// lv_obj_readjust_scroll relies on to detect a position scrolled too far.
lv_coord_t lv_obj_get_scroll_bottom(lv_obj_t *obj)
{
    // The child coordinates read below are only meaningful once a pending layout has been applied.
    _lv_obj_layout_sync(obj);
    lv_coord_t pad_top = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    lv_coord_t pad_bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    // Stays at this marker if no child counts, in which case only the object's own content
    // decides.
    int32_t child_res = LV_COORD_MIN;
    for (uint32_t i = 0; i < obj->child_cnt; i++) {
        const lv_obj_t *c = obj->children[i];
        if (_lv_obj_counts_for_content(c) && c->coords.y2 > child_res) child_res = c->coords.y2;
    }
    // Past the content area's bottom edge (the bottom padding stays visible).
    if (child_res != LV_COORD_MIN) child_res -= obj->coords.y2 - pad_bottom - bw(obj);
    int32_t self_h = lv_obj_get_self_height(obj);
    // Own height minus the visible height inside padding and borders. With an own height of 300,
    // an object height of 200, paddings of 10 and a border of 2, 300 - 176 leaves 124 to scroll.
    self_h -= lv_obj_get_height(obj) - pad_top - pad_bottom - 2 * bw(obj);
    // Child coordinates already shift as the object scrolls, but its own size doesn't, so the
    // scrolled distance is subtracted only here. Having scrolled 24 of those 124 leaves 100.
    self_h -= obj->scroll.scroll.y;
    return (lv_coord_t)LV_MAX(child_res, self_h);
}

// The horizontal counterpart of lv_obj_get_scroll_bottom, with the same two sources and the same
// meaning of a negative result.
lv_coord_t lv_obj_get_scroll_right(lv_obj_t *obj)
{
    _lv_obj_layout_sync(obj);
    lv_coord_t pad_left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t pad_right = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    int32_t child_res = LV_COORD_MIN;
    for (uint32_t i = 0; i < obj->child_cnt; i++) {
        const lv_obj_t *c = obj->children[i];
        if (_lv_obj_counts_for_content(c) && c->coords.x2 > child_res) child_res = c->coords.x2;
    }
    if (child_res != LV_COORD_MIN) child_res -= obj->coords.x2 - pad_right - bw(obj);
    int32_t self_w = lv_obj_get_self_width(obj);
    self_w -= lv_obj_get_width(obj) - pad_left - pad_right - 2 * bw(obj);
    self_w -= obj->scroll.scroll.x;
    return (lv_coord_t)LV_MAX(child_res, self_w);
}

// Gives the position the object will rest at: the target of a running animation, or else the
// current position, decided separately for each axis.
void lv_obj_get_scroll_end(lv_obj_t *obj, lv_point_t *end)
{
    lv_anim_t *ax = lv_anim_get(obj, scroll_x_exec);
    lv_anim_t *ay = lv_anim_get(obj, scroll_y_exec);
    end->x = ax ? (lv_coord_t)ax->end_value : obj->scroll.scroll.x;
    end->y = ay ? (lv_coord_t)ay->end_value : obj->scroll.scroll.y;
}

// ---- Scrolling from code ----------------------------------------------------------

void _lv_obj_scroll_by_raw(lv_obj_t *obj, lv_coord_t x, lv_coord_t y)
{
    // Callers rely on this: a zero distance sends no SCROLL event. There is no range check here,
    // since an elastic drag must be able to go past the ends; callers that need limits clamp
    // first.
    if (x == 0 && y == 0) return;
    // The position falls as the content moves right or down, hence the subtraction. It must change
    // by the same distance as the children are moved below, or the extents computed from both
    // would disagree.
    obj->scroll.scroll.x = (lv_coord_t)(obj->scroll.scroll.x - x);
    obj->scroll.scroll.y = (lv_coord_t)(obj->scroll.scroll.y - y);
    lv_obj_move_children_by(obj, x, y, true);
    lv_obj_invalidate(obj);
    // Sent last, so handlers see the new position, and obj isn't touched here after a handler may
    // have deleted it.
    lv_event_send(obj, LV_EVENT_SCROLL, nullptr);
}

// Counts from the target of a running animation, so that quick successive calls add up: while
// animating from 0 to 50, a dy of -50 gives a new target of 100. The target isn't clamped, and an
// axis with a zero distance is left alone.
void lv_obj_scroll_by(lv_obj_t *obj, lv_coord_t dx, lv_coord_t dy, lv_anim_enable_t anim_en)
{
    if (dx == 0 && dy == 0) return;
    lv_point_t end;
    lv_obj_get_scroll_end(obj, &end);
    scroll_to_raw(obj, end.x - dx, end.y - dy, anim_en, dx != 0, dy != 0);
}

// Like lv_obj_scroll_by, but goes through lv_obj_scroll_to and so can't leave the scrollable
// range.
void lv_obj_scroll_by_bounded(lv_obj_t *obj, lv_coord_t dx, lv_coord_t dy, lv_anim_enable_t anim_en)
{
    lv_point_t end;
    lv_obj_get_scroll_end(obj, &end);
    lv_obj_scroll_to(obj, (lv_coord_t)(end.x - dx), (lv_coord_t)(end.y - dy), anim_en);
}

void lv_obj_scroll_to(lv_obj_t *obj, lv_coord_t x, lv_coord_t y, lv_anim_enable_t anim_en)
{
    lv_obj_scroll_to_x(obj, x, anim_en);
    lv_obj_scroll_to_y(obj, y, anim_en);
}

void lv_obj_scroll_to_x(lv_obj_t *obj, lv_coord_t x, lv_anim_enable_t anim_en)
{
    // The limits below depend on sizes and child positions, so the layout is brought up to date
    // first.
    lv_obj_update_layout(obj);
    // Hidden left plus hidden right is the highest valid position, wherever the object is scrolled
    // now: 24 and 100 give a range of 0 to 124, and a request for 200 ends at 124.
    int32_t max = lv_obj_get_scroll_left(obj) + lv_obj_get_scroll_right(obj);
    scroll_to_raw(obj, clamp_pos(x, max), 0, anim_en, true, false);
}

void lv_obj_scroll_to_y(lv_obj_t *obj, lv_coord_t y, lv_anim_enable_t anim_en)
{
    lv_obj_update_layout(obj);
    int32_t max = lv_obj_get_scroll_top(obj) + lv_obj_get_scroll_bottom(obj);
    scroll_to_raw(obj, 0, clamp_pos(y, max), anim_en, false, true);
}

void lv_obj_scroll_to_view(lv_obj_t *obj, lv_anim_enable_t anim_en)
{
    lv_obj_t *parent = obj->parent;
    // Visibility is a matter of the parent's scroll position, so without a parent there is nothing
    // to move.
    if (!parent) return;
    lv_obj_update_layout(obj);
    lv_area_t content;
    lv_obj_get_content_coords(parent, &content);
    int32_t dy = 0, dx = 0;
    // Move by the least that brings obj in; a taller obj shows its top.
    if (obj->coords.y2 > content.y2) dy = content.y2 - obj->coords.y2;
    // Checked second so that the top edge wins. In a content area of 0 to 99, an object at 150 to
    // 169 gives dy = -70 and ends flush with the bottom. One at 50 to 249 first gets -150, which
    // would put its top at -100, so dy becomes -50 and its top lands at 0.
    if (obj->coords.y1 + dy < content.y1) dy = content.y1 - obj->coords.y1;
    if (obj->coords.x2 > content.x2) dx = content.x2 - obj->coords.x2;
    if (obj->coords.x1 + dx < content.x1) dx = content.x1 - obj->coords.x1;
    if (dx || dy) lv_obj_scroll_by_bounded(parent, (lv_coord_t)dx, (lv_coord_t)dy, anim_en);
}

// Works outwards: obj is brought into view in its parent, then that parent in its own, until an
// object without a parent is reached.
void lv_obj_scroll_to_view_recursive(lv_obj_t *obj, lv_anim_enable_t anim_en)
{
    for (lv_obj_t *o = obj; o && o->parent; o = o->parent) lv_obj_scroll_to_view(o, anim_en);
}

// An object counts as scrolling while an input device drags it or while an animation runs on
// either axis. The scrollbar mode ACTIVE depends on this.
bool lv_obj_is_scrolling(const lv_obj_t *obj)
{
    for (lv_indev_t *i = lv_indev_get_next(nullptr); i; i = lv_indev_get_next(i))
        if (i->proc.pointer.scroll_obj == obj) return true;
    return lv_anim_get((void *)obj, scroll_x_exec) || lv_anim_get((void *)obj, scroll_y_exec);
}

void lv_obj_update_snap(lv_obj_t *, lv_anim_enable_t) {}

// Brings a position outside the valid range back to the nearest end; one already inside is left
// alone and sends no event.
void lv_obj_readjust_scroll(lv_obj_t *obj, lv_anim_enable_t anim_en)
{
    lv_coord_t st = lv_obj_get_scroll_top(obj), sb = lv_obj_get_scroll_bottom(obj);
    lv_coord_t sl = lv_obj_get_scroll_left(obj), sr = lv_obj_get_scroll_right(obj);
    lv_coord_t y = st, x = sl;
    // Pulled before the start goes to 0. Past the end, the negative remainder is taken off: st =
    // 120 with sb = -20 gives 100. Content smaller than the view ends at 0, as with st = 10 and sb
    // = -50.
    if (st < 0) y = 0;
    else if (sb < 0) y = (lv_coord_t)LV_MAX(0, st + sb);
    if (sl < 0) x = 0;
    else if (sr < 0) x = (lv_coord_t)LV_MAX(0, sl + sr);
    if (x != sl || y != st) scroll_to_raw(obj, x, y, anim_en, x != sl, y != st);
}

lv_obj_t *lv_indev_get_scroll_obj(const lv_indev_t *indev) { return indev ? indev->proc.pointer.scroll_obj : nullptr; }

lv_dir_t lv_indev_get_scroll_dir(const lv_indev_t *indev)
{
    lv_dir_t *d = drag_dir_of(indev, false);
    return d ? *d : (lv_dir_t)LV_DIR_NONE;
}

// ---- Drag scrolling -----------------------------------------------------------

void _lv_indev_scroll_handler(lv_indev_t *indev)
{
    _lv_indev_proc_t *proc = &indev->proc;
    lv_obj_t *scroll_obj = proc->pointer.scroll_obj;
    // Until an object is chosen, each call only adds to the movement of the press. Once one is
    // chosen, this block is skipped and both the object and the axis stay fixed until
    // _lv_indev_scroll_end.
    if (!scroll_obj) {
        lv_obj_t *act = proc->pointer.act_obj;
        if (!act) return;
        // Single movements are often smaller than the scroll limit, so they are summed; a slow
        // drag then reaches the limit as well.
        proc->pointer.scroll_sum.x = (lv_coord_t)(proc->pointer.scroll_sum.x + proc->pointer.vect.x);
        proc->pointer.scroll_sum.y = (lv_coord_t)(proc->pointer.scroll_sum.y + proc->pointer.vect.y);
        lv_dir_t dir = LV_DIR_NONE;
        scroll_obj = find_scroll_obj(act, &proc->pointer.scroll_sum, indev->driver->scroll_limit, &dir);
        if (!scroll_obj) return;
        proc->pointer.scroll_obj = scroll_obj;
        *drag_dir_of(indev, true) = dir;
        // The press became a scroll: the pressed object is no longer pressed.
        lv_obj_clear_state(act, LV_STATE_PRESSED);
        // An animation still running from an earlier scroll would work against the finger.
        lv_anim_del(scroll_obj, scroll_x_exec);
        lv_anim_del(scroll_obj, scroll_y_exec);
        lv_event_send(scroll_obj, LV_EVENT_SCROLL_BEGIN, nullptr);
        // The SCROLL_BEGIN handler may have reset the device or changed its scroll object, so
        // scroll_obj must not be used any further in that case.
        if (proc->reset_query || proc->pointer.scroll_obj != scroll_obj) return;
        lv_obj_add_state(scroll_obj, LV_STATE_SCROLLED);
        // The object now counts as scrolling, so a bar in ACTIVE mode has an area for the first
        // time and needs to be drawn.
        lv_obj_scrollbar_invalidate(scroll_obj);
    }
    lv_dir_t dir = lv_indev_get_scroll_dir(indev);
    // Only the chosen axis gets a distance, which keeps a slightly slanted drag straight. It uses
    // the latest movement, not the sum, so the distance spent on reaching the limit isn't made up
    // for in one jump.
    lv_coord_t dx = 0, dy = 0;
    if (dir == LV_DIR_VER) {
        dy = drag_diff(scroll_obj, proc->pointer.vect.y, lv_obj_get_scroll_top(scroll_obj),
                       lv_obj_get_scroll_bottom(scroll_obj));
    } else {
        dx = drag_diff(scroll_obj, proc->pointer.vect.x, lv_obj_get_scroll_left(scroll_obj),
                       lv_obj_get_scroll_right(scroll_obj));
    }
    _lv_obj_scroll_by_raw(scroll_obj, dx, dy);
}

void _lv_indev_scroll_end(lv_indev_t *indev)
{
    _lv_indev_proc_t *proc = &indev->proc;
    lv_obj_t *obj = proc->pointer.scroll_obj;
    // While still scrolling, so that a scrollbar shown only then is redrawn away.
    if (obj) lv_obj_scrollbar_invalidate(obj);
    // Cleared even if nothing was scrolled: a short press may have left a partial sum, which would
    // otherwise count towards the next drag. It also comes before the events below, so their
    // handlers no longer find this device scrolling obj.
    proc->pointer.scroll_obj = nullptr;
    proc->pointer.scroll_sum.x = 0;
    proc->pointer.scroll_sum.y = 0;
    drag_dir_forget(indev);
    if (!obj) return;
    lv_obj_clear_state(obj, LV_STATE_SCROLLED);
    // Pulled past an end: spring back.
    lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
    if (!lv_obj_is_valid(obj)) return;  // deleted by its SCROLL event
    lv_obj_scrollbar_invalidate(obj);
    lv_event_send(obj, LV_EVENT_SCROLL_END, nullptr);
}

// ---- Scrollbars -----------------------------------------------------------------

void lv_obj_get_scrollbar_area(lv_obj_t *obj, lv_area_t *hor, lv_area_t *ver)
{
    // An end before the start marks an area as empty. The early returns leave both this way, and
    // callers test x2 against x1.
    lv_area_set(hor, 0, 0, -1, -1);
    lv_area_set(ver, 0, 0, -1, -1);
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE)) return;
    lv_scrollbar_mode_t mode = lv_obj_get_scrollbar_mode(obj);
    if (mode == LV_SCROLLBAR_MODE_OFF) return;
    if (mode == LV_SCROLLBAR_MODE_ACTIVE && !lv_obj_is_scrolling(obj)) return;
    lv_coord_t thick = lv_obj_get_style_width(obj, LV_PART_SCROLLBAR);
    if (thick <= 0) return;
    lv_dir_t dir = lv_obj_get_scroll_dir(obj);
    lv_coord_t st = lv_obj_get_scroll_top(obj), sb = lv_obj_get_scroll_bottom(obj);
    lv_coord_t sl = lv_obj_get_scroll_left(obj), sr = lv_obj_get_scroll_right(obj);
    // ON shows the bar even with nothing to scroll; the other modes that get this far need hidden
    // content on at least one side.
    bool ver_on = (dir & LV_DIR_VER) && (mode == LV_SCROLLBAR_MODE_ON || st > 0 || sb > 0);
    bool hor_on = (dir & LV_DIR_HOR) && (mode == LV_SCROLLBAR_MODE_ON || sl > 0 || sr > 0);
    lv_coord_t top = lv_obj_get_style_pad_top(obj, LV_PART_SCROLLBAR);
    lv_coord_t bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_SCROLLBAR);
    lv_coord_t left = lv_obj_get_style_pad_left(obj, LV_PART_SCROLLBAR);
    lv_coord_t right = lv_obj_get_style_pad_right(obj, LV_PART_SCROLLBAR);
    int32_t obj_h = lv_area_get_height(&obj->coords), obj_w = lv_area_get_width(&obj->coords);
    if (ver_on) {
        // With both bars shown, each is shortened by one thickness so that they don't meet in the
        // corner.
        int32_t track = obj_h - top - bottom - (hor_on ? thick : 0);
        // An elastic pull makes one side negative; it is counted as zero so that it doesn't
        // distort the proportions.
        int32_t content = obj_h + LV_MAX(st, 0) + LV_MAX(sb, 0);
        // The bar takes the share of the track that the view takes of the content. With a height
        // of 200, no padding, no horizontal bar, st = 50 and sb = 150, the content is 400 and len
        // is 200 * 200 / 400 = 100.
        int32_t len = content > 0 ? track * obj_h / content : track;
        len = LV_MAX(len, SCROLLBAR_MIN_SIZE);
        int32_t rest = track - len;
        int32_t range = LV_MAX(st, 0) + LV_MAX(sb, 0);
        // Spreads the free track over the scroll range: in the same example 100 * 50 / 200 puts
        // the bar 25 down, and at the end st equals range, so the bar touches the end of the
        // track. A range of 0 is possible in ON mode and must not be divided by.
        int32_t y = range > 0 ? rest * LV_MAX(st, 0) / range : 0;
        ver->x2 = (lv_coord_t)(obj->coords.x2 - right);
        // Coordinates are inclusive, hence the + 1: a thickness of 8 ending at 99 starts at 92.
        ver->x1 = (lv_coord_t)(ver->x2 - thick + 1);
        ver->y1 = (lv_coord_t)(obj->coords.y1 + top + y);
        ver->y2 = (lv_coord_t)(ver->y1 + len - 1);
    }
    // The same calculation along x, with the bar placed at the bottom edge.
    if (hor_on) {
        int32_t track = obj_w - left - right - (ver_on ? thick : 0);
        int32_t content = obj_w + LV_MAX(sl, 0) + LV_MAX(sr, 0);
        int32_t len = content > 0 ? track * obj_w / content : track;
        len = LV_MAX(len, SCROLLBAR_MIN_SIZE);
        int32_t rest = track - len;
        int32_t range = LV_MAX(sl, 0) + LV_MAX(sr, 0);
        int32_t x = range > 0 ? rest * LV_MAX(sl, 0) / range : 0;
        hor->y2 = (lv_coord_t)(obj->coords.y2 - bottom);
        hor->y1 = (lv_coord_t)(hor->y2 - thick + 1);
        hor->x1 = (lv_coord_t)(obj->coords.x1 + left + x);
        hor->x2 = (lv_coord_t)(hor->x1 + len - 1);
    }
}

// Marks only the area the bars occupy in the current state. A bar about to vanish therefore has to
// be invalidated before the state changes, as _lv_indev_scroll_end does.
void lv_obj_scrollbar_invalidate(lv_obj_t *obj)
{
    lv_area_t hor, ver;
    lv_obj_get_scrollbar_area(obj, &hor, &ver);
    if (hor.x2 >= hor.x1) lv_obj_invalidate_area(obj, &hor);
    if (ver.x2 >= ver.x1) lv_obj_invalidate_area(obj, &ver);
}

void _lv_obj_draw_scrollbar(lv_obj_t *obj, lv_draw_ctx_t *draw_ctx)
{
    lv_area_t hor, ver;
    lv_obj_get_scrollbar_area(obj, &hor, &ver);
    if (hor.x2 < hor.x1 && ver.x2 < ver.x1) return;
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_SCROLLBAR, &dsc);
    // With background, border and shadow all transparent there is nothing to see, so the draw
    // calls are saved.
    if (dsc.bg_opa <= LV_OPA_MIN && dsc.border_opa <= LV_OPA_MIN && dsc.shadow_opa <= LV_OPA_MIN) return;
    if (ver.x2 >= ver.x1) lv_draw_rect(draw_ctx, &dsc, &ver);
    if (hor.x2 >= hor.x1) lv_draw_rect(draw_ctx, &dsc, &hor);
}

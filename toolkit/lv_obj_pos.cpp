// Geometry: sizes and positions from the style values, content sizes,
// alignment, the layout pass, invalidation and extra draw size.
//
// The layout runs children before parents, and repeats while a pass leaves
// something dirty (a parent's new size re-marks its children, a child's new
// size re-marks a content-sized parent).
#include "toolkit/lv_obj.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_private.h"
#include "toolkit/lv_layout.h"

#include <vector>

namespace {

// Set while update_screen() works. Layout callbacks and event handlers may call the getters, which
// would otherwise start a nested layout; with the flag set they read the coordinates as they are
// at that moment.
bool layout_running = false;

struct LayoutDsc {
    lv_layout_update_cb_t cb;
    void *user_data;
};
// A layout's id is its index plus one, and the styles refer to it by that id. Entries must keep
// their place, or existing ids would pick another callback.
std::vector<LayoutDsc> layouts;
// Stops a layout that never settles, such as a callback that marks something dirty in every pass.
constexpr int LAYOUT_MAX_PASSES = 64;

lv_coord_t border_w(const lv_obj_t *obj) { return lv_obj_get_style_border_width(obj, LV_PART_MAIN); }

// Width left for children: 100 wide with padding 10 on both sides and a border of 2 gives 76. It
// reads the coordinates without a layout sync, so the layout pass can use it. The result is
// negative when padding and border exceed the width.
lv_coord_t content_w_raw(const lv_obj_t *obj)
{
    return (lv_coord_t)(lv_area_get_width(&obj->coords) - lv_obj_get_style_pad_left(obj, LV_PART_MAIN) -
                        lv_obj_get_style_pad_right(obj, LV_PART_MAIN) - 2 * border_w(obj));
}

lv_coord_t content_h_raw(const lv_obj_t *obj)
{
    return (lv_coord_t)(lv_area_get_height(&obj->coords) - lv_obj_get_style_pad_top(obj, LV_PART_MAIN) -
                        lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN) - 2 * border_w(obj));
}

// Asks the event handlers for the size of the object's own content. The point starts at 0, 0,
// which is the answer when no handler writes to it.
lv_point_t self_size(const lv_obj_t *obj)
{
    lv_point_t p = {0, 0};
    lv_event_send((lv_obj_t *)obj, LV_EVENT_GET_SELF_SIZE, &p);
    return p;
}

// Finds the width that fits the object's own content and its children, then adds padding and
// border. Children must already have their sizes, which is why layout_update_core() visits them
// first.
lv_coord_t calc_content_width(lv_obj_t *obj)
{
    lv_coord_t pl = lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
    lv_coord_t pr = lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
    lv_coord_t bw = border_w(obj);
    int32_t origin = obj->coords.x1 + pl + bw;
    int32_t res = self_size(obj).x;
    for (uint32_t i = 0; i < obj->child_cnt; i++) {
        lv_obj_t *c = obj->children[i];
        if (!_lv_obj_counts_for_content(c)) continue;
        lv_align_t a = lv_obj_get_style_align(c, LV_PART_MAIN);
        int32_t ext;
        // Centred and right-aligned children are placed from the parent's width, which is the very
        // value being worked out. Their current position can't be used, so their width plus the
        // distance of their offset stands in. A percentage offset depends on that width too and
        // counts as 0.
        switch (a) {
        case LV_ALIGN_TOP_MID:
        case LV_ALIGN_BOTTOM_MID:
        case LV_ALIGN_CENTER:
        case LV_ALIGN_TOP_RIGHT:
        case LV_ALIGN_BOTTOM_RIGHT:
        case LV_ALIGN_RIGHT_MID: {
            lv_coord_t x = lv_obj_get_style_x(c, LV_PART_MAIN);
            ext = lv_area_get_width(&c->coords) + (LV_COORD_IS_PCT(x) ? 0 : LV_ABS(x));
            break;
        }
        default:
            // Left-anchored children reach as far as their right edge. With the parent at x1 =
            // 100, padding 10 and border 2, origin is 112; a child ending at x2 = 161 needs 161 -
            // 112 + 1 = 50, and the parent becomes 50 + 20 + 4 = 74 wide.
            ext = c->coords.x2 - origin + 1;
            break;
        }
        if (ext > res) res = ext;
    }
    return (lv_coord_t)(res + pl + pr + 2 * bw);
}

// The vertical twin of calc_content_width(), with padding and border added in the same way.
lv_coord_t calc_content_height(lv_obj_t *obj)
{
    lv_coord_t pt = lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
    lv_coord_t pb = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
    lv_coord_t bw = border_w(obj);
    int32_t origin = obj->coords.y1 + pt + bw;
    int32_t res = self_size(obj).y;
    for (uint32_t i = 0; i < obj->child_cnt; i++) {
        lv_obj_t *c = obj->children[i];
        if (!_lv_obj_counts_for_content(c)) continue;
        lv_align_t a = lv_obj_get_style_align(c, LV_PART_MAIN);
        int32_t ext;
        // The split differs from the width version: here the middle and bottom alignments depend
        // on the parent's height, while TOP_MID and TOP_RIGHT are anchored to the top and use
        // their bottom edge.
        switch (a) {
        case LV_ALIGN_LEFT_MID:
        case LV_ALIGN_RIGHT_MID:
        case LV_ALIGN_CENTER:
        case LV_ALIGN_BOTTOM_LEFT:
        case LV_ALIGN_BOTTOM_MID:
        case LV_ALIGN_BOTTOM_RIGHT: {
            lv_coord_t y = lv_obj_get_style_y(c, LV_PART_MAIN);
            ext = lv_area_get_height(&c->coords) + (LV_COORD_IS_PCT(y) ? 0 : LV_ABS(y));
            break;
        }
        default:
            ext = c->coords.y2 - origin + 1;
            break;
        }
        if (ext > res) res = ext;
    }
    return (lv_coord_t)(res + pt + pb + 2 * bw);
}

// Walks the whole tree below obj but recalculates only dirty objects. A child whose size changes
// can mark its parent, which is handled later in the same walk. Children marked by their parent
// have already been passed and wait for the next one.
void layout_update_core(lv_obj_t *obj)
{
    for (uint32_t i = 0; i < obj->child_cnt; i++) layout_update_core(obj->children[i]);
    if (!obj->layout_inv) return;
    // Cleared before the work, so that a mark set by the steps below survives for the next pass.
    obj->layout_inv = 0;
    // Size comes before position, because alignment and percentage translation use the object's
    // own size. The layout callback runs last, when the area it shares out is known.
    lv_obj_refr_size(obj);
    lv_obj_refr_pos(obj);
    if (obj->child_cnt > 0) {
        uint16_t id = lv_obj_get_style_layout(obj, LV_PART_MAIN);
        // Id 0 means no layout, and an id that was never registered is ignored.
        if (id > 0 && id <= layouts.size()) layouts[id - 1].cb(obj, layouts[id - 1].user_data);
    }
    if (!obj->laid_out) {
        // Only the first real place is drawn, not where it was made.
        obj->laid_out = 1;
        // laid_out must be set by now, as lv_obj_invalidate() does nothing while it is 0.
        lv_obj_invalidate(obj);
    }
}

// True when the object draws nothing but a flat fill of its own area, so a
// pixel inside both its old and its new size looks the same in both: a plain
// object without children, corners, border, gradient, image, extra draw size
// or a callback that draws, inside a parent that clips it.
bool draws_flat(const lv_obj_t *obj)
{
    // The class must match exactly, since a derived class may draw something of its own.
    if (obj->class_p != &lv_obj_class || obj->child_cnt > 0 || obj->ext_draw_size != 0) return false;
    if (!obj->parent || lv_obj_has_flag(obj->parent, LV_OBJ_FLAG_OVERFLOW_VISIBLE)) return false;
    for (uint16_t i = 0; i < obj->event_dsc_cnt; i++) {
        // The preprocess bit is masked off so that the filter can be compared with plain event
        // codes. A handler for all events, or for one in the cover check to draw range, may draw
        // and rules the object out.
        uint32_t f = obj->event_dsc[i].filter & ~(uint32_t)LV_EVENT_PREPROCESS;
        if (f == LV_EVENT_ALL || (f >= LV_EVENT_COVER_CHECK && f <= LV_EVENT_DRAW_PART_END)) return false;
    }
    return lv_obj_get_style_radius(obj, LV_PART_MAIN) == 0 && lv_obj_get_style_border_width(obj, LV_PART_MAIN) == 0 &&
           lv_obj_get_style_bg_grad_dir(obj, LV_PART_MAIN) == LV_GRAD_DIR_NONE &&
           lv_obj_get_style_bg_grad(obj, LV_PART_MAIN) == nullptr &&
           lv_obj_get_style_bg_img_src(obj, LV_PART_MAIN) == nullptr;
}

// Invalidates what a size change from ori to the object's coords (same top
// left corner) gained or lost: the rows below the shorter height and the
// columns right of the narrower width. What it lost lies outside its new
// area, so the parent (which clips it) takes the invalidation.
void invalidate_size_change(const lv_obj_t *obj, const lv_area_t *ori)
{
    // Tested here because the areas below are handed to the parent, whose visibility check doesn't
    // look at this object's hidden flag.
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return;
    const lv_obj_t *parent = obj->parent;
    const lv_area_t &c = obj->coords;
    // Growing from 100 x 50 to 120 x 60 at 0, 0 gives the rows 50 to 59 over x 0 to 119, and the
    // columns 100 to 119 over y 0 to 59. Shrinking back gives the same strips, because only the
    // larger and smaller edges matter.
    lv_coord_t x2 = LV_MAX(c.x2, ori->x2), y2 = LV_MAX(c.y2, ori->y2);
    lv_coord_t x2_min = LV_MIN(c.x2, ori->x2), y2_min = LV_MIN(c.y2, ori->y2);
    if (y2_min < y2) {
        lv_area_t rows = {c.x1, (lv_coord_t)(y2_min + 1), x2, y2};
        lv_obj_invalidate_area(parent, &rows);
    }
    if (x2_min < x2) {
        lv_area_t cols = {(lv_coord_t)(x2_min + 1), c.y1, x2, y2};
        lv_obj_invalidate_area(parent, &cols);
    }
}

// Marks direct children only. Grandchildren follow if a child's own size then changes in
// lv_obj_refr_size().
void mark_children_dirty(lv_obj_t *obj)
{
    for (uint32_t i = 0; i < obj->child_cnt; i++) lv_obj_mark_layout_as_dirty(obj->children[i]);
}

void update_screen(lv_obj_t *scr)
{
    if (!scr || layout_running) return;
    layout_running = true;
    for (int pass = 0; scr->scr_layout_inv && pass < LAYOUT_MAX_PASSES; pass++) {
        // Cleared before the pass, so if it is set afterwards, something was marked during the
        // pass and another one is needed.
        scr->scr_layout_inv = 0;
        layout_update_core(scr);
    }
    // If the pass limit was reached, the request is dropped. Otherwise every getter would run the
    // full number of passes again; now the screen waits for the next dirty mark.
    scr->scr_layout_inv = 0;
    layout_running = false;
}

}  // namespace

// ---- Layout ----------------------------------------------------------------

uint32_t lv_layout_register(lv_layout_update_cb_t cb, void *user_data)
{
    layouts.push_back({cb, user_data});
    // The size after the push is the new id, so the first layout gets 1 and 0 stays free for none.
    return (uint32_t)layouts.size();
}

// Records that obj needs a layout without calculating anything. Many changes can thus share one
// pass, run later by a getter, an explicit update or _lv_layout_update_all().
void lv_obj_mark_layout_as_dirty(lv_obj_t *obj)
{
    obj->layout_inv = 1;
    lv_obj_t *scr = lv_obj_get_screen(obj);
    // The flag on the screen is what starts a pass; layout_inv alone would not be noticed until
    // something else on the screen was marked.
    scr->scr_layout_inv = 1;
}

// Updates the whole screen that holds obj, since its size and place may depend on its ancestors
// and siblings.
void lv_obj_update_layout(const lv_obj_t *obj) { update_screen(lv_obj_get_screen(obj)); }

// Called by getters before they read coordinates, so a value set just before is already applied.
// It costs little when nothing is dirty.
void _lv_obj_layout_sync(const lv_obj_t *obj)
{
    if (layout_running) return;
    lv_obj_t *scr = lv_obj_get_screen(obj);
    if (scr && scr->scr_layout_inv) update_screen(scr);
}

void _lv_layout_update_all(void)
{
    // Goes through every screen of every display, including screens that are not being shown.
    for (lv_disp_t *d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d))
        for (uint32_t i = 0; i < d->screen_cnt; i++) update_screen(d->screens[i]);
}

// Percentage limits are resolved against ref_width before clamping: a minimum of 50% with a
// reference of 200 is 100, so a width of 80 becomes 100. The width itself must already be in
// pixels.
lv_coord_t lv_clamp_width(lv_coord_t width, lv_coord_t min_width, lv_coord_t max_width, lv_coord_t ref_width)
{
    if (LV_COORD_IS_PCT(min_width)) min_width = (lv_coord_t)((ref_width * LV_COORD_GET_PCT(min_width)) / 100);
    if (LV_COORD_IS_PCT(max_width)) max_width = (lv_coord_t)((ref_width * LV_COORD_GET_PCT(max_width)) / 100);
    return LV_CLAMP(min_width, width, max_width);
}

lv_coord_t lv_clamp_height(lv_coord_t height, lv_coord_t min_height, lv_coord_t max_height, lv_coord_t ref_height)
{
    return lv_clamp_width(height, min_height, max_height, ref_height);
}

// Works out the size from the styles and applies it with the top left corner held in place.
// Returns true when the size changed. A change also marks the children, and where needed the
// parent, for another layout.
bool lv_obj_refr_size(lv_obj_t *obj)
{
    lv_obj_t *parent = obj->parent;
    lv_coord_t w, h;
    // A screen takes the resolution of its display and ignores its size styles. Without a display
    // it keeps its current size.
    if (!parent) {
        lv_disp_t *d = _lv_disp_of_screen(obj);
        w = d ? lv_disp_get_hor_res(d) : lv_area_get_width(&obj->coords);
        h = d ? lv_disp_get_ver_res(d) : lv_area_get_height(&obj->coords);
    } else {
        // Percentages refer to the parent's content area, which may still be the old one as
        // children are laid out first. If the parent then changes size, it marks this child and
        // the next pass corrects it.
        lv_coord_t pw = content_w_raw(parent), ph = content_h_raw(parent);
        lv_coord_t ws = lv_obj_get_style_width(obj, LV_PART_MAIN);
        if (ws == LV_SIZE_CONTENT) w = calc_content_width(obj);
        else if (LV_COORD_IS_PCT(ws)) w = (lv_coord_t)((pw * LV_COORD_GET_PCT(ws)) / 100);
        else w = ws;
        w = lv_clamp_width(w, lv_obj_get_style_min_width(obj, LV_PART_MAIN),
                           lv_obj_get_style_max_width(obj, LV_PART_MAIN), pw);
        lv_coord_t hs = lv_obj_get_style_height(obj, LV_PART_MAIN);
        if (hs == LV_SIZE_CONTENT) h = calc_content_height(obj);
        else if (LV_COORD_IS_PCT(hs)) h = (lv_coord_t)((ph * LV_COORD_GET_PCT(hs)) / 100);
        else h = hs;
        h = lv_clamp_height(h, lv_obj_get_style_min_height(obj, LV_PART_MAIN),
                            lv_obj_get_style_max_height(obj, LV_PART_MAIN), ph);
    }
    // A percentage of a negative content area can get here. Zero is the smallest size, stored as
    // x2 = x1 - 1.
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    // A size given by the parent's layout (flex grow) is kept.
    if (obj->w_layout && lv_obj_is_layout_positioned(obj)) w = lv_area_get_width(&obj->coords);
    if (obj->h_layout && lv_obj_is_layout_positioned(obj)) h = lv_area_get_height(&obj->coords);
    // Leaving early when nothing changed is what lets the passes end: marking the children and
    // parent every time would keep the screen dirty.
    if (lv_area_get_width(&obj->coords) == w && lv_area_get_height(&obj->coords) == h) return false;

    // A flat fill only redraws the strip it gained or lost.
    bool flat = obj->laid_out && draws_flat(obj);
    // Must run before the coordinates change, because lv_obj_invalidate() works from the current
    // ones.
    if (obj->laid_out && !flat) lv_obj_invalidate(obj);
    lv_area_t ori = obj->coords;
    // The end coordinates are inclusive, hence the -1: x1 = 10 and a width of 50 give x2 = 59.
    obj->coords.x2 = (lv_coord_t)(obj->coords.x1 + w - 1);
    obj->coords.y2 = (lv_coord_t)(obj->coords.y1 + h - 1);
    // Children placed by alignment or percentage depend on this size.
    mark_children_dirty(obj);
    if (parent) {
        lv_coord_t pws = lv_obj_get_style_width(parent, LV_PART_MAIN);
        lv_coord_t phs = lv_obj_get_style_height(parent, LV_PART_MAIN);
        // So do a content-sized parent and a parent whose layout placed it.
        if (pws == LV_SIZE_CONTENT || phs == LV_SIZE_CONTENT || lv_obj_is_layout_positioned(obj))
            lv_obj_mark_layout_as_dirty(parent);
    }
    // Handlers get the old area. If the result is not LV_RES_OK the redraw steps are skipped, but
    // the size has changed, so the answer is still true.
    if (lv_event_send(obj, LV_EVENT_SIZE_CHANGED, &ori) != LV_RES_OK) return true;
    // The extra draw size has to be current before the new area is invalidated, and it decides
    // whether the strips are enough.
    lv_obj_refresh_ext_draw_size(obj);
    if (flat && obj->ext_draw_size == 0) {
        invalidate_size_change(obj, &ori);
    } else if (obj->laid_out) {
        // The old area was not invalidated above because the object counted as flat. It has since
        // gained an extra draw size, so that step is made up for here, through the parent because
        // the old area may lie outside the new one.
        if (flat) lv_obj_invalidate_area(obj->parent, &ori);
        lv_obj_invalidate(obj);
    }
    return true;
}

// Turns the position styles into a place in the parent's content area and passes it to
// lv_obj_move_to(). The object's size must be up to date.
void lv_obj_refr_pos(lv_obj_t *obj)
{
    // The parent's layout decides where this child goes.
    if (lv_obj_is_layout_positioned(obj)) return;
    lv_obj_t *parent = obj->parent;
    if (!parent) {
        lv_obj_move_to(obj, 0, 0);
        return;
    }
    lv_coord_t pw = content_w_raw(parent), ph = content_h_raw(parent);
    lv_coord_t x = lv_obj_get_style_x(obj, LV_PART_MAIN);
    lv_coord_t y = lv_obj_get_style_y(obj, LV_PART_MAIN);
    if (LV_COORD_IS_PCT(x)) x = (lv_coord_t)((pw * LV_COORD_GET_PCT(x)) / 100);
    if (LV_COORD_IS_PCT(y)) y = (lv_coord_t)((ph * LV_COORD_GET_PCT(y)) / 100);
    lv_coord_t tx = lv_obj_get_style_translate_x(obj, LV_PART_MAIN);
    lv_coord_t ty = lv_obj_get_style_translate_y(obj, LV_PART_MAIN);
    // A percentage translation refers to the object's own size, not the parent's: -50% of a width
    // of 80 moves it 40 to the left.
    if (LV_COORD_IS_PCT(tx)) tx = (lv_coord_t)((lv_area_get_width(&obj->coords) * LV_COORD_GET_PCT(tx)) / 100);
    if (LV_COORD_IS_PCT(ty)) ty = (lv_coord_t)((lv_area_get_height(&obj->coords) * LV_COORD_GET_PCT(ty)) / 100);
    x = (lv_coord_t)(x + tx);
    y = (lv_coord_t)(y + ty);
    lv_coord_t w = lv_area_get_width(&obj->coords), h = lv_area_get_height(&obj->coords);
    // Offsets are added to the aligned place, so a positive x moves right even for right-aligned
    // objects. Centring a width of 50 in 200 with x = 5 gives 5 + 100 - 25 = 80.
    switch (lv_obj_get_style_align(obj, LV_PART_MAIN)) {
    case LV_ALIGN_TOP_MID: x = (lv_coord_t)(x + pw / 2 - w / 2); break;
    case LV_ALIGN_TOP_RIGHT: x = (lv_coord_t)(x + pw - w); break;
    case LV_ALIGN_LEFT_MID: y = (lv_coord_t)(y + ph / 2 - h / 2); break;
    case LV_ALIGN_BOTTOM_LEFT: y = (lv_coord_t)(y + ph - h); break;
    case LV_ALIGN_BOTTOM_MID:
        x = (lv_coord_t)(x + pw / 2 - w / 2);
        y = (lv_coord_t)(y + ph - h);
        break;
    case LV_ALIGN_BOTTOM_RIGHT:
        x = (lv_coord_t)(x + pw - w);
        y = (lv_coord_t)(y + ph - h);
        break;
    case LV_ALIGN_RIGHT_MID:
        x = (lv_coord_t)(x + pw - w);
        y = (lv_coord_t)(y + ph / 2 - h / 2);
        break;
    case LV_ALIGN_CENTER:
        x = (lv_coord_t)(x + pw / 2 - w / 2);
        y = (lv_coord_t)(y + ph / 2 - h / 2);
        break;
    default:
        break;
    }
    lv_obj_move_to(obj, x, y);
}

// Takes a position in the parent's content area, or an absolute one for a screen, and moves the
// object there with everything below it.
void lv_obj_move_to(lv_obj_t *obj, lv_coord_t x, lv_coord_t y)
{
    lv_obj_t *parent = obj->parent;
    if (parent) {
        // Stored coordinates are absolute. With the parent at x1 = 100, padding 10, border 2 and
        // scrolled by 30, x = 5 becomes 5 + 100 + 10 + 2 - 30 = 87.
        x = (lv_coord_t)(x + parent->coords.x1 + lv_obj_get_style_pad_left(parent, LV_PART_MAIN) + border_w(parent) -
                         lv_obj_get_scroll_x(parent));
        y = (lv_coord_t)(y + parent->coords.y1 + lv_obj_get_style_pad_top(parent, LV_PART_MAIN) + border_w(parent) -
                         lv_obj_get_scroll_y(parent));
    }
    lv_coord_t dx = (lv_coord_t)(x - obj->coords.x1), dy = (lv_coord_t)(y - obj->coords.y1);
    if (dx == 0 && dy == 0) return;
    // Invalidated before and after the move, so that both the place it leaves and the place it
    // reaches are redrawn.
    if (obj->laid_out) lv_obj_invalidate(obj);
    lv_area_move(&obj->coords, dx, dy);
    // Descendants hold absolute coordinates too and must shift by the same amount. Their place
    // relative to obj stays the same, so they need no new layout.
    lv_obj_move_children_by(obj, dx, dy, false);
    if (obj->laid_out) lv_obj_invalidate(obj);
}

// Shifts coordinates only; redrawing is left to the caller.
void lv_obj_move_children_by(lv_obj_t *obj, lv_coord_t x_diff, lv_coord_t y_diff, bool ignore_floating)
{
    for (uint32_t i = 0; i < obj->child_cnt; i++) {
        lv_obj_t *c = obj->children[i];
        if (ignore_floating && lv_obj_has_flag(c, LV_OBJ_FLAG_FLOATING)) continue;
        lv_area_move(&c->coords, x_diff, y_diff);
        // Passes false because ignore_floating concerns the direct children of the first object.
        // Once a child moves, its whole subtree has to move with it.
        lv_obj_move_children_by(c, x_diff, y_diff, false);
    }
}

// ---- Setters ---------------------------------------------------------------

void lv_obj_set_pos(lv_obj_t *obj, lv_coord_t x, lv_coord_t y)
{
    lv_obj_set_x(obj, x);
    lv_obj_set_y(obj, y);
}

// Stores the offset as a style and leaves the coordinates alone; lv_obj_refr_pos() applies it,
// counted from the alignment.
void lv_obj_set_x(lv_obj_t *obj, lv_coord_t x) { lv_obj_set_style_x(obj, x, LV_PART_MAIN); }
void lv_obj_set_y(lv_obj_t *obj, lv_coord_t y) { lv_obj_set_style_y(obj, y, LV_PART_MAIN); }

void lv_obj_set_size(lv_obj_t *obj, lv_coord_t w, lv_coord_t h)
{
    lv_obj_set_width(obj, w);
    lv_obj_set_height(obj, h);
}

// The value may be pixels, a percentage or LV_SIZE_CONTENT, which lv_obj_refr_size() resolves.
void lv_obj_set_width(lv_obj_t *obj, lv_coord_t w) { lv_obj_set_style_width(obj, w, LV_PART_MAIN); }
void lv_obj_set_height(lv_obj_t *obj, lv_coord_t h) { lv_obj_set_style_height(obj, h, LV_PART_MAIN); }

// The reverse of content_w_raw(): 76 with padding 10 on both sides and a border of 2 sets a width
// of 100. It expects pixels, and a later change of padding or border does not adjust the stored
// width.
void lv_obj_set_content_width(lv_obj_t *obj, lv_coord_t w)
{
    lv_obj_set_width(obj, (lv_coord_t)(w + lv_obj_get_style_pad_left(obj, LV_PART_MAIN) +
                                       lv_obj_get_style_pad_right(obj, LV_PART_MAIN) + 2 * border_w(obj)));
}

void lv_obj_set_content_height(lv_obj_t *obj, lv_coord_t h)
{
    lv_obj_set_height(obj, (lv_coord_t)(h + lv_obj_get_style_pad_top(obj, LV_PART_MAIN) +
                                        lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN) + 2 * border_w(obj)));
}

void lv_obj_set_align(lv_obj_t *obj, lv_align_t align) { lv_obj_set_style_align(obj, align, LV_PART_MAIN); }

void lv_obj_align(lv_obj_t *obj, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs)
{
    lv_obj_set_style_align(obj, align, LV_PART_MAIN);
    lv_obj_set_pos(obj, x_ofs, y_ofs);
}

// Places obj beside or inside base once. The result is stored as a plain top left position, so obj
// does not follow if base later moves or changes size.
void lv_obj_align_to(lv_obj_t *obj, const lv_obj_t *base, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs)
{
    // The calculation below reads coordinates directly, so obj and base both need a finished
    // layout. Base may be on another screen, hence its own call.
    lv_obj_update_layout(obj);
    lv_obj_t *parent = obj->parent;
    if (!parent) return;
    if (!base) base = parent;
    lv_obj_update_layout(base);
    lv_coord_t pl = lv_obj_get_style_pad_left(parent, LV_PART_MAIN);
    lv_coord_t pt = lv_obj_get_style_pad_top(parent, LV_PART_MAIN);
    lv_coord_t pbw = border_w(parent);

    // The base area in the parent's content coordinates.
    int32_t bx, by, bw, bh;
    if (base == parent) {
        bx = 0;
        by = 0;
        bw = content_w_raw(parent);
        bh = content_h_raw(parent);
    } else {
        // Undoes the conversion made in lv_obj_move_to(), scroll included, so that the result can
        // be stored as a position style.
        bx = base->coords.x1 - parent->coords.x1 - pl - pbw + lv_obj_get_scroll_x(parent);
        by = base->coords.y1 - parent->coords.y1 - pt - pbw + lv_obj_get_scroll_y(parent);
        bw = lv_area_get_width(&base->coords);
        bh = lv_area_get_height(&base->coords);
    }
    int32_t w = lv_area_get_width(&obj->coords), h = lv_area_get_height(&obj->coords);
    int32_t x = 0, y = 0;
    // Gives the place relative to the base's top left corner. The OUT values put obj beyond an
    // edge: for a 100 x 40 base and a 30 x 10 object, OUT_BOTTOM_MID gives x = 50 - 15 = 35 and y
    // = 40.
    switch (align) {
    case LV_ALIGN_DEFAULT:
    case LV_ALIGN_TOP_LEFT: break;
    case LV_ALIGN_TOP_MID: x = bw / 2 - w / 2; break;
    case LV_ALIGN_TOP_RIGHT: x = bw - w; break;
    case LV_ALIGN_BOTTOM_LEFT: y = bh - h; break;
    case LV_ALIGN_BOTTOM_MID: x = bw / 2 - w / 2; y = bh - h; break;
    case LV_ALIGN_BOTTOM_RIGHT: x = bw - w; y = bh - h; break;
    case LV_ALIGN_LEFT_MID: y = bh / 2 - h / 2; break;
    case LV_ALIGN_RIGHT_MID: x = bw - w; y = bh / 2 - h / 2; break;
    case LV_ALIGN_CENTER: x = bw / 2 - w / 2; y = bh / 2 - h / 2; break;
    case LV_ALIGN_OUT_TOP_LEFT: y = -h; break;
    case LV_ALIGN_OUT_TOP_MID: x = bw / 2 - w / 2; y = -h; break;
    case LV_ALIGN_OUT_TOP_RIGHT: x = bw - w; y = -h; break;
    case LV_ALIGN_OUT_BOTTOM_LEFT: y = bh; break;
    case LV_ALIGN_OUT_BOTTOM_MID: x = bw / 2 - w / 2; y = bh; break;
    case LV_ALIGN_OUT_BOTTOM_RIGHT: x = bw - w; y = bh; break;
    case LV_ALIGN_OUT_LEFT_TOP: x = -w; break;
    case LV_ALIGN_OUT_LEFT_MID: x = -w; y = bh / 2 - h / 2; break;
    case LV_ALIGN_OUT_LEFT_BOTTOM: x = -w; y = bh - h; break;
    case LV_ALIGN_OUT_RIGHT_TOP: x = bw; break;
    case LV_ALIGN_OUT_RIGHT_MID: x = bw; y = bh / 2 - h / 2; break;
    case LV_ALIGN_OUT_RIGHT_BOTTOM: x = bw; y = bh - h; break;
    default: break;
    }
    x += bx + x_ofs;
    y += by + y_ofs;
    // The position already includes the alignment. Leaving another one in the style would make
    // lv_obj_refr_pos() add it a second time.
    lv_obj_set_style_align(obj, LV_ALIGN_TOP_LEFT, LV_PART_MAIN);
    lv_obj_set_pos(obj, (lv_coord_t)x, (lv_coord_t)y);
}

// Widens the area used for hit testing on all sides; size and drawing are unaffected.
void lv_obj_set_ext_click_area(lv_obj_t *obj, lv_coord_t size) { obj->ext_click_pad = size; }

// ---- Getters ---------------------------------------------------------------

void lv_obj_get_coords(const lv_obj_t *obj, lv_area_t *coords)
{
    _lv_obj_layout_sync(obj);
    *coords = obj->coords;
}

lv_coord_t lv_obj_get_x(const lv_obj_t *obj)
{
    _lv_obj_layout_sync(obj);
    const lv_obj_t *parent = obj->parent;
    if (!parent) return obj->coords.x1;
    // The reverse of lv_obj_move_to(), so the result includes alignment and translation.
    // lv_obj_get_x_aligned() returns the bare style value instead, which may be a percentage.
    return (lv_coord_t)(obj->coords.x1 - parent->coords.x1 + lv_obj_get_scroll_x(parent) -
                        lv_obj_get_style_pad_left(parent, LV_PART_MAIN) - border_w(parent));
}

lv_coord_t lv_obj_get_y(const lv_obj_t *obj)
{
    _lv_obj_layout_sync(obj);
    const lv_obj_t *parent = obj->parent;
    if (!parent) return obj->coords.y1;
    return (lv_coord_t)(obj->coords.y1 - parent->coords.y1 + lv_obj_get_scroll_y(parent) -
                        lv_obj_get_style_pad_top(parent, LV_PART_MAIN) - border_w(parent));
}

// One past the last column, unlike the inclusive coords.x2: x = 10 with a width of 50 gives 60.
lv_coord_t lv_obj_get_x2(const lv_obj_t *obj) { return (lv_coord_t)(lv_obj_get_x(obj) + lv_obj_get_width(obj)); }
lv_coord_t lv_obj_get_y2(const lv_obj_t *obj) { return (lv_coord_t)(lv_obj_get_y(obj) + lv_obj_get_height(obj)); }
lv_coord_t lv_obj_get_x_aligned(const lv_obj_t *obj) { return lv_obj_get_style_x(obj, LV_PART_MAIN); }
lv_coord_t lv_obj_get_y_aligned(const lv_obj_t *obj) { return lv_obj_get_style_y(obj, LV_PART_MAIN); }

lv_coord_t lv_obj_get_width(const lv_obj_t *obj)
{
    _lv_obj_layout_sync(obj);
    return lv_area_get_width(&obj->coords);
}

lv_coord_t lv_obj_get_height(const lv_obj_t *obj)
{
    _lv_obj_layout_sync(obj);
    return lv_area_get_height(&obj->coords);
}

lv_coord_t lv_obj_get_content_width(const lv_obj_t *obj)
{
    _lv_obj_layout_sync(obj);
    return content_w_raw(obj);
}

lv_coord_t lv_obj_get_content_height(const lv_obj_t *obj)
{
    _lv_obj_layout_sync(obj);
    return content_h_raw(obj);
}

void lv_obj_get_content_coords(const lv_obj_t *obj, lv_area_t *area)
{
    _lv_obj_layout_sync(obj);
    lv_coord_t bw = border_w(obj);
    *area = obj->coords;
    // Moves each edge inwards by its padding and the border. If these exceed the size, the edges
    // cross and the area is empty.
    area->x1 = (lv_coord_t)(area->x1 + lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + bw);
    area->x2 = (lv_coord_t)(area->x2 - lv_obj_get_style_pad_right(obj, LV_PART_MAIN) - bw);
    area->y1 = (lv_coord_t)(area->y1 + lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + bw);
    area->y2 = (lv_coord_t)(area->y2 - lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN) - bw);
}

lv_coord_t lv_obj_get_self_width(const lv_obj_t *obj) { return self_size(obj).x; }
lv_coord_t lv_obj_get_self_height(const lv_obj_t *obj) { return self_size(obj).y; }

// A larger value moves the children further left, as lv_obj_move_to() subtracts it.
lv_coord_t lv_obj_get_scroll_x(const lv_obj_t *obj) { return obj->scroll.scroll.x; }
lv_coord_t lv_obj_get_scroll_y(const lv_obj_t *obj) { return obj->scroll.scroll.y; }

void lv_obj_get_click_area(const lv_obj_t *obj, lv_area_t *area)
{
    *area = obj->coords;
    lv_area_increase(area, obj->ext_click_pad, obj->ext_click_pad);
}

bool lv_obj_hit_test(lv_obj_t *obj, const lv_point_t *point)
{
    lv_area_t a;
    lv_obj_get_click_area(obj, &a);
    // The radius passed is 0, so rounded corners still count as part of the object.
    if (!_lv_area_is_point_on(&a, point, 0)) return false;
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_ADV_HITTEST)) {
        lv_hit_test_info_t info;
        info.point = point;
        // Starts as a hit, so an object whose handlers stay silent is still found. Handlers can
        // only turn a hit down, as points outside the click area were rejected above.
        info.res = true;
        lv_event_send(obj, LV_EVENT_HIT_TEST, &info);
        return info.res;
    }
    return true;
}

// ---- Invalidation ----------------------------------------------------------

bool lv_obj_area_is_visible(const lv_obj_t *obj, lv_area_t *area)
{
    lv_obj_t *scr = lv_obj_get_screen(obj);
    lv_disp_t *disp = _lv_disp_of_screen(scr);
    if (!disp) return false;
    // Only the active screen and the top and system layers count as shown.
    if (scr != disp->act_scr && scr != disp->top_layer && scr != disp->sys_layer) return false;

    // Within the object with its extra draw size...
    lv_area_t own = obj->coords;
    lv_area_increase(&own, obj->ext_draw_size, obj->ext_draw_size);
    if (!_lv_area_intersect(area, area, &own)) return false;
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return false;
    // ... and every ancestor, which clips its children to its own area.
    for (const lv_obj_t *p = obj->parent; p; p = p->parent) {
        if (lv_obj_has_flag(p, LV_OBJ_FLAG_HIDDEN)) return false;
        // Such a parent doesn't clip its children, but the ancestors above it still can, so the
        // walk goes on.
        if (lv_obj_has_flag(p, LV_OBJ_FLAG_OVERFLOW_VISIBLE)) continue;
        if (!_lv_area_intersect(area, area, &p->coords)) return false;
    }
    return true;
}

bool lv_obj_is_visible(const lv_obj_t *obj)
{
    _lv_obj_layout_sync(obj);
    lv_area_t a = obj->coords;
    // Includes the extra draw size, so an object also counts as visible when just its shadow or
    // outline shows.
    lv_area_increase(&a, obj->ext_draw_size, obj->ext_draw_size);
    return lv_obj_area_is_visible(obj, &a);
}

// Takes absolute coordinates and reports the visible part of the area to the display.
void lv_obj_invalidate_area(const lv_obj_t *obj, const lv_area_t *area)
{
    lv_disp_t *disp = lv_obj_get_disp(obj);
    if (!disp || !lv_disp_is_invalidation_enabled(disp)) return;
    // Works on a copy, because the visibility check clips the area it is given.
    lv_area_t a = *area;
    if (lv_obj_area_is_visible(obj, &a)) _lv_inv_area(disp, &a);
}

void lv_obj_invalidate(const lv_obj_t *obj)
{
    if (!obj->laid_out) return;  // not placed yet: its first layout draws it
    lv_area_t a = obj->coords;
    // A zero-sized object has x2 = x1 - 1. Without this check, an extra draw size of 5 would turn
    // it into an area 10 pixels wide.
    if (a.x2 < a.x1 || a.y2 < a.y1) return;
    lv_area_increase(&a, obj->ext_draw_size, obj->ext_draw_size);
    lv_obj_invalidate_area(obj, &a);
}

void lv_obj_refresh_ext_draw_size(lv_obj_t *obj)
{
    // Starts from 0 on every refresh, so the extent can shrink as well as grow. Handlers report
    // their need through the pointer.
    lv_coord_t s = 0;
    lv_event_send(obj, LV_EVENT_REFR_EXT_DRAW_SIZE, &s);
    if (s != obj->ext_draw_size) {
        // Both the old and the new extent must be redrawn.
        lv_obj_invalidate(obj);
        obj->ext_draw_size = s;
        lv_obj_invalidate(obj);
    }
}

// Returns the value stored by the last refresh, without asking the handlers again.
lv_coord_t _lv_obj_get_ext_draw_size(const lv_obj_t *obj) { return obj->ext_draw_size; }

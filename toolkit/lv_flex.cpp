// The flex layout: track breaking, grow, and the three placements.
#include "toolkit/lv_flex.h"

namespace {

// Where the first of cnt blocks of total size content starts inside max, and
// how much extra gap goes between them. Free space below zero falls back the
// way flexbox does: the "space" placements start or centre.
void place_content(lv_flex_align_t place, int32_t max, int32_t content, uint32_t cnt, int32_t *start,
                   int32_t *extra_gap)
{
    // Signed on purpose: blocks larger than max give a negative value, which END and CENTER below
    // turn into a negative start.
    int32_t free_space = max - content;
    *start = 0;
    *extra_gap = 0;
    // Leaves both outputs at 0 and keeps the SPACE_AROUND division below from dividing by zero.
    if (cnt == 0) return;
    // The fallback has to come before the switch, so the three "space" cases only see free space
    // of zero or more and never shrink a gap.
    if (free_space < 0) {
        if (place == LV_FLEX_ALIGN_SPACE_BETWEEN) place = LV_FLEX_ALIGN_START;
        else if (place == LV_FLEX_ALIGN_SPACE_AROUND || place == LV_FLEX_ALIGN_SPACE_EVENLY)
            place = LV_FLEX_ALIGN_CENTER;
    }
    switch (place) {
    case LV_FLEX_ALIGN_END:
        *start = free_space;
        break;
    // Overflow is shared by both sides: with max 100 and content 120, free_space is -20 and start
    // becomes -10.
    case LV_FLEX_ALIGN_CENTER:
        *start = free_space / 2;
        break;
    // With 100 free and 3 blocks there are 4 equal gaps of 25, the first of them before block one.
    case LV_FLEX_ALIGN_SPACE_EVENLY:
        *extra_gap = free_space / (int32_t)(cnt + 1);
        *start = *extra_gap;
        break;
    // Each block gets half a gap on both sides: 100 free over 3 blocks gives extra_gap 33 and
    // start 16. Integer division leaves the rest at the end.
    case LV_FLEX_ALIGN_SPACE_AROUND:
        *extra_gap = free_space / (int32_t)cnt;
        *start = *extra_gap / 2;
        break;
    case LV_FLEX_ALIGN_SPACE_BETWEEN:
        // A single block has no gap to widen, and cnt - 1 would be zero, so it simply stays at the
        // start.
        if (cnt > 1) *extra_gap = free_space / (int32_t)(cnt - 1);
        break;
    default:
        break;
    }
}

// One line of items along the main axis. It describes a run of placing indexes, not array indexes,
// so its items must be fetched through item_at.
struct Track {
    uint32_t first;       // in placing order
    uint32_t count;
    int32_t fix_size;     // non-growing items plus the gaps between all items
    uint32_t grow_sum;
    int32_t cross_size;   // the largest item
};

// Maps a placing index to the array. With reverse and n = 3, k = 0 gives items[2]. Only the order
// flips: positions still run from the main start, so the last child lands nearest to it.
_lv_flex_item_t *item_at(const _lv_flex_params_t *p, _lv_flex_item_t *items, uint32_t n, uint32_t k)
{
    return &items[p->reverse ? n - 1 - k : k];
}

// Collects the track starting at placing index first.
Track find_track(const _lv_flex_params_t *p, _lv_flex_item_t *items, uint32_t n, uint32_t first)
{
    // With first < n the result holds at least one item. Both loops in _lv_flex_place rely on
    // this, as they advance by count and would otherwise never end.
    Track t = {first, 0, 0, 0, 0};
    bool bounded = p->main_max < LV_COORD_MAX;
    for (uint32_t k = first; k < n; k++) {
        const _lv_flex_item_t *it = item_at(p, items, n, k);
        // A growing item counts as zero wide, so only its gap can push it to the next track. It
        // also means sizes written by an earlier grow pass never change where tracks break.
        int32_t size = it->grow ? 0 : it->main_size;
        // The gap is charged to the item that follows it, so a track has no trailing gap. With
        // main_max 100, gap 10 and three items of 40, fix_size goes 40, 90, and the third would
        // need 140, so the track closes with two.
        int32_t add = (t.count ? p->item_gap : 0) + size;
        // A track always takes at least one item.
        if (p->wrap && bounded && t.count > 0 && t.fix_size + add > p->main_max) break;
        t.fix_size += add;
        t.grow_sum += it->grow;
        if (it->cross_size > t.cross_size) t.cross_size = it->cross_size;
        t.count++;
    }
    return t;
}

}  // namespace

void _lv_flex_place(const _lv_flex_params_t *p, _lv_flex_item_t *items, uint32_t n, lv_point_t *used)
{
    // LV_COORD_MAX stands for no limit. Such a container never breaks tracks and has no free space
    // to hand out.
    bool bounded = p->main_max < LV_COORD_MAX;

    // First pass: how many tracks and how much cross space they take.
    uint32_t track_cnt = 0;
    int32_t tracks_cross = 0;
    // The total must be known before anything is placed, because track_place needs it to find the
    // first track's position. The second loop calls find_track again rather than storing the
    // tracks, and gets the same split.
    for (uint32_t k = 0; k < n;) {
        Track t = find_track(p, items, n, k);
        tracks_cross += t.cross_size + (track_cnt ? p->track_gap : 0);
        track_cnt++;
        k += t.count;
    }

    int32_t cross_pos = 0, track_extra = 0;
    // Without wrapping the one track spans the whole cross size, so the cross
    // placement is relative to the container.
    bool single = !p->wrap;
    // tracks_cross already contains the normal track gaps, so track_extra comes on top of them.
    // With cross_max 100, two tracks of 20 and a gap of 10, SPACE_BETWEEN gives 50 extra and the
    // second track starts at 20 + 10 + 50 = 80.
    if (!single) place_content(p->track_place, p->cross_max, tracks_cross, track_cnt, &cross_pos, &track_extra);

    int32_t used_main = 0;
    for (uint32_t k = 0; k < n;) {
        Track t = find_track(p, items, n, k);
        int32_t track_cross = t.cross_size;
        // Only ever enlarges: when the tallest item exceeds the container, the track keeps the
        // item's size.
        if (single && p->cross_max > track_cross) track_cross = p->cross_max;

        // fix_size includes the item gaps, so this is what remains after them. Without a limit it
        // is 0, and growing items then get size 0.
        int32_t free_space = bounded ? p->main_max - t.fix_size : 0;
        int32_t main_pos = 0, item_extra = 0;
        int32_t grown_total = 0;
        // One growing item is enough to skip main_place for the track: grow uses up the free
        // space, so the items start at 0 with plain gaps.
        if (t.grow_sum > 0) {
            // Growing items share what is free; the last one takes the rounding rest.
            int32_t share_left = free_space > 0 ? free_space : 0;
            uint32_t grow_left = t.grow_sum;
            for (uint32_t j = 0; j < t.count; j++) {
                _lv_flex_item_t *it = item_at(p, items, n, k + j);
                if (!it->grow) continue;
                // Dividing what is left by the grow that is left carries the rounding forward: 100
                // free for three items of grow 1 gives 33, 33 and 34. grow_left still includes
                // this item, so it cannot be zero here, and the 64-bit product keeps the
                // multiplication from overflowing.
                int32_t s = (int32_t)((int64_t)share_left * it->grow / grow_left);
                share_left -= s;
                grow_left -= it->grow;
                it->main_size = (lv_coord_t)s;
                grown_total += s;
            }
        } else if (bounded) {
            // fix_size holds the regular gaps, so item_extra is added to item_gap below and does
            // not replace it.
            place_content(p->main_place, p->main_max, t.fix_size, t.count, &main_pos, &item_extra);
        }

        for (uint32_t j = 0; j < t.count; j++) {
            _lv_flex_item_t *it = item_at(p, items, n, k + j);
            it->main_pos = (lv_coord_t)main_pos;
            // For two items of 20 with gap 10 in 100, SPACE_BETWEEN yields item_extra 50, so the
            // second starts at 20 + 10 + 50 = 80 and ends exactly at 100.
            main_pos += it->main_size + p->item_gap + item_extra;
            int32_t c = cross_pos;
            // The other cross placements, START and the "space" ones, leave the item at the
            // track's cross start.
            if (p->cross_place == LV_FLEX_ALIGN_END) c += track_cross - it->cross_size;
            else if (p->cross_place == LV_FLEX_ALIGN_CENTER) c += (track_cross - it->cross_size) / 2;
            it->cross_pos = (lv_coord_t)c;
        }
        // Counts sizes and regular gaps only. The offset and extra gaps from main_place are left
        // out, so the result is the space the items need, not the space they were spread over.
        if (t.fix_size + grown_total > used_main) used_main = t.fix_size + grown_total;
        cross_pos += track_cross + p->track_gap + track_extra;
        k += t.count;
    }
    // Optional output; flex_update passes nullptr. The cross value is the sum of the tracks' own
    // sizes and gaps, without the stretching of a single track to the container.
    if (used) {
        used->x = (lv_coord_t)used_main;
        used->y = (lv_coord_t)tracks_cross;
    }
}

// ---- Containers ---------------------------------------------------------------

uint16_t LV_LAYOUT_FLEX;
lv_style_prop_t LV_STYLE_FLEX_FLOW;
lv_style_prop_t LV_STYLE_FLEX_MAIN_PLACE;
lv_style_prop_t LV_STYLE_FLEX_CROSS_PLACE;
lv_style_prop_t LV_STYLE_FLEX_TRACK_PLACE;
lv_style_prop_t LV_STYLE_FLEX_GROW;

namespace {

void set_prop(lv_style_t *style, lv_style_prop_t prop, int32_t v)
{
    lv_flex_init();
    // ptr is cleared before num is written so that no part of value stays undefined. If the two
    // share storage, the reverse order would wipe num.
    lv_style_value_t value;
    value.ptr = nullptr;
    value.num = v;
    lv_style_set_prop(style, prop, value);
}

void set_local(lv_obj_t *obj, lv_style_prop_t prop, int32_t v, lv_style_selector_t selector)
{
    lv_flex_init();
    lv_style_value_t value;
    value.ptr = nullptr;
    value.num = v;
    lv_obj_set_local_style_prop(obj, prop, value, selector);
}

int32_t get_prop(const lv_obj_t *obj, uint32_t part, lv_style_prop_t prop)
{
    // Before registration the property ids mean nothing. The 0 returned reads as LV_FLEX_FLOW_ROW,
    // LV_FLEX_ALIGN_START or no grow, depending on the property.
    if (LV_LAYOUT_FLEX == 0) return 0;
    return lv_obj_get_style_prop(obj, part, prop).num;
}

lv_coord_t content_w(const lv_obj_t *o)
{
    // Padding is taken per side, the border twice: a width of 100 with paddings of 10 and a border
    // of 2 leaves 76.
    return (lv_coord_t)(lv_area_get_width(&o->coords) - lv_obj_get_style_pad_left(o, LV_PART_MAIN) -
                        lv_obj_get_style_pad_right(o, LV_PART_MAIN) - 2 * lv_obj_get_style_border_width(o, LV_PART_MAIN));
}

lv_coord_t content_h(const lv_obj_t *o)
{
    return (lv_coord_t)(lv_area_get_height(&o->coords) - lv_obj_get_style_pad_top(o, LV_PART_MAIN) -
                        lv_obj_get_style_pad_bottom(o, LV_PART_MAIN) - 2 * lv_obj_get_style_border_width(o, LV_PART_MAIN));
}

// Sets a child's main size that grow decided, keeping it through refreshes.
void set_layout_size(lv_obj_t *child, bool row, lv_coord_t size)
{
    // The old coordinates are kept for the size comparison here and as the parameter of the size
    // event below.
    lv_area_t ori = child->coords;
    if (row) {
        // Set before the early return, so a child that already has the right size is still marked
        // as sized by its layout. flex_update clears the flag once grow is gone.
        child->w_layout = 1;
        if (lv_area_get_width(&ori) == size) return;
        // Invalidated once with the old area and again at the end with the new one, so both what
        // is uncovered and what is newly covered get redrawn.
        lv_obj_invalidate(child);
        // Areas include their end pixel: x1 = 10 with size 50 gives x2 = 59.
        child->coords.x2 = (lv_coord_t)(child->coords.x1 + size - 1);
    } else {
        child->h_layout = 1;
        if (lv_area_get_height(&ori) == size) return;
        lv_obj_invalidate(child);
        child->coords.y2 = (lv_coord_t)(child->coords.y1 + size - 1);
    }
    // Its own children depend on its size.
    lv_obj_mark_layout_as_dirty(child);
    for (uint32_t i = 0; i < child->child_cnt; i++) lv_obj_mark_layout_as_dirty(child->children[i]);
    if (lv_event_send(child, LV_EVENT_SIZE_CHANGED, &ori) != LV_RES_OK) return;
    lv_obj_invalidate(child);
}

// The layout callback registered by lv_flex_init. It copies styles and child sizes into plain
// records, lets _lv_flex_place compute, then applies the sizes and positions to the children.
void flex_update(lv_obj_t *cont, void *)
{
    lv_flex_flow_t flow = (lv_flex_flow_t)get_prop(cont, LV_PART_MAIN, LV_STYLE_FLEX_FLOW);
    bool row = !(flow & _LV_FLEX_COLUMN);
    _lv_flex_params_t p;
    p.wrap = (flow & _LV_FLEX_WRAP) ? 1 : 0;
    p.reverse = (flow & _LV_FLEX_REVERSE) ? 1 : 0;
    p.main_place = (lv_flex_align_t)get_prop(cont, LV_PART_MAIN, LV_STYLE_FLEX_MAIN_PLACE);
    p.cross_place = (lv_flex_align_t)get_prop(cont, LV_PART_MAIN, LV_STYLE_FLEX_CROSS_PLACE);
    p.track_place = (lv_flex_align_t)get_prop(cont, LV_PART_MAIN, LV_STYLE_FLEX_TRACK_PLACE);
    lv_coord_t pad_row = lv_obj_get_style_pad_row(cont, LV_PART_MAIN);
    lv_coord_t pad_col = lv_obj_get_style_pad_column(cont, LV_PART_MAIN);
    // Gaps follow the axis: neighbours in a row are separated by the column padding, and stacked
    // rows by the row padding. For a column flow the two swap.
    p.item_gap = row ? pad_col : pad_row;
    p.track_gap = row ? pad_row : pad_col;
    // A content-sized container has no main limit: it grows to its items.
    bool main_content = lv_obj_get_style_prop(cont, LV_PART_MAIN, row ? LV_STYLE_WIDTH : LV_STYLE_HEIGHT).num ==
                        LV_SIZE_CONTENT;
    p.main_max = main_content ? LV_COORD_MAX : (row ? content_w(cont) : content_h(cont));
    p.cross_max = row ? content_h(cont) : content_w(cont);

    uint32_t n = 0;
    // Counted with the same test as the filling loop below, so the arrays have exactly one slot
    // for each child placed.
    for (uint32_t i = 0; i < cont->child_cnt; i++)
        if (lv_obj_is_layout_positioned(cont->children[i])) n++;
    // Must stay ahead of the allocations: nothing needs freeing yet, and no zero-sized block is
    // requested.
    if (n == 0) return;
    _lv_flex_item_t *items = (_lv_flex_item_t *)lv_mem_alloc(n * sizeof(_lv_flex_item_t));
    lv_obj_t **objs = (lv_obj_t **)lv_mem_alloc(n * sizeof(lv_obj_t *));
    uint32_t k = 0;
    for (uint32_t i = 0; i < cont->child_cnt; i++) {
        lv_obj_t *c = cont->children[i];
        if (!lv_obj_is_layout_positioned(c)) continue;
        // objs[k] and items[k] describe the same child. Array order stays child order even for
        // reversed flows, since _lv_flex_place does the reversing.
        objs[k] = c;
        items[k].main_size = row ? lv_area_get_width(&c->coords) : lv_area_get_height(&c->coords);
        items[k].cross_size = row ? lv_area_get_height(&c->coords) : lv_area_get_width(&c->coords);
        items[k].grow = (uint8_t)get_prop(c, LV_PART_MAIN, LV_STYLE_FLEX_GROW);
        if (!items[k].grow) {
            // A child that no longer grows takes its own size back.
            if (row ? c->w_layout : c->h_layout) {
                // Only the main axis flag is dropped. This pass still places the child with its
                // present size, and marking it dirty requests the update that brings its own size
                // back.
                if (row) c->w_layout = 0;
                else c->h_layout = 0;
                lv_obj_mark_layout_as_dirty(c);
            }
        }
        items[k].main_pos = 0;
        items[k].cross_pos = 0;
        k++;
    }
    _lv_flex_place(&p, items, n, nullptr);

    for (uint32_t j = 0; j < n; j++) {
        lv_obj_t *c = objs[j];
        // Resizing comes before the move, and "was" is read after it, so the comparison below sees
        // only what the move changed.
        if (items[j].grow) set_layout_size(c, row, items[j].main_size);
        lv_coord_t tx = lv_obj_get_style_translate_x(c, LV_PART_MAIN);
        lv_coord_t ty = lv_obj_get_style_translate_y(c, LV_PART_MAIN);
        // Back from main/cross to x/y, the mirror of how the sizes were read above.
        lv_coord_t x = row ? items[j].main_pos : items[j].cross_pos;
        lv_coord_t y = row ? items[j].cross_pos : items[j].main_pos;
        lv_area_t was = c->coords;
        // Translation is added after placement, so it shifts this child alone and leaves its
        // siblings where they are.
        lv_obj_move_to(c, (lv_coord_t)(x + tx), (lv_coord_t)(y + ty));
        // A content-sized container must follow where its items went.
        if (was.x1 != c->coords.x1 || was.y1 != c->coords.y1 || was.x2 != c->coords.x2 || was.y2 != c->coords.y2) {
            // Marked only when a child really moved. Doing it on every run would make cont dirty
            // again each time and the layout would never settle.
            if (lv_obj_get_style_width(cont, LV_PART_MAIN) == LV_SIZE_CONTENT ||
                lv_obj_get_style_height(cont, LV_PART_MAIN) == LV_SIZE_CONTENT)
                lv_obj_mark_layout_as_dirty(cont);
        }
    }
    lv_mem_free(items);
    lv_mem_free(objs);
}

}  // namespace

void lv_flex_init(void)
{
    // The layout id doubles as the "already registered" flag, which is why it is assigned last,
    // after the five properties.
    if (LV_LAYOUT_FLEX != 0) return;
    LV_STYLE_FLEX_FLOW = lv_style_register_prop(LV_STYLE_PROP_LAYOUT_REFR);
    LV_STYLE_FLEX_MAIN_PLACE = lv_style_register_prop(LV_STYLE_PROP_LAYOUT_REFR);
    LV_STYLE_FLEX_CROSS_PLACE = lv_style_register_prop(LV_STYLE_PROP_LAYOUT_REFR);
    LV_STYLE_FLEX_TRACK_PLACE = lv_style_register_prop(LV_STYLE_PROP_LAYOUT_REFR);
    // Grow is set on a child but changes how its parent distributes space, so this property alone
    // also asks for a refresh of the parent's layout.
    LV_STYLE_FLEX_GROW = lv_style_register_prop(LV_STYLE_PROP_LAYOUT_REFR | LV_STYLE_PROP_PARENT_LAYOUT_REFR);
    LV_LAYOUT_FLEX = (uint16_t)lv_layout_register(flex_update, nullptr);
}

void lv_obj_set_flex_flow(lv_obj_t *obj, lv_flex_flow_t flow)
{
    lv_obj_set_style_flex_flow(obj, flow, 0);
    // The flow setter above runs lv_flex_init, so LV_LAYOUT_FLEX is a real id by the time it is
    // read here.
    lv_obj_set_style_layout(obj, LV_LAYOUT_FLEX, 0);
    lv_obj_mark_layout_as_dirty(obj);
}

void lv_obj_set_flex_align(lv_obj_t *obj, lv_flex_align_t main_place, lv_flex_align_t cross_place,
                           lv_flex_align_t track_cross_place)
{
    lv_obj_set_style_flex_main_place(obj, main_place, 0);
    lv_obj_set_style_flex_cross_place(obj, cross_place, 0);
    lv_obj_set_style_flex_track_place(obj, track_cross_place, 0);
    // Setting the alignment alone also turns obj into a flex container; a flow that was never set
    // reads as a property default.
    lv_obj_set_style_layout(obj, LV_LAYOUT_FLEX, 0);
    lv_obj_mark_layout_as_dirty(obj);
}

void lv_obj_set_flex_grow(lv_obj_t *obj, uint8_t grow)
{
    lv_obj_set_style_flex_grow(obj, grow, 0);
    // The parent runs the layout that uses this value. An object without a parent has nothing to
    // update.
    if (obj->parent) lv_obj_mark_layout_as_dirty(obj->parent);
}

// The style setters know no object, so unlike lv_obj_set_flex_flow they mark no layout dirty
// themselves.
void lv_style_set_flex_flow(lv_style_t *style, lv_flex_flow_t value) { set_prop(style, LV_STYLE_FLEX_FLOW, value); }
void lv_style_set_flex_main_place(lv_style_t *style, lv_flex_align_t value)
{
    set_prop(style, LV_STYLE_FLEX_MAIN_PLACE, value);
}
void lv_style_set_flex_cross_place(lv_style_t *style, lv_flex_align_t value)
{
    set_prop(style, LV_STYLE_FLEX_CROSS_PLACE, value);
}
void lv_style_set_flex_track_place(lv_style_t *style, lv_flex_align_t value)
{
    set_prop(style, LV_STYLE_FLEX_TRACK_PLACE, value);
}
void lv_style_set_flex_grow(lv_style_t *style, uint8_t value) { set_prop(style, LV_STYLE_FLEX_GROW, value); }

// Sets the flow only: unlike lv_obj_set_flex_flow, it does not select the flex layout for obj.
void lv_obj_set_style_flex_flow(lv_obj_t *obj, lv_flex_flow_t value, lv_style_selector_t selector)
{
    set_local(obj, LV_STYLE_FLEX_FLOW, value, selector);
}
void lv_obj_set_style_flex_main_place(lv_obj_t *obj, lv_flex_align_t value, lv_style_selector_t selector)
{
    set_local(obj, LV_STYLE_FLEX_MAIN_PLACE, value, selector);
}
void lv_obj_set_style_flex_cross_place(lv_obj_t *obj, lv_flex_align_t value, lv_style_selector_t selector)
{
    set_local(obj, LV_STYLE_FLEX_CROSS_PLACE, value, selector);
}
void lv_obj_set_style_flex_track_place(lv_obj_t *obj, lv_flex_align_t value, lv_style_selector_t selector)
{
    set_local(obj, LV_STYLE_FLEX_TRACK_PLACE, value, selector);
}
void lv_obj_set_style_flex_grow(lv_obj_t *obj, uint8_t value, lv_style_selector_t selector)
{
    set_local(obj, LV_STYLE_FLEX_GROW, value, selector);
}

lv_flex_flow_t lv_obj_get_style_flex_flow(const lv_obj_t *obj, uint32_t part)
{
    return (lv_flex_flow_t)get_prop(obj, part, LV_STYLE_FLEX_FLOW);
}
lv_flex_align_t lv_obj_get_style_flex_main_place(const lv_obj_t *obj, uint32_t part)
{
    return (lv_flex_align_t)get_prop(obj, part, LV_STYLE_FLEX_MAIN_PLACE);
}
lv_flex_align_t lv_obj_get_style_flex_cross_place(const lv_obj_t *obj, uint32_t part)
{
    return (lv_flex_align_t)get_prop(obj, part, LV_STYLE_FLEX_CROSS_PLACE);
}
lv_flex_align_t lv_obj_get_style_flex_track_place(const lv_obj_t *obj, uint32_t part)
{
    return (lv_flex_align_t)get_prop(obj, part, LV_STYLE_FLEX_TRACK_PLACE);
}
// Grow is a single byte, matching _lv_flex_item_t, so the cast loses nothing for values stored
// through the setters here.
uint8_t lv_obj_get_style_flex_grow(const lv_obj_t *obj, uint32_t part)
{
    return (uint8_t)get_prop(obj, part, LV_STYLE_FLEX_GROW);
}

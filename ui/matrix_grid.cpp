// Matrix grid widget.
#include "ui/matrix_grid.h"

#include "ui/ui_design.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// Builds the matrix grid's LVGL objects, turns their events into edits and paints the dots. All
// callbacks share the one static state gs: its description, pixel layout, object pointers and
// current edit. matrix_grid_build fills it, and event callbacks receive their group or column
// number as user data and pass it to the matrix_drag and matrix_hold functions. Dots are not
// objects: matrix_grid_draw_cb paints them from the description's callbacks and the pending edit,
// so a change shows only once the group's box is invalidated.
struct GridState {
    MatrixGridSpec desc;
    MatrixLayout layout;
    lv_obj_t *grid[MATRIX_MAX_GROUPS];
    lv_obj_t *caption[MATRIX_CAPTION_SLOTS];
    bool built;
    MatrixEdit edit;
};

GridState gs;

lv_color_t cut(ColorRgb c) { return lv_color_hex(c); }

// Forgets the object pointers without deleting the objects, which belong to their LVGL parent. The
// description and layout stay as they were.
void clear_state()
{
    gs.built = false;
    for (lv_obj_t *&g : gs.grid) g = nullptr;
    for (lv_obj_t *&c : gs.caption) c = nullptr;
    matrix_edit_reset(&gs.edit);
}

// Only the current grid's first group clears the state: an old grid that
// dies after a new one was built leaves the new one alone.
void matrix_grid_deleted_cb(lv_event_t *e)
{
    if (gs.built && lv_event_get_target(e) == gs.grid[0]) clear_state();
}

void redraw_all()
{
    for (lv_obj_t *g : gs.grid)
        if (g) lv_obj_invalidate(g);
}

// Returns false and leaves p unset when LVGL is not processing an input device, so callers must
// test the result before using the point.
bool pointer(lv_point_t *p)
{
    lv_indev_t *in = lv_indev_get_act();
    if (!in) return false;
    lv_indev_get_point(in, p);
    return true;
}

// The box's coordinates are read afresh on each call, so the hit test still holds after the page
// has moved or scrolled.
MatrixCell cell_under_pointer(int g, lv_point_t p)
{
    lv_area_t a;
    lv_obj_get_coords(gs.grid[g], &a);
    return matrix_cell_at(&gs.desc, gs.layout.row_h, g, a.x1, a.y1, lv_area_get_width(&a), p.x, p.y);
}

// LVGL areas include both corners, so callers pass x2 and y2 one less than the next cell's start.
// From cx - 2 to cx + 1 is 4 pixels wide.
void rect(lv_draw_ctx_t *ctx, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorRgb c, lv_opa_t opa,
          int32_t radius)
{
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    d.bg_color = cut(c);
    d.bg_opa = opa;
    d.radius = (lv_coord_t)radius;
    lv_area_t a = {(lv_coord_t)x1, (lv_coord_t)y1, (lv_coord_t)x2, (lv_coord_t)y2};
    lv_draw_rect(ctx, &d, &a);
}

}  // namespace

int matrix_grid_build(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, const MatrixGridSpec *desc)
{
    // The layout writes groups and first_rows into its description. Working on a copy keeps the
    // caller's const one unchanged and leaves gs untouched when the layout fails.
    MatrixGridSpec copy = *desc;
    MatrixLayout l;
    if (matrix_layout_compute(&copy, w, h, lv_disp_get_hor_res(nullptr), lv_disp_get_ver_res(nullptr), &l) < 0)
        return -1;
    gs.desc = copy;
    gs.layout = l;
    // From here until the end of the build, built is false and grid[0] is null, so the deletion of
    // an older grid cannot match.
    clear_state();
    const MatrixGridSpec &s = gs.desc;
    int C = s.columns;
    char buf[MATRIX_LABEL_LEN];

    for (int g = 0; g < s.groups; g++) {
        int32_t xg = matrix_group_x(&l, C, x, g);
        if (s.title)
            ui_make_label(parent, xg, y + l.caption_h - design_y(26), l.header_w - 8, s.title, 2, 0xB3B9C0,
                          UI_ALIGN_LEFT);
        for (int c = 0; c < C; c++) {
            buf[0] = 0;
            if (s.column_label) s.column_label(c, buf, sizeof buf);
            // Same division as col_x in the draw callback, so captions stand exactly over their
            // columns. With 16 columns of 30 pixels, column 3 starts at 3 * 480 / 16 = 90.
            int32_t cx0 = c * C * l.column_w / C, cx1 = (c + 1) * C * l.column_w / C;
            lv_obj_t *cap = ui_make_label(parent, xg + l.header_w + cx0, y + l.caption_h - design_y(28), cx1 - cx0,
                                          buf, l.caption_font, c == s.highlighted_column ? 0x03B1E7 : 0xF5F7F9,
                                          UI_ALIGN_CENTER);
            // Slots run group by group, so slot % columns gives the column back in
            // matrix_grid_highlight_column. Captions beyond the table are still created but not
            // remembered for recolouring; 4 groups of 16 columns fill it exactly.
            int slot = c + g * C;
            if (slot < MATRIX_CAPTION_SLOTS) gs.caption[slot] = cap;
            if (s.column_click) {
                // An invisible box as tall as the caption row takes the touches. Without
                // column_click there is no such box, and so no caption hold either.
                lv_obj_t *hit = ui_make_box(parent, xg + l.header_w + cx0, y, cx1 - cx0, l.caption_h);
                lv_obj_set_style_bg_opa(hit, LV_OPA_TRANSP, 0);
                lv_obj_add_flag(hit, LV_OBJ_FLAG_CLICKABLE);
                lv_obj_add_event_cb(hit, matrix_caption_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)c);
                // Filling a column by holding its caption makes sense only where cells are
                // independent switches, so single choice leaves these events out.
                if (s.mode == 0) {
                    lv_obj_add_event_cb(hit, matrix_caption_long_press_cb, LV_EVENT_PRESSED, (void *)(intptr_t)c);
                    lv_obj_add_event_cb(hit, matrix_caption_long_press_cb, LV_EVENT_PRESSING, (void *)(intptr_t)c);
                    lv_obj_add_event_cb(hit, matrix_caption_long_press_cb, LV_EVENT_RELEASED, (void *)(intptr_t)c);
                    lv_obj_add_event_cb(hit, matrix_caption_long_press_cb, LV_EVENT_PRESS_LOST, (void *)(intptr_t)c);
                }
            }
        }
        // For the last group, first_rows[g + 1] is the total row count that matrix_layout_compute
        // stored there.
        int first = s.first_rows[g], rows = s.first_rows[g + 1] - first;
        for (int r = 0; r < rows; r++) {
            buf[0] = 0;
            if (s.row_label) s.row_label(first + r, buf, sizeof buf);
            lv_obj_t *lab = ui_make_label(parent, xg, y + l.caption_h + r * l.row_h, l.header_w - 10, buf,
                                          l.row_font, 0xF5F7F9, UI_ALIGN_LEFT);
            lv_label_set_long_mode(lab, LV_LABEL_LONG_DOT);
            lv_obj_set_height(lab, (lv_coord_t)l.row_h);
            // Centres the text by top padding: a 40 pixel row with a 22 pixel line gets 9. A font
            // taller than the row gets 0 rather than a negative pad.
            int32_t pad = (l.row_h - lv_font_get_line_height(font_for_size((FontSizeIndex)l.row_font))) / 2;
            lv_obj_set_style_pad_top(lab, (lv_coord_t)(pad > 0 ? pad : 0), 0);
        }
        // The width is a whole multiple of the column count, which makes every drawn column
        // exactly column_w wide.
        lv_obj_t *grid = ui_make_box(parent, xg + l.header_w, y + l.caption_h, C * l.column_w, rows * l.row_h);
        lv_obj_set_style_radius(grid, 6, 0);
        lv_obj_set_style_clip_corner(grid, true, 0);
        lv_obj_add_flag(grid, LV_OBJ_FLAG_CLICKABLE);
        // Keeps a drag across the cells from reaching the parent as a swipe gesture.
        lv_obj_clear_flag(grid, LV_OBJ_FLAG_GESTURE_BUBBLE);
        void *ud = (void *)(intptr_t)g;
        lv_obj_add_event_cb(grid, matrix_grid_draw_cb, LV_EVENT_DRAW_MAIN, ud);
        lv_obj_add_event_cb(grid, matrix_grid_touch_cb, LV_EVENT_PRESSED, ud);
        lv_obj_add_event_cb(grid, matrix_grid_touch_cb, LV_EVENT_PRESSING, ud);
        lv_obj_add_event_cb(grid, matrix_grid_touch_cb, LV_EVENT_RELEASED, ud);
        lv_obj_add_event_cb(grid, matrix_grid_touch_cb, LV_EVENT_PRESS_LOST, ud);
        // One delete hook per grid is enough, since matrix_grid_deleted_cb compares with group 0
        // only.
        if (g == 0) lv_obj_add_event_cb(grid, matrix_grid_deleted_cb, LV_EVENT_DELETE, nullptr);
        gs.grid[g] = grid;
    }
    // Set last, once all groups have their boxes, because other functions take built to mean that
    // the pointers are usable.
    gs.built = true;
    return 0;
}

bool matrix_grid_is_built(void) { return gs.built; }

// The column is stored even without a built grid, but the next build replaces it with its own
// description's value. Passing -1 matches no slot and returns all captions to the normal colour.
void matrix_grid_highlight_column(int column)
{
    gs.desc.highlighted_column = column;
    if (!gs.built) return;
    for (int slot = 0; slot < MATRIX_CAPTION_SLOTS; slot++) {
        lv_obj_t *cap = gs.caption[slot];
        if (!cap) continue;
        lv_color_t c;
        // The two caption colours of the build, packed as 5-6-5 bits: 0x03B1E7 becomes 0x059C and
        // 0xF5F7F9 becomes 0xF7BF. Writing full directly relies on 16-bit colour without swapped
        // bytes.
        c.full = (slot % gs.desc.columns) == column ? 0x059C : 0xF7BF;
        lv_obj_set_style_text_color(cap, c, 0);
    }
    redraw_all();
}

// To be called when the data behind the callbacks changes; the next draw reads all cells again.
void matrix_grid_invalidate(void)
{
    if (gs.built) redraw_all();
}

void matrix_grid_touch_cb(lv_event_t *e)
{
    int g = (int)(intptr_t)lv_event_get_user_data(e);
    lv_event_code_t code = lv_event_get_code(e);
    lv_point_t p;
    if (code == LV_EVENT_PRESSED) {
        if (!pointer(&p)) return;
        matrix_drag_press(&gs.desc, &gs.edit, g, cell_under_pointer(g, p));
        lv_obj_invalidate(gs.grid[g]);
    } else if (code == LV_EVENT_PRESSING) {
        // PRESSING repeats while the finger is down, so a redraw is asked for only when
        // matrix_drag_move reports a new cell.
        if (!pointer(&p) || !gs.edit.active || gs.edit.group != g) return;
        if (matrix_drag_move(&gs.edit, g, cell_under_pointer(g, p))) lv_obj_invalidate(gs.grid[g]);
    } else if (code == LV_EVENT_PRESS_LOST) {
        // A lost press drops the drag without writing; the redraw removes its preview.
        matrix_drag_lost(&gs.edit);
        lv_obj_invalidate(gs.grid[g]);
    } else if (code == LV_EVENT_RELEASED) {
        // The grid description's callbacks may rebuild the page: redraw only a live grid.
        if (matrix_drag_release(&gs.desc, &gs.edit, g) && gs.built) redraw_all();
    }
}

void matrix_caption_click_cb(lv_event_t *e)
{
    if (gs.desc.column_click) gs.desc.column_click((int)(intptr_t)lv_event_get_user_data(e));
}

void matrix_caption_long_press_cb(lv_event_t *e)
{
    // Without a set callback a hold could not write its fill, so it never starts.
    if (!gs.desc.set) return;
    int column = (int)(intptr_t)lv_event_get_user_data(e);
    uint32_t now = lv_tick_get();
    switch (lv_event_get_code(e)) {
    case LV_EVENT_PRESSED:
        matrix_hold_press(&gs.edit, column, now);
        break;
    case LV_EVENT_PRESSING:
        // There is no timer: the hold time is checked on each PRESSING event, and the redraw shows
        // the fill preview in all groups.
        if (matrix_hold_move(&gs.desc, &gs.edit, column, now)) redraw_all();
        break;
    case LV_EVENT_PRESS_LOST:
        matrix_hold_lost(&gs.edit);
        redraw_all();
        break;
    case LV_EVENT_RELEASED:
        if (matrix_hold_release(&gs.desc, &gs.edit, column) && gs.built) redraw_all();
        break;
    default:
        break;
    }
}

void matrix_grid_draw_cb(lv_event_t *e)
{
    int g = (int)(intptr_t)lv_event_get_user_data(e);
    lv_obj_t *obj = lv_event_get_target(e);
    // A box of an older grid may still be drawn after a new build; its group number would then
    // index the wrong layout, so it paints nothing.
    if (!gs.built || gs.grid[g] != obj) return;
    lv_draw_ctx_t *ctx = lv_event_get_draw_ctx(e);
    const MatrixGridSpec &s = gs.desc;
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    int32_t d = lv_area_get_width(&a), t = gs.layout.row_h;
    int C = s.columns;
    int first = s.first_rows[g], n = s.first_rows[g + 1] - first;
    int q = matrix_dot_radius(t, d, C);
    // col_x(C) is one past the right edge, so col_x(c + 1) - 1 is the last pixel of any column.
    auto col_x = [&](int c) { return a.x1 + c * d / C; };

    // The order of painting matters: opaque stripes first, then translucent bands over them, then
    // the lines, and the dots on top.
    for (int r = 0; r < n; r++)
        rect(ctx, a.x1, a.y1 + r * t, a.x2, a.y1 + (r + 1) * t - 1, matrix_row_stripe(&s, &gs.edit, g, first + r),
             LV_OPA_COVER, 0);
    for (int c = 0; c < C; c++) {
        int opa = matrix_column_band(&s, &gs.edit, g, c);
        if (opa) rect(ctx, col_x(c), a.y1, col_x(c + 1) - 1, a.y2, 0x03B1E7, (lv_opa_t)opa, 0);
    }
    // Lines start at 1, as the outer edge needs none. With more than 8 columns each fourth line is
    // lighter, which makes columns easier to count.
    for (int c = 1; c < C; c++)
        rect(ctx, col_x(c), a.y1, col_x(c), a.y2, (C > 8 && c % 4 == 0) ? 0x3A4048 : 0x262A30, LV_OPA_COVER, 0);
    for (int r = 1; r < n; r++) rect(ctx, a.x1, a.y1 + r * t, a.x2, a.y1 + r * t, 0x262A30, LV_OPA_COVER, 0);
    for (int r = 0; r < n; r++) {
        int32_t cy = a.y1 + r * t + t / 2;
        for (int c = 0; c < C; c++) {
            int32_t cx = (col_x(c) + col_x(c + 1)) / 2;
            int look = matrix_cell_look(&s, &gs.edit, g, first + r, c);
            if (look == MATRIX_CELL_EMPTY) {
                // A 4 pixel mark shows that an empty cell can be switched on; single choice leaves
                // such cells blank.
                if (s.mode == 0) rect(ctx, cx - 2, cy - 2, cx + 1, cy + 1, 0x3A4048, LV_OPA_COVER, 0);
                continue;
            }
            ColorRgb col = s.color ? s.color(first + r, c) : 0x03B1E7;
            // A dot that the pending edit would remove is drawn at opacity 60 of 255, so the user
            // sees the effect before releasing.
            rect(ctx, cx - q, cy - q, cx + q - 1, cy + q - 1, col, look == MATRIX_CELL_SET ? LV_OPA_COVER : 60,
                 LV_RADIUS_CIRCLE);
        }
    }
}

// Matrix grid logic.
#include "ui/matrix_logic.h"

#include "ui/ui_design.h"

namespace {

// Works out the grid's pixel layout, finds the cell under a pointer, runs the drag and
// caption-hold edits and decides how cells look. It keeps no state: the caller passes the
// description and one MatrixEdit. A press opens an edit, moves update it, a release writes the
// changed cells through set and then calls commit, and a lost press drops it. Drawing and release
// both ask matrix_drag_row_at, so the preview matches what gets written. matrix_layout_compute
// must run first, because the group bounds used here depend on the end entry it stores in
// first_rows.
int32_t ceil_div(int32_t a, int32_t b) { return (a + b - 1) / b; }
int32_t clamp32(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t max32(int32_t a, int32_t b) { return a > b ? a : b; }
int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
int iabs(int v) { return v < 0 ? -v : v; }

bool is_single(const MatrixGridSpec *s) { return s->mode != 0; }

int group_first(const MatrixGridSpec *s, int g) { return s->first_rows[g]; }
// One past the group's last row; for the last group this is the entry first_rows[groups].
int group_end(const MatrixGridSpec *s, int g) { return s->first_rows[g + 1]; }

// Includes both ends and takes them in either order, so drags up or left need no special case.
bool between(int v, int a, int b) { return a <= b ? (v >= a && v <= b) : (v >= b && v <= a); }

// True when the active drag of group g touches the row.
bool row_touched(const MatrixGridSpec *desc, const MatrixEdit *e, int g, int row)
{
    if (!e->active || e->group != g) return false;
    // In single choice a drag may pass rows without changing them, so only rows that would receive
    // a column count as touched.
    if (is_single(desc)) return matrix_drag_row_at(desc, e, row, 0) >= 0;
    return between(row, e->press.row, e->current.row);
}

}  // namespace

int matrix_grid_layout_rows(MatrixGridSpec *desc, int split, int m)
{
    if (m < 1) return -1;
    int n = desc->rows;
    int k = split;
    int a = k > 0 ? ceil_div(k, m) : 0;
    int b = n - k > 0 ? ceil_div(n - k, m) : 0;
    // No rows on either side of the split still yields one group, so that later code has a group
    // to work on.
    if (a + b == 0) {
        desc->groups = 1;
        desc->first_rows[0] = 0;
        return 0;
    }
    // Each side is divided evenly by itself. With 20 rows, split 12 and m 8, a is 2 and b is 1,
    // and the groups start at rows 0, 6 and 12.
    if (a + b <= MATRIX_MAX_GROUPS) {
        for (int i = 0; i < a; i++) desc->first_rows[i] = i * k / a;
        for (int j = 0; j < b; j++) desc->first_rows[a + j] = k + j * (n - k) / b;
        desc->groups = a + b;
        return 0;
    }
    // When the split would need more than four groups, it is ignored and the rows are shared
    // evenly, even if a group then exceeds m. With 40 rows, split 20 and m 8, four groups of 10
    // result.
    int g = clamp32(ceil_div(n, m), 1, MATRIX_MAX_GROUPS);
    for (int i = 0; i < g; i++) desc->first_rows[i] = i * n / g;
    desc->groups = g;
    return 0;
}

int matrix_cells_per_row(int32_t height, int32_t row_height, int32_t ver_res)
{
    int32_t div = row_height * ver_res / DESIGN_H;
    // ver_res / 25 is the caption row, as in matrix_layout_compute. With height 640, ver_res 1000
    // and a scaled row of 40 pixels, (640 - 40) / 40 gives 15 rows.
    int32_t n = div >= 1 ? (height - ver_res / 25) / div : height - ver_res / 25;
    return n < 1 ? 1 : n;
}

int matrix_layout_compute(MatrixGridSpec *desc, int32_t w, int32_t h, int32_t hor_res, int32_t ver_res,
                          MatrixLayout *out)
{
    int32_t C = desc->columns;
    if (C < 1 || desc->rows < 0) return -1;
    desc->groups = clamp32(desc->groups, 1, MATRIX_MAX_GROUPS);
    int G = desc->groups;
    // End entry that lets the last group's row count be computed like the others'.
    desc->first_rows[G] = desc->rows;
    // Starting at 1 keeps the division by m below valid for a grid without rows.
    int32_t m = 1;
    for (int g = 0; g < G; g++) {
        int32_t r = desc->first_rows[g + 1] - desc->first_rows[g];
        if (r < 0) return -1;  // first rows out of order
        m = max32(m, r);
    }

    MatrixLayout l;
    l.caption_h = ver_res / 25;
    l.max_rows = m;
    int32_t fit_t = (h - l.caption_h) / m;
    l.row_h = desc->row_height ? design_y_for(desc->row_height, ver_res) : fit_t;
    // A requested row height that would overflow the space gives way to the largest one that fits.
    if (m * l.row_h + l.caption_h > h) l.row_h = fit_t;

    l.gap = design_x_for(24, hor_res);
    int32_t per_group = (w - l.gap * (G - 1)) / G;
    // The automatic width is 30 percent of a group's share, held within 72 to 150 pixels: a share
    // of 400 gives 120, one of 600 gives 150.
    l.header_w = desc->header_width ? design_x_for(desc->header_width, hor_res)
                                    : clamp32(per_group * 30 / 100, 72, 150);
    l.column_w = design_x_for(desc->column_width, hor_res);
    // Columns that are to fit, or too wide in total, share what the header leaves of the group.
    if (l.column_w == 0 || w < l.gap * (G - 1) + G * (l.column_w * C + l.header_w))
        l.column_w = (per_group - l.header_w) / C;

    int32_t fit_c = (per_group - l.header_w) / C;
    // Spare room widens narrow columns up to 80 design units, or the requested width if larger,
    // but never past the fit. At one pixel per unit, a request of 40 with a fit of 100 becomes 80,
    // and with a fit of 60 becomes 60. Rows grow the same way towards 46.
    if (l.column_w < fit_c) l.column_w = min32(fit_c, design_x_for(max32(80, desc->column_width), hor_res));
    if (l.row_h < fit_t) l.row_h = min32(fit_t, design_y_for(max32(46, desc->row_height), ver_res));

    // Also catches a header wider than its group, which makes the column width zero or negative.
    if (l.row_h < 1 || l.column_w < 1) return -1;

    l.row_font = l.row_h >= design_y_for(34, ver_res) ? 4 : (l.row_h >= design_y_for(22, ver_res) ? 3 : 2);
    l.caption_font = l.column_w >= design_x_for(36, hor_res) ? 3 : 2;
    *out = l;
    return 0;
}

MatrixCell matrix_cell_at(const MatrixGridSpec *desc, int32_t row_h, int g, int32_t x1, int32_t y1,
                          int32_t grid_w, int32_t px, int32_t py)
{
    MatrixCell c;
    int32_t w = grid_w < 1 ? 1 : grid_w;
    // At 95 pixels into a 480 pixel grid of 16 columns this gives column 3. The clamp keeps a
    // finger that slides outside on the nearest column.
    c.column = clamp32((px - x1) * desc->columns / w, 0, desc->columns - 1);
    int first = group_first(desc, g), last = group_end(desc, g) - 1;
    // An empty group answers with its first row instead of an inverted range.
    if (last < first) last = first;
    if (py < y1)
        c.row = first;
    else
        c.row = clamp32(first + (py - y1) / (row_h < 1 ? 1 : row_h), first, last);
    return c;
}

void matrix_edit_reset(MatrixEdit *e)
{
    *e = MatrixEdit{};
    // -1 matches no group and no column, so stray move and release events are ignored.
    e->group = -1;
    e->cap_column = -1;
}

int matrix_drag_row_at(const MatrixGridSpec *desc, const MatrixEdit *e, int row, int column)
{
    if (!e->active) return -1;
    int pr = e->press.row, pc = e->press.column, cr = e->current.row, cc = e->current.column;
    if (!is_single(desc)) {
        // In multi mode the drag covers the rectangle between the pressed and current cells, and
        // all of it takes the one target value.
        if (between(row, pr, cr) && between(column, pc, cc)) return e->target;
        return -1;
    }
    (void)column;
    if (cr == pr) return row == pr ? cc : -1;
    int dr = cr - pr, dc = cc - pc;
    int ar = iabs(dr), ac = iabs(dc);
    // A drag of two or more rows, down-right or up-left and within one column of 45 degrees, lays
    // a diagonal with one column per row. Pressed at row 2, column 3 and now at row 5, column 6,
    // row 4 gets column 5.
    if (ar != 1 && sign(dr) == sign(dc) && (ac == ar || ac == ar + 1 || ac == ar - 1)) {
        int s = sign(dr);
        int k = (row - pr) * s;
        if (k < 0 || k > ar) return -1;
        int col = pc + k * s;
        // The diagonal can run one column past the finger and so leave the grid. With 4 columns, a
        // drag from row 0, column 1 to row 3, column 3 would give row 3 column 4, so that row
        // stays untouched.
        return (col >= 0 && col < desc->columns) ? col : -1;
    }
    // Any other drag moves only the choice of the row under the pointer; the pressed row keeps its
    // own.
    return row == cr ? cc : -1;
}

void matrix_drag_press(const MatrixGridSpec *desc, MatrixEdit *e, int g, MatrixCell cell)
{
    e->group = g;
    e->press = cell;
    e->current = cell;
    e->active = true;
    // The pressed cell decides for the whole drag: starting on an empty cell sets, starting on a
    // set one clears. A plain tap is a one-cell rectangle and so toggles.
    e->target = is_single(desc) ? 1 : (desc->get(cell.row, cell.column) == 0 ? 1 : 0);
}

bool matrix_drag_move(MatrixEdit *e, int g, MatrixCell cell)
{
    if (!e->active || e->group != g) return false;
    if (cell.row == e->current.row && cell.column == e->current.column) return false;
    e->current = cell;
    return true;
}

void matrix_drag_lost(MatrixEdit *e) { e->active = false; }

bool matrix_drag_release(const MatrixGridSpec *desc, MatrixEdit *e, int g)
{
    if (!e->active || e->group != g) return false;
    bool wrote = false;
    for (int row = group_first(desc, g); row < group_end(desc, g); row++) {
        if (is_single(desc)) {
            int d = matrix_drag_row_at(desc, e, row, 0);
            // Rows that already hold the chosen column are skipped, so an unchanged drag causes
            // neither a write nor a commit.
            if (d >= 0 && d != desc->get(row, 0)) {
                desc->set(row, d, 1);
                wrote = true;
            }
            continue;
        }
        for (int col = 0; col < desc->columns; col++) {
            int v = matrix_drag_row_at(desc, e, row, col);
            // Compared as on or off, since get may return any nonzero number for a set cell.
            if (v >= 0 && (desc->get(row, col) != 0) != (v != 0)) {
                desc->set(row, col, v);
                wrote = true;
            }
        }
    }
    // The drag ends before commit runs, so a page rebuilt from there no longer sees it as active.
    // True is returned even without a write, because the preview has to be redrawn away.
    e->active = false;
    if (wrote && desc->commit) desc->commit();
    return true;
}

void matrix_hold_press(MatrixEdit *e, int column, uint32_t now)
{
    e->cap_pressed = true;
    e->filling = false;
    e->cap_column = column;
    e->cap_ms = now;
}

bool matrix_hold_move(const MatrixGridSpec *desc, MatrixEdit *e, int column, uint32_t now)
{
    if (!e->cap_pressed || e->cap_column != column || e->filling) return false;
    // Unsigned subtraction stays right when the tick counter wraps. The fill starts at 600 ms; 599
    // is still too early.
    if (now - e->cap_ms <= MATRIX_HOLD_MS - 1) return false;
    // One empty row anywhere in the column makes the hold fill it; only a full column is cleared.
    // All groups count, not just the one whose caption is held.
    e->fill_value = 0;
    for (int row = 0; row < desc->rows; row++)
        if (desc->get(row, column) == 0) {
            e->fill_value = 1;
            break;
        }
    e->filling = true;
    return true;
}

void matrix_hold_lost(MatrixEdit *e)
{
    e->cap_pressed = false;
    e->filling = false;
}

bool matrix_hold_release(const MatrixGridSpec *desc, MatrixEdit *e, int column)
{
    if (!e->cap_pressed || e->cap_column != column) return false;
    bool wrote = false;
    // A press shorter than the hold time gets here with filling false and writes nothing.
    if (e->filling) {
        for (int row = 0; row < desc->rows; row++)
            if ((desc->get(row, column) != 0) != (e->fill_value != 0)) {
                desc->set(row, column, e->fill_value);
                wrote = true;
            }
    }
    e->cap_pressed = false;
    e->filling = false;
    if (wrote && desc->commit) desc->commit();
    return true;
}

int matrix_cell_look(const MatrixGridSpec *desc, const MatrixEdit *e, int g, int row, int column)
{
    bool now_set, will_set;
    if (is_single(desc)) {
        now_set = desc->get(row, 0) == column;
        int d = (e->active && e->group == g) ? matrix_drag_row_at(desc, e, row, 0) : -1;
        will_set = d >= 0 ? d == column : now_set;
    } else {
        now_set = desc->get(row, column) != 0;
        int v = (e->active && e->group == g) ? matrix_drag_row_at(desc, e, row, column) : -1;
        // An active drag over the cell takes precedence over a column fill.
        if (v < 0 && e->filling && e->cap_column == column) v = e->fill_value;
        will_set = v >= 0 ? v != 0 : now_set;
    }
    if (will_set) return MATRIX_CELL_SET;
    // Set in the data but removed by the pending edit. If a single-choice row on column 2 is
    // dragged to 5, column 5 looks set and column 2 clearing.
    return now_set ? MATRIX_CELL_CLEARING : MATRIX_CELL_EMPTY;
}

ColorRgb matrix_row_stripe(const MatrixGridSpec *desc, const MatrixEdit *e, int g, int row)
{
    if (row_touched(desc, e, g, row)) return 0x0B3A4D;
    // Counted from the group's own first row, so each group begins with the same darker stripe.
    return ((row - group_first(desc, g)) & 1) ? 0x22262B : 0x1A1D21;
}

int matrix_column_band(const MatrixGridSpec *desc, const MatrixEdit *e, int g, int column)
{
    // The strongest band wins: fill, then the dragged column, then the highlight. The fill band
    // ignores the group, as the fill writes to all rows.
    if (!is_single(desc) && e->filling && e->cap_column == column) return 60;
    if (e->active && e->group == g && e->current.column == column) return 40;
    if (desc->highlighted_column == column) return 28;
    return 0;
}

int matrix_dot_radius(int32_t row_h, int32_t grid_w, int columns)
{
    int32_t cell_w = columns > 0 ? grid_w / columns : grid_w;
    int q = (int)(min32(row_h, cell_w) / 2);
    // Half the smaller cell side less a margin of 4, kept within 3 to 11: a side of 20 gives 6,
    // one of 40 gives 11.
    q = q < 7 ? 3 : q - 4;
    return q > 11 ? 11 : q;
}

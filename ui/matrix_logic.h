// The matrix grid's logic: row groups, layout arithmetic, the cell under a
// pointer, the drag and caption-hold edits, and what each cell and row draws
// as. The widget (matrix_grid) owns the objects and calls these.
//
// The grid knows nothing of the parameters behind it: the grid description's callbacks
// read and write the cells.
#pragma once

#include <stdint.h>

#include "ui/ui_palette.h"

enum { MATRIX_MAX_GROUPS = 4, MATRIX_CAPTION_SLOTS = 64, MATRIX_LABEL_LEN = 48, MATRIX_HOLD_MS = 600 };

struct MatrixGridSpec {
    int32_t mode;      // 0 = multi (each cell a switch), else single choice
    int32_t rows;
    int32_t columns;
    int32_t groups;    // clamped to 1..4 by the builder
    int32_t first_rows[MATRIX_MAX_GROUPS + 1];
    int (*get)(int row, int column);             // single: chosen column of (row, 0)
    void (*set)(int row, int column, int value); // single: value 1 chooses the column
    void (*commit)(void);                        // or none
    void (*row_label)(int row, char *buf, int len);
    void (*column_label)(int column, char *buf, int len);
    ColorRgb (*color)(int row, int column);      // or none: 0x03B1E7
    void (*column_click)(int column);            // or none: captions not clickable
    int32_t highlighted_column;                  // -1 none
    const char *title;                           // or none
    int32_t column_width;  // design units, 0 = fit the width
    int32_t row_height;    // design units, 0 = fit the height
    int32_t header_width;  // design units, 0 = automatic
};

// Fills groups and first rows so that rows 0..split-1 and split..rows-1 never
// share a group, m rows per group at most. -1 (grid description unchanged) when m < 1.
int matrix_grid_layout_rows(MatrixGridSpec *desc, int split, int m);

// Rows of row_height design units that fit in height pixels, at least 1.
int matrix_cells_per_row(int32_t height, int32_t row_height, int32_t ver_res);

// Pixel layout of a built grid.
struct MatrixLayout {
    int32_t caption_h;   // caption row height
    int32_t row_h;       // t
    int32_t header_w;    // row-caption column
    int32_t column_w;
    int32_t gap;         // between groups
    int32_t max_rows;    // rows of the tallest group
    int row_font;        // font index of the row captions
    int caption_font;    // font index of the column captions
};

// Clamps the grid description's groups and sets first_rows[groups] = rows, then lays the
// grid out in w x h pixels. -1 when the grid description has no columns, no rows per
// group or the space leaves cells under a pixel.
int matrix_layout_compute(MatrixGridSpec *desc, int32_t w, int32_t h, int32_t hor_res, int32_t ver_res,
                          MatrixLayout *out);

// Left edge of group g's row captions.
static inline int32_t matrix_group_x(const MatrixLayout *l, int columns, int32_t x, int g)
{
    return x + g * (l->header_w + columns * l->column_w + l->gap);
}

struct MatrixCell {
    int row, column;
};

// The cell under a pointer at (px, py) over group g's grid whose top-left is
// (x1, y1) and width is grid_w: clamped to the group's columns and rows.
MatrixCell matrix_cell_at(const MatrixGridSpec *desc, int32_t row_h, int g, int32_t x1, int32_t y1,
                          int32_t grid_w, int32_t px, int32_t py);

// The edit state of the one grid.
struct MatrixEdit {
    // drag over cells
    int group;
    MatrixCell press, current;
    bool active;
    int target;
    // caption hold
    bool cap_pressed, filling;
    int cap_column;
    int fill_value;
    uint32_t cap_ms;
};

void matrix_edit_reset(MatrixEdit *e);

// Drag value of a cell: what the drag would write there, -1 = untouched.
// Single choice: the column for (row, 0), -1 when the row is untouched.
int matrix_drag_row_at(const MatrixGridSpec *desc, const MatrixEdit *e, int row, int column);

// Touch on group g's grid. press/move/release return true when the grid
// needs a redraw; release writes through the grid description and commits once.
void matrix_drag_press(const MatrixGridSpec *desc, MatrixEdit *e, int g, MatrixCell cell);
bool matrix_drag_move(MatrixEdit *e, int g, MatrixCell cell);
void matrix_drag_lost(MatrixEdit *e);
bool matrix_drag_release(const MatrixGridSpec *desc, MatrixEdit *e, int g);

// Caption hold of a column (multi mode). Hold returns true when the fill
// starts (redraw); release writes the fill and commits once.
void matrix_hold_press(MatrixEdit *e, int column, uint32_t now);
bool matrix_hold_move(const MatrixGridSpec *desc, MatrixEdit *e, int column, uint32_t now);
void matrix_hold_lost(MatrixEdit *e);
bool matrix_hold_release(const MatrixGridSpec *desc, MatrixEdit *e, int column);

// Drawing decisions.
enum { MATRIX_CELL_EMPTY = 0, MATRIX_CELL_SET = 1, MATRIX_CELL_CLEARING = 2 };
int matrix_cell_look(const MatrixGridSpec *desc, const MatrixEdit *e, int g, int row, int column);
ColorRgb matrix_row_stripe(const MatrixGridSpec *desc, const MatrixEdit *e, int g, int row);
// Opacity of a column's band (0 = none).
int matrix_column_band(const MatrixGridSpec *desc, const MatrixEdit *e, int g, int column);
int matrix_dot_radius(int32_t row_h, int32_t grid_w, int columns);

// Matrix grid logic: row groups, layout, drags and the caption hold.
#include <gtest/gtest.h>

#include <vector>

#include "ui/matrix_logic.h"

namespace {

// The table pins two ways of splitting. 26 rows with k = 24 and m = 8 keep blocks of 8 and give
// the last 2 rows a group of their own, while 10 rows with k = 0 split evenly at 0 and 5, not at
// 8. More than four groups fall back to four even ones, so 40 rows start at 0, 10, 20 and 30. No
// rows still give one group.
TEST(MatrixLogic, LayoutRows)
{
    const struct { int n, k, m, groups; std::vector<int> first; } cases[] = {
        {24, 24, 8, 3, {0, 8, 16}},
        {26, 24, 8, 4, {0, 8, 16, 24}},
        {30, 24, 8, 4, {0, 8, 16, 24}},
        {40, 24, 8, 4, {0, 10, 20, 30}},  // five groups needed: four even ones
        {10, 0, 8, 2, {0, 5}},
        {0, 0, 8, 1, {0}},
        {100, 50, 8, 4, {0, 25, 50, 75}},
    };
    for (const auto &c : cases) {
        MatrixGridSpec s = {};
        s.rows = c.n;
        ASSERT_EQ(matrix_grid_layout_rows(&s, c.k, c.m), 0);
        EXPECT_EQ(s.groups, c.groups) << c.n << "/" << c.k << "/" << c.m;
        // Both bounds are needed: a case whose list is shorter than its group count must not read
        // past the vector.
        for (int i = 0; i < c.groups && i < (int)c.first.size(); i++)
            EXPECT_EQ(s.first_rows[i], c.first[i]) << c.n << "/" << c.k << " group " << i;
    }
    MatrixGridSpec s = {};
    s.rows = 8;
    EXPECT_EQ(matrix_grid_layout_rows(&s, 4, 0), -1) << "no rows per group is refused";
}

int always_zero(int, int) { return 0; }

MatrixGridSpec spec_for(int rows, int cols, int groups)
{
    MatrixGridSpec s = {};
    s.rows = rows;
    s.columns = cols;
    s.groups = groups;
    // Entry [groups] holds the row count and so closes the last group: 8 rows in 2 groups give 0,
    // 4, 8. The divisor is raised to 1 because some tests ask for 0 groups.
    for (int g = 0; g < 5; g++) s.first_rows[g] = g * rows / (groups < 1 ? 1 : groups);
    s.get = always_zero;
    s.highlighted_column = -1;
    return s;
}

TEST(MatrixLogic, LayoutArithmetic)
{
    MatrixLayout l;
    // Groups requested as 6 draw as 4, 0 as 1.
    MatrixGridSpec six = spec_for(16, 4, 6);
    ASSERT_EQ(matrix_layout_compute(&six, 1500, 800, 1600, 1000, &l), 0);
    EXPECT_EQ(six.groups, 4);
    // The layout call corrects the spec in place. spec_for() with 6 groups left 4 * 16 / 6 = 10 in
    // this entry; with the count cut to 4 it must be 16, or the last group would end too early.
    EXPECT_EQ(six.first_rows[4], 16);
    MatrixGridSpec zero = spec_for(16, 4, 0);
    zero.first_rows[0] = 0;
    ASSERT_EQ(matrix_layout_compute(&zero, 1500, 800, 1600, 1000, &l), 0);
    EXPECT_EQ(zero.groups, 1);
    EXPECT_EQ(l.max_rows, 16);

    // One group of 8 x 8 in 1000 x 600 at 1600 x 1000: caption row 40,
    // automatic header 300 clamps to 150, cells fit the space.
    MatrixGridSpec s = spec_for(8, 8, 1);
    ASSERT_EQ(matrix_layout_compute(&s, 1000, 600, 1600, 1000, &l), 0);
    EXPECT_EQ(l.caption_h, 40);
    // The caption row leaves 600 - 40 = 560 px, and 560 / 8 = 70. In the same way (1000 - 150) / 8
    // = 106 after rounding down.
    EXPECT_EQ(l.row_h, 70);
    EXPECT_EQ(l.header_w, 150);
    EXPECT_EQ(l.column_w, 106);
    // Sizes that the grid description sets below the fit widen to 80 x 46 design units.
    s.column_width = 40;
    s.row_height = 30;
    ASSERT_EQ(matrix_layout_compute(&s, 1000, 600, 1600, 1000, &l), 0);
    // The result is neither the 40 x 30 asked for nor the 106 x 70 that would fit: a requested
    // size replaces the fit but is raised to the minimum.
    EXPECT_EQ(l.column_w, 80);
    EXPECT_EQ(l.row_h, 46);
    EXPECT_EQ(l.row_font, 4);
    EXPECT_EQ(l.caption_font, 3);
    // Small rows pick smaller caption fonts.
    MatrixGridSpec many = spec_for(24, 30, 1);
    ASSERT_EQ(matrix_layout_compute(&many, 1000, 600, 1600, 1000, &l), 0);
    // 560 / 24 rounds down to 23, and 850 / 30 to 28 for the column width below.
    EXPECT_EQ(l.row_h, 23);
    EXPECT_EQ(l.row_font, 3);
    EXPECT_EQ(l.column_w, 28);
    EXPECT_EQ(l.caption_font, 2);

    MatrixGridSpec narrow = spec_for(8, 8, 4);
    ASSERT_EQ(matrix_layout_compute(&narrow, 800, 600, 1600, 1000, &l), 0);
    // The automatic header is limited at both ends: the single wide group above stopped at 150,
    // and four groups sharing 800 px stop at 72.
    EXPECT_EQ(l.header_w, 72) << "automatic header width clamps at 72";

    MatrixGridSpec nocols = spec_for(8, 0, 1);
    EXPECT_EQ(matrix_layout_compute(&nocols, 800, 600, 1600, 1000, &l), -1);
    MatrixGridSpec tiny = spec_for(8, 8, 1);
    // A 40 px caption row leaves 5 px for 8 rows, so the row height rounds down to 0 and the
    // layout is refused.
    EXPECT_EQ(matrix_layout_compute(&tiny, 100, 45, 1600, 1000, &l), -1) << "cells under a pixel";

    // 40 px come off first: 560 / 46 gives 12. A cell size of 0 counts as 1 instead of dividing by
    // zero, and a space smaller than the 40 px still gives one cell.
    EXPECT_EQ(matrix_cells_per_row(600, 46, 1000), 12);
    EXPECT_EQ(matrix_cells_per_row(600, 0, 1000), 560);
    EXPECT_EQ(matrix_cells_per_row(30, 46, 1000), 1);
}

TEST(MatrixLogic, CellUnderPointer)
{
    MatrixGridSpec s = spec_for(8, 4, 2);  // groups 0..3 and 4..7
    const struct { int g, px, py, row, col; } cases[] = {
        {0, 100, 200, 0, 0}, {0, 139, 249, 0, 0}, {0, 140, 250, 1, 1}, {0, 500, 200, 0, 3},
        {0, 50, 100, 0, 0},   // above and left: first row, column 0
        {0, 100, 900, 3, 0},  // below: the group's last row
        {1, 100, 250, 5, 0},
    };
    for (const auto &c : cases) {
        // The grid starts at (100, 200) and is 160 px wide, so its 4 columns take 40 px each and
        // the rows 50. That makes 139 the last x of column 0 and 249 the last y of row 0. Points
        // outside clamp to the group, not to the whole matrix: y 900 in group 0 gives row 3, not
        // 7. Group 1 adds its first row, so y 250 gives 4 + 1 = 5.
        MatrixCell cell = matrix_cell_at(&s, 50, c.g, 100, 200, 160, c.px, c.py);
        EXPECT_EQ(cell.row, c.row) << c.px << "," << c.py;
        EXPECT_EQ(cell.column, c.col) << c.px << "," << c.py;
    }
}

// 4 x 4 multi-mode fixture that records writes.
struct Fixture {
    static int cells[8][8];
    static std::vector<int> writes;  // row * 100 + column * 10 + value
    static int commits;
    static int get(int r, int c) { return cells[r][c]; }
    static void set(int r, int c, int v)
    {
        writes.push_back(r * 100 + c * 10 + v);
        cells[r][c] = v;
    }
    // In single mode a row stores its chosen column in cells[r][0], so the column argument is
    // ignored here and set_single() stores c, not v.
    static int get_single(int r, int) { return cells[r][0]; }
    static void set_single(int r, int c, int v)
    {
        writes.push_back(r * 100 + c * 10 + v);
        cells[r][0] = c;
    }
    static void commit() { commits++; }
    // Call this before presetting cells: it clears the cells, the recorded writes and the commit
    // count that the tests share.
    static MatrixGridSpec desc(bool single, int rows)
    {
        MatrixGridSpec s = spec_for(rows, 4, 1);
        s.mode = single;
        s.get = single ? get_single : get;
        s.set = single ? set_single : set;
        s.commit = commit;
        for (auto &row : cells)
            for (int &c : row) c = 0;
        writes.clear();
        commits = 0;
        return s;
    }
};
int Fixture::cells[8][8];
std::vector<int> Fixture::writes;
int Fixture::commits;

TEST(MatrixLogic, MultiDragClearsFromASetCell)
{
    MatrixGridSpec s = Fixture::desc(false, 4);
    Fixture::cells[1][1] = 1;
    Fixture::cells[1][2] = 1;
    Fixture::cells[2][1] = 1;
    MatrixEdit e;
    matrix_edit_reset(&e);
    matrix_drag_press(&s, &e, 0, {1, 1});
    // The pressed cell decides the whole drag: it was set, so the target is 0 and the rectangle
    // clears. A press on a clear cell gives target 1.
    EXPECT_EQ(e.target, 0);
    EXPECT_TRUE(matrix_drag_move(&e, 0, {2, 2}));
    // A move within the same cell reports no change.
    EXPECT_FALSE(matrix_drag_move(&e, 0, {2, 2}));
    // The cells still hold their old values during the drag; the look combines them with the
    // pending target. (1, 1) is set and due to clear, while (2, 2) is already clear and has
    // nothing to show.
    EXPECT_EQ(matrix_cell_look(&s, &e, 0, 1, 1), MATRIX_CELL_CLEARING);
    EXPECT_EQ(matrix_cell_look(&s, &e, 0, 2, 2), MATRIX_CELL_EMPTY);
    EXPECT_EQ(matrix_row_stripe(&s, &e, 0, 2), 0x0B3A4DU);
    EXPECT_EQ(matrix_row_stripe(&s, &e, 0, 3), 0x22262BU);
    EXPECT_TRUE(matrix_drag_release(&s, &e, 0));
    // Only the three set cells are written; the clear one is left alone.
    EXPECT_EQ(Fixture::writes, (std::vector<int>{110, 120, 210}));
    EXPECT_EQ(Fixture::commits, 1);

    // A drag that changes nothing commits nothing.
    Fixture::writes.clear();
    // (0, 0) is clear at the press, so the target is 1 for the four cells of row 0. The release
    // compares with the values at that moment, not with those at the press, and finds them already
    // 1.
    matrix_drag_press(&s, &e, 0, {0, 0});
    matrix_drag_move(&e, 0, {0, 3});
    Fixture::cells[0][0] = 1;  // the console set them meanwhile
    Fixture::cells[0][1] = 1;
    Fixture::cells[0][2] = 1;
    Fixture::cells[0][3] = 1;
    matrix_drag_release(&s, &e, 0);
    EXPECT_TRUE(Fixture::writes.empty());
    EXPECT_EQ(Fixture::commits, 1);

    // PRESS_LOST, then a release: nothing written.
    matrix_drag_press(&s, &e, 0, {3, 3});
    matrix_drag_lost(&e);
    EXPECT_FALSE(matrix_drag_release(&s, &e, 0));
    EXPECT_EQ(Fixture::cells[3][3], 0);
    // A release on another group's grid does nothing either.
    matrix_drag_press(&s, &e, 0, {3, 3});
    EXPECT_FALSE(matrix_drag_release(&s, &e, 1));
}

TEST(MatrixLogic, SingleChoiceShapes)
{
    // Rows 0..7 chosen column 0; drag from (2, 0).
    const struct { int cr, cc; std::vector<int> cols; const char *why; } cases[] = {
        {5, 3, {0, 0, 0, 1, 2, 3, 0, 0}, "diagonal: rows 2..5 get 0..3"},
        {5, 1, {0, 0, 0, 0, 0, 1, 0, 0}, "too steep: only row 5"},
        {2, 3, {0, 0, 3, 0, 0, 0, 0, 0}, "same row"},
        {3, 1, {0, 0, 0, 1, 0, 0, 0, 0}, "one row away is no line"},
        {5, 2, {0, 0, 0, 1, 2, 3, 0, 0}, "column distance one less: rows still step"},
        {0, 2, {2, 0, 0, 0, 0, 0, 0, 0}, "deltas of opposite sign: only the current row"},
    };
    // A diagonal steps one column per row: from (2, 0) to (5, 3), rows 3, 4 and 5 get 1, 2 and 3.
    // It still counts when the two distances differ by one, so (5, 2) gives row 5 column 3, one
    // past the pointer. Where no line forms, the row under the pointer takes the pointer's column
    // and the rows between stay as they were.
    for (const auto &c : cases) {
        MatrixGridSpec s = Fixture::desc(true, 8);
        MatrixEdit e;
        matrix_edit_reset(&e);
        matrix_drag_press(&s, &e, 0, {2, 0});
        matrix_drag_move(&e, 0, {c.cr, c.cc});
        matrix_drag_release(&s, &e, 0);
        std::vector<int> got;
        for (int r = 0; r < 8; r++) got.push_back(Fixture::cells[r][0]);
        EXPECT_EQ(got, c.cols) << c.why;
    }
    // Up-left diagonal from (5, 3) to (2, 0); columns off the grid stay.
    MatrixGridSpec s = Fixture::desc(true, 8);
    MatrixEdit e;
    matrix_edit_reset(&e);
    matrix_drag_press(&s, &e, 0, {5, 3});
    matrix_drag_move(&e, 0, {2, 0});
    // Returns the column that the pending drag would give a row, or -1 if it leaves the row alone.
    // Row 4 is one step up from (5, 3), hence 2; row 6 lies below the start.
    EXPECT_EQ(matrix_drag_row_at(&s, &e, 4, 0), 2);
    EXPECT_EQ(matrix_drag_row_at(&s, &e, 6, 0), -1);
    matrix_drag_move(&e, 0, {1, 0});  // |dc| = 3, |dr| = 4: the line would leave column 0
    EXPECT_EQ(matrix_drag_row_at(&s, &e, 1, 0), -1);
    EXPECT_EQ(matrix_drag_row_at(&s, &e, 2, 0), 0);
}

TEST(MatrixLogic, CaptionHold)
{
    MatrixGridSpec s = Fixture::desc(false, 4);
    Fixture::cells[0][2] = 1;
    Fixture::cells[1][2] = 1;
    Fixture::cells[2][2] = 1;  // one clear row: 3
    MatrixEdit e;
    matrix_edit_reset(&e);
    matrix_hold_press(&e, 2, 1000);
    EXPECT_FALSE(matrix_hold_move(&s, &e, 2, 1590));
    // True here does not mean that something was written: the press ended on its own caption, but
    // no fill had started.
    EXPECT_TRUE(matrix_hold_release(&s, &e, 2));
    EXPECT_TRUE(Fixture::writes.empty()) << "590 ms writes nothing";
    EXPECT_EQ(Fixture::commits, 0);

    matrix_hold_press(&e, 2, 2000);
    EXPECT_FALSE(matrix_hold_move(&s, &e, 1, 2700)) << "another column";
    // Straying over column 1 did not end the hold. Exactly 600 ms after the press is enough to
    // start the fill.
    EXPECT_TRUE(matrix_hold_move(&s, &e, 2, 2600));
    EXPECT_FALSE(matrix_hold_move(&s, &e, 2, 2620)) << "the fill starts once";
    // One clear row is enough to choose 1; the value is 0 only when every row is set, as in the
    // second hold below.
    EXPECT_EQ(e.fill_value, 1);
    EXPECT_EQ(matrix_column_band(&s, &e, 0, 2), 60);
    // The cell still holds 0 here: the look shows the pending fill, and the write waits for the
    // release.
    EXPECT_EQ(matrix_cell_look(&s, &e, 0, 3, 2), MATRIX_CELL_SET);
    matrix_hold_release(&s, &e, 2);
    // Row 3, column 2, value 1. The three rows that were already set are skipped.
    EXPECT_EQ(Fixture::writes, (std::vector<int>{321}));
    EXPECT_EQ(Fixture::commits, 1);

    // Now every row is set: holding clears the column.
    matrix_hold_press(&e, 2, 5000);
    matrix_hold_move(&s, &e, 2, 5600);
    EXPECT_EQ(e.fill_value, 0);
    EXPECT_EQ(matrix_cell_look(&s, &e, 0, 0, 2), MATRIX_CELL_CLEARING);
    matrix_hold_lost(&e);
    EXPECT_FALSE(matrix_hold_release(&s, &e, 2)) << "lost press writes nothing";
    EXPECT_EQ(Fixture::commits, 1);
}

TEST(MatrixLogic, DotRadius)
{
    const struct { int t, w, cols, q; } cases[] = {
        {46, 320, 4, 19 > 11 ? 11 : 19}, {12, 320, 4, 3}, {14, 320, 4, 3}, {30, 120, 4, 11}, {20, 80, 4, 6},
    };
    // The expected values fit t / 2 - 4 held between 3 and 11: 20 gives 6, 12 gives 2 and is
    // raised to 3, 46 gives 19 and is cut to 11.
    for (const auto &c : cases) EXPECT_EQ(matrix_dot_radius(c.t, c.w, c.cols), c.q) << c.t << " " << c.w;
}

}  // namespace

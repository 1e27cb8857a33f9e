// The matrix grid widget: edits through the pointer, captions, and the
// state of one grid across builds and deletes.
#include "controls_fixture.h"
#include "ui/matrix_grid.h"

namespace {

// The spec takes plain function pointers, so the data behind the callbacks has to sit at file
// scope and is shared by the tests. desc() clears the cells and the commit count. 80 columns leave
// room for the 70-column test.
int cells[8][80];
int commits;
int get(int r, int c) { return cells[r][c]; }
void set(int r, int c, int v) { cells[r][c] = v; }
void commit() { commits++; }
void label(int i, char *buf, int len) { snprintf(buf, (size_t)len, "%d", i + 1); }

class MatrixGrid : public ctl::Fixture {
protected:
    // A test that needs cells set must set them after this call, because it zeroes the whole
    // array. Members not named here stay zero, so column_click is null until a test supplies one.
    MatrixGridSpec desc(int rows, int cols)
    {
        for (auto &r : cells)
            for (int &c : r) c = 0;
        commits = 0;
        MatrixGridSpec s = {};
        s.rows = rows;
        s.columns = cols;
        s.groups = 1;
        s.get = get;
        s.set = set;
        s.commit = commit;
        s.row_label = label;
        s.column_label = label;
        s.highlighted_column = -1;
        return s;
    }
};

// The group grid is the last child the build made.
lv_obj_t *grid_of(lv_obj_t *parent) { return lv_obj_get_child(parent, -1); }

TEST_F(MatrixGrid, DragSetsARectangleAndCommitsOnce)
{
    MatrixGridSpec s = desc(4, 4);
    lv_obj_t *page = ui_make_box(scr, 0, 0, 1600, 1000);
    ASSERT_EQ(matrix_grid_build(page, 20, 20, 800, 500, &s), 0);
    lv_area_t a;
    lv_obj_get_coords(grid_of(page), &a);
    // The pointer aims at cell centres, so the remainder lost in the integer division cannot push
    // it into a neighbouring cell. It goes down in (0, 0) and ends in (1, 2), which makes a
    // rectangle of 2 x 3 cells.
    lv_coord_t cw = lv_area_get_width(&a) / 4, rh = lv_area_get_height(&a) / 4;
    tk::press((lv_coord_t)(a.x1 + cw / 2), (lv_coord_t)(a.y1 + rh / 2));
    tk::advance(40);
    tk::move((lv_coord_t)(a.x1 + 2 * cw + cw / 2), (lv_coord_t)(a.y1 + 1 * rh + rh / 2));
    tk::advance(40);
    EXPECT_EQ(cells[0][0], 0) << "nothing written before the release";
    tk::release();
    tk::advance(40);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_EQ(cells[r][c], (r <= 1 && c <= 2) ? 1 : 0) << r << "," << c;
    EXPECT_EQ(commits, 1);
}

TEST_F(MatrixGrid, RefusesAGridWithoutColumns)
{
    MatrixGridSpec s = desc(4, 0);
    EXPECT_EQ(matrix_grid_build(scr, 0, 0, 800, 500, &s), -1);
    EXPECT_FALSE(matrix_grid_is_built());
}

TEST_F(MatrixGrid, AnOldGridDeletedLateLeavesTheNewOne)
{
    MatrixGridSpec s = desc(4, 4);
    lv_obj_t *old_page = ui_make_box(scr, 0, 0, 800, 500);
    matrix_grid_build(old_page, 0, 0, 800, 500, &s);
    lv_obj_t *new_page = ui_make_box(scr, 0, 500, 800, 500);
    // The second build runs while the first grid still exists, so the widget's state now belongs
    // to the new grid. Deleting the old page afterwards must not clear that state; deleting the
    // new page must.
    matrix_grid_build(new_page, 0, 0, 800, 500, &s);
    lv_obj_del(old_page);
    EXPECT_TRUE(matrix_grid_is_built());
    lv_obj_del(new_page);
    EXPECT_FALSE(matrix_grid_is_built());
    matrix_grid_invalidate();          // nothing to do, nothing touched
    matrix_grid_highlight_column(1);
}

TEST_F(MatrixGrid, HighlightFollowsTheFirst64Captions)
{
    MatrixGridSpec s = desc(2, 70);
    lv_obj_t *page = ui_make_box(scr, 0, 0, 1600, 1000);
    ASSERT_EQ(matrix_grid_build(page, 0, 0, 1600, 400, &s), 0);
    // Column indices start at 0 but label() prints i + 1, so column 65 carries the caption "66".
    // The 64 remembered captions cover columns 0 to 63, which puts this one past the end.
    matrix_grid_highlight_column(65);
    // Captions are the labels after the group's title-less start: find the
    // first and the 66th caption by their texts.
    lv_obj_t *c1 = nullptr, *c66 = nullptr;
    // Row captions come from label() too, so a text alone does not name a column. The null checks
    // keep the first match in child order.
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(page); i++) {
        lv_obj_t *o = lv_obj_get_child(page, (int32_t)i);
        if (!lv_obj_check_type(o, &lv_label_class)) continue;
        const char *t = lv_label_get_text(o);
        if (!c1 && strcmp(t, "1") == 0) c1 = o;
        if (!c66 && strcmp(t, "66") == 0) c66 = o;
    }
    ASSERT_TRUE(c1 && c66);
    EXPECT_EQ(lv_obj_get_style_text_color(c1, 0).full, 0xF7BF);
    EXPECT_NE(lv_obj_get_style_text_color(c66, 0).full, 0x059C) << "slot 65 is not remembered";
}

TEST_F(MatrixGrid, CaptionHoldFillsTheColumn)
{
    MatrixGridSpec s = desc(4, 4);
    s.column_click = [](int) {};
    // Row 3 is the one clear cell of column 1, so a completed hold has to fill with 1, not clear.
    cells[0][1] = cells[1][1] = cells[2][1] = 1;
    lv_obj_t *page = ui_make_box(scr, 0, 0, 1600, 1000);
    ASSERT_EQ(matrix_grid_build(page, 20, 20, 800, 500, &s), 0);
    lv_area_t a;
    lv_obj_get_coords(grid_of(page), &a);
    lv_coord_t cw = lv_area_get_width(&a) / 4;
    // The grid page starts at y 20, so y 30 lies in the caption row above the cells, and x is the
    // middle of column 1.
    lv_coord_t cx = (lv_coord_t)(a.x1 + cw + cw / 2), cy = (lv_coord_t)(20 + 10);
    ctl::tap(cx, cy, 400);
    EXPECT_EQ(cells[3][1], 0) << "a short hold writes nothing";
    ctl::tap(cx, cy, 700);
    EXPECT_EQ(cells[3][1], 1);
    // The count covers both taps, so it also shows that the 400 ms tap committed nothing.
    EXPECT_EQ(commits, 1);
}

}  // namespace

// The INPUT and OUTPUT sub-pages: which hardware input feeds each input
// channel, and which AUX bus feeds each output.
#include <stdio.h>

#include "model/model.h"
#include "model/param.h"
#include "screens/setup/routing_pages.h"
#include "screens/setup/system_page.h"
#include "ui/matrix_grid.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

// Draws the input and the output mapping as one grid, with a single builder and a single static
// view, mv, for both pages. The builder fills mv first, because the grid's callbacks find the
// parameter word of a row through it. A chosen cell is written to that parameter, and a
// subscription on each shown word redraws the grid when a value changes.
enum { MAPPING_MAX = 48 };

struct MappingView {
    bool output;
    int count;
    int rows[MAPPING_MAX];  // the mapping word of each grid row
};
MappingView mv;

uint16_t word_id(int row)
{
    const ModelDescriptor *m = model_desc;
    // A row is not always its own word: if rows[2] is 5, the third row uses base + 5. On the
    // output page the two are equal.
    return (uint16_t)((mv.output ? m->out_map_base : m->in_map_base) + mv.rows[row]);
}

bool has_base(void) { return (mv.output ? model_desc->out_map_base : model_desc->in_map_base) != 0; }

int grid_get(int row, int column)
{
    (void)column;
    // The answer is the choice of the whole row, so the column plays no part.
    return mapping_choice(param_get(word_id(row)), mv.count);
}

void grid_set(int row, int column, int value)
{
    // Switching a cell off is ignored, so a row keeps its source until another is picked. The
    // stored word counts from 1: column 0 writes 1.
    if (value && has_base()) param_set(word_id(row), (uint16_t)(column + 1));
}

ColorRgb grid_color(int row, int column) { return row == column ? 0x03B1E7 : 0xF2B53A; }
void row_label(int row, char *buf, int len) { snprintf(buf, (size_t)len, mv.output ? "OUT %d" : "CH%d", row + 1); }
void column_label(int column, char *buf, int len) { snprintf(buf, (size_t)len, "%d", column + 1); }

void mapping_changed_cb(uint16_t id, uint16_t value, void *ctx)
{
    (void)id, (void)value, (void)ctx;
    matrix_grid_invalidate();
}

// Every word of the kind, also those no row shows, back to its own number.
void mapping_reset_cb(lv_event_t *e)
{
    (void)e;
    const ModelDescriptor *m = model_desc;
    uint16_t base = mv.output ? m->out_map_base : m->in_map_base;
    int n = mv.output ? m->out_map_count : m->in_map_count;
    // Without a base the loop would write to low ids that belong to other parameters.
    if (!base) return;
    for (int i = 0; i < n; i++) param_set((uint16_t)(base + i), (uint16_t)(i + 1));
    matrix_grid_invalidate();
}

void channel_mapping_screen(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, bool output)
{
    const ModelDescriptor *m = model_desc;
    mv = MappingView{};
    mv.output = output;
    if (output) {
        // The limit keeps the loop inside the rows array.
        mv.count = m->aux_count < MAPPING_MAX ? m->aux_count : (int)MAPPING_MAX;
        for (int i = 0; i < mv.count; i++) mv.rows[i] = i;
    } else {
        mv.count = record_sources_list(mv.rows, MAPPING_MAX);
    }
    lv_obj_t *page = ui_make_box(parent, x, y, w, h);
    ui_set_bg_color_raw(page, 0x0B0C0E);
    lv_obj_add_flag(page, LV_OBJ_FLAG_CLICKABLE);
    system_subpage_header(page, 0, 0, w, h, output ? "OUTPUT CHANNEL MAPPING" : "INPUT CHANNEL MAPPING");
    UiButton reset = ui_make_button(page, (lv_coord_t)(w - 212), 20, 180, 52, "RESET", 4);
    lv_obj_add_event_cb(reset.obj, mapping_reset_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_t *panel = ui_make_panel(page, 24, 88, (lv_coord_t)(w - 48), (lv_coord_t)(h - 100));
    ui_make_label(panel, 16, 4, 0, output ? "SOURCE: AUX BUSES" : "SOURCE: HARDWARE INPUTS", 2, 0xB3B9C0,
                  UI_ALIGN_LEFT);
    // Static, so the pointer handed to the grid stays valid after this function returns. The
    // assignment clears what the other page had set.
    static MatrixGridSpec spec;
    spec = MatrixGridSpec{};
    spec.mode = 1;
    spec.rows = mv.count;
    spec.columns = mv.count;
    spec.groups = 1;
    spec.get = grid_get;
    spec.set = grid_set;
    spec.row_label = row_label;
    spec.column_label = column_label;
    spec.color = grid_color;
    spec.highlighted_column = -1;
    spec.title = output ? "OUTPUT" : "CHANNEL";
    spec.column_width = output ? 80 : 40;
    spec.row_height = output ? 46 : 23;
    spec.header_width = output ? 120 : 90;
    // Without a base the ids would name unrelated parameters, so nothing is subscribed.
    if (has_base())
        for (int r = 0; r < mv.count; r++) param_subscribe(word_id(r), mapping_changed_cb, nullptr);
    matrix_grid_build(panel, 16, 24, w - 80, h - 136, &spec);
}

}  // namespace

void input_mapping_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    channel_mapping_screen(parent, x, y, w, h, false);
}

void output_mapping_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    channel_mapping_screen(parent, x, y, w, h, true);
}

// The RECORD sub-page: which channel feeds each recorder track (REC IN) and
// which recorder track feeds each channel (REC OUT). The console's routing
// is never read back: the page starts from the identity once per run and
// writes only on APPLY or RECOVER.
#include <stdio.h>

#include "model/model.h"
#include "model/param.h"
#include "screens/setup/routing_pages.h"
#include "screens/setup/setup_menu.h"
#include "screens/setup/system_page.h"
#include "ui/matrix_grid.h"
#include "ui/screen_logic.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_widgets.h"

namespace {

// Both routings live here for the whole run, so unsent edits survive a tab change or leaving the
// page. The tab doubles as the index into rec, and rows maps a source number to its channel row.
struct RecordState {
    bool ready;  // the identity was set this run
    int tab;     // 0 REC IN, 1 REC OUT; kept across visits
    RoutingRecord rec[2];
    int rows[ROUTING_TRACKS_MAX];
    int n;
};
RecordState rs;

// The limit keeps a track number inside the source array of a routing, whatever count the model
// gives.
int tracks(void)
{
    int t = model_desc->rec_track_count;
    return t < ROUTING_TRACKS_MAX ? t : (int)ROUTING_TRACKS_MAX;
}

// REC IN offers two more sources than there are channels, L and R. This reads rs.n, so the source
// list must be made first.
void identity(int which) { routing_identity(&rs.rec[which], which == ROUTING_REC_IN ? rs.n + 2 : rs.n); }

void ensure_ready(void)
{
    if (rs.ready) return;
    rs.n = record_sources_list(rs.rows, ROUTING_TRACKS_MAX);
    identity(ROUTING_REC_IN);
    identity(ROUTING_REC_OUT);
    rs.ready = true;
}

int grid_get(int row, int column)
{
    (void)column;
    return rs.rec[rs.tab].source[row];
}

void grid_set(int row, int column, int value)
{
    // Clearing a cell is ignored: a track changes its source only when another column is picked.
    if (value) routing_set(&rs.rec[rs.tab], row, column);
}

ColorRgb grid_color(int row, int column)
{
    (void)column;
    return routing_cell_color(&rs.rec[rs.tab], tracks(), row);
}

void row_label(int row, char *buf, int len) { snprintf(buf, (size_t)len, "REC %d", row + 1); }

void column_label(int column, char *buf, int len)
{
    // With 16 channels, columns 0 to 15 read 1 to 16, column 16 reads L and column 17 reads R.
    if (rs.tab == ROUTING_REC_IN && column >= rs.n)
        snprintf(buf, (size_t)len, "%s", column == rs.n ? "L" : "R");
    else
        snprintf(buf, (size_t)len, "%d", column + 1);
}

// Writes one word per track, at consecutive addresses from the base of the chosen direction.
// routing_value turns the source number into the word, using the channel rows.
void record_routing_send(int which)
{
    const ModelDescriptor *m = model_desc;
    uint16_t base = which == ROUTING_REC_IN ? m->rec_route_base : m->rec_route_base2;
    for (int t = 0; t < tracks(); t++)
        param_set((uint16_t)(base + t), routing_value(rs.rec[which].source[t], rs.rows, rs.n, m->rec_source_base));
    ui_popup_notice_font("Recording settings are active!", 0x00FF00, 2000, 6);
}

void record_routing_apply_cb(lv_event_t *e)
{
    (void)e;
    // A duplicate stops the whole APPLY before the first write, and the edits stay in the grid for
    // correction.
    if (routing_has_duplicates(&rs.rec[rs.tab], tracks())) {
        ui_popup_notice_font("ERROR! Channel multiplexing not supported.", 0xFF0000, 2000, 6);
        return;
    }
    record_routing_send(rs.tab);
}

void record_routing_recover_cb(lv_event_t *e)
{
    (void)e;
    // Only the open tab goes back to the identity, and it is sent at once. Edits on the other tab
    // remain.
    identity(rs.tab);
    matrix_grid_invalidate();
    record_routing_send(rs.tab);
}

void record_tab_cb(lv_event_t *e)
{
    int tab = (int)(intptr_t)lv_event_get_user_data(e);
    if (tab == rs.tab) return;
    // Set before the screen is shown again, because the build takes the highlight, the caption and
    // the grid sources from it.
    rs.tab = tab;
    screen_show(SCREEN_SYSTEM, -1);
}

}  // namespace

RoutingRecord *routing_record(int which)
{
    // Fills the state on first use, so a caller that comes before the page still gets the
    // identity. The pointer leads to the live routing that APPLY sends.
    ensure_ready();
    return &rs.rec[which];
}

// Clearing ready makes the next use list the sources again, and the tab returns to REC IN.
void routing_state_reset_for_tests(void) { rs = RecordState{}; }

void record_routing_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    const ModelDescriptor *m = model_desc;
    // A zero route base marks a model without recording: the page shows a notice, and the state is
    // left untouched.
    if (!m->rec_route_base) {
        system_subpage_header(parent, x, y, w, h, nullptr);
        setup_not_available(parent, x, y, w, "RECORD", 120);
        return;
    }
    ensure_ready();
    lv_obj_t *page = ui_make_box(parent, x, y, w, h);
    ui_set_bg_color_raw(page, 0x0B0C0E);
    lv_obj_add_flag(page, LV_OBJ_FLAG_CLICKABLE);
    system_subpage_header(page, 0, 0, w, h, "RECORD");

    lv_obj_t *strip = ui_make_box(page, 300, 20, 368, 52);
    ui_set_bg_color_raw(strip, 0x1E2126);
    lv_obj_set_style_radius(strip, 12, 0);
    static const char *const tabs[2] = {"REC IN", "REC OUT"};
    for (int t = 0; t < 2; t++) {
        lv_obj_t *tab = ui_make_box(strip, (lv_coord_t)(4 + 180 * t), 4, 180, 44);
        lv_obj_set_style_radius(tab, 9, 0);
        lv_obj_add_flag(tab, LV_OBJ_FLAG_CLICKABLE);
        if (t == rs.tab) ui_set_bg_color_raw(tab, 0x0B3A4D);
        lv_obj_t *l = ui_make_label(tab, 0, 10, 180, tabs[t], 4, t == rs.tab ? 0x03B1E7 : 0xF5F7F9, UI_ALIGN_CENTER);
        // The label covers part of the tab, so it must not take the press meant for the box
        // beneath.
        lv_obj_clear_flag(l, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(tab, record_tab_cb, LV_EVENT_CLICKED, (void *)(intptr_t)t);
    }
    UiButton apply = ui_make_button(page, (lv_coord_t)(w - 212), 20, 180, 52, "APPLY", 4);
    ui_button_set_look(apply, 1);
    lv_obj_add_event_cb(apply.obj, record_routing_apply_cb, LV_EVENT_CLICKED, nullptr);
    UiButton recover = ui_make_button(page, (lv_coord_t)(w - 408), 20, 180, 52, "RECOVER", 4);
    lv_obj_add_event_cb(recover.obj, record_routing_recover_cb, LV_EVENT_CLICKED, nullptr);

    lv_obj_t *panel = ui_make_panel(page, 24, 88, (lv_coord_t)(w - 48), (lv_coord_t)(h - 100));
    ui_make_label(panel, 16, 4, 0,
                  rs.tab == ROUTING_REC_IN ? "SOURCE: CHANNELS  (REC IN = channel to recorder)"
                                           : "SOURCE: RECORDER  (REC OUT to channel)",
                  2, 0xB3B9C0, UI_ALIGN_LEFT);
    // Static, so the pointer given to the grid stays valid after this function returns. It is
    // blanked on each build so that no field carries over from the other tab.
    static MatrixGridSpec spec;
    spec = MatrixGridSpec{};
    spec.mode = 1;
    spec.rows = tracks();
    // Follows the tab: two columns more on REC IN than on REC OUT.
    spec.columns = rs.rec[rs.tab].source_count;
    spec.groups = 1;
    spec.get = grid_get;
    spec.set = grid_set;
    spec.row_label = row_label;
    spec.column_label = column_label;
    spec.color = grid_color;
    spec.highlighted_column = -1;
    spec.title = tabs[rs.tab];
    spec.column_width = 40;
    spec.row_height = 23;
    spec.header_width = 90;
    // Leaves 16 free at the right of the panel and 12 below.
    matrix_grid_build(panel, 16, 24, w - 80, h - 136, &spec);
}

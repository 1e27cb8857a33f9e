// DCA screen: header, MEMBERS grid on a working copy, FADERS view.
#include "screens/mixing/dca_screen.h"

#include <stdio.h>
#include <string.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/bus_header.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/dca_logic.h"
#include "screens/processing/rta.h"
#include "ui/bound_controls.h"
#include "ui/fader.h"
#include "ui/level_meter.h"
#include "ui/matrix_grid.h"
#include "ui/page_tabs.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_text.h"

namespace {

// Builds the DCA screen in one of two views and keeps its state in one static struct, so the
// chosen DCA and the view outlive each build. In the MEMBERS view the matrix grid works through
// callbacks by row and column: cell reads come from the live words, edits go to the working copy,
// and the commit writes that copy out. The FADERS view gives each DCA a column with a fader and a
// level text. Choosing a DCA or a tab changes the state first and then shows the whole screen
// again. Two hooks report the chosen DCA and set it for an arrival.
struct DcaScreenState {
    int current;          // the DCA shown
    int view;             // 0 MEMBERS, 1 FADERS
    bool entered;         // the RTA source was chosen once this run
    bool switching;       // a build from inside the screen (DCA, tab, arrows, column)
    DcaMemberRow rows[DCA_ROWS_MAX];
    // Number of filled entries in rows. The grid callbacks that take a row check it against this
    // count before they index.
    int row_count;
    // Edits waiting for the grid's commit. The next MEMBERS build clears valid, so edits not
    // committed by then are dropped.
    DcaWorkingCopy copy;
};

DcaScreenState st;

// Handed to dca_member_rows_build as its DcaNameFn. Any family other than FX and AUX is named as
// an input channel.
void names(int family, int index, char *dst, size_t size)
{
    switch (family) {
    case STRIP_FX: fx_display_name(index, dst, size); break;
    case STRIP_AUX: aux_display_name(index, dst, size); break;
    default: channel_display_name(index, dst, size); break;
    }
}

// Shows the screen again from inside it: no RTA step.
void reshow(void)
{
    // dca_screen_build reads this flag to leave the analyser source alone, so the build has to run
    // before screen_show returns and the flag drops again.
    st.switching = true;
    screen_show(SCREEN_DCA, st.current);
    st.switching = false;
}

void select_dca(int d)
{
    // A click on the DCA already shown ends here, so it causes no rebuild.
    if (d == st.current || d < 0 || d >= model_desc->dca_count) return;
    // Must precede reshow, which passes st.current on as the row to build.
    st.current = d;
    reshow();
}

/* ---- grid callbacks ------------------------------------------------------ */

int member_get(int r, int d) { return (r >= 0 && r < st.row_count && dca_member_live(&st.rows[r], d)) ? 1 : 0; }

void member_set(int r, int d, int on)
{
    // The working copy holds DCA_MAX (8) DCAs, columns 0 to 7, so a higher column never reaches
    // it.
    if (r < 0 || r >= st.row_count || d > 7) return;
    dca_member_edit(&st.copy, &st.rows[r], d, on != 0);
}

void members_commit(void) { dca_members_commit_copy(&st.copy); }

void row_label(int r, char *buf, int len)
{
    if (r >= 0 && r < st.row_count) snprintf(buf, (size_t)len, "%s", st.rows[r].name);
}

void column_label(int d, char *buf, int len) { snprintf(buf, (size_t)len, "%d", d + 1); }

ColorRgb row_color(int r, int) { return r >= 0 && r < st.row_count ? dca_member_row_color(&st.rows[r]) : 0x03B1E7; }

void column_click(int d) { select_dca(d); }

// Listens to the member words of all DCAs and ignores which one changed: the grid is invalidated
// as a whole.
void grid_invalidate_cb(uint16_t, uint16_t, void *) { matrix_grid_invalidate(); }

void level_text_cb(uint16_t, uint16_t value, void *ctx)
{
    char buf[24];
    // The flag bits are not part of the level.
    format_level_db(buf, sizeof buf, value & 0x3FFF);
    lv_label_set_text((lv_obj_t *)ctx, buf);
}

/* ---- views --------------------------------------------------------------- */

void members_view_build(lv_obj_t *parent)
{
    const ModelDescriptor *m = model_desc;
    // Collected anew on each build, so the row numbers the grid passes back match st.rows. A model
    // without DCAs gets no rows.
    st.row_count = m->dca_count ? dca_member_rows_build(st.rows, DCA_ROWS_MAX, names) : 0;
    // With valid cleared, the next edit starts again from the live words instead of from leftovers
    // of an earlier build.
    st.copy.valid = false;
    char name[40];
    for (int d = 0; d < m->dca_count; d++) {
        int32_t x, w;
        dca_button_geometry(d, m->dca_count, &x, &w);
        UiButton b = ui_make_button(parent, design_x(x), design_y(140), design_x(w), design_y(64), "", 4);
        ui_set_bg_color_raw(b.obj, 0x1E2126);
        lv_obj_set_style_radius(b.obj, 12, 0);
        dca_display_name(d, name, sizeof name);
        // The label keeps its own copy of the text, so one name buffer serves every pass of the
        // loop.
        lv_label_set_text(b.label, name);
        lv_label_set_long_mode(b.label, LV_LABEL_LONG_DOT);
        // Starting 12 units in, a label of w - 96 ends at x + w - 84, exactly where the on/off
        // button begins. A longer name is cut with dots instead of running under it.
        lv_obj_set_width(b.label, design_x(w - 96));
        lv_obj_align(b.label, LV_ALIGN_LEFT_MID, design_x(12), 0);
        bool cur = d == st.current;
        lv_obj_set_style_text_color(b.label, ui_c565(cur ? 0x059C : 0xF7BF), 0);
        if (cur) {
            lv_obj_set_style_border_width(b.obj, 2, 0);
            lv_obj_set_style_border_color(b.obj, ui_c565(0x059C), 0);
            lv_obj_set_style_border_opa(b.obj, LV_OPA_COVER, 0);
        }
        // The DCA number itself travels in the pointer, so there is nothing to free when the
        // button goes.
        lv_obj_add_event_cb(b.obj, dca_select_cb, LV_EVENT_CLICKED, (void *)(intptr_t)d);
        dca_onoff_button_create(parent, design_x(x + w - 84), design_y(150), design_x(76), design_y(44), d);
        for (int k = 0; k < dca_member_words(); k++) {
            uint16_t id = dca_member_word_id(d, k);
            // An id of 0 means the DCA has no such word, so there is nothing to listen to.
            if (id) param_subscribe(id, grid_invalidate_cb, nullptr);
        }
    }
    UiButton reset = ui_make_button(parent, design_x(1368), design_y(144), design_x(200), design_y(56), "RESET", 4);
    lv_obj_set_style_radius(reset.obj, 8, 0);
    lv_obj_add_event_cb(reset.obj, dca_members_reset_cb, LV_EVENT_CLICKED, nullptr);

    lv_obj_t *panel = ui_make_panel(parent, design_x(32), design_y(220), design_x(1536), design_y(764));
    // The DCA buttons, RESET and the empty panel stay; only the grid is left out.
    if (!m->dca_count || !st.row_count) return;
    lv_coord_t pw = lv_obj_get_width(panel), ph = lv_obj_get_height(panel);
    MatrixGridSpec spec = {};
    spec.mode = 0;
    spec.rows = st.row_count;
    // Capped at the 8 DCAs the working copy can hold, while the buttons above are made for every
    // DCA of the model.
    spec.columns = m->dca_count < (int)DCA_MAX ? m->dca_count : (int)DCA_MAX;
    // The 30 and ph - 28 used here are the row height and grid height given again below. Change
    // them together, or the cells per row no longer fit the grid that is built.
    matrix_grid_layout_rows(&spec, st.row_count, matrix_cells_per_row(ph - 28, 30, lv_disp_get_ver_res(nullptr)));
    spec.get = member_get;
    spec.set = member_set;
    spec.commit = members_commit;
    spec.row_label = row_label;
    spec.column_label = column_label;
    spec.color = row_color;
    spec.column_click = column_click;
    spec.highlighted_column = st.current;
    spec.title = "MEMBER";
    spec.column_width = 50;
    spec.row_height = 30;
    spec.header_width = 110;
    matrix_grid_build(panel, 16, 12, pw - 32, ph - 28, &spec);
}

void faders_view_build(lv_obj_t *parent)
{
    const ModelDescriptor *m = model_desc;
    char name[40];
    for (int d = 0; d < m->dca_count; d++) {
        int32_t x, c;
        dca_fader_column(d, m->dca_count, &x, &c);
        lv_obj_t *box = ui_make_box(parent, design_x(x), design_y(128), design_x(c), design_y(852));
        ui_set_bg_color_raw(box, 0x1E2126);
        lv_obj_set_style_radius(box, 12, 0);
        dca_display_name(d, name, sizeof name);
        lv_obj_t *l = ui_make_label(parent, design_x(x + 9), design_y(139), design_x(c - 18), "", 4, 0xFFFFFF,
                                    UI_ALIGN_CENTER);
        lv_label_set_text(l, name);
        dca_onoff_button_create(parent, design_x(x + 9), design_y(175), design_x(c - 18), design_y(48), d);
        uint16_t level = strip_level_param(strip_id(STRIP_DCA, d));
        // The fader ends at 231 + 694 = 925, 8 units above the level box at 933. That box ends at
        // 977, just inside the column's bottom edge at 128 + 852 = 980.
        fader_create(parent, design_x(x + 9), design_y(231), design_x(c - 18), design_y(694), 2, level, -1);
        lv_obj_t *vbox = ui_make_box(parent, design_x(x + 16), design_y(933), design_x(c - 32), design_y(44));
        ui_set_bg_color_opaque(vbox, 0x5A5D5A);
        lv_obj_set_style_radius(vbox, 4, 0);
        lv_obj_t *vl = ui_make_label(vbox, 0, 0, design_x(c - 32), "", 4, 0xFFFFFF, UI_ALIGN_CENTER);
        lv_obj_align(vl, LV_ALIGN_LEFT_MID, 0, 0);
        param_subscribe(level, level_text_cb, vl);
        // Called once by hand so the label shows the present level without waiting for a change.
        level_text_cb(level, param_get(level), vl);
    }
}

void tab_build(lv_obj_t *parent)
{
    lv_obj_t *box = ui_make_box(parent, design_x(730), design_y(76), design_x(400), design_y(52));
    ui_set_bg_color_raw(box, 0x1E2126);
    lv_obj_set_style_radius(box, 12, 0);
    static const char *const captions[2] = {"MEMBERS", "FADERS"};
    for (int i = 0; i < 2; i++) {
        // The tabs span 734 to 928 and 932 to 1126, which leaves 4 units between them and 4 to
        // each side of the box (730 to 1130).
        UiButton t = ui_make_button(parent, design_x(734 + 198 * i), design_y(80), design_x(194), design_y(44),
                                    captions[i], 4);
        bool sel = i == st.view;
        ui_set_bg_color_raw(t.obj, sel ? 0x0B3A4D : 0x1E2126);
        lv_obj_set_style_radius(t.obj, 9, 0);
        lv_obj_set_style_text_color(t.label, ui_color_raw(sel ? 0x03B1E7 : 0xB3B9C0), 0);
        lv_obj_add_event_cb(t.obj, dca_tab_select_cb, LV_EVENT_CLICKED, (void *)(intptr_t)i);
    }
}

int hook_selected(void) { return st.current; }

void hook_arrive(int dca, bool arriving)
{
    // An out-of-range DCA leaves the current choice as it was.
    if (arriving && dca >= 0 && dca < model_desc->dca_count) st.current = dca;
    // Stays raised after an arrival until a call with arriving false, or a reshow, lowers it.
    // Builds in between skip the analyser step unless a header arrow led to them.
    st.switching = arriving;
}

}  // namespace

bool dca_screen_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = model_desc;
    // A row outside the range, such as -1, keeps the DCA shown last.
    if (row >= 0 && row < m->dca_count) st.current = row;
    // Covers a model with fewer DCAs than the remembered choice; with no DCAs at all the choice
    // becomes 0.
    if (st.current >= m->dca_count) st.current = 0;

    // The analyser follows channel 1 here; only the first plain entry sends it.
    if (header_arrow_flag) {
        // Cleared on use, so one arrow press counts for one build. This path does not set entered,
        // so a later plain entry can still be the first.
        header_arrow_flag = 0;
        rta_source_set_local(1);
    } else if (!st.switching) {
        if (!st.entered) {
            st.entered = true;
            rta_source_select_quiet(1);
        } else {
            rta_source_set_local(1);
        }
    }

    char name[40];
    dca_display_name(st.current, name, sizeof name);
    DetailHeaderSpec h = {};
    h.section = "DCA";
    // Points into the local buffer above, which is valid only until this function returns.
    h.name = name;
    h.close = dca_screen_close_cb;
    h.highlight_strip = -1;
    h.page_click = nav_open_channel_row_cb;
    h.level_param = strip_level_param;
    h.arrow = dca_header_nav_cb;
    // Not clamped: the first DCA passes -1 here, and the last one passes dca_count as its right
    // neighbour.
    h.arrow_data[0] = st.current - 1;
    h.arrow_data[1] = st.current + 1;
    h.aux = {nav_open_bus_cb, 0, false};
    h.dca = {nullptr, 0, false};
    h.main = {nav_open_bus_cb, 256, false};
    h.dca_title_bar = true;
    h.status_icon = false;
    detail_header_build(parent, &h);

    ui_make_label(parent, design_x(32), design_y(84), design_x(800), "DCA GROUP", 9, 0xF5F7F9, UI_ALIGN_LEFT);
    tab_build(parent);
    if (st.view == 0) members_view_build(parent);
    else faders_view_build(parent);
    level_meters_start();
    return true;
}

void dca_select_cb(lv_event_t *e) { select_dca((int)(intptr_t)lv_event_get_user_data(e)); }

void dca_tab_select_cb(lv_event_t *e)
{
    int tab = (int)(intptr_t)lv_event_get_user_data(e);
    if (tab == st.view || tab < 0 || tab > 1) return;
    // Set before reshow, since the build picks the view and lights the tab from it.
    st.view = tab;
    reshow();
}

void dca_screen_close_cb(lv_event_t *)
{
    const ModelDescriptor *m = model_desc;
    // Page 0 is the fallback when the model's page table has no DCA bank; otherwise the first
    // match wins.
    int page = 0;
    for (int i = 0; i < m->page_count; i++)
        if (m->page_table[i].kind == SCREEN_DCA_BANK) {
            page = i;
            break;
        }
    screen_show_page(page);
}

int dca_screen_current(void) { return st.current; }
int dca_screen_view(void) { return st.view; }
int dca_screen_row_count(void) { return st.row_count; }

void dca_screen_install(void)
{
    hooks.dca_selected = hook_selected;
    hooks.dca_screen_arrive = hook_arrive;
}

// Also clears entered, so the next plain entry takes the quiet analyser path again.
void dca_screen_reset(void) { st = DcaScreenState{}; }

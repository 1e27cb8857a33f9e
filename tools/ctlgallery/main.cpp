// The controls gallery: faders, knob panel, pan sliders, percent bars, bound
// controls, meters, matrix grids and the screen manager's screens, each
// scene on a 1600 x 1000 canvas written as one PNG.
#include <stdio.h>

#include <string>
#include <vector>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "toolkit/lvgl.h"
#include "tools/offscreen/gallery_start.h"
#include "tools/offscreen/offscreen.h"
#include "ui/bound_controls.h"
#include "ui/fader.h"
#include "ui/ui_imgcache.h"
#include "ui/level_meter.h"
#include "ui/matrix_grid.h"
#include "ui/page_tabs.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"
#include "ui/value_controls.h"

namespace {

// The scenes put values into the parameter store, build controls over them on a canvas of this
// size and hand the picture to snap. They run one after another in one process and share the store
// and the active screen, so a value stays until a later write replaces it.
const lv_coord_t W = 1600, H = 1000;
// main replaces this with the directory from gallery_start before the first snap.
std::string out_dir = "out/ctlgallery";

void snap(const char *name)
{
    offscreen_snap(out_dir.c_str(), name);
}

// A fresh screen through the screen manager's container rules.
lv_obj_t *fresh(void)
{
    // Bindings are cleared before the widgets are deleted, so that none is left pointing at a
    // widget of the previous scene.
    bindings_clear_all();
    lv_obj_clean(lv_scr_act());
    lv_obj_t *c = ui_make_box(lv_scr_act(), 0, 0, W, H);
    lv_obj_set_style_bg_color(c, ui_c565(UI_RGB_SCREEN_BG), 0);
    lv_obj_set_style_bg_opa(c, LV_OPA_COVER, 0);
    return c;
}

void heading(lv_obj_t *c, lv_coord_t x, lv_coord_t y, const char *text)
{
    lv_obj_t *l = ui_make_plain_label(c, text, font_for_size(2), 0x8D949C);
    lv_obj_set_pos(l, x, y);
}

// Offsets up to 32 are used and the scenes reuse them. Within a scene, two controls given the same
// offset show the same value.
const uint16_t ID = 3200;  // free words of the store for the gallery's values

void scene_faders(void)
{
    lv_obj_t *c = fresh();
    heading(c, 20, 10, "FaderKind 0 .. 9 (value under each), cap styles 1 / 2 / 3 on kind 3");
    const struct { int kind, w; uint16_t v; } faders[] = {
        {0, 60, 1200}, {1, 80, 1300}, {2, 96, 0}, {3, 96, 1000}, {4, 80, 0x8000 | 1100},
        {5, 96, 1200}, {6, 96, 1243}, {7, 80, 700}, {8, 120, 1200}, {9, 60, 900},
    };
    // Each step is the fader's own width plus 58: the first is created at x 70, then 30 + 60 + 58
    // + 40 puts the second at 188.
    lv_coord_t x = 30;
    for (size_t i = 0; i < sizeof faders / sizeof faders[0]; i++) {
        uint16_t id = (uint16_t)(ID + i);
        // The value is stored first, so the new fader finds it in place.
        param_set_local(id, faders[i].v);
        fader_create(c, x + 40, 60, faders[i].w, 560, faders[i].kind, id, -1);
        char buf[32];
        // The mask drops the top two bits, so the entry 0x8000 | 1100 is captioned 1100.
        snprintf(buf, sizeof buf, "kind %d: %u", faders[i].kind, (unsigned)(faders[i].v & 0x3FFF));
        heading(c, x + 30, 630, buf);
        x += faders[i].w + 58;
    }
    for (int style = 1; style <= 3; style++) {
        // The style is a shared setting, not an argument of fader_create. One snapshot shows all
        // three styles, so this relies on a fader keeping the style that was set when it was
        // created.
        fader_cap_style_set(style);
        uint16_t id = (uint16_t)(ID + 20 + style);
        // Gives 950, 1100 and 1250, which puts the three caps at different heights.
        param_set_local(id, (uint16_t)(800 + 150 * style));
        fader_create(c, 200 + 260 * style, 680, 96, 300, 3, id, -1);
        char buf[24];
        snprintf(buf, sizeof buf, "style %d", style);
        heading(c, 120 + 260 * style, 820, buf);
    }
    // Without this the loop's last style, 3, would carry over to the two faders below.
    fader_cap_style_set(2);
    for (int side = 1; side <= 2; side++) {
        // Set anew ahead of each fader, as it concerns the next one created.
        fader_set_next_tick_side(side);
        uint16_t id = (uint16_t)(ID + 30 + side);
        param_set_local(id, 1200);
        fader_create(c, 1250 + 120 * side, 680, 80, 300, 1, id, -1);
    }
    heading(c, 1340, 980 - 20, "tick side 1 / 2");
    snap("faders");
}

void scene_values(void)
{
    lv_obj_t *c = fresh();
    heading(c, 20, 10, "knob panel tabs, pan sliders, percent bars");
    param_set_local(ID, 30);
    param_set_local(ID + 1, 125);
    // The knob panel is one shared object, so it is reset before tabs are added.
    knob_panel_reset();
    knob_panel_add_tab(c, 0, 40, 200, "GAIN", ID);
    knob_panel_add_tab(c, 1, 260, 200, "DELAY", ID + 1);
    // Index 1 is the DELAY tab. The choice is written straight into the shared panel and passed on
    // to the tabs by the apply call, once both have been added.
    knob_panel.selected = 1;
    knob_panel_apply_tab();
    knob_panel_add_tab(c, 1, 480, 200, "DELAY", 0);  // a model without delay

    // Both ends of the 0 to 200 range, its middle and a value on either side, in rows 50 pixels
    // apart from y 440 to 640.
    const uint16_t pans[] = {0, 60, 100, 140, 200};
    for (int i = 0; i < 5; i++) {
        param_set_local((uint16_t)(ID + 10 + i), pans[i]);
        lv_coord_t y = (lv_coord_t)(440 + 50 * i);
        pan_slider_create_std(c, 100, y, 200, (uint16_t)(ID + 10 + i), 100, 200);
        char buf[24];
        snprintf(buf, sizeof buf, "pan %u", pans[i]);
        heading(c, 320, y + 4, buf);
    }
    param_set_local(ID + 16, 40);
    pan_slider_create_centred(c, 500, 440, 200, ID + 16, 500, 200, 14, 22, 2, 7);
    heading(c, 720, 444, "centred start (holds 40)");

    const uint16_t pcts[] = {0, 50, 150};
    for (int i = 0; i < 3; i++) {
        param_set_local((uint16_t)(ID + 20 + i), pcts[i]);
        // Each bar sits at its fixed design row; a full-height box per bar
        // moves it up.
        lv_obj_t *row = ui_make_box(c, 0, (lv_coord_t)(-300 + 90 * i), W, H);
        percent_bar_create(row, 900, i == 0 ? "RECORD LEVEL" : (i == 1 ? "PLAY LEVEL" : "OVER 100"),
                           (uint16_t)(ID + 20 + i));
    }
    // Continues the loop's spacing as its fourth row: -300 + 90 * 3 = -30.
    lv_obj_t *row = ui_make_box(c, 0, -30, W, H);
    percent_bar_create(row, 900, "NO PARAMETER", 0);
    snap("values");
}

void scene_bound(void)
{
    lv_obj_t *c = fresh();
    heading(c, 20, 10, "toggle / inverted toggle / on-off / switch / bit toggles / DCA on / indicators / level labels");
    // One parameter is on and one is off. The toggles, on-off buttons, switches and indicators
    // below all read these two, so the picture shows both states.
    param_set_local(ID, 1);
    param_set_local(ID + 1, 0);
    UiButton t1 = ui_make_button(c, 40, 60, 160, 70, "MUTE", 4);
    toggle_button_bind(t1, ID + 1, 2, true);
    UiButton t2 = ui_make_button(c, 220, 60, 160, 70, "SOLO", 4);
    toggle_button_bind(t2, ID, 5, false);
    UiButton o1 = ui_make_button(c, 400, 60, 160, 70, "ON", 4);
    onoff_button_bind(o1, ID);
    UiButton o2 = ui_make_button(c, 580, 60, 160, 70, "OFF", 4);
    onoff_button_bind(o2, ID + 1);
    // The label is created before the switch because switch_bind takes it as an argument; the
    // second switch passes null and has no label.
    lv_obj_t *dim = ui_make_label(c, 900, 80, 200, "dimmed while off", 3, 0xFFFFFF, UI_ALIGN_LEFT);
    switch_bind(c, 780, 80, ID + 1, dim);
    switch_bind(c, 780, 160, ID, nullptr);
    // The four bit toggles share this one word: 0x0009 has bits 0 and 3 set, so B0 and B3 are on
    // while B1 and B2 are off.
    param_set_local(ID + 2, 0x0009);
    for (int b = 0; b < 4; b++) {
        char cap[8];
        snprintf(cap, sizeof cap, "B%d", b);
        bit_toggle_create(c, 40 + 130 * b, 220, 120, cap, ID + 2, b);
    }
    // DCA blocks lie dca_stride words apart, so this switches on the one with index 2. Index 0
    // isn't written and shows what the store holds.
    param_set_local(model_desc->dca_base + 2 * model_desc->dca_stride, 1);
    dca_onoff_button_create(c, 600, 260, 120, 60, 0);
    dca_onoff_button_create(c, 740, 260, 120, 60, 2);
    param_indicator_create(c, 900, 280, 0x18F700, ID);
    param_indicator_create(c, 930, 280, 0xD60800, ID);
    param_indicator_create(c, 960, 280, 0xD60800, ID + 1);
    const uint16_t levels[] = {0, 1000, 1200, 1300};
    for (int i = 0; i < 4; i++) {
        // Starts at offset 5 to stay clear of the on, off and bit words at offsets 0 to 2.
        param_set_local((uint16_t)(ID + 5 + i), levels[i]);
        level_label_bind(c, 40 + 140 * i, 380, 120, (uint16_t)(ID + 5 + i));
    }
    strip_panel_create(c, 40, 460, 140, 400, true, nullptr, -1);
    strip_panel_create(c, 200, 460, 140, 400, false, nullptr, -1);
    snap("bound_controls");
}

void scene_meters(void)
{
    lv_obj_t *c = fresh();
    heading(c, 20, 10, "meter bridge (levels ramp -60 .. +14 dB), scaled meters, dynamics columns");
    // Every bridge row gets its own level: a ramp over the 37 rows, the
    // last channel clipping and then falling silent to show its red peak.
    const ModelDescriptor *m = model_desc;
    for (int i = 0; i < m->meter_label_count; i++) {
        const MeterLabel &row = m->meter_labels[i];
        // Spreads 74 dB over the rows: with 37 of them, row 0 gets -60, row 18 gets -23 and row 36
        // gets +14. The divisor needs a table of at least two rows.
        int8_t db = (int8_t)(-60 + i * 74 / (m->meter_label_count - 1));
        uint16_t w = param_get(row.word);
        // Two meters share a word, so only the selected half is replaced. The cast to uint8_t
        // keeps a negative level from spreading its sign bits: -60 is 0xC4, and 0x1234 becomes
        // 0xC434 for the high byte.
        w = row.byte_sel ? (uint16_t)((w & 0x00FF) | (uint8_t)db << 8) : (uint16_t)((w & 0xFF00) | (uint8_t)db);
        param_set_local(row.word, w);
    }
    // Sets all ten buses first, since the next two lines override two of them.
    for (int b = 0; b < 10; b++) param_set_local(param_bus_base(b) + m->bus_level, 1200);
    param_set_local(param_bus_base(2) + m->bus_level, 1100);  // A3 post-fader 10 dB down
    param_set_local(param_bus_base(3) + m->bus_level, 0);     // A4 fader closed: silence
    param_set_local(13, 0x0E00 | (param_get(13) & 0xFF));     // channel 24 at +14
    meter_bridge_build(c, 20, 40, 1000, 300);
    level_meters_start();
    // The meters need time to see the clipping level. If both writes came before this step, only
    // the second would count and there would be no peak to hold.
    offscreen_advance(100);
    param_set_local(13, 0x8000 | (param_get(13) & 0xFF));     // then silent: the peak holds red
    offscreen_advance(600);
    heading(c, 20, 360, "channel 24 clipped 600 ms ago; A3 is 10 dB down after its fader, A4's fader is closed");

    lv_obj_t *low = ui_make_box(c, 0, 380, W, 620);
    // Two channels share a word and a group takes 13 words from word 2 on. Channel 3 has index 2,
    // so it is the low byte of word 2 + 13 + 2 / 2 = 16, where 0xFB is -5; the high byte, 0xF4,
    // gives its neighbour -12.
    param_set_local(2 + 13 + 1, 0xF4FB);  // channel 3 in group 1: -5 dB
    param_set_local(2 + 26 + 1, 0xF4F1);  // group 2: -15 dB
    level_meter_with_scale(low, 0, 0, 1100, 40, 349, 1000 + 11, "CH12");
    level_meter_with_scale(low, 0, 0, 1200, 40, 349, 1000 + 35, "L");
    level_meters_start();
    heading(low, 20, 10, "dynamics editor meters: IN, OUT and GR of channel 3 (column 1 computes its reduction)");
    // Points the dynamics meters at channel 3, which has index 2; the target hook below names the
    // same row on bus 0. Both have to be in place before dyn_meters_build.
    hooks.dyn_editor_channel = []() { return 2; };
    hooks.dyn_editor_target = [](uint16_t *bus, int *row) {
        *bus = 0;
        *row = 2;
    };
    param_set_local(dyn_param_addr(CH_COMP_GAIN - m->ch_proc, true, false, 0, 2), 1200);
    dyn_meters_build(low, 200, 400, 1);
    dyn_meter_column_create(low, 640, 0);
    dyn_meter_column_create(low, 700, 2);
    heading(low, 600, 560, "level columns 0 / 2");
    offscreen_advance(100);
    snap("meters");
    // The reset drops the whole set of hooks and not just the two replaced above, so the controls
    // are installed again as in main before the next scene runs.
    hooks_reset();
    ui_controls_install();
}

// The grid callbacks are plain functions without a context argument, so their data lives at this
// level. A grid on these callbacks may have at most 32 rows and 16 columns.
int cells[32][16];
// Holds one column number per row, so choosing a column replaces the earlier choice without
// clearing anything.
int single_choice[32];
int grid_get(int r, int col) { return cells[r][col]; }
void grid_set(int r, int col, int v) { cells[r][col] = v; }
// Ignores the column and returns the chosen one, so in single mode the grid gets a column number
// where grid_get gives a cell's state.
int single_get(int r, int) { return single_choice[r]; }
void single_set(int r, int col, int) { single_choice[r] = col; }
void row_label(int r, char *buf, int len) { snprintf(buf, (size_t)len, "CH %d", r + 1); }
void col_label(int col, char *buf, int len) { snprintf(buf, (size_t)len, "%d", col + 1); }
void dca_label(int col, char *buf, int len) { snprintf(buf, (size_t)len, "DCA%d", col + 1); }

void scene_matrix(void)
{
    lv_obj_t *c = fresh();
    // Marks cells whose row and column add up to a multiple of 5, such as (2, 3) and (5, 0), which
    // gives diagonal stripes.
    for (int r = 0; r < 26; r++)
        for (int col = 0; col < 8; col++) cells[r][col] = ((r + col) % 5 == 0);
    MatrixGridSpec s = {};
    s.mode = 0;
    s.rows = 26;
    s.columns = 4;
    s.get = grid_get;
    s.set = grid_set;
    s.row_label = row_label;
    s.column_label = dca_label;
    s.column_click = [](int) {};
    s.highlighted_column = 2;
    s.title = "CHANNEL";
    // Runs after rows is set and before the build, because both calls work on the same spec.
    matrix_grid_layout_rows(&s, 24, 8);
    matrix_grid_build(c, 20, 60, 1560, 600, &s);
    heading(c, 20, 10, "multi mode, 26 rows split at 24 (groups 0, 8, 16, 24); a drag from CH 2 / DCA1 to CH 5 / DCA3 held");
    // Drag on group 0 from (row 1, column 0) to (row 4, column 2), held.
    MatrixLayout l;
    // The layout is computed on a copy, leaving the grid's spec alone. Size and screen have to
    // match the build call, or the pointer would land beside the intended cells.
    MatrixGridSpec copy = s;
    matrix_layout_compute(&copy, 1560, 600, W, H, &l);
    // The top left corner of the first cell: the grid's position plus its row header and caption.
    lv_coord_t gx = (lv_coord_t)(20 + l.header_w), gy = (lv_coord_t)(60 + l.caption_h);
    // Presses in the middle of the cell, one full row down and half a row further.
    offscreen_pointer((lv_coord_t)(gx + l.column_w / 2), (lv_coord_t)(gy + l.row_h + l.row_h / 2), true);
    offscreen_advance(40);
    // Still pressed, so this is a move and not a second tap. The 40 ms before it let the press be
    // handled on its own first.
    offscreen_pointer((lv_coord_t)(gx + 2 * l.column_w + l.column_w / 2), (lv_coord_t)(gy + 4 * l.row_h + l.row_h / 2), true);
    offscreen_advance(40);
    snap("matrix_grid_multi");
    // Released only after the first picture, so the second one shows what the drag leaves behind.
    offscreen_release();
    offscreen_advance(40);
    snap("matrix_grid_multi_released");

    c = fresh();
    // Each row is one column further than the last, starting again at column 0 in row 8, where the
    // second group begins.
    for (int r = 0; r < 16; r++) single_choice[r] = r % 8;
    MatrixGridSpec t = {};
    t.mode = 1;
    t.rows = 16;
    t.columns = 8;
    t.get = single_get;
    t.set = single_set;
    t.row_label = row_label;
    t.column_label = col_label;
    // Set explicitly, since the zero from the empty initialiser would name the first column.
    t.highlighted_column = -1;
    matrix_grid_layout_rows(&t, 16, 8);
    matrix_grid_build(c, 20, 60, 1560, 600, &t);
    heading(c, 20, 10, "single choice, two groups of 8; a diagonal drag from CH 3 / 1 to CH 6 / 4 held");
    // Copied after the rows were laid out, so the computed geometry includes both groups.
    copy = t;
    matrix_layout_compute(&copy, 1560, 600, W, H, &l);
    gx = (lv_coord_t)(20 + l.header_w);
    gy = (lv_coord_t)(60 + l.caption_h);
    offscreen_pointer((lv_coord_t)(gx + l.column_w / 2), (lv_coord_t)(gy + 2 * l.row_h + l.row_h / 2), true);
    offscreen_advance(40);
    offscreen_pointer((lv_coord_t)(gx + 3 * l.column_w + l.column_w / 2), (lv_coord_t)(gy + 5 * l.row_h + l.row_h / 2), true);
    offscreen_advance(40);
    snap("matrix_grid_single");
    // Lets go of the pointer so that the next scene doesn't start with it held down.
    offscreen_release();
    offscreen_advance(40);
}

void scene_screens(void)
{
    // No container is made here, unlike in fresh: screen_show provides the one that
    // screen_container returns.
    lv_obj_clean(lv_scr_act());
    screen_show(0, 0);
    snap("screen_fader_bank");
    screen_show(0, 6);
    snap("screen_fader_page");
    screen_show(6, 3);
    // Fetched after screen_show, so the header parts go into the container of the screen now
    // shown.
    lv_obj_t *cont = screen_container();
    lv_obj_t *title = ui_make_box(cont, 60, 4, 180, 64);
    lv_obj_t *icon = lv_img_create(cont);
    conn_icon_register(icon);
    header_title_build(cont, icon, "INPUT", "CH 4");
    UiButton back = ui_make_button(cont, 1480, 10, 100, 60, "", 4);
    header_close_button_style(back.obj, back.label, title, nullptr);
    snap("screen_input_header");
}

}  // namespace

int main(int argc, char **argv)
{
    out_dir = gallery_start(argc, argv, "out/ctlgallery", W, H);
    // Comes after gallery_start and before the first scene, as the scenes create controls right
    // away.
    ui_controls_install();

    scene_faders();
    scene_values();
    scene_bound();
    scene_meters();
    scene_matrix();
    scene_screens();
    lv_deinit();
    return 0;
}

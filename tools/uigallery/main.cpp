// The widget-kit gallery: builds each factory, popup and dialog on a
// 1600 x 1000 canvas and writes one PNG per scene.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "toolkit/lvgl.h"
#include "tools/offscreen/offscreen.h"
#include "ui/ui_draw.h"
#include "ui/ui_font.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_text_entry.h"
#include "ui/ui_widgets.h"

namespace {

// The canvas size given to offscreen_start and used for full-screen boxes. The scenes place their
// widgets with literal coordinates, so a smaller canvas would cut them off instead of moving them.
const lv_coord_t W = 1600, H = 1000;
// The font file's bytes, filled by the first face_find call that can open the file. face_find
// hands out a pointer into this vector, so it must not grow or be cleared while fonts are in use.
std::vector<uint8_t> face;
std::string out_dir = "out/uigallery";

// Ignores the requested face name and answers every request with the same font data. When the file
// can't be opened it returns false and leaves the vector empty, so the next call tries again.
bool face_find(const char *, const void **data, size_t *size)
{
    if (face.empty()) {
        FILE *f = fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
        if (!f) return false;
        // Reads in pieces of up to 65536 bytes and appends only the n bytes each read returned, so
        // a short last piece adds no leftovers from the one before.
        uint8_t chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) face.insert(face.end(), chunk, chunk + n);
        fclose(f);
    }
    *data = face.data();
    *size = face.size();
    return true;
}

void snap(const char *name)
{
    offscreen_snap(out_dir.c_str(), name);
}

// A fresh screen container in the screen colour.
lv_obj_t *fresh(void)
{
    // Dialog layers hang on the top layer, not on the screen, so cleaning the screen alone would
    // leave the last popup lying over the next scene. Pointers to widgets of an earlier scene are
    // dead after this.
    lv_obj_clean(lv_disp_get_layer_top(NULL));
    lv_obj_clean(lv_scr_act());
    busy_overlay_close();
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

void noop_cb(lv_event_t *) {}

// Takes the picture's name because main runs it twice, before and after the language change, and
// the two pictures need separate names.
void scene_boxes(const char *name)
{
    lv_obj_t *c = fresh();
    lv_obj_t *bar = ui_make_box(c, 0, 0, W, 64);
    style_title_bar(bar);
    ui_make_label(bar, 24, 18, 0, "SYSTEM", 6, 0xFFFFFF, UI_ALIGN_LEFT);

    heading(c, 20, 80, "ui_titled_panel / ui_caption_box / ui_make_panel");
    ui_titled_panel(c, 20, 110, 360, 220, "INPUT CHANNELS");
    ui_caption_box(c, 400, 110, 360, 220, "DEVICE NAME:");
    ui_make_panel(c, 780, 110, 300, 220);

    heading(c, 20, 350, "ui_strip_section (fitted titles)");
    // One factory at widths 180, 180, 120 and 80. The longest caption goes into a box of only 120,
    // so the picture shows what the title fitting does when space runs out.
    ui_strip_section(c, 20, 380, 180, "PHASE");
    ui_strip_section(c, 210, 380, 180, "PHANTOM POWER");
    ui_strip_section(c, 400, 380, 120, "HEADPHONE MONITORING SETTINGS");
    ui_strip_section(c, 530, 380, 80, "STEREO LINK (A)");

    heading(c, 20, 470, "ui_make_section_panel");
    lv_obj_t *inner = ui_make_section_panel(c, 20, 500, 520, 240, "ROUTING", noop_cb, NULL);
    // The position is relative to the box that ui_make_section_panel returned, so 10, 10 lands
    // inside the panel and not in the canvas corner.
    ui_make_label(inner, 10, 10, 0, "inner box", 3, 0xFFFFFF, UI_ALIGN_LEFT);

    heading(c, 560, 470, "ui_make_field_box");
    ui_make_field_box(c, 560, 500, 360, 60, "IP address:");
    ui_make_field_box(c, 560, 580, 360, 60, nullptr);

    heading(c, 1100, 80, "ui_make_boxed_label placements 1 / 2 / 3, and too wide");
    // Rows 0 to 2 show "LINK" with placements 1 to 3. Row 3 repeats placement 3 with a long text.
    // The guide behind each label marks the 240 px it was given: for row 3 the guide starts at y
    // 230 and the label at 232.
    for (int i = 0; i < 4; i++) {
        lv_obj_t *guide = ui_make_box(c, 1100, (lv_coord_t)(110 + i * 40), 240, 30);
        lv_obj_set_style_bg_color(guide, ui_c565(UI_RGB_FIELD), 0);
        lv_obj_set_style_bg_opa(guide, LV_OPA_COVER, 0);
        ui_make_boxed_label(c, 1100, (lv_coord_t)(112 + i * 40), 240, i == 3 ? "Obtain an IP address automatically" : "LINK",
                            3, 0xF5F7F9, i == 3 ? 3 : i + 1);
    }

    heading(c, 1100, 280, "ui_make_label, font index 0..9");
    for (int i = 0; i < 10; i++) {
        // The size counts bytes, not characters: ç and ã take two bytes each in UTF-8 and ∞ takes
        // three. With a two-digit pixel size the text needs 20 bytes plus the terminator, which
        // leaves room in the 32.
        char t[32];
        snprintf(t, sizeof t, "%d: %d px Ação -∞", i, font_px_size(i));
        ui_make_label(c, 1100, (lv_coord_t)(300 + i * 34), 0, t, i, 0xF5F7F9, UI_ALIGN_LEFT);
    }

    heading(c, 20, 760, "ui_box_label_create / ui_make_round_badge / ui_style_accent_bar / colour remap");
    lv_obj_t *v = ui_box_label_create(c, 20, 790, 120, 36, 3);
    lv_label_set_text(v, "-20.0");
    ui_make_round_badge(c, 200, 808, 40, 0xE5484D, "3", font_for_size(3), 0xFFFFFF);
    ui_make_round_badge(c, 260, 808, 40, 0x03B1E7, "12", font_for_size(3), 0x06121C);
    lv_obj_t *acc = ui_make_box(c, 300, 800, 120, 6);
    ui_style_accent_bar(acc);
    const ColorRgb samples[] = {0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0x8000FF,
                                0xFF00FF, 0x800000, 0x008000, 0x000080, 0x808080, 0x404040, 0xFFFFFF};
    // The count must match the length of samples. The last swatch starts at 460 + 13 * 50 = 1110
    // and ends at 1154, just short of the gradient box at 1180.
    for (int i = 0; i < 14; i++) {
        lv_obj_t *raw = ui_make_box(c, (lv_coord_t)(460 + i * 50), 785, 44, 20);
        ui_set_bg_color_raw(raw, samples[i]);
        // Sits right under the raw swatch of the same sample, so each column compares the two
        // colour setters for one input colour.
        lv_obj_t *mapped = ui_make_box(c, (lv_coord_t)(460 + i * 50), 810, 44, 20);
        ui_set_bg_color_opaque(mapped, samples[i]);
        ui_set_border_if_colored(mapped, 2, samples[i], 255);
    }
    lv_obj_t *grad = ui_make_box(c, 1180, 780, 30, 80);
    ui_set_bg_gradient_raw(grad, 0xFF0000, 0x00FF00);
    snap(name);
}

void scene_buttons(void)
{
    lv_obj_t *c = fresh();
    heading(c, 20, 20, "ui_make_button with ButtonLook 0..5, pressed, ui_make_flat_button");
    const char *names[] = {"OFF", "SELECT", "MUTE", "ON", "PRE", "SOLO"};
    // The index is both the column and the look number, so the order of names has to follow the
    // look numbers.
    for (int i = 0; i < 6; i++) {
        UiButton b = ui_make_button(c, (lv_coord_t)(20 + i * 180), 50, 160, 64, names[i], 4);
        ui_button_set_look(b, i);
    }
    UiButton pressed = ui_make_button(c, 1100, 50, 160, 64, "pressed", 4);
    // No pointer touches this button, so the state is set by hand to bring out the pressed styles.
    lv_obj_add_state(pressed.obj, LV_STATE_PRESSED);
    ui_make_flat_button(c, 1280, 50, 160, 64, "Refresh", 4);

    heading(c, 20, 140, "button_to_switch at 60 and 61 px high, off / on; button_add_switch_or_icon");
    // Covers two heights and two states: columns 0 and 1 are 60 high, 2 and 3 are 100 high, and
    // the odd columns are switched on.
    for (int i = 0; i < 4; i++) {
        UiButton b = ui_make_button(c, (lv_coord_t)(20 + i * 180), 170, 160, i < 2 ? 60 : 100, "PHASE", 3);
        button_to_switch(b, 0x3DBE6B);
        switch_button_refresh(b, i % 2 == 1);
    }
    UiButton raised = ui_make_button(c, 740, 170, 160, 100, "48V", 3);
    // The flag is set before button_to_switch runs, so the conversion already finds it on the
    // button.
    lv_obj_add_flag(raised.obj, UI_FLAG_RAISED);
    button_to_switch(raised, 0xE5484D);
    switch_button_refresh(raised, true);
    UiButton icon = ui_make_button(c, 920, 170, 160, 100, "RECORD", 3);
    button_add_switch_or_icon(icon, 0xE5484D, LV_SYMBOL_PLAY);
    UiButton icon2 = ui_make_button(c, 1100, 170, 160, 60, "EXPORT", 3);
    button_add_switch_or_icon(icon2, 0xE5484D, LV_SYMBOL_UPLOAD);
    UiButton sw = ui_make_button(c, 1280, 170, 160, 100, "LINK", 3);
    // With no icon given, the returned object is used as a switch, which is why it can go to
    // switch_set_on.
    lv_obj_t *s = button_add_switch_or_icon(sw, 0x03B1E7, nullptr);
    switch_set_on(s, true);

    heading(c, 20, 300, "button_to_inline_switch (right-aligned with label / centred)");
    UiButton in1 = ui_make_button(c, 20, 330, 320, 48, "Obtain an IP address automatically", 3);
    lv_obj_t *s1 = button_to_inline_switch(in1, 0x03B1E7, true);
    switch_set_on(s1, true);
    UiButton in2 = ui_make_button(c, 360, 330, 120, 48, "LINK", 3);
    button_to_inline_switch(in2, 0x03B1E7, false);

    heading(c, 20, 400, "ui_make_switch off / on in four colours");
    const ColorRgb on[] = {0x3DBE6B, 0xE5484D, 0x03B1E7, 0xF2B53A};
    // Each colour gets a pair 50 px apart: the left switch stays as it was created, the right one
    // is turned on. For i = 3 they stand at x 380 and 430.
    for (int i = 0; i < 4; i++) {
        ui_make_switch(c, (lv_coord_t)(20 + i * 120), 430, on[i]);
        lv_obj_t *t = ui_make_switch(c, (lv_coord_t)(70 + i * 120), 430, on[i]);
        switch_set_on(t, true);
    }

    heading(c, 20, 480, "ui_link_press_to_next (pressed)");
    // The group holds just the two boxes, and their creation order matters: ui_link_press_to_next
    // receives only the first, so its partner must be the sibling that follows.
    lv_obj_t *grp = ui_make_box(c, 20, 510, 400, 120);
    lv_obj_t *a = ui_make_box(grp, 0, 0, 180, 100);
    lv_obj_set_style_bg_color(a, ui_c565(UI_RGB_PANEL), 0);
    lv_obj_set_style_bg_opa(a, LV_OPA_COVER, 0);
    lv_obj_t *bnext = ui_make_box(grp, 200, 0, 180, 100);
    lv_obj_set_style_bg_color(bnext, ui_c565(UI_RGB_PANEL), 0);
    lv_obj_set_style_bg_opa(bnext, LV_OPA_COVER, 0);
    ui_link_press_to_next(a);
    // Simulates the press by sending the event. No release follows, so the pressed look is still
    // in place when the picture is taken.
    lv_event_send(a, LV_EVENT_PRESSED, NULL);
    lv_obj_add_state(a, LV_STATE_PRESSED);
    snap("buttons");
}

void scene_cards(void)
{
    lv_obj_t *c = fresh();
    ui_info_card(c, 420, 400, LV_SYMBOL_AUDIO, 0xFFFFFF, 0x03B1E7, "MEDIA", "Ready", 0x3DBE6B, 0x1E4D30,
                 "The multimedia player is currently being used by another client.");
    // The variant with parts left out: no icon and no status text, with 0 for the colours that
    // belong to the status.
    ui_info_card(c, 1180, 320, nullptr, 0xE5484D, 0x5A1E20, "RECORD", nullptr, 0, 0,
                 "Recording settings are active!");
    snap("info_cards");
}

// A populated background for the popups, so the pictures show how they cover what lies beneath. It
// goes through fresh(), which also removes the previous popup.
lv_obj_t *busy_screen(void)
{
    lv_obj_t *c = fresh();
    ui_titled_panel(c, 100, 100, 600, 400, "SCENE");
    UiButton b = ui_make_button(c, 800, 300, 300, 100, "CALL", 4);
    ui_button_set_look(b, 1);
    return c;
}

// Every picture repeats the same order: background, popup, snap. Calling busy_screen() after the
// popup was created would wipe it from the top layer before it could be drawn.
void scene_popups(void)
{
    busy_screen();
    ui_popup_notice("COPY FINISHED!", 0x00FF00, 1500);
    snap("popup_notice");

    busy_screen();
    ui_popup_message("ERROR! Channel multiplexing not supported.", 0xFF0000, 1500, 4, true);
    snap("popup_modal");

    busy_screen();
    ui_toast_show("Configuration saved!\nTake effect after reboot!", 0x00FF00);
    snap("toast");

    busy_screen();
    // A full-canvas parent on the top layer keeps the dialog above the whole screen. Nothing
    // deletes it here; the next fresh() takes it away together with the dialog.
    lv_obj_t *layer = ui_make_box(lv_disp_get_layer_top(NULL), 0, 0, W, H);
    lv_obj_t *box = dialog_box_create(layer, 640, 360, "PHANTOM POWER");
    dialog_text_add(box, 100, "Are you sure to turn on the phantom power?", false);
    dialog_text_add(box, 170, "Make sure the device on this input accepts 48V.", true);
    dialog_button_add(box, 0, "YES", 0x03B1E7);
    dialog_button_add(box, 1, "NO", 0);
    snap("dialog");

    busy_screen();
    lv_obj_t *layer2 = ui_make_box(lv_disp_get_layer_top(NULL), 0, 0, W, H);
    lv_obj_t *box2 = dialog_box_create(layer2, 700, 340, "Restore Factory Settings?");
    dialog_text_add(box2, 100, "Both inserts will be cleared and all 15 bands set to 0 dB.", true);
    dialog_button_add(box2, 0, "RECOVER", 0xE5484D);
    dialog_button_add(box2, 1, "CANCEL", 0);
    snap("dialog_red");

    busy_screen();
    busy_overlay_show("COPYING...");
    // Lets the overlay run on for a while, so the picture doesn't show its very first moment.
    offscreen_advance(250);
    snap("busy");
    busy_overlay_close();
}

// ---- text entry without the native box ------------------------------------

int no_native(lv_coord_t, lv_coord_t, lv_coord_t, lv_coord_t, const char *, int, int) { return 0; }
void entry_done(const char *, void *) {}

void scene_text_entry(void)
{
    lv_obj_t *c = fresh();
    ui_caption_box(c, 100, 100, 700, 200, "DEVICE NAME:");
    lv_obj_t *field = ui_make_field_box(c, 120, 170, 600, 60, nullptr);
    // no_native returns 0, reporting that no native box was shown, so the entry has to be drawn by
    // the toolkit. It must be installed before the entry opens, and it stays installed for the
    // rest of the run.
    native_edit_ops.show = no_native;
    text_entry_set_select_mode(1);
    // The initial text has 16 characters (5 + 1 + 5 + 1 + 4), exactly the number passed after it.
    text_entry_open_over(field, "KORVE Stage Left", 16, false, entry_done, nullptr);
    offscreen_advance(100);
    snap("text_entry_fallback");
    // Ends the entry while the field it was opened over still exists; the next scene's fresh()
    // deletes that field.
    text_entry_abort();
    offscreen_advance(50);
}

// ---- direct drawing --------------------------------------------------------

void graph_cb(lv_event_t *e)
{
    DirectDrawCtx ctx;
    custom_draw_begin(&ctx, e, 0, 0);
    if (lv_event_get_user_data(e)) ctx.direct = 0;  // the right-hand graph goes through the toolkit
    lv_coord_t ox = ctx.obj_x, oy = ctx.obj_y;
    // draw_fill_area gets only the toolkit's draw context, so the choice of path reaches it
    // through this global. It is cleared after the two fills so that later drawing doesn't inherit
    // it.
    ui_direct_fill = ctx.direct;
    draw_fill_area(ctx.draw_ctx, (lv_coord_t)(ox + 20), (lv_coord_t)(oy + 20), (lv_coord_t)(ox + 200),
                   (lv_coord_t)(oy + 120), 0xFF0000, 255);
    // Overlaps the opaque red area from x 120 to 200 and y 60 to 120. At opacity 128 about half of
    // the red shows through there, which makes a difference in blending between the two paths
    // visible.
    draw_fill_area(ctx.draw_ctx, (lv_coord_t)(ox + 120), (lv_coord_t)(oy + 60), (lv_coord_t)(ox + 320),
                   (lv_coord_t)(oy + 160), 0x00FF00, 128);
    ui_direct_fill = 0;
    // Forgets the column remembered from earlier drawing, so the first column of this pass counts
    // as new.
    ui_span_last_x = UI_SPAN_NO_COLUMN;
    for (int x = 0; x < 560; x++) {
        // The curve swings around 200 and repeats about every 251 columns. The cast drops the
        // fraction, so y runs from 141 to 259. These coordinates are relative to the widget: ox
        // and oy are not added, because the span call gets the whole ctx.
        int y = 200 + (int)(60.0 * __builtin_sin(x / 40.0));
        draw_column_span(&ctx, x, y, 330, 0x103B1E7);
    }
    // A translucent band drawn as two overlapping spans per column: only the
    // first of each column is blended, so the overlap does not show.
    ui_span_opa = 52;
    ui_span_last_x = UI_SPAN_NO_COLUMN;
    for (int x = 0; x < 560; x++) {
        draw_column_span(&ctx, x, 250, 330, 0xFFFFFF);
        draw_column_span(&ctx, x, 270, 300, 0xFFFFFF);
    }
    // The opacity is a global too. Left at 52, it would make the curve of the next graph
    // translucent.
    ui_span_opa = 255;
}

void scene_draw(void)
{
    lv_obj_t *c = fresh();
    heading(c, 20, 20, "direct path (left) and toolkit path (right) must look the same");
    for (int i = 0; i < 2; i++) {
        lv_obj_t *g = ui_make_box(c, (lv_coord_t)(20 + i * 700), 60, 600, 360);
        lv_obj_set_style_bg_color(g, ui_c565(UI_RGB_FIELD), 0);
        lv_obj_set_style_bg_opa(g, LV_OPA_COVER, 0);
        // The index travels as user data: 0 arrives as a null pointer and keeps the path
        // custom_draw_begin chose, 1 is non-null and forces the toolkit path. DRAW_MAIN_END comes
        // after the box has painted its background, so the graph lies on top of it.
        lv_obj_add_event_cb(g, graph_cb, LV_EVENT_DRAW_MAIN_END, (void *)(intptr_t)i);
    }
    snap("draw_paths");
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to come before the directories are made and the first picture is written, since both use
    // out_dir.
    if (argc > 1) out_dir = argv[1];
    // mkdir creates one level at a time, so the default path needs "out" first. The results are
    // ignored, because on a repeated run the directories already exist.
    mkdir("out", 0755);
    mkdir(out_dir.c_str(), 0755);

    offscreen_start(W, H);
    // Allows 10 faces, 10 sizes and a glyph cache of 256 KiB. The display must be started first,
    // and the face finder must be in place before a scene asks for a font.
    lv_freetype_init(10, 10, 262144);
    font_face_ops.find = face_find;

    scene_boxes("factories");
    scene_buttons();
    scene_cards();
    scene_popups();
    scene_draw();
    scene_text_entry();
    // Widgets are not carried over: scene_boxes builds everything anew, so all its factories run
    // with the new language set.
    lang_set_current(LANG_PT);
    scene_boxes("factories_pt");
    return 0;
}

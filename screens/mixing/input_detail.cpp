// The input detail strip (the narrow column on the left of the FADER layout
// and of a channel's processing screen), the phase toggles and images, the
// value texts of GAIN and DELAY and the section boxes of the detail strips.
#include <math.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/input_layout_logic.h"
#include "screens/mixing/input_names.h"
#include "screens/mixing/input_screen.h"
#include "ui/bound_controls.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/value_controls.h"
#include "ui/value_law.h"

// Builds the narrow strip of controls for one input and keeps its texts and images in step with
// the parameters. input_detail_strip_build resets the shared strip record, creates the tiles and
// subscribes their callbacks, calling them once for the starting values. A tap on GAIN or DELAY
// binds that parameter to the edit fader registered with detail_edit_fader_set. A tap on a section
// opens the processing screen for detail_row. DELETE callbacks clear the stored tile and fader
// pointers.
int detail_row;

namespace {

struct DetailStrip {
    int tab;                  // -1 none, 0 GAIN, 1 DELAY
    // A target of 0 means the tile has no parameter, and a tap on it is ignored.
    uint16_t target[2];
    lv_obj_t *tile[2];        // section bodies; their user data is the header strip
    FontSizeIndex delay_font; // delay text fit
    lv_coord_t delay_width;   // pixels, 0 = no refit
    // Raised just while input_detail_strip_show runs the build; it keeps the HI-Z button off the
    // input screen.
    bool on_input_screen;
    lv_obj_t *edit_fader;
    FaderState *edit_state;
};

DetailStrip strip = {-1, {0, 0}, {nullptr, nullptr}, 2, 0, false, nullptr, nullptr};

void *ud(intptr_t v) { return (void *)v; }

// The target is compared because a new fader may already be registered when the old one's DELETE
// arrives, and the new pointers must survive that.
void edit_fader_deleted_cb(lv_event_t *e)
{
    if (lv_event_get_target(e) == strip.edit_fader) {
        strip.edit_fader = nullptr;
        strip.edit_state = nullptr;
    }
}

// Clears the matching entry, so detail_value_tabs_refresh skips a tile that is gone.
void tile_deleted_cb(lv_event_t *e)
{
    lv_obj_t *t = lv_event_get_target(e);
    for (lv_obj_t *&slot : strip.tile)
        if (slot == t) slot = nullptr;
}

// y is already in pixels, because the caller centres the text by font height; x and w are design
// units.
lv_obj_t *value_label(lv_obj_t *parent, int32_t x, lv_coord_t y, int32_t w, FontSizeIndex font)
{
    lv_obj_t *l = ui_make_label(parent, design_x(x), y, design_x(w), "", font, 0xFFFFFF, UI_ALIGN_CENTER);
    return l;
}

// Full recolouring leaves just the shape from the image file and paints it white. The caller still
// has to set the source.
lv_obj_t *white_image(lv_obj_t *parent, int32_t x, int32_t y)
{
    lv_obj_t *img = lv_img_create(parent);
    lv_obj_set_pos(img, design_x(x), design_y(y));
    lv_obj_set_style_img_recolor(img, ui_color(0xFFFFFF), 0);
    lv_obj_set_style_img_recolor_opa(img, LV_OPA_COVER, 0);
    return img;
}

void phase_tile(lv_obj_t *parent, int32_t x, int32_t w, int32_t img_x, uint16_t id)
{
    lv_obj_t *t = ui_strip_section(parent, x, 68, w, "PHASE");
    lv_obj_add_flag(t, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(t, detail_phase_toggle_cb, LV_EVENT_CLICKED, ud(id));
    ui_link_press_to_next(t);
    lv_obj_t *img = white_image(parent, img_x, 99);
    param_subscribe(id, detail_phase_icon_cb, img);
    // Sets the first image by hand, as the image object has no source until this callback has run.
    detail_phase_icon_cb(id, param_get(id), img);
}

void pan_tile(lv_obj_t *parent, int32_t x, int32_t w, int32_t lx, int32_t rx, int32_t sx, int32_t sw, uint16_t id)
{
    ui_strip_section(parent, x, 136, w, "PAN");
    ui_make_label(parent, design_x(lx), design_y(172), 12, "L", 1, 0xFFFFFF, UI_ALIGN_LEFT);
    ui_make_label(parent, design_x(rx), design_y(172), 12, "R", 1, 0xFFFFFF, UI_ALIGN_LEFT);
    pan_slider_create_std(parent, design_x(sx), design_y(167), design_x(sw), id, design_x(sx), design_x(sw));
}

void peq_grid(lv_obj_t *parent)
{
    static const float freqs[28] = {20,   30,   40,   50,   60,   70,   80,   90,   100,  200,
                                    300,  400,  500,  600,  700,  800,  900,  1000, 2000, 3000,
                                    4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000};
    for (float f : freqs) {
        // A log scale with 53.7 units to a decade: 20 Hz falls at 15, 200 Hz at 68 and 20 kHz at
        // 176.
        int32_t x = (int32_t)(15.0f + 53.7f * log10f(f / 20.0f));
        lv_obj_t *l = ui_make_box(parent, design_x(x), design_y(229), 1, design_y(130));
        ui_set_bg_color_opaque(l, 0x4A484A);
    }
    for (int k = 1; k <= 7; k++) {
        lv_obj_t *l = ui_make_box(parent, design_x(7), design_y(229 + (130 * k) / 8), design_x(174), 1);
        ui_set_bg_color_opaque(l, k == 4 ? 0x316D9C : 0x4A484A);
    }
}

// The header takes 22 units below the top edge and the body starts at y + 23. body_h therefore has
// to be h - 24, as with 158 and 134, which leaves one unit for the bottom outline.
void strip_section(lv_obj_t *parent, int32_t y, const char *caption, int32_t h, ColorRgb header, int32_t body_h,
                   lv_obj_t **body_out)
{
    lv_obj_t *outline = ui_make_box(parent, design_x(4), design_y(y), design_x(180), design_y(h));
    ui_set_border_if_colored(outline, design_x(1) ? design_x(1) : 1, 0x628183, LV_OPA_COVER);
    lv_obj_set_style_radius(outline, 3, 0);
    lv_obj_t *head = ui_make_box(parent, design_x(5), design_y(y + 1), design_x(178), design_y(22));
    ui_set_bg_color_opaque(head, header);
    ui_make_boxed_label(parent, design_x(5), design_y(y + 1), design_x(178), caption, 3, 0xFFFFFF, 2);
    lv_obj_t *body = ui_make_box(parent, design_x(5), design_y(y + 23), design_x(178), design_y(body_h));
    ui_set_bg_color_opaque(body, 0x000000);
    *body_out = body;
}

}  // namespace

/* ---- value texts ------------------------------------------------------------- */

void gain_value_text_cb(uint16_t, uint16_t value, void *label)
{
    char buf[8];
    gain_value_text(value, buf, sizeof buf);
    lv_label_set_text((lv_obj_t *)label, buf);
}

// Fits the font again on each change, because a longer delay text may not fit the tile at the
// usual size. The width comes from the shared strip record, not from the label, and 0 switches the
// fitting off.
void delay_value_text_cb(uint16_t, uint16_t value, void *label)
{
    char buf[16];
    delay_value_text(value, buf, sizeof buf);
    lv_obj_t *l = (lv_obj_t *)label;
    lv_label_set_text(l, buf);
    if (strip.delay_width > 0)
        lv_obj_set_style_text_font(l, font_for_size(font_fit_size(buf, strip.delay_width, strip.delay_font)), 0);
}

void delay_distance_text_cb(uint16_t, uint16_t value, void *label)
{
    char buf[24];
    delay_distance_text(value, buf, sizeof buf);
    lv_label_set_text((lv_obj_t *)label, buf);
}

/* ---- phase ----------------------------------------------------------------------- */

const char *phase_image_src(uint16_t value)
{
    return value ? "A:res/common/img_phase_positive.png" : "A:res/common/img_phase_negative.png";
}

void phase_toggle_click_cb(lv_event_t *e)
{
    uint16_t id = (uint16_t)(uintptr_t)lv_event_get_user_data(e);
    // A non-zero value becomes 0 and 0 becomes 1. The image is not touched here but follows
    // through the subscription.
    param_set(id, param_get(id) == 0 ? 1 : 0);
}

void detail_phase_toggle_cb(lv_event_t *e) { phase_toggle_click_cb(e); }

// Takes a pointer to the stored image pointer, as set up by phase_box_create, whereas
// detail_phase_icon_cb takes the image itself. The two are not interchangeable as subscribers.
void phase_icon_refresh_cb(uint16_t, uint16_t value, void *holder)
{
    lv_img_set_src(*(lv_obj_t **)holder, phase_image_src(value));
}

void detail_phase_icon_cb(uint16_t, uint16_t value, void *image) { lv_img_set_src((lv_obj_t *)image, phase_image_src(value)); }

namespace {
void holder_deleted_cb(lv_event_t *e) { lv_mem_free(lv_event_get_user_data(e)); }
}  // namespace

lv_obj_t *phase_box_create(lv_obj_t *parent, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t id)
{
    lv_obj_t *box = ui_caption_box(parent, x, y, w, h, "PHASE");
    lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(box, phase_toggle_click_cb, LV_EVENT_CLICKED, ud(id));
    ui_link_press_to_next(box);
    lv_obj_t *img = white_image(parent, x + w / 2 - 12, y + 42);
    // The holder is on the heap because the subscription uses it after this function has returned.
    // The image's DELETE event frees it, so nothing else may.
    lv_obj_t **holder = (lv_obj_t **)lv_mem_alloc(sizeof(lv_obj_t *));
    *holder = img;
    lv_obj_add_event_cb(img, holder_deleted_cb, LV_EVENT_DELETE, holder);
    param_subscribe(id, phase_icon_refresh_cb, holder);
    phase_icon_refresh_cb(id, param_get(id), holder);
    return box;
}

/* ---- section boxes ---------------------------------------------------------------- */

lv_obj_t *detail_strip_section_create(lv_obj_t *parent, int32_t y, const char *caption)
{
    lv_obj_t *body;
    strip_section(parent, y, caption, 158, 0x5A595A, 134, &body);
    return body;
}

lv_obj_t *bus_strip_section_create(lv_obj_t *parent, int32_t y, const char *caption)
{
    lv_obj_t *body;
    strip_section(parent, y, caption, 118, 0x393C41, 94, &body);
    return body;
}

/* ---- value tabs --------------------------------------------------------------------- */

void detail_edit_fader_set(lv_obj_t *fader, FaderState *state)
{
    // The pointers are cleared when the fader is deleted, so a later tap on a tile finds null
    // instead of a dead object. A null fader simply unregisters the old one.
    strip.edit_fader = fader;
    strip.edit_state = state;
    if (fader) lv_obj_add_event_cb(fader, edit_fader_deleted_cb, LV_EVENT_DELETE, nullptr);
}

// Changes the state alone; call detail_value_tabs_refresh afterwards to redraw the tiles.
void detail_value_tab_clear(void) { strip.tab = -1; }

void detail_value_tabs_refresh(void)
{
    for (int i = 0; i < 2; i++) {
        lv_obj_t *t = strip.tile[i];
        if (!t) continue;
        bool sel = strip.tab == i;
        ui_set_bg_color_opaque(t, sel ? 0x108D52 : 0x393C41);
        if (sel)
            ui_set_border_if_colored(t, 1, 0xFF9900, LV_OPA_COVER);
        else
            lv_obj_set_style_border_width(t, 0, 0);
        // The header strip is found through the tile's user data, so that must not be used for
        // something else.
        lv_obj_t *head = (lv_obj_t *)lv_obj_get_user_data(t);
        if (head) ui_set_bg_color_opaque(head, sel ? 0xFF9900 : 0x52595A);
    }
}

void detail_value_tab_click_cb(lv_event_t *e)
{
    int tab = (int)(intptr_t)lv_event_get_user_data(e);
    if (tab < 0 || tab > 1) return;
    // Only the processing screen has the edit fader these tiles drive.
    if (!strip.edit_fader || !strip.edit_state || strip.target[tab] == 0) return;
    // The knob is deselected before the tile takes the fader, so two selections do not compete for
    // it.
    hooks.editor_knob_deselect();
    strip.tab = tab;
    detail_value_tabs_refresh();
    FaderState *f = strip.edit_state;
    if (tab == 0)
        fader_set_laws(f, gain_law_pos_to_value, gain_law_value_to_pos);
    else
        fader_set_laws(f, delay_law_pos_to_value, delay_law_value_to_pos);
    // The laws and this setting are in place before the fader is bound below, so the first
    // position is worked out with the right law.
    fader_set_law_unclamped(f, true);
    fader_watch_param(f, strip.target[tab]);
    fader_bind_param(f, strip.target[tab]);
    input_editor_overlay_show();
}

void detail_open_processing_cb(lv_event_t *e)
{
    int page = (int)(intptr_t)lv_event_get_user_data(e);
    // The page goes above the low 8 bits and the row into them: page 2 with row 5 gives 517. Rows
    // must stay below 256.
    screen_show(SCREEN_PROCESSING, (page << 8) | detail_row);
}

/* ---- the strip ------------------------------------------------------------------------ */

void input_detail_strip_show(lv_obj_t *parent, int row)
{
    // The editors are started and reset for this row before the strip is built, since the build
    // creates the EQ graph and the dynamics previews.
    input_editors_start(row);
    hooks.input_editors_reset(row);
    detail_row = row;
    // The processing screen's edit fader belongs to that screen's build only.
    strip.edit_fader = nullptr;
    strip.edit_state = nullptr;
    strip.on_input_screen = true;
    input_detail_strip_build(parent, row);
    strip.on_input_screen = false;
}

void input_detail_strip_build(lv_obj_t *parent, int row)
{
    const ModelDescriptor *m = model_desc;
    uint16_t b = chan_block_base(row);
    detail_row = row;
    strip.tab = -1;
    // Cleared first because a named pair gets no GAIN or DELAY tile; old targets or pointers would
    // otherwise refer to the previous strip.
    strip.target[0] = strip.target[1] = 0;
    strip.tile[0] = strip.tile[1] = nullptr;
    strip.delay_width = 0;

    if (!chan_row_is_named_pair(row)) {
        // The title font is a global used beyond this strip, so it is saved here and put back
        // after the three narrow tiles. A return added in between would leave it changed.
        FontSizeIndex saved = ui_section_title_font;
        ui_section_title_font = font_fit_size("PHASE", (lv_coord_t)(design_x(58) - 2), 3);
        strip.tile[0] = ui_strip_section(parent, 4, 68, 58, "GAIN");
        strip.target[0] = (uint16_t)(b + m->ch_gain);
        // GAIN and DELAY share one font, chosen so that "10.0ms" fits a tile. A longer delay text
        // is shrunk later by delay_value_text_cb.
        FontSizeIndex vf = font_fit_size("10.0ms", (lv_coord_t)(design_x(57) - 4), 2);
        strip.delay_font = vf;
        strip.delay_width = (lv_coord_t)(design_x(57) - 4);
        // Centres the fitted font on the line of font 2: with line heights of 20 and 14 the label
        // moves down 3 pixels.
        lv_coord_t yv = (lv_coord_t)(design_y(101) + (lv_font_get_line_height(font_for_size(2)) -
                                                      lv_font_get_line_height(font_for_size(vf))) / 2);
        lv_obj_t *gl = value_label(parent, 5, yv, 56, vf);
        param_subscribe(strip.target[0], gain_value_text_cb, gl);
        gain_value_text_cb(strip.target[0], param_get(strip.target[0]), gl);

        strip.tile[1] = ui_strip_section(parent, 64, 68, 59, "DELAY");
        // A model with no delay word leaves the target at 0, so the tile shows a fixed "0.0ms" and
        // ignores taps.
        strip.target[1] = m->ch_delay ? (uint16_t)(b + m->ch_delay) : 0;
        for (int i = 0; i < 2; i++) {
            lv_obj_add_flag(strip.tile[i], LV_OBJ_FLAG_CLICKABLE);
            lv_obj_add_event_cb(strip.tile[i], detail_value_tab_click_cb, LV_EVENT_CLICKED, ud(i));
            lv_obj_add_event_cb(strip.tile[i], tile_deleted_cb, LV_EVENT_DELETE, nullptr);
        }
        lv_obj_t *dl = value_label(parent, 65, yv, 57, vf);
        lv_label_set_text(dl, "0.0ms");
        if (strip.target[1]) {
            param_subscribe(strip.target[1], delay_value_text_cb, dl);
            delay_value_text_cb(strip.target[1], param_get(strip.target[1]), dl);
        }

        phase_tile(parent, 125, 59, 142, (uint16_t)(b + m->ch_phase));
        ui_section_title_font = saved;

        uint16_t p48 = (uint16_t)(b + m->ch_phantom);
        // On the processing screen the first two inputs split the button's place with HI-Z. Two
        // buttons of 31 and a gap of 2 fill the same 64 units as the single one.
        if (!strip.on_input_screen && row < 2) {
            UiButton v = ui_make_button(parent, design_x(4), design_y(136), design_x(59), design_y(31), "48v", 3);
            input_phantom_bind(v, p48);
            UiButton hz = ui_make_button(parent, design_x(4), design_y(169), design_x(59), design_y(31), "HI-Z", 3);
            onoff_button_bind(hz, b);
        } else {
            UiButton v = ui_make_button(parent, design_x(4), design_y(136), design_x(59), design_y(64), "48v", 3);
            input_phantom_bind(v, p48);
        }
        pan_tile(parent, 65, 118, 78, 162, 88, 70, (uint16_t)(b + m->ch_pan));
    } else {
        // A named pair has no GAIN, DELAY or 48v here, so PHASE and PAN take the full width.
        phase_tile(parent, 4, 180, 83, (uint16_t)(b + m->ch_phase));
        pan_tile(parent, 4, 180, 22, 156, 36, 114, (uint16_t)(b + m->ch_pan));
    }

    detail_strip_section_create(parent, 204, "PEQ");
    // Drawn before the graph is created, so the curve lies over the grid.
    peq_grid(parent);
    input_eq_strip_graph_create(parent, 5, 227, 178, 134);
    detail_strip_section_create(parent, 366, "GATE");
    input_dyn_preview_create(parent, 0);
    detail_strip_section_create(parent, 528, "COMP");
    input_dyn_preview_create(parent, 1);
    for (int i = 0; i < 3; i++) {
        // Transparent boxes laid over the finished sections catch a tap wherever it lands on them,
        // and the index becomes the processing page. They have to be created last to lie on top.
        // The step of 162 is the section height of 158 plus a gap of 4.
        lv_obj_t *a = ui_make_box(parent, design_x(4), design_y(204 + 162 * i), design_x(180), design_y(158));
        lv_obj_set_style_bg_opa(a, LV_OPA_TRANSP, 0);
        lv_obj_add_flag(a, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(a, detail_open_processing_cb, LV_EVENT_CLICKED, ud(i));
    }
}

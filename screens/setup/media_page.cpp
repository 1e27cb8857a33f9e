// The MEDIA page: source tabs, the five mode layouts, the claim banner, the
// media timers and the panel keys. The USB list panel is in usb_list.cpp;
// the state and its decisions are in media_logic.cpp.
#include "screens/setup/media_page.h"

#include <cstdio>

#include "model/hooks.h"
#include "model/model.h"
#include "screens/screens.h"
#include "screens/setup/media_logic.h"
#include "ui/screen_manager.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_widgets.h"

namespace {

// One record of every widget the page redraws in place; all null while the
// page (or that mode) is not shown.
struct MediaPage {
    // Doubles as the test for whether the page is shown: rebuild_later, media_screen_build and
    // media_panel_transport do nothing to the page while it is null. It outlives the other
    // pointers, because a rebuild empties the container and keeps the container itself.
    lv_obj_t *container;
    // player
    lv_obj_t *disc, *file_name, *track_number, *track_count, *type_label, *repeat_label;
    // play_label is the last of the player's pointers to be set, so media_time_display takes it as
    // proof that all the others exist.
    lv_obj_t *elapsed, *total, *progress_fill, *play_label;
    // recorder
    lv_obj_t *rec_time;
    // Bluetooth
    lv_obj_t *bt_play_label, *bt_status, *bt_dot, *bt_pill;
    // True from the moment rebuild_later queues the asynchronous call until that call runs or the
    // container is deleted, so several requests in one pass cost one rebuild.
    bool rebuild_pending;
};
MediaPage page;
// Created by the first status of the right length and kept when the page closes, so the state goes
// on being stepped on other screens. media_page_reset is what deletes it.
lv_timer_t *status_timer;
// Null when no claim timer runs. media_claim_timer_cb must clear it when it deletes the timer, or
// claim_timer_start would reset a freed one.
lv_timer_t *claim_timer;

// Indexed by file_type - 1: type 1 is MP3 and type 5 is FLAC. media_time_display checks the range
// first.
const char *const type_names[] = {"MP3", "WAV", "WMA", "APE", "FLAC"};

// Takes a 16-bit RGB565 colour, unlike the label helpers, whose ColorRgb is 24-bit. The two kinds
// of number stand side by side in the builders and must not be swapped.
lv_obj_t *fill565(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint16_t c,
                  lv_coord_t radius)
{
    lv_obj_t *b = ui_make_box(parent, x, y, w, h);
    lv_obj_set_style_bg_color(b, ui_c565(c), 0);
    lv_obj_set_style_bg_opa(b, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(b, radius, 0);
    return b;
}

// A label whose text is shown as given (names, numbers), not translated.
lv_obj_t *text_label(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, const char *text,
                     FontSizeIndex font, ColorRgb color, int align)
{
    // The label is made empty so that ui_make_label never sees the text. lv_label_set_text then
    // keeps its own copy, so callers may pass a local buffer.
    lv_obj_t *l = ui_make_label(parent, x, y, w, "", font, color, align);
    lv_label_set_text(l, text);
    return l;
}

// A symbol in one of the toolkit's fonts (the UI face has no symbols).
lv_obj_t *symbol(lv_obj_t *parent, const char *sym, const lv_font_t *font, lv_color_t color)
{
    lv_obj_t *l = lv_label_create(parent);
    lv_obj_set_style_text_font(l, font, 0);
    lv_obj_set_style_text_color(l, color, 0);
    lv_label_set_text(l, sym);
    // Lets a press on the glyph reach the button beneath it, which is where the click callback
    // sits.
    lv_obj_clear_flag(l, LV_OBJ_FLAG_CLICKABLE);
    return l;
}

void press_fade(lv_obj_t *obj)
{
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_opa(obj, 200, LV_STATE_PRESSED);
}

// A round transport badge that sends code; returns its glyph label.
lv_obj_t *transport_badge(lv_obj_t *parent, lv_coord_t cx, lv_coord_t cy, lv_coord_t d, ColorRgb fill,
                          const char *sym, ColorRgb glyph, uint8_t code)
{
    // The play badges (104) get the 36 font, and the previous and next badges (80) get the 24
    // font.
    const lv_font_t *font = d > 90 ? &lv_font_builtin_36 : &lv_font_builtin_24;
    lv_obj_t *label = ui_make_round_badge(parent, cx, cy, d, fill, sym, font, glyph);
    // The badge helper returns the glyph's label, but the press has to be caught by the whole
    // disc, which is the label's parent.
    lv_obj_t *disc = lv_obj_get_parent(label);
    press_fade(disc);
    // The code travels inside the user-data pointer itself, so nothing is allocated or freed.
    // media_transport_button_cb casts it back.
    lv_obj_add_event_cb(disc, media_transport_button_cb, LV_EVENT_CLICKED, (void *)(uintptr_t)code);
    return label;
}

// Lays the list panel out first and the player to its right. The player's x positions are measured
// from the right edge w, and its y positions from q, so both follow the screen size. All widgets
// start with placeholder values, which the three calls at the end replace.
void build_player(lv_coord_t w, lv_coord_t h)
{
    lv_obj_t *c = page.container;
    // Scales the height below y 121 by 875/879: h = 1000 gives 879 * 875 / 879 = 875. The product,
    // 769125, would not fit in 16 bits, so the cast has to stay outside the whole expression.
    lv_coord_t p = (lv_coord_t)((h - 121) * 875 / 879);
    media_list_panel_build(c, w, h);

    // Centres a block 646 high in p: with p = 875, q is 229 / 2 = 114 and the disc's top lands at
    // 235. A p below 646 makes q negative and moves the block up.
    lv_coord_t q = (lv_coord_t)((p - 646) / 2);
    page.disc = fill565(c, (lv_coord_t)(w - 429), (lv_coord_t)(q + 121), 260, 260, 0x1904, LV_RADIUS_CIRCLE);
    lv_obj_set_style_border_width(page.disc, 4, 0);
    lv_obj_set_style_border_color(page.disc, ui_c565(0x31C8), 0);
    lv_obj_set_style_border_opa(page.disc, LV_OPA_COVER, 0);
    lv_obj_t *hub = fill565(page.disc, 0, 0, 96, 96, 0x31C8, LV_RADIUS_CIRCLE);
    lv_obj_center(hub);
    lv_obj_center(symbol(hub, LV_SYMBOL_AUDIO, &lv_font_builtin_36, ui_color(0xF5F7F9)));

    page.file_name = text_label(c, (lv_coord_t)(w - 577), (lv_coord_t)(q + 411), 557, "", 6, 0xF5F7F9, UI_ALIGN_CENTER);
    // A name wider than 557 ends in dots instead of wrapping down over the track numbers.
    lv_label_set_long_mode(page.file_name, LV_LABEL_LONG_DOT);
    page.track_number =
        text_label(c, (lv_coord_t)(w - 513), (lv_coord_t)(q + 464), 70, "0", 4, 0xF5F7F9, UI_ALIGN_RIGHT);
    text_label(c, (lv_coord_t)(w - 443), (lv_coord_t)(q + 464), 20, "/", 4, 0xB3B9C0, UI_ALIGN_CENTER);
    page.track_count = text_label(c, (lv_coord_t)(w - 423), (lv_coord_t)(q + 464), 70, "0", 4, 0xB3B9C0, UI_ALIGN_LEFT);
    lv_obj_t *badge = fill565(c, (lv_coord_t)(w - 343), (lv_coord_t)(q + 461), 72, 32, 0x31C8, 8);
    page.type_label = text_label(badge, 0, 7, 72, "MP3", 2, 0xB3B9C0, UI_ALIGN_CENTER);

    lv_obj_t *repeat = fill565(c, (lv_coord_t)(w - 255), (lv_coord_t)(q + 455), 140, 44, 0x31C8, 8);
    lv_obj_set_style_bg_color(repeat, ui_c565(0x4A8B), LV_STATE_PRESSED);
    lv_obj_add_flag(repeat, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(repeat, media_transport_button_cb, LV_EVENT_CLICKED, (void *)(uintptr_t)MEDIA_CODE_REPEAT);
    page.repeat_label = symbol(repeat, LV_SYMBOL_LOOP "  ALL", &lv_font_builtin_16, ui_c565(0xF7BF));
    lv_obj_center(page.repeat_label);

    page.elapsed = text_label(c, (lv_coord_t)(w - 577), (lv_coord_t)(q + 561), 280, "00:00", 3, 0xB3B9C0, UI_ALIGN_LEFT);
    page.total = text_label(c, (lv_coord_t)(w - 300), (lv_coord_t)(q + 561), 280, "00:00", 3, 0xB3B9C0, UI_ALIGN_RIGHT);
    lv_obj_t *track = fill565(c, (lv_coord_t)(w - 585), (lv_coord_t)(q + 589), 573, 6, 0x31C8, 3);
    // Starts with no width. media_time_display scales it to 573, the width of the track behind it,
    // so a change to one of these numbers needs the same change in the other.
    page.progress_fill = fill565(track, 0, 0, 0, 6, 0x059C, 3);

    lv_coord_t by = (lv_coord_t)(q + 715);
    transport_badge(c, (lv_coord_t)(w - 495), by, 80, 0x353A41, LV_SYMBOL_PREV, 0xF5F7F9, MEDIA_CODE_PREV);
    page.play_label = transport_badge(c, (lv_coord_t)(w - 299), by, 104, 0x03B1E7, LV_SYMBOL_PLAY, 0x06121C,
                                      MEDIA_CODE_PLAY);
    transport_badge(c, (lv_coord_t)(w - 103), by, 80, 0x353A41, LV_SYMBOL_NEXT, 0xF5F7F9, MEDIA_CODE_NEXT);

    // These run last because they write into widgets made above. A rebuild starts from
    // placeholders, so without them the page would show zeros until the next change of state.
    media_list_build();
    media_scan_counter_show();
    media_time_display();
}

void rec_time_show(void)
{
    // The view calls this whatever mode is shown, and the label exists in the recorder layout
    // alone.
    if (!page.rec_time) return;
    char t[8];
    if (media.recording) {
        // The remainder keeps each number to two digits, so the text is five characters and a NUL
        // in a buffer of 8. A minute count of 130 shows as 30.
        std::snprintf(t, sizeof t, "%02d:%02d", media.time.elapsed_min % 100, media.time.elapsed_sec % 100);
        lv_obj_set_style_text_color(page.rec_time, ui_color(0xF5F7F9), 0);
    } else {
        std::snprintf(t, sizeof t, "00:00");
        lv_obj_set_style_text_color(page.rec_time, ui_color(0xB3B9C0), 0);
    }
    lv_label_set_text(page.rec_time, t);
}

// The colours, texts and button mark are fixed here from media.recording and media.drive_present,
// so a change in either needs a rebuild. The time label is the one part redrawn in place.
void build_recorder(lv_coord_t w)
{
    const bool rec = media.recording;
    const ColorRgb circle = rec ? 0x3A1517 : 0x353A41;
    lv_obj_t *card = ui_info_card(page.container, (lv_coord_t)(w / 2), 540, nullptr, 0xE5484D, circle, "Recorder",
                                  rec ? "Recording" : "Ready", rec ? 0xE5484D : 0xB3B9C0, circle,
                                  media.drive_present ? "Records the mix to the USB drive."
                                                      : "Insert a USB drive to record.");
    // The card draws a round dot when it has no symbol; the recorder's is a square.
    lv_obj_t *dot = lv_obj_get_child(lv_obj_get_child(card, 0), 0);
    // Reached by position: the circle is taken as the card's first child and the dot as the
    // circle's first. Adding a child before either of them would restyle the wrong object.
    if (dot) lv_obj_set_style_radius(dot, 6, 0);

    page.rec_time = symbol(card, "00:00", &lv_font_builtin_36, ui_color(0xB3B9C0));
    lv_obj_align(page.rec_time, LV_ALIGN_TOP_MID, 0, 312);
    rec_time_show();

    lv_obj_t *btn = fill565(card, 272, 416, 96, 96, rec ? 0x31C8 : 0xE249, LV_RADIUS_CIRCLE);
    lv_obj_set_style_border_width(btn, 4, 0);
    lv_obj_set_style_border_color(btn, ui_c565(rec ? 0xE249 : 0x7945), 0);
    lv_obj_set_style_border_opa(btn, LV_OPA_COVER, 0);
    press_fade(btn);
    lv_obj_add_event_cb(btn, media_transport_button_cb, LV_EVENT_CLICKED, (void *)(uintptr_t)MEDIA_CODE_RECORD);
    // While recording the mark is a rounded square of 30, for stop. Otherwise it is a white disc
    // of 34, for start. Both send the same MEDIA_CODE_RECORD.
    lv_obj_t *mark = rec ? fill565(btn, 0, 0, 30, 30, 0xE249, 4) : fill565(btn, 0, 0, 34, 34, 0xFFFF, LV_RADIUS_CIRCLE);
    lv_obj_center(mark);
}

// The card is built in its disconnected look, whatever the real state. media_bt_state_show at the
// end puts the true text, colours and play symbol on it.
void build_bluetooth(lv_coord_t w)
{
    lv_obj_t *card = ui_info_card(page.container, (lv_coord_t)(w / 2), 500, LV_SYMBOL_BLUETOOTH, 0x03B1E7, 0x0B3A4D,
                                  "Bluetooth", "Disconnected", 0xB3B9C0, 0x353A41,
                                  "Pair your phone or computer with the mixer in its Bluetooth settings, then play "
                                  "from it or from here.");
    // The pill and the dot come from globals, so they are copied right after ui_info_card, before
    // another card can be built.
    page.bt_pill = ui_info_card_pill;
    page.bt_dot = ui_info_card_dot;
    page.bt_status = page.bt_pill ? lv_obj_get_child(page.bt_pill, 1) : nullptr;
    transport_badge(card, 180, 420, 80, 0x353A41, LV_SYMBOL_PREV, 0xF5F7F9, MEDIA_CODE_PREV);
    // Bluetooth has its own play code, while previous and next share theirs with the player.
    page.bt_play_label = transport_badge(card, 320, 420, 104, 0x03B1E7, LV_SYMBOL_PLAY, 0x06121C, MEDIA_CODE_BT_PLAY);
    transport_badge(card, 460, 420, 80, 0x353A41, LV_SYMBOL_NEXT, 0xF5F7F9, MEDIA_CODE_NEXT);
    media_bt_state_show();
}

void build_spdif(lv_coord_t w, bool coax)
{
    ui_info_card(page.container, (lv_coord_t)(w / 2), 340, LV_SYMBOL_DOWNLOAD, 0x03B1E7, 0x0B3A4D,
                 coax ? "Coaxial input" : "Optical input", nullptr, 0, 0,
                 coax ? "Digital audio from the COAXIAL input plays on the media channel."
                      : "Digital audio from the OPTICAL input plays on the media channel.");
}

// Covers y 126 to 246, below the tab bar, which ends at 114, so the tabs stay reachable while
// another client holds the player.
void build_banner(lv_coord_t w)
{
    lv_obj_t *box = ui_make_box(page.container, (lv_coord_t)(w - 585), 126, 573, 120);
    lv_obj_t *text = ui_make_label(box, 12, 24, 549, "The multimedia player is currently being used by another client.",
                                   6, 0xF7BF, UI_ALIGN_CENTER);
    lv_label_set_long_mode(text, LV_LABEL_LONG_WRAP);
    ui_style_popup(box, text, 0xF7BF);
    ui_set_bg_color_opaque(box, 0x29597B);
    lv_obj_set_style_radius(box, 6, 0);
    lv_obj_set_style_border_width(box, 2, 0);
    lv_obj_set_style_border_color(box, ui_c565(0xF5A7), 0);
    lv_obj_set_style_text_color(text, ui_c565(0xF7BF), 0);
}

void build_tabs(lv_coord_t w)
{
    // Both tables are indexed by MediaMode, so their order must follow the enum. A null icon makes
    // the tab draw a red dot instead.
    static const char *const names[MEDIA_MODE_COUNT] = {"Player", "Recorder", "Bluetooth", "Optical", "Coax"};
    static const char *const icons[MEDIA_MODE_COUNT] = {LV_SYMBOL_AUDIO, nullptr, LV_SYMBOL_BLUETOOTH, LV_SYMBOL_DOWNLOAD,
                                                        LV_SYMBOL_DOWNLOAD};
    int modes[MEDIA_MODE_COUNT];
    int t = media_tabs(modes);
    // Each tab takes 172, plus 4 at either end: five tabs give 868 and three give 524. The bar is
    // then centred on w / 2, so a model with fewer tabs keeps it in the middle.
    lv_coord_t bw = (lv_coord_t)(172 * t + 8);
    lv_obj_t *bar = fill565(page.container, (lv_coord_t)(w / 2 - bw / 2), 62, bw, 52, 0x1904, 12);
    for (int i = 0; i < t; i++) {
        int m = modes[i];
        bool current = m == media.mode;
        lv_obj_t *tab = ui_make_box(bar, (lv_coord_t)(4 + 172 * i), 4, 172, 44);
        lv_obj_set_style_radius(tab, 9, 0);
        if (current) {
            lv_obj_set_style_bg_color(tab, ui_c565(0x09C9), 0);
            lv_obj_set_style_bg_opa(tab, LV_OPA_COVER, 0);
        } else {
            lv_obj_set_style_bg_opa(tab, LV_OPA_TRANSP, 0);
            lv_obj_set_style_bg_color(tab, ui_c565(0x31C8), LV_STATE_PRESSED);
            lv_obj_set_style_bg_opa(tab, LV_OPA_COVER, LV_STATE_PRESSED);
        }
        lv_obj_add_flag(tab, LV_OBJ_FLAG_CLICKABLE);
        // Carries the mode and not the tab's position, since the two differ on a model that leaves
        // some tabs out.
        lv_obj_add_event_cb(tab, media_source_tab_cb, LV_EVENT_CLICKED, (void *)(intptr_t)m);
        ui_make_label(tab, 52, 11, 112, names[m], 3, current ? 0x03B1E7 : 0xF5F7F9, UI_ALIGN_LEFT);
        if (icons[m]) {
            lv_obj_t *icon = symbol(tab, icons[m], &lv_font_builtin_16, ui_color(current ? 0x03B1E7 : 0xB3B9C0));
            lv_obj_set_pos(icon, 24, 13);
        } else {
            fill565(tab, 27, 16, 12, 12, 0xE249, LV_RADIUS_CIRCLE);
        }
    }
}

// Asks for a rebuild once the current event is over. Building at once would delete every widget in
// the container, perhaps including the button whose click is being handled. Without a container
// the request is dropped, because media_screen_enter builds from the current state anyway.
void rebuild_later(void)
{
    if (!page.container || page.rebuild_pending) return;
    page.rebuild_pending = true;
    lv_async_call(media_screen_rebuild_cb, nullptr);
}

void recorder_rebuild_later(void)
{
    if (media.mode == MEDIA_MODE_RECORDER) rebuild_later();
}

void media_time_display_view(void) { media_time_display(); }

uint32_t toolkit_clock(void) { return lv_tick_get(); }

bool enter_builder(lv_obj_t *parent, int row) { return media_screen_enter(parent, row); }

// A timer that still runs keeps its count of runs, and a new one starts from zero. Either way
// lv_timer_ready makes the first run come at the next timer pass instead of MEDIA_CLAIM_MS (1000
// ms) later.
void claim_timer_start(void)
{
    if (claim_timer) {
        lv_timer_reset(claim_timer);
    } else {
        claim_timer = lv_timer_create(media_claim_timer_cb, MEDIA_CLAIM_MS, nullptr);
        media.claim_runs = 0;
    }
    lv_timer_ready(claim_timer);
}

}  // namespace

lv_obj_t *media_page_container(void) { return page.container; }
lv_timer_t *media_status_timer(void) { return status_timer; }
lv_timer_t *media_claim_timer(void) { return claim_timer; }

void media_page_reset(void)
{
    if (status_timer) lv_timer_del(status_timer);
    if (claim_timer) lv_timer_del(claim_timer);
    status_timer = claim_timer = nullptr;
    // Taken off first, so that deleting the container later does not call back into a page that
    // has been forgotten.
    if (page.container) lv_obj_remove_event_cb(page.container, media_screen_deleted_cb);
    page = MediaPage{};
    media_list_reset();
}

// Fills in function pointers and creates no widget or timer. It has to run before media_logic
// needs a clock and before statuses or the MEDIA screen are expected.
void media_install(void)
{
    media_clock = toolkit_clock;
    media_view.rebuild = rebuild_later;
    media_view.recorder_rebuild = recorder_rebuild_later;
    media_view.recorder_time = rec_time_show;
    media_view.bt_state_show = media_bt_state_show;
    media_view.time_display = media_time_display_view;
    media_view.list_build = media_list_build;
    media_view.counter_show = media_scan_counter_show;
    hooks.media_status_parse = media_status_parse;
    screen_builder_set(MEDIA_SCREEN_KIND, enter_builder);
}

void media_status_parse(const uint8_t *payload, size_t length)
{
    // Checked here as well as in media_status_apply, so that a payload of another length does not
    // start the timer.
    if (length != MEDIA_STATUS_LEN) return;
    if (!status_timer) status_timer = lv_timer_create(media_status_timer_cb, MEDIA_TIMER_MS, nullptr);
    media_status_apply(payload, length);
}

void media_status_timer_cb(lv_timer_t *) { media_timer_step(); }

void media_claim_timer_cb(lv_timer_t *t)
{
    if (!media_claim_step()) {
        lv_timer_del(t);
        // Clearing the pointer lets claim_timer_start create a fresh timer the next time the page
        // is entered.
        if (t == claim_timer) claim_timer = nullptr;
    }
}

// media_enter runs first because it settles the mode, which media_screen_build then uses to choose
// the layout. The old value of page_open is read before it is set, to tell a real entry from the
// page being built again.
bool media_screen_enter(lv_obj_t *parent, int)
{
    bool was_open = media.page_open;
    media_enter();
    media.page_open = true;
    if (!was_open || !claim_timer) claim_timer_start();

    lv_obj_t *scr = parent ? parent : lv_scr_act();
    lv_coord_t w = lv_disp_get_hor_res(nullptr), h = lv_disp_get_ver_res(nullptr);
    page.container = ui_make_box(scr, 0, 0, w, h);
    lv_obj_set_style_bg_opa(page.container, LV_OPA_TRANSP, 0);
    // Puts the container behind its siblings, so whatever the parent already holds is drawn over
    // the page.
    lv_obj_move_to_index(page.container, 0);
    lv_obj_add_event_cb(page.container, media_screen_deleted_cb, LV_EVENT_DELETE, nullptr);
    media_screen_build();
    return true;
}

// Clears the pointers of every mode, not just the recorder's, and those of the USB list. The
// container and the pending flag are carried over, as they belong to the page and not to one
// layout.
void recorder_forget_widgets(void)
{
    lv_obj_t *keep = page.container;
    bool pending = page.rebuild_pending;
    page = MediaPage{};
    page.container = keep;
    page.rebuild_pending = pending;
    media_list_forget_widgets();
}

void media_screen_build(void)
{
    if (!page.container) return;
    // The pointers go before the widgets do, so no redraw function can find one that lv_obj_clean
    // has deleted.
    recorder_forget_widgets();
    lv_obj_clean(page.container);
    lv_coord_t w = lv_disp_get_hor_res(nullptr), h = lv_disp_get_ver_res(nullptr);
    switch (media.mode) {
    case MEDIA_MODE_RECORDER: build_recorder(w); break;
    case MEDIA_MODE_BLUETOOTH: build_bluetooth(w); break;
    case MEDIA_MODE_OPTICAL: build_spdif(w, false); break;
    case MEDIA_MODE_COAX: build_spdif(w, true); break;
    default: build_player(w, h); break;
    }
    // Order decides what lies on top: the banner is created after the layout and so covers it, and
    // the tabs come last.
    if (media.claimed) build_banner(w);
    build_tabs(w);
}

void media_screen_rebuild_cb(void *)
{
    // Cleared before building, so a request made during the build is queued again and not lost.
    page.rebuild_pending = false;
    media_screen_build();
}

void media_screen_deleted_cb(lv_event_t *e)
{
    // When the page is entered again before its old container is gone, page.container already
    // points to the new one. The late event of the old one must not wipe it.
    if (lv_event_get_target(e) != page.container) return;
    // Must come before recorder_forget_widgets, which would otherwise carry the dying container
    // over.
    page.container = nullptr;
    recorder_forget_widgets();
    page.rebuild_pending = false;
    lv_async_call_cancel(media_screen_rebuild_cb, nullptr);
    // If the kind is still MEDIA, the page is just being replaced by itself. page_open then stays
    // true, and media_screen_enter does not restart a running claim timer.
    if (screen_get_kind() != MEDIA_SCREEN_KIND) media.page_open = false;
}

void media_source_tab_cb(lv_event_t *e)
{
    int mode = (int)(intptr_t)lv_event_get_user_data(e);
    media_source_select(mode);
}

void media_transport_button_cb(lv_event_t *e)
{
    media_transport_button((uint8_t)(uintptr_t)lv_event_get_user_data(e));
}

void media_panel_transport(int key)
{
    // Indexed by key - 3: key 3 is the recorder, 4 is Bluetooth, and 5 and 6 both choose the
    // player.
    static const int modes[4] = {MEDIA_MODE_RECORDER, MEDIA_MODE_BLUETOOTH, MEDIA_MODE_PLAYER, MEDIA_MODE_PLAYER};
    if (key >= 0 && key <= 2) {
        media_panel_key_transport(key);
        return;
    }
    if (key < 3 || key > 6) return;
    if (screen_get_kind() != MEDIA_SCREEN_KIND) {
        for (int i = 0; i < model_desc->page_count; i++)
            if (model_desc->page_table[i].kind == MEDIA_SCREEN_KIND) {
                screen_select_page(i);
                break;
            }
    }
    int mode = modes[key - 3];
    // The kind is asked again because a model without a MEDIA page leaves the screen unchanged.
    // The mode is compared because entering the page may already have chosen it, and selecting it
    // twice would repeat the sends.
    if (screen_get_kind() == MEDIA_SCREEN_KIND && page.container && media.mode != mode) media_source_select(mode);
}

void media_bt_state_show(void)
{
    if (page.bt_play_label) lv_label_set_text(page.bt_play_label, media.bt_playing ? LV_SYMBOL_PAUSE : LV_SYMBOL_PLAY);
    uint16_t c = media.bt_connected ? 0x3DED : 0xB5D8;
    if (page.bt_status) {
        // lv_label_set_text shows text as it is, so the translation has to be done here.
        lv_label_set_text(page.bt_status, lang_translate(media.bt_connected ? "Connected" : "Disconnected"));
        lv_obj_set_style_text_color(page.bt_status, ui_c565(c), 0);
    }
    if (page.bt_dot) lv_obj_set_style_bg_color(page.bt_dot, ui_c565(c), 0);
    if (page.bt_pill) lv_obj_set_style_bg_color(page.bt_pill, ui_c565(media.bt_connected ? 0x1183 : 0x31C8), 0);
}

void media_time_display(void)
{
    if (!page.play_label) return;
    char t[16];
    std::snprintf(t, sizeof t, "%d", media.track_number);
    lv_label_set_text(page.track_number, t);
    std::snprintf(t, sizeof t, "%d", media.track_count);
    lv_label_set_text(page.track_count, t);
    // A type outside 1 to 5 leaves the previous label standing.
    if (media.file_type >= 1 && media.file_type <= 5) lv_label_set_text(page.type_label, type_names[media.file_type - 1]);
    const MediaTime &m = media.time;
    std::snprintf(t, sizeof t, "%02d:%02d", m.elapsed_min, m.elapsed_sec);
    lv_label_set_text(page.elapsed, t);
    std::snprintf(t, sizeof t, "%02d:%02d", m.total_min, m.total_sec);
    lv_label_set_text(page.total, t);
    int total = m.total_min * 60 + m.total_sec, elapsed = m.elapsed_min * 60 + m.elapsed_sec;
    // Works in seconds: 1:40 of 3:20 is 100 * 573 / 200 = 286. An elapsed time past the end is
    // held at the full 573, and a total of zero gives an empty bar instead of a division by zero.
    int fill = total > 0 ? (elapsed < total ? elapsed : total) * 573 / total : 0;
    lv_obj_set_width(page.progress_fill, (lv_coord_t)fill);
    lv_label_set_text(page.repeat_label, media.repeat_one ? LV_SYMBOL_LOOP "  ONE" : LV_SYMBOL_LOOP "  ALL");
    lv_label_set_text(page.file_name, media_playing_name());
    bool playing = media.play_state == PLAY_STATE_PLAYING;
    lv_label_set_text(page.play_label, playing ? LV_SYMBOL_PAUSE : LV_SYMBOL_PLAY);
    lv_obj_set_style_border_color(page.disc, ui_c565(playing ? 0x059C : 0x31C8), 0);
}

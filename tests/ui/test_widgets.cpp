// Widget factories, look helpers and the font cache on a 1280 x 800 display.
#include <gtest/gtest.h>

#include <stdio.h>

#include <vector>

#include "model/hooks.h"
#include "ui/ui_font.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"
#include "tests/toolkit/tk_test_display.h"

namespace {

// The font file's bytes, kept for the whole run because fonts made from memory go on reading them.
// The vector is filled once, since growing it later could move the data under those fonts.
std::vector<uint8_t> face;

// Replaces the program's font lookup with a file on the test machine. Without that file it returns
// false, and the tests that need real fonts fail.
bool test_face(const char *name, const void **data, size_t *size)
{
    // Only the one face name is known; other names get the same answer as a missing face.
    if (strcmp(name, UI_FACE_NAME) != 0) return false;
    if (face.empty()) {
        FILE *f = fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
        if (!f) return false;
        uint8_t chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) face.insert(face.end(), chunk, chunk + n);
        fclose(f);
    }
    *data = face.data();
    *size = face.size();
    return true;
}

class WidgetTest : public ::testing::Test {
protected:
    // FreeType is set up once for the suite, while the display is started and stopped around each
    // test.
    static void SetUpTestSuite() { lv_freetype_init(10, 10, 262144); }
    void SetUp() override
    {
        tk::start(1280, 800);
        font_face_ops.find = test_face;
        scr = lv_scr_act();
    }
    void TearDown() override
    {
        // The language is global, so a test that switched to Portuguese must not pass it on to the
        // next one.
        lang_set_current(LANG_EN);
        tk::stop();
    }
    lv_obj_t *scr = nullptr;
};

// The 16-bit RGB565 value of the background in the object's current state, which is why expected
// colours here have four hex digits.
uint16_t bg_of(lv_obj_t *obj, lv_part_t part = LV_PART_MAIN) { return lv_obj_get_style_bg_color(obj, part).full; }

TEST_F(WidgetTest, DesignConversionUsesTheDisplay)
{
    // The factor on this display is 0.8 both ways, and the result is cut, not rounded: 22 becomes
    // 17.6 and then 17.
    EXPECT_EQ(design_x(800), 640);
    EXPECT_EQ(design_y(22), 17);
    EXPECT_EQ(design_y(1000), 800);
}

TEST_F(WidgetTest, FontCache)
{
    const lv_font_t *f16 = font_for_size(3);
    ASSERT_NE(f16, LV_FONT_DEFAULT);
    EXPECT_EQ(font_for_size(3), f16);  // built once
    EXPECT_NE(font_for_size(6), f16);
    EXPECT_GT(lv_font_get_line_height(font_for_size(6)), lv_font_get_line_height(f16));
    // outside 0..9: the fallback, nothing read or written past the cache
    for (int bad : {-1, 10, 11, 1000, -1000}) EXPECT_EQ(font_for_size(bad), LV_FONT_DEFAULT) << bad;

    // without the face: the fallback, and the size is tried again later
    font_face_ops.find = [](const char *, const void **, size_t *) { return false; };
    EXPECT_EQ(font_for_size(8), LV_FONT_DEFAULT);
    font_face_ops.find = test_face;
    EXPECT_NE(font_for_size(8), LV_FONT_DEFAULT);
    // The index is not in order of size: 5 is only 8 px, while 8 is 22 px. An index outside the
    // table gives 0.
    EXPECT_EQ(font_px_size(5), 8);
    EXPECT_EQ(font_px_size(8), 22);
    EXPECT_EQ(font_px_size(10), 0);
}

TEST_F(WidgetTest, FontFitSize)
{
    const char *text = "PHANTOM POWER";
    lv_point_t s[4];
    for (int i = 0; i < 4; i++)
        lv_txt_get_size(&s[i], text, font_for_size(i), 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    // The cases below need strictly growing widths; if two sizes were equally wide, the expected
    // index would not be unique.
    ASSERT_GT(s[3].x, s[2].x);
    ASSERT_GT(s[2].x, s[1].x);
    ASSERT_GT(s[1].x, s[0].x);

    // A text exactly as wide as the room fits, and one pixel less drops it to the next smaller
    // size.
    EXPECT_EQ(font_fit_size(text, s[3].x, 3), 3);
    EXPECT_EQ(font_fit_size(text, (lv_coord_t)(s[3].x - 1), 3), 2);
    EXPECT_EQ(font_fit_size(text, s[1].x, 3), 1);
    EXPECT_EQ(font_fit_size(text, 1000, 2), 2);  // never above the start
    EXPECT_EQ(font_fit_size(text, 1, 3), 0);     // 10 px even when it does not fit
    EXPECT_EQ(font_fit_size(text, 1, 7), 7);     // unchanged, unmeasured
    EXPECT_EQ(font_fit_size(text, 1, 10), 10);
    EXPECT_EQ(font_fit_size(text, 1, -1), -1);

    // the translated text is what is measured
    lang_set_current(LANG_PT);
    int want = 0;
    // Finds the expected index on its own, by trying sizes from 3 downwards on the translated
    // text; 0 remains if none of them fits.
    for (int i = 3; i > 0 && want == 0; i--) {
        lv_point_t pt;
        lv_txt_get_size(&pt, lang_translate(text), font_for_size(i), 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
        if (pt.x <= s[3].x) want = i;
    }
    // If the translation still fitted at size 3, the check below could not tell it from the
    // English text.
    ASSERT_LT(want, 3);  // the Portuguese caption is wider
    EXPECT_EQ(font_fit_size(text, s[3].x, 3), want);
}

TEST_F(WidgetTest, LabelsTranslateAndRemap)
{
    lang_set_current(LANG_PT);
    // This factory translates the caption and remaps the colour, so pure red becomes 0xE249. A
    // width of 0 lets the label take the size of its text.
    lv_obj_t *l = ui_make_label(scr, 10, 20, 0, "ON", 3, 0xFF0000, UI_ALIGN_RIGHT);
    EXPECT_STREQ(lv_label_get_text(l), "LIG");
    EXPECT_EQ(lv_obj_get_style_text_color(l, 0).full, 0xE249);
    EXPECT_EQ(lv_obj_get_style_text_align(l, 0), LV_TEXT_ALIGN_RIGHT);
    lv_obj_update_layout(l);
    EXPECT_EQ(lv_obj_get_x(l), 10);
    EXPECT_LT(lv_obj_get_width(l), 100);  // sized to its text

    lv_obj_t *w = ui_make_label(scr, 0, 0, 300, "ON", 3, 0xFFFFFF, UI_ALIGN_LEFT);
    lv_obj_update_layout(w);
    EXPECT_EQ(lv_obj_get_width(w), 300);

    // The plain label does neither: "ON" stays as it is in Portuguese, and red is stored as the
    // direct 565 value 0xF800.
    lv_obj_t *raw = ui_make_plain_label(scr, "ON", LV_FONT_DEFAULT, 0xFF0000);
    EXPECT_STREQ(lv_label_get_text(raw), "ON");
    EXPECT_EQ(lv_obj_get_style_text_color(raw, 0).full, 0xF800);
    EXPECT_FALSE(lv_obj_has_flag(raw, LV_OBJ_FLAG_CLICKABLE));
}

TEST_F(WidgetTest, BoxedLabelPlacement)
{
    // Placement 0 behaves as centred. A text wider than the 120 px box starts at the left whatever
    // the placement, so that its beginning stays visible.
    const struct {
        int placement;
        const char *text;
        const char *where;  // "left", "right", "centre"
    } cases[] = {
        {1, "ON", "left"},   {2, "ON", "centre"},  {3, "ON", "right"},  {0, "ON", "centre"},
        {1, "A new solo clears the previous one", "left"},
        {2, "A new solo clears the previous one", "left"},
        {3, "A new solo clears the previous one", "left"},
    };
    for (const auto &c : cases) {
        lv_obj_t *label = ui_make_boxed_label(scr, 100, 50, 120, c.text, 3, 0xFFFFFF, c.placement);
        // The factory returns the label, not the box around it; deleting the box at the end of the
        // round takes the label with it.
        lv_obj_t *box = lv_obj_get_parent(label);
        lv_obj_update_layout(box);
        EXPECT_EQ(lv_obj_get_height(box), lv_font_get_line_height(font_for_size(3)));
        // Free space on each side of the label. Centring an odd amount leaves the sides one pixel
        // apart, hence the tolerance of 1.
        lv_coord_t left = (lv_coord_t)(label->coords.x1 - box->coords.x1);
        lv_coord_t right = (lv_coord_t)(box->coords.x2 - label->coords.x2);
        if (strcmp(c.where, "left") == 0)
            EXPECT_EQ(left, 0) << c.placement << " " << c.text;
        else if (strcmp(c.where, "right") == 0)
            EXPECT_EQ(right, 0) << c.placement << " " << c.text;
        else
            EXPECT_LE(abs(left - right), 1) << c.placement << " " << c.text;
        lv_obj_del(box);
    }
}

TEST_F(WidgetTest, BorderIfColored)
{
    lv_obj_t *o = ui_make_box(scr, 0, 0, 10, 10);
    ui_set_border_if_colored(o, 3, 0xFFFFFF, 255);
    EXPECT_EQ(lv_obj_get_style_border_width(o, 0), 0);
    ui_set_border_if_colored(o, 3, 0x5F2828, 200);  // dark saturated: the grey of its remap
    EXPECT_EQ(lv_obj_get_style_border_width(o, 0), 3);
    EXPECT_EQ(lv_obj_get_style_border_color(o, 0).full, rgb565(0x1E2126));
    EXPECT_EQ(lv_obj_get_style_border_opa(o, 0), 200);
    // The box has a 3 px border from the step before, so this shows that a grey takes a border
    // away and does not merely skip setting one.
    ui_set_border_if_colored(o, 3, 0x808080, 255);
    EXPECT_EQ(lv_obj_get_style_border_width(o, 0), 0);
}

TEST_F(WidgetTest, ButtonsShareOneStyleAndShowLooks)
{
    UiButton a = ui_make_button(scr, 0, 0, 100, 50, "ON", 3);
    UiButton b = ui_make_button(scr, 0, 60, 100, 50, "OFF", 3);
    EXPECT_TRUE(lv_obj_has_flag(a.obj, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_EQ(bg_of(a.obj), 0x31C8);
    EXPECT_EQ(lv_obj_get_style_radius(b.obj, 0), 6);
    // The style is shared but the state belongs to each object, so pressing a must leave b with
    // its normal body.
    lv_obj_add_state(a.obj, LV_STATE_PRESSED);
    EXPECT_EQ(bg_of(a.obj), 0x4A8B);
    EXPECT_EQ(bg_of(b.obj), 0x31C8);
    EXPECT_EQ(lv_obj_get_style_text_color(a.label, 0).full, 0xF7BF);

    // Body and text colour for each look; 1 and 4 have the same pair.
    const struct {
        ButtonLook look;
        uint16_t body, text;
    } looks[] = {{0, 0x31C8, 0xF7BF}, {1, 0x059C, 0x0083}, {2, 0xE249, 0xFFFF},
                 {3, 0x3DED, 0x00A1}, {4, 0x059C, 0x0083}, {5, 0xF5A7, 0x1880}};
    // The looks go onto one button in turn, so each must replace all that the one before it set.
    for (const auto &l : looks) {
        ui_button_set_look(b, l.look);
        EXPECT_EQ(bg_of(b.obj), l.body) << l.look;
        EXPECT_EQ(lv_obj_get_style_text_color(b.label, 0).full, l.text) << l.look;
    }
    // A button without a label is allowed: the body still changes and the null label is left
    // alone.
    UiButton no_label = {b.obj, nullptr};
    ui_button_set_look(no_label, 2);  // body only
    EXPECT_EQ(bg_of(b.obj), 0xE249);
}

TEST_F(WidgetTest, PressFollowsToNextSibling)
{
    lv_obj_t *parent = ui_make_box(scr, 0, 0, 400, 400);
    lv_obj_t *obj = ui_make_box(parent, 0, 0, 100, 100);
    lv_obj_t *next = ui_make_box(parent, 0, 100, 100, 100);
    ui_link_press_to_next(obj);
    // PRESS_LOST must clear the state just as RELEASED does; otherwise the sibling would stay lit
    // after a press that slid off the object.
    const struct {
        lv_event_code_t code;
        bool pressed;
    } steps[] = {{LV_EVENT_PRESSED, true}, {LV_EVENT_RELEASED, false}, {LV_EVENT_PRESSED, true},
                 {LV_EVENT_PRESS_LOST, false}};
    for (const auto &s : steps) {
        lv_event_send(obj, s.code, NULL);
        EXPECT_EQ(lv_obj_has_state(next, LV_STATE_PRESSED), s.pressed) << s.code;
    }
    // States are set by hand here to read the two pressed looks: the linked object and its
    // follower have different colours.
    lv_obj_add_state(next, LV_STATE_PRESSED);
    EXPECT_EQ(bg_of(next), 0x059C);
    lv_obj_add_state(obj, LV_STATE_PRESSED);
    EXPECT_EQ(bg_of(obj), 0x1A66);
    EXPECT_EQ(lv_obj_get_style_border_width(obj, 0), 1);

    // the last child: only its own look
    lv_obj_clear_state(obj, LV_STATE_PRESSED);
    lv_obj_clear_state(next, LV_STATE_PRESSED);
    lv_obj_t *last = ui_make_box(parent, 0, 300, 100, 100);
    ui_link_press_to_next(last);
    // With no sibling after it, the press must not wrap round to the first child or reach any
    // other one.
    lv_event_send(last, LV_EVENT_PRESSED, NULL);
    EXPECT_FALSE(lv_obj_has_state(obj, LV_STATE_PRESSED));
    EXPECT_FALSE(lv_obj_has_state(next, LV_STATE_PRESSED));
    lv_obj_add_state(last, LV_STATE_PRESSED);
    EXPECT_EQ(bg_of(last), 0x1A66);
}

TEST_F(WidgetTest, Switches)
{
    // The 24 px switch keeps 3 px below it in buttons up to 60 high, 60 - 24 - 3 = 33, and 14 px
    // in the taller ones here, 61 - 24 - 14 = 23 and 100 - 24 - 14 = 62.
    const struct {
        lv_coord_t h;
        lv_coord_t y;
    } heights[] = {{60, 33}, {61, 23}, {100, 62}, {40, 13}};
    for (const auto &c : heights) {
        UiButton b = ui_make_button(scr, 0, 0, 120, c.h, "PHASE", 3);
        lv_obj_t *sw = button_to_switch(b, 0x3DBE6B);
        EXPECT_TRUE(lv_obj_has_flag(b.obj, UI_FLAG_HAS_SWITCH));
        // The switch must be the button's last child.
        EXPECT_EQ(lv_obj_get_child(b.obj, (int32_t)lv_obj_get_child_cnt(b.obj) - 1), sw);
        lv_obj_update_layout(sw);
        EXPECT_EQ(lv_obj_get_y(sw), c.y) << c.h;
        EXPECT_EQ(lv_obj_get_x(sw), 38);
        lv_obj_del(b.obj);
    }

    lv_obj_t *track = ui_make_switch(scr, 0, 0, 0xFF0000);
    lv_obj_t *knob = lv_obj_get_child(track, 0);
    // Neither part takes presses, so a touch on a switch goes to the button that carries it.
    EXPECT_FALSE(lv_obj_has_flag(track, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_FALSE(lv_obj_has_flag(knob, LV_OBJ_FLAG_CLICKABLE));
    switch_set_on(track, true);
    lv_obj_update_layout(track);
    EXPECT_EQ(bg_of(track), 0xF800);  // the on colour without remap
    EXPECT_EQ(bg_of(knob), 0xFFFF);
    // The knob moves between x 3 when off and x 23 when on.
    EXPECT_EQ(lv_obj_get_x(knob), 23);
    switch_set_on(track, false);
    lv_obj_update_layout(track);
    EXPECT_EQ(bg_of(track), 0x4A6A);
    EXPECT_EQ(bg_of(knob), 0xCE7A);
    EXPECT_EQ(lv_obj_get_x(knob), 3);

    UiButton plain = ui_make_button(scr, 0, 0, 120, 60, "X", 3);
    // A button without a switch returns 0 and keeps its normal colours, even when asked to show
    // on.
    EXPECT_EQ(switch_button_refresh(plain, true), 0);
    EXPECT_EQ(bg_of(plain.obj), 0x31C8);
    EXPECT_EQ(lv_obj_get_style_text_color(plain.label, 0).full, 0xF7BF);

    UiButton s = ui_make_button(scr, 0, 0, 120, 60, "X", 3);
    button_to_switch(s, 0x3DBE6B);
    // With a switch the on state is shown by the switch alone: the body and text colours are
    // dimmer than those of a plain button.
    EXPECT_EQ(switch_button_refresh(s, true), 1);
    EXPECT_EQ(bg_of(s.obj), 0x1904);
    EXPECT_EQ(lv_obj_get_style_text_color(s.label, 0).full, 0xB5D8);
    lv_obj_add_flag(s.obj, UI_FLAG_RAISED);
    switch_button_refresh(s, true);
    EXPECT_EQ(bg_of(s.obj), 0x31C8);
    // The raised flag is still set here, so this also shows that flat wins over raised.
    lv_obj_add_flag(s.obj, UI_FLAG_FLAT);
    switch_button_refresh(s, true);
    EXPECT_EQ(lv_obj_get_style_bg_opa(s.obj, 0), LV_OPA_TRANSP);

    UiButton inl = ui_make_button(scr, 0, 0, 200, 40, "LINK", 3);
    // With true the caption stays and the 44 px switch goes to the right edge, 200 - 44 = 156.
    // With false the caption is hidden and the switch is centred at (200 - 44) / 2 = 78.
    lv_obj_t *isw = button_to_inline_switch(inl, 0x03B1E7, true);
    lv_obj_update_layout(isw);
    EXPECT_EQ(lv_obj_get_x(isw), 156);
    EXPECT_EQ(lv_obj_get_y(isw), 8);
    EXPECT_FALSE(lv_obj_has_flag(inl.label, LV_OBJ_FLAG_HIDDEN));
    UiButton cen = ui_make_button(scr, 0, 0, 200, 40, "LINK", 3);
    lv_obj_t *csw = button_to_inline_switch(cen, 0x03B1E7, false);
    lv_obj_update_layout(csw);
    EXPECT_EQ(lv_obj_get_x(csw), 78);
    EXPECT_TRUE(lv_obj_has_flag(cen.label, LV_OBJ_FLAG_HIDDEN));
}

TEST_F(WidgetTest, InfoCardForgetsPillAndDotWhenDeleted)
{
    lv_obj_t *card = ui_info_card(scr, 640, 360, nullptr, 0x3DBE6B, 0x1E4D30, "MEDIA", "Ready", 0x3DBE6B, 0x1E4D30,
                                  "The multimedia player is currently being used by another client.");
    lv_obj_update_layout(card);
    EXPECT_EQ(lv_obj_get_x(card), 320);
    // Worked out with integer steps: 679 * 875 / 879 = 675, (675 - 360) / 2 = 157, so the card's y
    // is 278.
    EXPECT_EQ(lv_obj_get_y(card), 121 + ((800 - 121) * 875 / 879 - 360) / 2);
    ASSERT_NE(ui_info_card_pill, nullptr);
    ASSERT_NE(ui_info_card_dot, nullptr);
    EXPECT_EQ(lv_obj_get_parent(ui_info_card_pill), card);
    lv_obj_t *older = card;
    lv_obj_t *newer = ui_info_card(scr, 640, 360, "\xEF\x80\x81", 0xFFFFFF, 0x03B1E7, "B", "Busy", 0xE5484D,
                                   0x5A1E20, "text");
    // The pill and dot are globals that refer to the newest card. Deleting a card may clear them
    // only if they are its own.
    lv_obj_t *pill = ui_info_card_pill;
    lv_obj_del(older);  // an older card going does not forget the newer one's pill
    EXPECT_EQ(ui_info_card_pill, pill);
    lv_obj_del(newer);
    // Once their card is gone the pointers must be null, so that later code cannot write to
    // deleted objects.
    EXPECT_EQ(ui_info_card_pill, nullptr);
    EXPECT_EQ(ui_info_card_dot, nullptr);
}

TEST_F(WidgetTest, ValueLabelCallbacks)
{
    lv_obj_t *l = lv_label_create(scr);
    // The callbacks are run directly with a null first argument. Both give tenths without a unit,
    // and the gain one ignores bit 0x4000 as the formatter does.
    const struct {
        void (*cb)(void *, uint16_t, lv_obj_t *);
        uint16_t v;
        const char *text;
    } cases[] = {
        {label_value_cut_db, 1000, "-20.0"}, {label_value_cut_db, 0, "-∞"},   {label_value_cut_db, 1300, "10.0"},
        {label_gain_tenths, 950, "-25.0"},   {label_gain_tenths, 0x4000, "-∞"}, {label_gain_tenths, 0x4000 | 1200, "0.0"},
    };
    for (const auto &c : cases) {
        c.cb(nullptr, c.v, l);
        EXPECT_STREQ(lv_label_get_text(l), c.text) << c.v;
    }
}

// Counts how often the current screen is asked to show again; a language change must do that once.
int shows;
void count_show(int, int) { shows++; }
// Reports success without writing, so the language code goes on as after a real save.
bool no_lang_write(const char *) { return true; }

TEST_F(WidgetTest, LanguageButtonsChangeOnlyOnADifferentIndex)
{
    // The choice is not written beside the test program, where the real
    // program of the same build would read it.
    LangFileOps saved = lang_file_ops;
    lang_file_ops.write = no_lang_write;
    hooks.screen_show = count_show;
    shows = 0;
    UiButton en = ui_make_button(scr, 0, 0, 200, 60, "ENGLISH", 4);
    UiButton pt = ui_make_button(scr, 0, 100, 200, 60, "PORTUGUÊS", 4);
    // The language index travels in the event's user data, cast to a pointer, and the callback
    // reads it back from there.
    lv_obj_add_event_cb(en.obj, lang_button_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)LANG_EN);
    lv_obj_add_event_cb(pt.obj, lang_button_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)LANG_PT);
    lv_event_send(en.obj, LV_EVENT_CLICKED, NULL);
    EXPECT_EQ(shows, 0);  // already English
    lv_event_send(pt.obj, LV_EVENT_CLICKED, NULL);
    EXPECT_EQ(lang_current(), LANG_PT);
    EXPECT_EQ(shows, 1);
    // Portuguese is current by now, so a second click must not rebuild the screen.
    lv_event_send(pt.obj, LV_EVENT_CLICKED, NULL);
    EXPECT_EQ(shows, 1);
    // The file functions and hooks are global, so both are put back for the tests that follow.
    lang_file_ops = saved;
    hooks_reset();
}

TEST_F(WidgetTest, StripSectionKeepsItsHeaderAndFitsItsTitle)
{
    lv_obj_t *body = ui_strip_section(scr, 100, 100, 200, "PHASE");
    // The section returns its body, and the header is kept in the body's user data, where callers
    // can find it.
    lv_obj_t *header = (lv_obj_t *)lv_obj_get_user_data(body);
    ASSERT_NE(header, nullptr);
    lv_obj_update_layout(header);
    // The header is inset by one design unit on each side: x 100 and width 200 become 101 and 198.
    EXPECT_EQ(lv_obj_get_x(header), design_x(101));
    EXPECT_EQ(lv_obj_get_width(header), design_x(198));
    EXPECT_EQ(lv_obj_get_height(header), design_y(22));
    EXPECT_EQ(lv_obj_get_style_bg_color(header, 0).full, rgb565(0x353A41));
    EXPECT_EQ(lv_obj_get_height(body), design_y(64));
    // the title: the last object made, fitted to the header's width
    lv_obj_t *title_box = lv_obj_get_child(scr, (int32_t)lv_obj_get_child_cnt(scr) - 1);
    lv_obj_t *title = lv_obj_get_child(title_box, 0);
    EXPECT_STREQ(lv_label_get_text(title), "PHASE");
    EXPECT_EQ(lv_obj_get_style_text_font(title, 0), font_for_size(3));
    lv_obj_t *narrow = ui_strip_section(scr, 100, 300, 60, "HEADPHONE MONITORING SETTINGS");
    (void)narrow;
    // 60 design units are 48 px, too narrow for this title at any size, so the fit ends at size 0.
    title_box = lv_obj_get_child(scr, (int32_t)lv_obj_get_child_cnt(scr) - 1);
    EXPECT_EQ(lv_obj_get_style_text_font(lv_obj_get_child(title_box, 0), 0), font_for_size(0));
    // A fixed font switches the fitting off: the same title now keeps size 2 although it does not
    // fit. The variable is global and has to go back to the fit setting at the end.
    ui_section_title_font = 2;  // a screen's fixed choice
    ui_strip_section(scr, 100, 500, 60, "HEADPHONE MONITORING SETTINGS");
    title_box = lv_obj_get_child(scr, (int32_t)lv_obj_get_child_cnt(scr) - 1);
    EXPECT_EQ(lv_obj_get_style_text_font(lv_obj_get_child(title_box, 0), 0), font_for_size(2));
    ui_section_title_font = UI_SECTION_FONT_FIT;
}

TEST_F(WidgetTest, ShiftChildrenDown)
{
    lv_obj_t *p = ui_make_box(scr, 0, 0, 600, 600);
    lv_obj_t *a = ui_make_box(p, 5, 10, 10, 10);
    lv_obj_t *b = ui_make_box(p, 7, 20, 10, 10);
    // Shifting starts at child index 1, so the first box stays at 10 while the second goes from 20
    // to 20 + 80 = 100. The distance is in design units, and x is left alone.
    ui_shift_children_down(p, 1, 100);  // 100 design units = 80 px
    lv_obj_update_layout(p);
    EXPECT_EQ(lv_obj_get_y(a), 10);
    EXPECT_EQ(lv_obj_get_y(b), 100);
    EXPECT_EQ(lv_obj_get_x(b), 7);
}

}  // namespace


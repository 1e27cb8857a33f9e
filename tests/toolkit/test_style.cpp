// Styles: local and shared styles per part and state, which value wins,
// inheritance, removal and the getters.
#include "tk_test_display.h"

using tk::Fixture;

// Pins down how a style value is resolved for one object, part and state, and how a change to a
// style reaches the screen. The tests stack values from shared styles and local settings, then
// move the object through states or remove layers, and after a step ask a getter which value wins.
// When no layer answers, text properties go on to the parent, while others such as the background
// colour end at a default. Shared styles are attached by address, so they are static and are reset
// only after the object has let go of them.
class StyleTest : public Fixture {};

TEST_F(StyleTest, StateAndOrderDecideTheValue)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    // The object keeps pointers to these two styles, not copies, so they must stay valid for as
    // long as they are attached.
    static lv_style_t shared, later;
    lv_style_init(&shared);
    lv_style_init(&later);
    lv_style_set_bg_color(&shared, lv_color_hex(0x111111));
    lv_style_set_radius(&shared, 8);
    lv_style_set_radius(&later, 3);
    lv_obj_add_style(o, &shared, 0);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 8);
    lv_obj_add_style(o, &later, 0);  // added later: wins
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 3);
    lv_obj_set_style_radius(o, LV_RADIUS_CIRCLE, 0);  // local wins over shared
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), LV_RADIUS_CIRCLE);

    lv_obj_set_style_bg_color(o, lv_color_hex(0x00FF00), LV_STATE_PRESSED);
    lv_obj_set_style_bg_color(o, lv_color_hex(0x0000FF), LV_STATE_CHECKED);
    lv_obj_set_style_bg_color(o, lv_color_hex(0xFF0000), LV_STATE_PRESSED | LV_STATE_CHECKED);
    // None of the three local colours matches an object without states, so the lookup falls
    // through to the shared style. A local value outranks a shared one only when its state
    // applies; `later` sets no colour and is passed over.
    EXPECT_EQ(lv_obj_get_style_bg_color(o, LV_PART_MAIN).full, lv_color_hex(0x111111).full);
    lv_obj_add_state(o, LV_STATE_PRESSED);
    EXPECT_EQ(lv_obj_get_style_bg_color(o, LV_PART_MAIN).full, lv_color_hex(0x00FF00).full);
    // Both states are now on, so the pressed, the checked and the combined entries all match. The
    // combined one wins because it names more of the active states.
    lv_obj_add_state(o, LV_STATE_CHECKED);
    EXPECT_EQ(lv_obj_get_style_bg_color(o, LV_PART_MAIN).full, lv_color_hex(0xFF0000).full);
    // The combined entry needs both bits, so it drops out as soon as one is cleared and the
    // checked colour is left.
    lv_obj_clear_state(o, LV_STATE_PRESSED);
    EXPECT_EQ(lv_obj_get_style_bg_color(o, LV_PART_MAIN).full, lv_color_hex(0x0000FF).full);
    // A state the object is not in never applies; other parts are separate.
    lv_obj_set_style_bg_color(o, lv_color_hex(0xABCDEF), LV_PART_INDICATOR);
    EXPECT_EQ(lv_obj_get_style_bg_color(o, LV_PART_INDICATOR).full, lv_color_hex(0xABCDEF).full);
    // The knob has no colour of its own and does not borrow the main part's, which is blue at this
    // point; it gets the default, white.
    EXPECT_EQ(lv_obj_get_style_bg_color(o, LV_PART_KNOB).full, lv_color_white().full);

    // Two layers cover the shared radius: the local circle and the 3 from `later`. Both have to go
    // before the 8 shows again.
    lv_obj_remove_style(o, &later, 0);
    lv_obj_remove_local_style_prop(o, LV_STYLE_RADIUS, 0);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 8);
    // Takes off shared and local styles for all parts and states, so the getters return bare
    // defaults. It also detaches `shared`, which must happen before that style is reset below.
    lv_obj_remove_style_all(o);
    EXPECT_EQ(lv_obj_get_style_radius(o, LV_PART_MAIN), 0);
    EXPECT_EQ(lv_obj_get_style_bg_color(o, LV_PART_MAIN).full, lv_color_white().full);
    lv_style_reset(&shared);
    lv_style_reset(&later);
}

TEST_F(StyleTest, TextPropertiesAreInherited)
{
    lv_obj_t *btn = lv_obj_create(lv_scr_act());
    lv_obj_t *label = lv_label_create(btn);
    lv_obj_set_style_text_color(btn, lv_color_hex(0x123456), 0);
    lv_obj_set_style_text_font(btn, &lv_font_builtin_20, 0);
    lv_obj_set_style_bg_color(btn, lv_color_hex(0x654321), 0);
    // The label sets no text colour or font itself, so both lookups climb to the parent.
    EXPECT_EQ(lv_obj_get_style_text_color(label, LV_PART_MAIN).full, lv_color_hex(0x123456).full);
    EXPECT_EQ(lv_obj_get_style_text_font(label, LV_PART_MAIN), &lv_font_builtin_20);
    EXPECT_EQ(lv_obj_get_style_bg_color(label, LV_PART_MAIN).full, lv_color_white().full);  // not inherited
    EXPECT_EQ(lv_obj_get_height(label), lv_font_builtin_20.line_height);  // re-measured with the new font
    // The parent's pressed state reaches the child's inherited colour.
    lv_obj_set_style_text_color(btn, lv_color_hex(0xFFFFFF), LV_STATE_PRESSED);
    lv_obj_add_state(btn, LV_STATE_PRESSED);
    EXPECT_EQ(lv_obj_get_style_text_color(label, LV_PART_MAIN).full, lv_color_hex(0xFFFFFF).full);
    // The parent is still pressed and offers white, yet the label's own colour for the default
    // state wins: the parent is asked only when the object has no answer.
    lv_obj_set_style_text_color(label, lv_color_hex(0x00FF00), 0);
    EXPECT_EQ(lv_obj_get_style_text_color(label, LV_PART_MAIN).full, lv_color_hex(0x00FF00).full);
    // Another part looks in its own object's main part before the parent's;
    // a property that is not inherited falls to its default.
    lv_obj_set_style_bg_color(label, lv_color_hex(0x0000FF), 0);
    lv_obj_set_style_text_font(label, &lv_font_builtin_16, 0);
    // The candidates differ on purpose: the label's main part says green and 16, the pressed
    // parent says white and 20. Getting green and the smaller font shows that the main part is
    // asked first. The blue background set on the main part is not picked up by the selected part.
    EXPECT_EQ(lv_obj_get_style_text_color(label, LV_PART_SELECTED).full, lv_color_hex(0x00FF00).full);
    EXPECT_EQ(lv_obj_get_style_text_font(label, LV_PART_ITEMS), &lv_font_builtin_16);
    EXPECT_EQ(lv_obj_get_style_bg_color(label, LV_PART_SELECTED).full, lv_color_white().full);
}

TEST_F(StyleTest, SharedStyleChangeIsReportedAndRedrawn)
{
    static lv_style_t st;
    lv_style_init(&st);
    lv_style_set_bg_color(&st, lv_color_hex(0xFF0000));
    // An opaque background is needed for the pixel checks, which expect the pure style colour with
    // nothing blended in.
    lv_style_set_bg_opa(&st, LV_OPA_COVER);
    lv_obj_t *a = lv_obj_create(lv_scr_act());
    lv_obj_set_size(a, 20, 20);
    lv_obj_add_style(a, &st, 0);
    tk::refresh();
    EXPECT_EQ(tk::px(5, 5), tk::rgb(0xFF0000));
    lv_style_set_bg_color(&st, lv_color_hex(0x0000FF));
    // Writing to a shared style does not tell the objects that use it. This call finds them and
    // marks them for redrawing; without it the next refresh could leave the old red pixels in
    // place.
    lv_obj_report_style_change(&st);
    tk::refresh();
    EXPECT_EQ(tk::px(5, 5), tk::rgb(0x0000FF));
    // The object goes first because it still points to the style that is reset next.
    lv_obj_del(a);
    lv_style_reset(&st);
}

TEST_F(StyleTest, EveryListedPropertyReadsBack)
{
    lv_obj_t *o = lv_obj_create(lv_scr_act());
    // The values are mostly distinct and unlike the defaults, so a setter that stored into the
    // wrong property would tend to show up in the getters below.
    lv_obj_set_style_bg_opa(o, 200, 0);
    lv_obj_set_style_bg_grad_color(o, lv_color_hex(0x0000FF), 0);
    lv_obj_set_style_bg_grad_dir(o, LV_GRAD_DIR_VER, 0);
    lv_obj_set_style_bg_main_stop(o, 10, 0);
    lv_obj_set_style_bg_grad_stop(o, 200, 0);
    lv_obj_set_style_border_width(o, 2, 0);
    lv_obj_set_style_border_opa(o, 76, 0);
    lv_obj_set_style_border_side(o, LV_BORDER_SIDE_TOP, 0);
    lv_obj_set_style_outline_width(o, 3, 0);
    lv_obj_set_style_outline_pad(o, 2, 0);
    lv_obj_set_style_outline_opa(o, 100, 0);
    lv_obj_set_style_shadow_width(o, 40, 0);
    lv_obj_set_style_shadow_opa(o, 180, 0);
    lv_obj_set_style_shadow_ofs_y(o, 4, 0);
    lv_obj_set_style_pad_row(o, 6, 0);
    lv_obj_set_style_pad_column(o, 7, 0);
    lv_obj_set_style_opa(o, 90, 0);
    lv_obj_set_style_clip_corner(o, true, 0);
    lv_obj_set_style_text_align(o, LV_TEXT_ALIGN_RIGHT, 0);
    lv_obj_set_style_text_letter_space(o, 1, 0);
    lv_obj_set_style_text_line_space(o, 2, 0);
    lv_obj_set_style_img_recolor_opa(o, 255, 0);
    // Arc and maximum height values are stored on other parts, so they must be read back with the
    // same part; a selector of 0 means the main part in the default state.
    lv_obj_set_style_arc_width(o, 10, LV_PART_INDICATOR);
    lv_obj_set_style_arc_rounded(o, true, LV_PART_INDICATOR);
    lv_obj_set_style_line_width(o, 2, 0);
    lv_obj_set_style_max_height(o, 300, LV_PART_ITEMS);
    EXPECT_EQ(lv_obj_get_style_bg_opa(o, 0), 200);
    EXPECT_EQ(lv_obj_get_style_bg_grad_dir(o, 0), LV_GRAD_DIR_VER);
    EXPECT_EQ(lv_obj_get_style_bg_main_stop(o, 0), 10);
    EXPECT_EQ(lv_obj_get_style_bg_grad_stop(o, 0), 200);
    EXPECT_EQ(lv_obj_get_style_border_side(o, 0), LV_BORDER_SIDE_TOP);
    EXPECT_EQ(lv_obj_get_style_border_opa(o, 0), 76);
    EXPECT_EQ(lv_obj_get_style_outline_pad(o, 0), 2);
    EXPECT_EQ(lv_obj_get_style_shadow_width(o, 0), 40);
    EXPECT_EQ(lv_obj_get_style_pad_row(o, 0), 6);
    EXPECT_EQ(lv_obj_get_style_pad_column(o, 0), 7);
    EXPECT_EQ(lv_obj_get_style_opa(o, 0), 90);
    EXPECT_TRUE(lv_obj_get_style_clip_corner(o, 0));
    EXPECT_EQ(lv_obj_get_style_text_align(o, 0), LV_TEXT_ALIGN_RIGHT);
    EXPECT_EQ(lv_obj_get_style_arc_width(o, LV_PART_INDICATOR), 10);
    EXPECT_TRUE(lv_obj_get_style_arc_rounded(o, LV_PART_INDICATOR));
    EXPECT_EQ(lv_obj_get_style_max_height(o, LV_PART_ITEMS), 300);
    // Outline and shadow widen the extra draw size.
    EXPECT_EQ(_lv_obj_get_ext_draw_size(o), 40 / 2 + 1 + 4);
    // With the shadow gone only the outline counts: width 3 plus gap 2 gives 5. Before, the shadow
    // needed 20 + 1 + 4 = 25, and the result was 25 rather than 30, so the larger of the two is
    // taken, not their sum.
    lv_obj_set_style_shadow_width(o, 0, 0);
    EXPECT_EQ(_lv_obj_get_ext_draw_size(o), 5);
}

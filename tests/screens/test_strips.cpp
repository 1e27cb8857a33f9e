// Strip controls: the solo rules, the send slider, the meter scale, the
// DIGI pair's strip and the compact strips.
#include "screens/mixing/strips.h"

#include "screens/mixing/phantom.h"
#include "screens/mixing/phones_row.h"
#include "screens/mixing/strip_logic.h"
#include "strips_fixture.h"
#include "ui/bound_controls.h"
#include "ui/level_meter.h"
#include "ui/ui_text.h"
#include "ui/value_law.h"

namespace {

using strips::Fixture;
using strips::Write;

// Ids are computed from the row's block base plus the word offset that the model descriptor gives,
// so the tests hold no fixed parameter numbers.
uint16_t ch(int row, int word) { return (uint16_t)(chan_block_base(row) + word); }
uint16_t bus(int b, int word) { return (uint16_t)(param_bus_base(b) + word); }

class Strips : public Fixture {};

// A solo word holds its level in the low 14 bits and flags in the top two. On is 0x4B0, which is
// 1200, and off is 0. The order of the writes counts too, since whole vectors are compared.
TEST_F(Strips, SoloButtonsWriteTheirWordsInOrderKeepingFlags)
{
    const ModelDescriptor *m = model_desc;
    uint16_t a = ch(0, m->ch_solo), b = ch(0, m->ch_solo2);
    uint16_t lo1 = ch(24, m->ch_solo), lo2 = ch(24, m->ch_solo2), hi1 = ch(25, m->ch_solo), hi2 = ch(25, m->ch_solo2);
    uint16_t l1 = bus(8, m->bus_solo), l2 = bus(8, m->bus_solo2);
    struct Row {
        const char *what;
        int kind;  // 0 mono, 1 left main, 2 pair
        std::vector<Write> before;
        std::vector<Write> expect;
    };
    // A mono strip copies word 1's flags to both words: 0x8000 and 0x4000 before become 0x84B0
    // twice, so word 2 loses its 0x4000. Left main and pair keep each word's own flags, so 0x84B0
    // goes off as 0x8000. A pair turns on the first row's word 1 and the second row's word 2, and
    // writes the two middle words as off.
    const Row rows[] = {
        {"mono on: both words alike, A's flags", 0, {{a, 0x8000}, {b, 0x4000}}, {{a, 0x84B0}, {b, 0x84B0}}},
        {"mono off", 0, {{a, 0x44B0}, {b, 0x04B0}}, {{a, 0x4000}, {b, 0x4000}}},
        {"left main on: word 1 on, word 2 off", 1, {{l1, 0}, {l2, 0x84B0}}, {{l1, 0x04B0}, {l2, 0x8000}}},
        {"pair on", 2, {{lo1, 0x4000}, {lo2, 0x8000}, {hi1, 0x4000}, {hi2, 0xC000}},
         {{lo1, 0x44B0}, {lo2, 0x8000}, {hi1, 0x4000}, {hi2, 0xC4B0}}},
        {"pair off: the middle words keep their flags", 2, {{lo1, 0x44B0}, {lo2, 0x84B0}, {hi1, 0x44B0}, {hi2, 0x04B0}},
         {{lo1, 0x4000}, {lo2, 0x8000}, {hi1, 0x4000}, {hi2, 0x0000}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // The rows reuse the same ids, so the previous button and its bindings go before new
        // values are set. Otherwise old bindings would still follow those words.
        lv_obj_clean(scr);
        bindings_clear_all();
        for (const Write &w : r.before) param_set_local(w.first, w.second);
        UiButton btn = ui_make_button(scr, 0, 0, 60, 40, "S", 3);
        // The last argument is 1 where both words carry the solo and 0 where word 2 is written as
        // off.
        if (r.kind == 0) solo_button_bind(btn, a, b, 1);
        else if (r.kind == 1) solo_button_bind(btn, l1, l2, 0);
        else solo_button_bind_rows(btn, chan_block_base(24), chan_block_base(25));
        // Drops what the setup recorded, so that the comparison sees the click's writes alone.
        forget();
        strips::click(btn.obj);
        EXPECT_EQ(writes(), r.expect);
        // The look follows word 1.
        bool on = solo_word_on(param_get(r.expect[0].first));
        // The first expected write is word 1 in each row, so the value read back after the click
        // decides between the lit look 5 and the plain look 0.
        EXPECT_EQ(lv_obj_get_style_bg_color(btn.obj, 0).full, ui_c565(rgb565(ui_button_look_body(on ? 5 : 0))).full);
    }
}

// On the right main, word 2 carries the solo. Word 1 lights the button only while bit 0x10 of the
// second link mask word is set.
TEST_F(Strips, RightMainSoloWithAndWithoutLinkedMains)
{
    const ModelDescriptor *m = model_desc;
    uint16_t r1 = bus(9, m->bus_solo), r2 = bus(9, m->bus_solo2), link = (uint16_t)(m->link_mask_id + 1);
    UiButton btn = ui_make_button(scr, 0, 0, 60, 40, "S", 3);
    param_set_local(r1, 0x84B0);
    param_set_local(r2, 0x4000);
    main_solo_button_bind(btn);
    lv_color_t amber = ui_c565(rgb565(ui_button_look_body(5))), plain = ui_c565(rgb565(ui_button_look_body(0)));
    EXPECT_EQ(lv_obj_get_style_bg_color(btn.obj, 0).full, plain.full);  // word 1 counts only with L&R linked
    // Nothing is rebuilt here: a change of the link word alone has to restyle the button.
    param_set_local(link, 0x10);
    EXPECT_EQ(lv_obj_get_style_bg_color(btn.obj, 0).full, amber.full);
    param_set_local(link, 0);
    forget();
    strips::click(btn.obj);
    // Word 2 is written first, the reverse of the left main. It goes from 0x4000 to 0x44B0, and
    // word 1 drops from 0x84B0 to its bare flag 0x8000.
    EXPECT_EQ(writes(), (std::vector<Write>{{r2, 0x44B0}, {r1, 0x8000}}));
    EXPECT_EQ(lv_obj_get_style_bg_color(btn.obj, 0).full, amber.full);
    forget();
    main_solo_toggle();
    // Word 1 is written again although it already holds 0x8000.
    EXPECT_EQ(writes(), (std::vector<Write>{{r2, 0x4000}, {r1, 0x8000}}));
}

// Slider positions run from 0 to 1000 and cover levels 0 to 1200. The two top bits of the word
// take no part in the position.
TEST(SendSlider, MappingAndEncoderSteps)
{
    EXPECT_EQ(send_slider_pos(1200), 1000);
    EXPECT_EQ(send_slider_pos(1300), 1000);         // capped
    EXPECT_EQ(send_slider_pos(0x8000 | 1200), 1000);  // PRE is no level
    EXPECT_EQ(send_slider_pos(0), 0);
    EXPECT_EQ(send_slider_level(1000), 1200);       // the end is 0 dB
    EXPECT_EQ(send_slider_level(0), 0);
    for (int32_t v = 0; v <= 1000; v += 50) EXPECT_LE(send_slider_level(v), 1200);

    // Steps: up from silence moves, flags kept; up at 0 dB has nowhere to
    // go; a negative width refuses; width 0 steps as 100 pixels.
    int32_t up = send_slider_step(0x8000, 95, +1);
    // A result of 0 or more is the whole word to write, flags included, and -1 means no step. The
    // signed 32-bit type keeps -1 apart from words such as 0x8000.
    ASSERT_GE(up, 0);
    EXPECT_EQ(up & 0xC000, 0x8000);
    EXPECT_GT(up & 0x3FFF, 0);
    EXPECT_EQ(send_slider_step(1200, 95, +1), -1);
    EXPECT_EQ(send_slider_step(0, 95, -1), -1);
    EXPECT_EQ(send_slider_step(600, -1, +1), -1);
    EXPECT_EQ(send_slider_step(600, 0, +1), send_slider_step(600, 100, +1));
    int32_t down = send_slider_step(0x4000 | 1200, 95, -1);
    ASSERT_GE(down, 0);
    EXPECT_EQ(down & 0xC000, 0x4000);
    EXPECT_LT(down & 0x3FFF, 1200);
}

// The indicator colour shows the 0x8000 bit: 0x52DE41 while it is set, 0xFF9A00 when it is clear.
TEST_F(Strips, SendSliderDragKeepsPreAndFollowsTheWord)
{
    uint16_t id = ch(0, model_desc->ch_aux_send);
    param_set_local(id, 0x8000 | 300);
    lv_obj_t *s = send_slider_create(scr, 10, 10, 95, 6, id);
    EXPECT_EQ(lv_obj_get_style_bg_color(s, LV_PART_INDICATOR).full, ui_color(0x52DE41).full);
    forget();
    lv_slider_set_value(s, 1000, LV_ANIM_OFF);
    // Setting the value from code raises no event in LVGL, so the test sends the one that a drag
    // would cause.
    lv_event_send(s, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(writes(), (std::vector<Write>{{id, 0x8000 | 1200}}));
    param_set_local(id, 0);
    EXPECT_EQ(lv_slider_get_value(s), 0);
    EXPECT_EQ(lv_obj_get_style_bg_color(s, LV_PART_INDICATOR).full, ui_color(0xFF9A00).full);
    // The encoder reaches it through the control registry under the send id.
    const ControlSlot *slot = control_registry_find(s);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->control_id, id);
    forget();
    // The return value tells whether a write was made: 0 for none, 1 for one.
    EXPECT_EQ(slot->step(slot->context, -1), 0);  // at silence: nothing to lower
    EXPECT_EQ(slot->step(slot->context, +1), 1);
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0].first, id);
}

TEST_F(Strips, MeterScaleTicksAndTrackStart)
{
    struct Db {
        int db, pos;
    };
    // Values outside -60 to 14 dB stop at the ends. Between -60 and -30 dB a straight line covers
    // 83 positions in 30 dB, so -59 dB lies at 2.8 and gives 3.
    for (Db d : {Db{14, 1000}, Db{20, 1000}, Db{0, 583}, Db{-30, 83}, Db{-60, 0}, Db{-59, 3}, Db{-61, 0}, Db{-10, 250}})
        EXPECT_EQ(meter_scale_pos(d.db), d.pos) << d.db;
    // 583 thousandths of 500 is 291.5, rounded up to 292.
    EXPECT_EQ(meter_scale_offset(0, 500), 292);

    struct Col {
        bool wide;
        int32_t src2;
        int32_t ret;
        int meters;
    };
    // The result is measured back from 100, the sum of the two 50s passed in. A second meter moves
    // it from 36 to 39 in the wide form but leaves the narrow form at 25. A src2 of -1 means one
    // meter.
    for (Col c : {Col{true, -1, 100 - 36, 1}, Col{true, 5, 100 - 39, 2}, Col{false, -1, 100 - 25, 1},
                  Col{false, 5, 100 - 25, 2}}) {
        int before = level_meter_count();
        EXPECT_EQ(strip_meter_scale(scr, 50, 0, 50, 400, 4, c.src2, c.wide), c.ret);
        EXPECT_EQ(level_meter_count() - before, c.meters);
    }
    // The loop never cleans the screen, so the scales of all four passes are still there, each
    // with one "-30".
    EXPECT_EQ(strips::count_labels(scr, "-30"), 4);

    bool wide;
    EXPECT_EQ(strip_meter_width(170, &wide), 42);  // 6 x 152 = 912: narrow
    EXPECT_FALSE(wide);
    // 250 less 18 is 232. Adding 11, half the divisor, rounds to nearest: 1403 / 22 gives 63.
    EXPECT_EQ(strip_meter_width(250, &wide), (6 * 232 + 11) / 22);
    EXPECT_TRUE(wide);
}

TEST_F(Strips, DigiStripHasTwoMetersNoGainNo48vAndMirrorsItsPartner)
{
    const ModelDescriptor *m = model_desc;
    int before = level_meter_count();
    input_strip_build(scr, 4, 56, 300, 330, 24);
    EXPECT_EQ(level_meter_count() - before, 2);
    EXPECT_EQ(strips::find_label(scr, "48v"), nullptr);
    EXPECT_EQ(strips::find_label(scr, "GAIN\n0.0dB"), nullptr);
    EXPECT_NE(strips::find_label(scr, "DIGI"), nullptr);
    forget();
    // One write to row 24 must reach row 25 as well, own row first.
    param_set(ch(24, m->ch_level), 1000);
    EXPECT_EQ(writes(), (std::vector<Write>{{ch(24, m->ch_level), 1000}, {ch(25, m->ch_level), 1000}}));
    // The S button solos row 24 on word 1 and row 25 on word 2.
    for (int r = 24; r <= 25; r++) {
        // Cleared words make the click a switch-on and leave no flags in the expected values.
        param_set_local(ch(r, m->ch_solo), 0);
        param_set_local(ch(r, m->ch_solo2), 0);
    }
    forget();
    strips::click(strips::button(scr, "S"));
    EXPECT_EQ(writes(), (std::vector<Write>{{ch(24, m->ch_solo), 0x4B0}, {ch(24, m->ch_solo2), 0},
                                            {ch(25, m->ch_solo), 0}, {ch(25, m->ch_solo2), 0x4B0}}));

    lv_obj_clean(scr);
    bindings_clear_all();
    input_strip_build(scr, 4, 56, 300, 330, 3);
    EXPECT_NE(strips::find_label(scr, "48v"), nullptr);
    // Rows count from 0, so row 3 is labelled CH4.
    EXPECT_NE(strips::find_label(scr, "CH4"), nullptr);
}

TEST_F(Strips, CompactStripsOfTheDigiFxPage)
{
    // DIGI, FX1 and FX2 still divide the row into eight columns of 143 and
    // 144 design units (the last six take the remainder).
    ASSERT_EQ(bank_mini_strips_build(scr, strip_id(STRIP_FX, 1)), 1);
    const char *names[3] = {"DIGI", "FX1", "FX2"};
    // Columns start 145 units apart, at 188, 333 and 478, and each name sits 3 units inside its
    // column.
    const int32_t x[3] = {188 + 3, 188 + 145 + 3, 188 + 290 + 3};
    for (int i = 0; i < 3; i++) {
        lv_obj_t *l = strips::find_label(scr, names[i]);
        ASSERT_NE(l, nullptr) << names[i];
        EXPECT_EQ(lv_obj_get_x(l), x[i]) << names[i];
    }
    EXPECT_EQ(strips::count_labels(scr, "MUTE"), 3);
    // Row 25 is found through its fixed partner; an AUX strip is on no bank.
    lv_obj_clean(scr);
    bindings_clear_all();
    EXPECT_EQ(bank_mini_strips_build(scr, 25), 1);
    EXPECT_EQ(bank_mini_strips_build(scr, strip_id(STRIP_AUX, 0)), 0);
}

TEST(PanelSlots, ChannelStripsOnly)
{
    EXPECT_EQ(panel_fader_slot(0), 66);
    // The slot is not 66 plus the row: row 9 gives 67. Strips without a slot give -1.
    EXPECT_EQ(panel_fader_slot(9), 67);
    EXPECT_EQ(panel_fader_slot(strip_id(STRIP_FX, 0)), -1);
    EXPECT_EQ(panel_fader_slot(strip_id(STRIP_DCA, 1)), -1);
}

}  // namespace

namespace {

// Switching off writes at once, while switching on first opens a dialog and writes only if that is
// confirmed.
TEST_F(Strips, PhantomPowerOnlyAfterConfirmation)
{
    uint16_t id = ch(4, model_desc->ch_phantom);
    UiButton b = ui_make_button(scr, 0, 0, 60, 40, "48v", 3);
    phantom_button_bind(b, id);
    struct Row {
        const char *what;
        uint16_t before;
        int answer;  // 0 CANCEL, 1 the dim layer, 2 TURN ON 48V, -1 no dialog expected
        std::vector<Write> expect;
    };
    const Row rows[] = {
        {"on: off at once", 1, -1, {{id, 0}}},
        {"off: CANCEL keeps it off", 0, 0, {}},
        {"off: the dim layer cancels", 0, 1, {}},
        {"off: confirmed", 0, 2, {{id, 1}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        param_set_local(id, r.before);
        forget();
        strips::click(b.obj);
        lv_obj_t *layer = phantom_dialog_layer();
        EXPECT_EQ(layer != nullptr, r.answer >= 0);
        // An open dialog must not have written anything yet. The row without a dialog is exempt,
        // because its write has already gone out.
        EXPECT_TRUE(r.answer < 0 || writes().empty());  // nothing before the answer
        if (r.answer == 0) strips::click(strips::button(layer, "CANCEL"));
        if (r.answer == 1) strips::click(layer);
        if (r.answer == 2) strips::click(strips::button(layer, "TURN ON 48V"));
        tk::advance(20);
        EXPECT_EQ(phantom_dialog_layer(), nullptr);
        EXPECT_EQ(writes(), r.expect);
    }
    // A screen switch closes an open question.
    screen_show(SCREEN_FADER_BANK, 0);
    // Phantom must be off here, since a click while it is on would switch it off without a
    // question.
    param_set_local(ch(0, model_desc->ch_phantom), 0);
    strips::click(strips::button(screen_container(), "48v"));
    ASSERT_NE(phantom_dialog_layer(), nullptr);
    screen_show(SCREEN_FADER_BANK, 1);
    // Checked before time advances, so the switch itself has to remove the dialog.
    EXPECT_EQ(phantom_dialog_layer(), nullptr);
    tk::advance(20);
}

TEST_F(Strips, HeadphoneRowKeepsFlagsAndCapsTheLevel)
{
    uint16_t id = phones_level_param_id();
    param_set_local(id, 0x8000 | 600);
    lv_obj_t *s = phones_level_row_build(scr, 10, 10, 300, 4);
    EXPECT_NE(strips::find_label(scr, "-60.0dB"), nullptr);  // the level without its flag bit
    forget();
    lv_slider_set_value(s, 1000, LV_ANIM_OFF);
    lv_event_send(s, LV_EVENT_VALUE_CHANGED, nullptr);
    ASSERT_EQ(writes().size(), 1u);
    // This slider's top is 1300, not the 1200 of a send slider, and the 0x8000 bit stays.
    EXPECT_EQ(writes()[0].second, 0x8000 | 1300);
    param_set_local(id, 1200);
    // The cast truncates, so adding 0.5 rounds the scaled position to nearest.
    EXPECT_EQ(lv_slider_get_value(s), (int32_t)(fader_law_value_to_pos(1200) * 1000.0f + 0.5f));
}

}  // namespace

namespace {

TEST_F(Strips, LevelTextsIgnoreTheFlagBits)
{
    uint16_t id = ch(0, model_desc->ch_level);
    param_set_local(id, 0xC000 | 1100);
    lv_obj_t *box = level_label_bind(scr, 0, 0, 80, id);
    // Levels are tenths of a dB around 1200: (1100 - 1200) / 10 is -10.0, with both flag bits
    // ignored.
    EXPECT_STREQ(lv_label_get_text(box), "-10.0dB");
    lv_obj_t *cut = lv_label_create(scr);
    label_value_cut_db(nullptr, 0x8000 | 1200, cut);
    EXPECT_STREQ(lv_label_get_text(cut), "0.0");
    param_set_local(id, 0x4000);  // flags only: minus infinity
    EXPECT_STREQ(lv_label_get_text(box), UI_TEXT_MINUS_INF);
}

}  // namespace

// The input detail strip: value texts and laws, the value tiles that drive
// only the processing screen's edit fader, its row variants, the phase
// toggle and the areas that open the editors.
#include "tests/screens/input_fixture.h"

#include "screens/mixing/input_layout_logic.h"
#include "screens/mixing/phantom.h"
#include "ui/value_law.h"

namespace {

using namespace inp;

// A stand-in processing screen: the parts of kind 7 this strip needs.
struct ProcessingStub {
    // Holds the edit fader of the latest build. Each build passes its address to
    // fader_create_edit_slot, so after a rebuild the tests read the new fader's param_id and not
    // the old one's.
    static FaderState *fader;
    // The row argument packs two numbers: the low byte is the row and the bits above it the page.
    // 2 << 8 | 6 = 518 gives row 6 and page 2.
    static bool build(lv_obj_t *parent, int row)
    {
        int r = row & 0xFF;
        input_screen_state_reset(r, row >> 8);
        input_detail_strip_build(parent, r);
        lv_obj_t *f = fader_create_edit_slot(parent, 6, 0, &fader);
        // Binds the fader to the strip. Without this step the value tiles would have no fader to
        // point at a parameter, just as on the INPUT screen.
        detail_edit_fader_set(f, fader);
        return true;
    }
};
FaderState *ProcessingStub::fader;

class Detail : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        screen_builder_set(SCREEN_PROCESSING, ProcessingStub::build);
    }
    // Returns the caption's label, not the tile around it, so callers that measure a tile take the
    // label's parent. The bounds skip equal captions elsewhere on the screen, and nullptr means
    // that the strip has no such tile, which RowVariants relies on.
    lv_obj_t *tile(const char *caption)
    {
        // Captions of the strip above its PEQ section.
        for (lv_obj_t *l : labels(caption)) {
            lv_area_t a = area(l);
            if (a.x2 < design_x(190) && a.y1 < design_y(204)) return l;
        }
        return nullptr;
    }
};

TEST_F(Detail, ValueTextsAndLaws)
{
    // The delay word counts tenths of a millisecond and the distance is 0.343 m per millisecond:
    // 400 is 40.0 ms, and 40 x 0.343 = 13.72 m. The texts are not limited to the faders' ranges,
    // so 65535 still prints in full.
    struct Case {
        uint16_t v;
        const char *gain, *delay, *distance;
    } cases[] = {
        {0, "0", "0.0ms", "0.00 m"},
        {7, "7", "0.7ms", "0.24 m"},
        {400, "400", "40.0ms", "13.72 m"},
        {65535, "65535", "6553.5ms", "2247.85 m"},
    };
    for (const Case &c : cases) {
        char buf[24];
        gain_value_text(c.v, buf, sizeof buf);
        EXPECT_STREQ(buf, c.gain);
        delay_value_text(c.v, buf, sizeof buf);
        EXPECT_STREQ(buf, c.delay);
        delay_distance_text(c.v, buf, sizeof buf);
        EXPECT_STREQ(buf, c.distance);
    }
    // Value to position divides by 64 (62 / 64 = 0.96875), yet the top value 63 must land exactly
    // on 1.0. The way back fits a scale of 63 with the fraction dropped: 0.5 x 63 = 31.5 gives 31.
    // Positions below 0 give 0.
    EXPECT_FLOAT_EQ(gain_law_value_to_pos(62), 0.96875f);
    EXPECT_FLOAT_EQ(gain_law_value_to_pos(63), 1.0f);
    EXPECT_EQ(gain_law_pos_to_value(0.5f), 31);
    EXPECT_EQ(gain_law_pos_to_value(1.0f), 63);
    EXPECT_EQ(gain_law_pos_to_value(-0.1f), 0);
    // The delay fader spans 0 to 400, that is 40.0 ms. A stored value above that, such as 500,
    // pins the fader at the top instead of running past it.
    EXPECT_EQ(delay_law_pos_to_value(0.5f), 200);
    EXPECT_EQ(delay_law_pos_to_value(1.0f), 400);
    EXPECT_EQ(delay_law_pos_to_value(0.0f), 0);
    EXPECT_FLOAT_EQ(delay_law_value_to_pos(500), 1.0f);
}

TEST_F(Detail, ValueTilesDriveOnlyTheProcessingScreensFader)
{
    const uint16_t b = chan_block_base(3);
    screen_show(SCREEN_PROCESSING, 0 << 8 | 3);
    tap_obj(tile("GAIN"));
    ASSERT_TRUE(ProcessingStub::fader);
    // Tapping a tile rebinds the one edit fader: GAIN to word 8 of the channel block, DELAY to
    // word 28.
    EXPECT_EQ(ProcessingStub::fader->param_id, b + 8);
    // Leave for the INPUT screen: its tiles find no fader and do nothing.
    show(3, INPUT_LAYOUT_FADER);
    tap_obj(tile("GAIN"));
    tap_obj(tile("DELAY"));
    // The pointer to the old processing fader must not survive the screen change. A tap here may
    // neither write a parameter nor open an editor page, so editor_page stays -1.
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(input_state.editor_page, -1);
    // Back on the processing screen the new fader is the one bound.
    screen_show(SCREEN_PROCESSING, 0 << 8 | 3);
    tap_obj(tile("DELAY"));
    EXPECT_EQ(ProcessingStub::fader->param_id, b + 28);
}

TEST_F(Detail, RowVariants)
{
    // HI-Z appears only on the processing screen's row 0, where the 48 V tile shrinks from 64 to
    // 31 to make room. The DIGI row has neither gain, delay nor 48 V, and its phase tile widens
    // from 59 to 180.
    struct Case {
        const char *what;
        int kind, row;
        bool gain, hiz;
        int32_t p48_h;  // 0: none
        int32_t phase_w;
    } cases[] = {
        {"INPUT row 0", SCREEN_INPUT, 0, true, false, 64, 59},
        {"processing row 0", SCREEN_PROCESSING, 0, true, true, 31, 59},
        {"processing row 2", SCREEN_PROCESSING, 2, true, false, 64, 59},
        {"INPUT DIGI", SCREEN_INPUT, 24, false, false, 0, 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The layout is kept in input_state and is not an argument of screen_show, so each case
        // sets it before the screen is built.
        input_state.layout = INPUT_LAYOUT_FADER;
        screen_show(c.kind, c.row);
        EXPECT_EQ(tile("GAIN") != nullptr, c.gain);
        EXPECT_EQ(tile("DELAY") != nullptr, c.gain);
        EXPECT_EQ(tile("HI-Z") != nullptr, c.hiz);
        lv_obj_t *p48 = tile("48v");
        ASSERT_EQ(p48 != nullptr, c.p48_h != 0);
        if (p48) {
            // The label only locates the tile; the height under test is that of its parent.
            lv_area_t a = area(lv_obj_get_parent(p48));
            EXPECT_EQ(lv_area_get_height(&a), design_y(c.p48_h));
        }
        lv_obj_t *phase = lv_obj_get_parent(tile("PHASE"));
        lv_area_t a = area(phase);
        EXPECT_EQ(lv_area_get_width(&a), design_x(c.phase_w));
    }
}

TEST_F(Detail, PhaseTogglesAndAreasOpenTheEditors)
{
    // Word 9 of the channel block holds the phase. Each tap writes the opposite of the stored
    // value, so two taps from 0 send 1 and then 0.
    const uint16_t phase = chan_block_base(6) + 9;
    param_set_local(phase, 0);
    show(6, INPUT_LAYOUT_FADER);
    tap_obj(tile("PHASE"));
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0], Write(phase, 1));
    tap_obj(tile("PHASE"));
    EXPECT_EQ(writes()[1], Write(phase, 0));
    EXPECT_STREQ(phase_image_src(0), "A:res/common/img_phase_negative.png");
    EXPECT_STREQ(phase_image_src(1), "A:res/common/img_phase_positive.png");

    // Three heights in the strip's middle lead to pages 0, 1 and 2. The row must travel along with
    // the page: the tap at y 440 has to show 1 << 8 | 6 = 262.
    struct Case {
        int32_t y;
        int page;
    } cases[] = {{280, 0}, {440, 1}, {600, 2}};
    for (const Case &c : cases) {
        show(6, INPUT_LAYOUT_FADER);
        ctl::tap(design_x(94), design_y(c.y));
        EXPECT_EQ(screen_get_kind(), SCREEN_PROCESSING);
        EXPECT_EQ(screen_get_row(), c.page << 8 | 6);
    }
}

TEST_F(Detail, PhantomPowerGoesOnOnlyAfterConfirmation)
{
    // Word 1 of the channel block switches 48 V. Turning it off needs no question, while turning
    // it on may write only after the dialog's own button is pressed; CANCEL and the backdrop leave
    // the log empty.
    const uint16_t id = chan_block_base(2) + 1;
    struct Case {
        const char *what;
        uint16_t before;
        const char *answer;  // nullptr: no dialog expected; "" the backdrop
        std::vector<Write> want;
    } cases[] = {
        {"on goes off at once", 1, nullptr, {{id, 0}}},
        {"CANCEL", 0, "CANCEL", {}},
        {"backdrop", 0, "", {}},
        {"TURN ON 48V", 0, "TURN ON 48V", {{id, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        param_set_local(id, c.before);
        show(2);
        tap_obj(button("48V"));
        EXPECT_EQ(phantom_dialog_layer() != nullptr, c.answer != nullptr);
        if (c.answer && *c.answer) {
            ASSERT_TRUE(button(c.answer));
            tap_obj(button(c.answer));
        } else if (c.answer) {
            ctl::tap(20, 980);
        }
        // Time has to pass before the dialog is checked, so that a close finished by a timer
        // counts too.
        tk::advance(40);
        EXPECT_FALSE(phantom_dialog_layer());
        EXPECT_EQ(writes(), c.want);
    }

    // A second open replaces the first; an own rebuild keeps it; another row closes it.
    param_set_local(id, 0);
    show(2);
    lv_obj_t *p48 = button("48V");
    // The baseline is taken before the first open, because other objects may already live on the
    // top layer.
    uint32_t before = lv_obj_get_child_cnt(lv_layer_top());
    // The events go straight to the button, since a tap at its place would meet the dialog lying
    // over it. That is how a second open can happen while the first is still up.
    lv_event_send(p48, LV_EVENT_CLICKED, nullptr);
    lv_event_send(p48, LV_EVENT_CLICKED, nullptr);
    tk::advance(20);
    EXPECT_EQ(lv_obj_get_child_cnt(lv_layer_top()), before + 1) << "one dialog";
    EXPECT_TRUE(label("Are you sure to turn on the phantom power?"));
    // Rebuilding the same row must keep the question on screen; only the move to row 3 below may
    // drop it, as the answer would otherwise concern a row no longer shown.
    input_screen_reopen();
    tk::advance(20);
    EXPECT_TRUE(phantom_dialog_layer());
    screen_show(SCREEN_INPUT, 3);
    tk::advance(20);
    EXPECT_FALSE(phantom_dialog_layer());
    for (const Write &w : writes()) EXPECT_NE(w.first, id) << "48V stays off";
}

}  // namespace

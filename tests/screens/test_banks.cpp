// The bank pages and the FADER page: selection memory, slots and columns,
// the sends column, sends on faders, and rows or models without strips.
#include "screens/mixing/banks.h"

#include "link/names.h"
#include "model/hooks.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/mix_ops.h"
#include "screens/mixing/phantom.h"
#include "screens/mixing/strips.h"
#include "strips_fixture.h"
#include "ui/screen_logic.h"
#include "ui/ui_look.h"
#include "ui/ui_widgets.h"

namespace {

using strips::Fixture;
using strips::Write;

uint16_t ch(int row, int word) { return (uint16_t)(chan_block_base(row) + word); }
uint16_t bus(int b, int word) { return (uint16_t)(param_bus_base(b) + word); }

lv_coord_t abs_x(lv_obj_t *o)
{
    lv_obj_update_layout(o);
    lv_area_t a;
    lv_obj_get_coords(o, &a);
    return a.x1;
}
lv_coord_t abs_y(lv_obj_t *o)
{
    lv_obj_update_layout(o);
    lv_area_t a;
    lv_obj_get_coords(o, &a);
    return a.y1;
}

// The send sliders of the fader bank's sends column, top to bottom.
std::vector<lv_obj_t *> send_sliders(lv_obj_t *root)
{
    std::vector<lv_obj_t *> all, out;
    strips::collect(root, &lv_slider_class, &all);
    for (lv_obj_t *s : all)
        if (lv_obj_get_width(s) == 95) out.push_back(s);
    return out;
}

void drag_to_end(lv_obj_t *slider)
{
    lv_slider_set_value(slider, 1000, LV_ANIM_OFF);
    lv_event_send(slider, LV_EVENT_VALUE_CHANGED, nullptr);
}

class Banks : public Fixture {
protected:
    lv_obj_t *screen() { return screen_container(); }
};

TEST_F(Banks, SelectionMemoryRoundTrip)
{
    screen_select_page(0);
    selected_channel_set(5);
    screen_show(SCREEN_FADER_BANK, -1);  // a click on CH6 shows the page again
    screen_select_page(3);
    selected_fx_set(1);
    screen_show(SCREEN_FADER_BANK, -1);
    screen_select_page(1);
    EXPECT_EQ(selected_channel_get(), 8);  // first visit: the tab's channel, no FX
    EXPECT_EQ(selected_fx_get(), -1);
    screen_select_page(4);                 // the AUX bank in between
    screen_select_page(0);
    EXPECT_EQ(selected_channel_get(), 5);
    EXPECT_EQ(selected_fx_get(), -1);
    screen_select_page(3);
    EXPECT_EQ(selected_fx_get(), 1);
    // Rows past the memory's 32 entries have none, and do not fail.
    fader_bank_screen_build(scr, 40);
    EXPECT_EQ(selected_fx_get(), 1);
}

TEST_F(Banks, FxReturnsStartTheSecondRow)
{
    screen_show(SCREEN_FADER_BANK, 3);
    lv_obj_t *digi = strips::button(screen(), "DIGI"), *fx1 = strips::button(screen(), "FX1"),
             *fx2 = strips::button(screen(), "FX2");
    ASSERT_TRUE(digi && fx1 && fx2);
    EXPECT_EQ(abs_x(fx1), abs_x(digi));
    EXPECT_GT(abs_y(fx1), abs_y(digi) + 200);
    EXPECT_EQ(abs_y(fx2), abs_y(fx1));
    EXPECT_GT(abs_x(fx2), abs_x(fx1));
}

TEST_F(Banks, NineStripsMakeSevenColumns)
{
    static const StripId nine[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    static const PageTableRow pages[] = {{"CH1-9", 0, nine, 9}};
    ModelDescriptor m = korve_model;
    m.page_table = pages;
    m.page_count = 1;
    model_desc = &m;
    fader_bank_screen_build(scr, 0);
    // Seven to a row: CH8 starts the second row under CH1.
    EXPECT_EQ(abs_x(strips::button(scr, "CH8")), abs_x(strips::button(scr, "CH1")));
    EXPECT_GT(abs_x(strips::button(scr, "CH7")), abs_x(strips::button(scr, "CH4")));
    model_desc = &korve_model;
}

TEST_F(Banks, SendsColumnOfALinkedOddRowUsesTheEvenRow)
{
    const ModelDescriptor *m = model_desc;
    param_set_local(m->link_mask_id, 0x2);  // rows 2 and 3
    selected_channel_set(3);
    screen_show(SCREEN_FADER_BANK, 0);
    EXPECT_NE(strips::find_label(screen(), "CH3/CH4"), nullptr);
    std::vector<lv_obj_t *> s = send_sliders(screen());
    ASSERT_EQ(s.size(), (size_t)(m->aux_count + m->fx_count + 2));
    forget();
    drag_to_end(s[0]);
    ASSERT_FALSE(writes().empty());
    EXPECT_EQ(writes()[0].first, ch(2, m->ch_aux_send));
    EXPECT_EQ(writes()[0].second & 0x3FFF, 1200);
}

TEST_F(Banks, DigiSendsMirrorToItsPartnerAndMainsSplit)
{
    const ModelDescriptor *m = model_desc;
    selected_channel_set(24);
    screen_show(SCREEN_FADER_BANK, 3);
    std::vector<lv_obj_t *> s = send_sliders(screen());
    ASSERT_EQ(s.size(), 12u);
    param_set_local(ch(24, m->ch_aux_send), 0);
    forget();
    drag_to_end(s[0]);
    EXPECT_EQ(writes(), (std::vector<Write>{{ch(24, m->ch_aux_send), 1200}, {ch(25, m->ch_aux_send), 1200}}));
    param_set_local(ch(24, m->ch_main_l), 0);
    forget();
    drag_to_end(s[10]);  // MAIN L: the lower row's word, copied to the higher row
    EXPECT_EQ(writes(), (std::vector<Write>{{ch(24, m->ch_main_l), 1200}, {ch(25, m->ch_main_l), 1200}}));
    param_set_local(ch(25, m->ch_main_r), 0);
    forget();
    drag_to_end(s[11]);  // MAIN R: the higher row's word, the lower row's reset after it
    EXPECT_EQ(writes(), (std::vector<Write>{{ch(25, m->ch_main_r), 1200}, {ch(24, m->ch_main_r), 0}}));
}

TEST_F(Banks, SendsOnFadersHandOverTheSoloAndTheModeButtonEndsIt)
{
    const ModelDescriptor *m = model_desc;
    for (int b = 0; b < 2; b++) {
        param_set_local(bus(b, m->bus_solo), 0x8000);
        param_set_local(bus(b, m->bus_solo2), 0);
    }
    screen_show(SCREEN_FADER_PAGE, 6);
    forget();
    strips::click(strips::button(screen(), "AUX1"));
    EXPECT_EQ(sends_on_faders_bus_get(), 0);
    EXPECT_EQ(writes(), (std::vector<Write>{{bus(0, m->bus_solo), 0x84B0}, {bus(0, m->bus_solo2), 0x04B0}}));
    forget();
    strips::click(strips::button(screen(), "AUX2"));
    EXPECT_EQ(writes(), (std::vector<Write>{{bus(0, m->bus_solo), 0x8000},
                                            {bus(0, m->bus_solo2), 0},
                                            {bus(1, m->bus_solo), 0x84B0},
                                            {bus(1, m->bus_solo2), 0x04B0}}));

    // POS and PRE change bit 15 alone.
    uint16_t send = ch(0, m->ch_aux_send + 1);
    param_set_local(send, 0x4000 | 777);
    strips::click(strips::button(screen(), "PRE"));
    EXPECT_EQ(param_get(send), 0xC000 | 777);
    strips::click(strips::button(screen(), "POS"));
    EXPECT_EQ(param_get(send), 0x4000 | 777);

    forget();
    strips::click(strips::button(screen(), "CH1-CH24"));
    EXPECT_EQ(sends_on_faders_bus_get(), -1);
    EXPECT_EQ(fader_page_mode_get(), 0);  // the mode stayed
    EXPECT_EQ(writes(), (std::vector<Write>{{bus(1, m->bus_solo), 0x8000}, {bus(1, m->bus_solo2), 0}}));
    strips::click(strips::button(screen(), "CH1-CH24"));
    EXPECT_EQ(fader_page_mode_get(), 1);
    EXPECT_NE(strips::find_label(screen(), "STEREO-FX-AUX8"), nullptr);
    EXPECT_NE(strips::button(screen(), "AUX8"), nullptr);
}

TEST_F(Banks, RowsAndModelsWithoutStrips)
{
    // Every bank kind with rows outside the table and another kind's page.
    const int kinds[] = {SCREEN_FADER_BANK, SCREEN_AUX_BANK, SCREEN_DCA_BANK, SCREEN_FADER_PAGE,
                         SCREEN_FIRST_BANK, SCREEN_FIRST_BANK2};
    const int rows[] = {-1, 9, 100, 0, 4, 5};
    for (int k : kinds)
        for (int r : rows) {
            SCOPED_TRACE(std::to_string(k) + "/" + std::to_string(r));
            lv_obj_clean(scr);
            bindings_clear_all();
            ASSERT_TRUE(hooks.screen_build(k, scr, r));
            EXPECT_NE(strips::find_label(scr, k == SCREEN_FADER_PAGE ? "PAGE SELECTION" : "MAIN"), nullptr);
            if (k == SCREEN_FADER_BANK && (r < 0 || r >= 9)) {
                EXPECT_EQ(strips::find_label(scr, "48v"), nullptr);
            }
        }

    // A DCA page without DCAs, and a model without AUX buses and FX returns.
    static const PageTableRow pages[] = {{"DCA", 2, nullptr, 0}, {"FADER", 3, nullptr, 0}};
    ModelDescriptor m = korve_model;
    m.page_table = pages;
    m.page_count = 2;
    m.aux_count = 0;
    m.fx_count = 0;
    m.fx_stride = 0;
    m.source_aux_count = 0;
    model_desc = &m;
    lv_obj_clean(scr);
    bindings_clear_all();
    bank_screen_build(scr, SCREEN_DCA_BANK, 0);
    EXPECT_EQ(strips::find_label(scr, "EDIT"), nullptr);
    fader_page_screen_build(scr, 1);
    fader_bank_screen_build(scr, 1);
    EXPECT_EQ(strips::find_label(scr, "AUX1"), nullptr);
    lv_obj_clean(scr);
    bindings_clear_all();

    // One channel on the bank pages and no DIGI row: sends on faders put
    // nothing in the top row and the one fader in the second.
    static const StripId one[] = {0};
    static const PageTableRow one_page[] = {{"CH1", 0, one, 1}, {"FADER", 3, nullptr, 0}};
    ModelDescriptor single = korve_model;
    single.page_table = one_page;
    single.page_count = 2;
    single.row_labels = nullptr;
    single.fx_stride = 0;
    model_desc = &single;
    fader_page_screen_build(scr, 1);
    strips::click(strips::button(scr, "AUX1"));
    lv_obj_clean(scr);
    bindings_clear_all();
    fader_page_screen_build(scr, 1);
    EXPECT_EQ(sends_on_faders_bus_get(), 0);
    EXPECT_EQ(strips::count_labels(scr, "PRE"), 1);
    lv_obj_clean(scr);
    bindings_clear_all();
    model_desc = &korve_model;
}

TEST_F(Banks, PageButtonsOpenTheirScreens)
{
    struct Row {
        int index, kind, row;
    };
    for (Row r : {Row{303, SCREEN_OUTPUT, 3}, Row{201, SCREEN_EFFECT, 1}, Row{101, SCREEN_OUTPUT, 257},
                  Row{7, SCREEN_INPUT, 7}}) {
        screen_show(SCREEN_FADER_PAGE, 6);
        lv_obj_t *b = ui_make_box(screen(), 0, 0, 10, 10);
        lv_obj_add_event_cb(b, on_page_button_clicked, LV_EVENT_CLICKED, (void *)(intptr_t)r.index);
        strips::click(b);
        EXPECT_EQ(screen_get_kind(), r.kind) << r.index;
        EXPECT_EQ(screen_get_row(), r.row) << r.index;
    }
    EXPECT_EQ(selected_channel_get(), 7);
}

TEST(BanksSmall, EveryPageAt320x240)
{
    tk::start(320, 240);
    font_face_ops.find = ctl::face;
    param_store_reset();
    hooks_reset();
    ui_controls_install();
    screens_install();
    bank_memory_reset();
    for (int p = 0; p < korve_model.page_count; p++) screen_select_page(p);
    screen_show(SCREEN_FIRST_BANK, 0);
    screen_show(SCREEN_FADER_PAGE, 6);
    strips::click(strips::button(screen_container(), "CH1-CH24"));  // the stereo grid
    lv_obj_t *panel = lv_obj_get_parent(strips::find_label(screen_container(), "SENDS ON FADERS"));
    strips::click(strips::button(panel, "FX2"));  // sends on faders of an FX return
    EXPECT_EQ(sends_on_faders_bus_get(), 9);
    selected_channel_set(24);
    screen_show(SCREEN_FADER_BANK, 3);
    tk::refresh();
    lv_obj_clean(lv_scr_act());
    bindings_clear_all();
    tk::stop();
    hooks_reset();
    param_store_reset();
    bank_memory_reset();
}

}  // namespace

namespace {

// What lies on the top layer or in a timer outlives the screen under it:
// the rename dialog across a console rename (the same screen rebuilt), the
// PHANTOM POWER question across a rebuild and a page switch, CLEAR SOLO's
// poll after its button went with its page. Run under ASan.
TEST_F(Banks, DialogsAndTheSoloPollOutliveTheirScreens)
{
    const ModelDescriptor *m = model_desc;
    screen_show(SCREEN_FADER_BANK, 0);
    lv_event_send(strips::button(screen(), "CH2"), LV_EVENT_LONG_PRESSED, nullptr);
    ASSERT_NE(name_color_dialog_layer(), nullptr);
    // The console renames CH2 meanwhile: the bank is rebuilt under the open
    // dialog, which stays and still applies.
    name_slot_store(&channel_names[1], (const uint8_t *)"Lead", 4);
    hooks.screen_refresh_after_rename();
    tk::advance(40);
    ASSERT_NE(name_color_dialog_layer(), nullptr);
    EXPECT_NE(strips::find_label(screen(), "Lead"), nullptr);
    forget();
    strips::edit().text = "Vox";
    strips::click(strips::button(name_color_dialog_layer(), "APPLY"));
    tk::advance(40);
    EXPECT_EQ(name_color_dialog_layer(), nullptr);
    ASSERT_EQ(strips::sent().names.size(), 1u);
    EXPECT_EQ(strips::sent().names[0], "1:Vox");

    // 48 V: a rebuild of the same page keeps the question; its answer still
    // reaches the word; a page switch closes it.
    uint16_t ph = ch(0, m->ch_phantom);
    param_set_local(ph, 0);
    strips::click(strips::button(screen(), "48v"));
    ASSERT_NE(phantom_dialog_layer(), nullptr);
    screen_show(SCREEN_FADER_BANK, -1);
    tk::advance(40);
    ASSERT_NE(phantom_dialog_layer(), nullptr);
    forget();
    strips::click(strips::button(phantom_dialog_layer(), "TURN ON 48V"));
    tk::advance(40);
    EXPECT_EQ(writes(), (std::vector<Write>{{ph, 1}}));
    param_set_local(ph, 0);
    strips::click(strips::button(screen(), "48v"));
    ASSERT_NE(phantom_dialog_layer(), nullptr);
    screen_show(SCREEN_FADER_BANK, 1);
    tk::advance(40);
    EXPECT_EQ(phantom_dialog_layer(), nullptr);

    // CLEAR SOLO: its page goes, the poll runs on, the next page's button
    // shows the state.
    screen_show(SCREEN_FADER_PAGE, 6);
    lv_obj_t *clear = strips::button(screen(), "CLEAR SOLO");
    ASSERT_NE(clear, nullptr);
    screen_show(SCREEN_FADER_BANK, 0);
    bus_solo_set(0, true);
    tk::advance(400);
    bus_solo_set(0, false);
    tk::advance(400);
    bus_solo_set(0, true);
    screen_show(SCREEN_FADER_PAGE, 6);
    tk::advance(400);
    lv_color_t amber = ui_c565(rgb565(ui_button_look_body(5)));
    EXPECT_EQ(lv_obj_get_style_bg_color(strips::button(screen(), "CLEAR SOLO"), 0).full, amber.full);
    bus_solo_set(0, false);
}

}  // namespace

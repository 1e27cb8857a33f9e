// Names and colours: slots, defaults, the stored-name rule, colour marks and
// the rename dialog's completion.
#include "screens/mixing/channel_names.h"

#include "strips_fixture.h"
#include "ui/ui_look.h"

namespace {

using strips::Fixture;

// The length is passed apart from the bytes and leaves out the terminator, so a test can store
// control bytes, or an empty name with n at 0. It writes straight into the shared channel_names
// table, so a test that stores a name clears its slot again afterwards.
void store_name(int slot, const char *bytes, size_t n)
{
    name_slot_store(&channel_names[slot], (const uint8_t *)bytes, n);
}

// Channels, FX returns, AUX buses, mains and DCAs share one run of slots, and the colour word is
// 3222 plus the slot: FX 1 is slot 27, so 3249. The row space is a second way to the same slots,
// with row 303 reaching AUX slot 31 and row 100 reaching main L at 36.
TEST(NameSlots, ObjectSlotDefaultAndColourWord)
{
    struct Row {
        const char *what;
        NameSlot slot;
        int expect_slot;
        const char *def;
        uint16_t color_id;
    };
    char buf[40];
    const Row rows[] = {
        {"row 0", name_slot_of_channel(0), 0, "CH1", 3222},
        {"row 24", name_slot_of_channel(24), 24, "DIGI", 3246},
        {"FX 1", name_slot_of_fx(1), 27, "FX2", 3249},
        {"AUX 0", name_slot_of_aux(0), 28, "AUX1", 3250},
        {"right main", name_slot_of_main(1), 37, "RIGHT", 3259},
        {"DCA 0", name_slot_of_dca(0), 38, "DCA1", 3260},
        {"row space AUX 3", name_slot_of_row(303), 31, "AUX4", 3253},
        {"row space main L", name_slot_of_row(100), 36, "LEFT", 3258},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.slot, r.expect_slot);
        name_slot_default(r.slot, buf, sizeof buf);
        EXPECT_STREQ(buf, r.def);
        EXPECT_EQ(channel_color_param(r.slot), r.color_id);
    }
    // Display names prefer a stored name, so a name left in the shared table would hide the
    // defaults checked next.
    for (NameTableSlot &s : channel_names) s = NameTableSlot{};
    channel_display_name(24, buf, sizeof buf);
    EXPECT_STREQ(buf, "DIGI");
    main_display_name(1, buf, sizeof buf);
    EXPECT_STREQ(buf, "RIGHT");

    // A model with a mono main calls both sides MAIN; one without colour
    // words (its RTA colour id at 66 or below) has none.
    ModelDescriptor mono = korve_model;
    mono.mono_main = 1;
    mono.rta_color_id = 66;
    model_desc = &mono;
    main_display_name(1, buf, sizeof buf);
    EXPECT_STREQ(buf, "MAIN");
    EXPECT_EQ(channel_color_param(0), 0);
    // model_desc points at the local mono until here; it has to be put back before mono goes out
    // of scope, or later tests would read a dead object.
    model_desc = &korve_model;
}

// A name counts as stored only if it is not empty and holds no byte 31 or 255; otherwise the
// default is used. The size includes the terminator, so "Snare" in 5 bytes is cut to "Snar" and
// fits whole in 6.
TEST(NameSlots, StoredNameOrDefault)
{
    struct Row {
        const char *what;
        const char *bytes;
        size_t n;
        size_t dst;
        const char *expect;
    };
    // The literals are split after the hex escapes because c is a hex digit too: "\x1fck" would be
    // read as one longer escape.
    const Row rows[] = {
        {"none", nullptr, 0, 40, "CH5"},
        {"empty", "", 0, 40, "CH5"},
        {"byte 31 inside", "Ki\x1f" "ck", 5, 40, "CH5"},
        {"byte 255 inside", "Ki\xff" "ck", 5, 40, "CH5"},
        {"byte 254 is a name byte", "Ki\xfe", 3, 40, "Ki\xfe"},
        {"plain", "Kick", 4, 40, "Kick"},
        {"exactly the size", "Snare", 5, 5, "Snar"},
        {"one below the size", "Snare", 5, 6, "Snare"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        channel_names[4] = NameTableSlot{};
        // A null pointer leaves the slot as cleared, while the "empty" row really stores zero
        // bytes; both must give the default.
        if (r.bytes) store_name(4, r.bytes, r.n);
        char buf[40];
        stored_name_or_default(4, "CH5", buf, r.dst);
        EXPECT_STREQ(buf, r.expect);
    }
    channel_names[4] = NameTableSlot{};
    // Pairs: two unnamed rows, and a labelled row that ignores the flag.
    char buf[40];
    channel_names[0] = channel_names[1] = NameTableSlot{};
    channel_pair_display_name(buf, sizeof buf, 0, 1);
    EXPECT_STREQ(buf, "CH1/2");
    channel_pair_display_name(buf, sizeof buf, 24, 1);
    EXPECT_STREQ(buf, "DIGI");
}

class Names : public Fixture {
protected:
    // The dialog of slot with the given stored colour, opened as a rename.
    void open(NameSlot slot, uint16_t color)
    {
        // The stored colour has to be in place before the dialog opens, since the swatch chosen at
        // opening comes from it.
        param_set_local(channel_color_param(slot), color);
        forget();
        // The slot goes in twice: once for the colour choice, once packed into the user pointer
        // for rename_apply.
        name_color_dialog("CH2 NAME", "CH2", 32, 1, slot, rename_apply, (void *)(intptr_t)slot);
        ASSERT_NE(name_color_dialog_layer(), nullptr);
        tk::advance(20);
    }
    // The layer itself is the backdrop, and its first child is the dialog box.
    lv_obj_t *box() { return lv_obj_get_child(name_color_dialog_layer(), 0); }
    // Swatch i: the circle at its place in the box.
    lv_obj_t *swatch(int i)
    {
        // Swatch 0 stands alone at the left; 1 to 12 fill two rows of six, 76 pixels apart. Swatch
        // 9 is column 2 of the second row: x = 108 + 152 = 260, y = 208 + 76 = 284.
        lv_coord_t x = i == 0 ? 32 : (lv_coord_t)(108 + 76 * ((i - 1) % 6));
        lv_coord_t y = i == 0 ? 208 : (lv_coord_t)(208 + 76 * ((i - 1) / 6));
        lv_obj_t *b = box();
        for (uint32_t k = 0; k < lv_obj_get_child_cnt(b); k++) {
            lv_obj_t *c = lv_obj_get_child(b, (int32_t)k);
            if (lv_obj_get_x(c) == x && lv_obj_get_y(c) == y && lv_obj_get_width(c) == 56) return c;
        }
        return nullptr;
    }
};

// The colour is written only when the chosen swatch differs from the stored value, whereas APPLY
// sends the name every time. Slot 1 has colour word 3223.
TEST_F(Names, DialogCompletion)
{
    struct Row {
        const char *what;
        uint16_t stored;
        int pick;          // swatch to click, -1 none
        int end;           // 0 APPLY, 1 CANCEL, 2 the backdrop
        std::vector<strips::Write> writes;
        size_t names;
    };
    const Row rows[] = {
        {"colour unchanged: only the name", 5, -1, 0, {}, 1},
        {"same swatch again: only the name", 5, 5, 0, {}, 1},
        {"swatch 0 on a coloured slot", 5, 0, 0, {{3223, 0}}, 1},
        {"a new colour", 0, 9, 0, {{3223, 9}}, 1},
        {"CANCEL writes nothing", 5, 2, 1, {}, 0},
        {"the backdrop cancels", 5, 2, 2, {}, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        open(1, r.stored);
        strips::edit().text = "Vox";
        if (r.pick >= 0) strips::click(swatch(r.pick));
        if (r.end == 0) strips::click(strips::button(box(), "APPLY"));
        else if (r.end == 1) strips::click(strips::button(box(), "CANCEL"));
        else strips::click(name_color_dialog_layer());
        tk::advance(40);
        EXPECT_EQ(writes(), r.writes);
        // An assertion, because names[0] below must not be read from an empty list.
        ASSERT_EQ(strips::sent().names.size(), r.names);
        if (r.names) {
            EXPECT_EQ(strips::sent().names[0], "1:Vox");
            EXPECT_EQ(strips::sent().order.back(), 47);  // the colour went first
        }
        EXPECT_EQ(name_color_dialog_layer(), nullptr);
    }
}

TEST_F(Names, StoredColourAboveTwelveOpensWithSwatchZero)
{
    open(1, 13);
    EXPECT_EQ(lv_obj_get_style_outline_width(swatch(0), 0), 3);
    for (int i = 1; i <= 12; i++) EXPECT_EQ(lv_obj_get_style_outline_width(swatch(i), 0), 0);
    strips::click(strips::button(box(), "APPLY"));
    tk::advance(40);
    // 13 is no colour; swatch 0 was chosen at opening, so nothing changed.
    EXPECT_TRUE(writes().empty());
}

TEST_F(Names, NoColourChoiceWithoutASlot)
{
    name_color_dialog("SCENE NAME", "Intro", 16, 0, -1, rename_apply, nullptr);
    // LVGL computes sizes lazily, and no time has passed since the dialog was made, so the width
    // needs a forced layout.
    lv_obj_update_layout(box());
    EXPECT_EQ(lv_obj_get_width(box()), 500);
    EXPECT_EQ(strips::find_label(box(), "COLOR"), nullptr);
    EXPECT_EQ(strips::edit().select_all, 0);
}

TEST_F(Names, LongPressSelectsTheWholeDefaultOnlyWhenUnnamed)
{
    lv_obj_t *tile = ui_make_box(scr, 100, 100, 120, 60);
    rename_on_long_press(tile, 2, "CH3");
    for (int named = 0; named < 2; named++) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        channel_names[2] = NameTableSlot{};
        if (named) store_name(2, "Bass", 4);
        // The point lies inside the tile, and the hold must outlast the long-press time before the
        // release.
        tk::press(150, 130);
        tk::advance(700);
        tk::release();
        tk::advance(40);
        ASSERT_NE(name_color_dialog_layer(), nullptr);
        EXPECT_EQ(strips::edit().select_all, named ? 0 : 1);
        EXPECT_EQ(strips::edit().text, named ? "Bass" : "CH3");
        EXPECT_NE(strips::find_label(name_color_dialog_layer(), "CH3 NAME"), nullptr);
        strips::click(strips::button(box(), "CANCEL"));
        tk::advance(40);
    }
    channel_names[2] = NameTableSlot{};
}

TEST_F(Names, ColourMarkKeepsItsLookAtZeroAndDiesWithItsObject)
{
    uint16_t id = channel_color_param(3);
    param_set_local(id, 0);
    lv_obj_t *o = ui_make_box(scr, 0, 0, 40, 40);
    lv_obj_set_style_bg_color(o, ui_c565(0x1234), 0);
    channel_color_bind(o, 3, 2);
    EXPECT_EQ(lv_obj_get_style_bg_color(o, 0).full, 0x1234);  // 0 at bind time: own look
    // Colour values count from 1 and the table from 0, so value 1 takes entry 0.
    param_set_local(id, 1);
    EXPECT_EQ(lv_obj_get_style_bg_color(o, 0).full, rgb565(channel_color_table[0]));
    param_set_local(id, 13);
    EXPECT_EQ(lv_obj_get_style_bg_color(o, 0).full, 0x4A6A);  // no colour: grey
    // Counted after the bind, so it includes the mark's own subscription, which must go with the
    // object.
    int subs = param_subscription_count();
    lv_obj_del(o);
    EXPECT_EQ(param_subscription_count(), subs - 1);
    param_set_local(id, 2);  // nothing left to call (ASan watches)

    lv_obj_t *b = ui_make_box(scr, 0, 0, 40, 40);
    // Set before the bind this time: a non-zero colour must show at once, without waiting for a
    // change.
    param_set_local(id, 4);
    channel_color_bind(b, 3, 1);
    EXPECT_EQ(lv_obj_get_style_border_width(b, 0), 6);
    EXPECT_EQ(lv_obj_get_style_border_side(b, 0), LV_BORDER_SIDE_TOP);
    param_set_local(id, 0);
    EXPECT_EQ(lv_obj_get_style_border_width(b, 0), 0);
}

TEST_F(Names, ScreenSwitchClosesTheDialog)
{
    // A known screen comes first, so that the next call is a real switch with the dialog open.
    screen_show(SCREEN_FADER_BANK, 0);
    open(1, 0);
    screen_show(SCREEN_FADER_PAGE, 6);
    EXPECT_EQ(name_color_dialog_layer(), nullptr);
    // Time for anything still queued to run: closing this way must not send the name as APPLY
    // would.
    tk::advance(40);
    EXPECT_TRUE(strips::sent().names.empty());
}

}  // namespace

// Links, the clipboard, bus solo, CLEAR SOLO and mute-all: the writes the
// console sees, in order.
#include "screens/mixing/mix_ops.h"

#include "screens/mixing/strip_logic.h"
#include "strips_fixture.h"

namespace {

using strips::Fixture;
using strips::Write;

// Each test seeds the local parameter store, calls one mixing operation, and compares the writes
// recorded since the last forget() with an exact list, count or position. The helpers here turn a
// row or group number into a parameter id through model_desc, so expectations follow the active
// model. Values set with param_set_local are starting state, not expected output. Several tests
// call the same operation twice, because links toggle and mute-all depends on what is already
// stored.
uint16_t ch(int row, int word) { return (uint16_t)(chan_block_base(row) + word); }
// Membership is a bitmap with sixteen rows to a word: row 19 is bit 3 of the second word, so
// callers pair this id with a bit of row % 16.
uint16_t dca_member(int d, int row) { return (uint16_t)(model_desc->dca_base + 4 + row / 16 + d * model_desc->dca_stride); }
// Uses the same sixteen-row split as the DCA words, but the member words start one word into the
// group's record instead of four.
uint16_t mute_member(int g, int row)
{
    const GroupMapDesc &m = model_desc->mute_groups;
    return (uint16_t)(m.base + 1 + row / 16 + g * m.stride);
}

class MixOps : public Fixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first, since the loops below read model_desc and write into the
        // store. Word i of row r becomes r * 100 + i, so word 3 of row 5 holds 503 and a copy from
        // the wrong row shows up.
        Fixture::SetUp();
        // Distinct words in every channel block, no memberships, no solo.
        for (int r = 0; r < model_desc->row_count; r++)
            for (int i = 0; i < model_desc->chan_stride; i++) param_set_local(ch(r, i), (uint16_t)(r * 100 + i));
        for (int d = 0; d < 4; d++)
            for (int w = 4; w < 8; w++) param_set_local((uint16_t)(model_desc->dca_base + w + d * 9), 0);
        for (uint16_t id = 3057; id < 3091; id++) param_set_local(id, 0);
        // Drops whatever was recorded during setup, so a test's first comparison starts from an
        // empty list.
        forget();
    }
    const Write *find(uint16_t id)
    {
        for (const Write &w : writes())
            if (w.first == id) return &w;
        return nullptr;
    }
};

TEST_F(MixOps, ChannelLinkToggle)
{
    const ModelDescriptor *m = model_desc;
    uint16_t link = m->link_mask_id;
    // The pan and link values are the state expected after linking. The odd row of a pair goes to
    // 200 and the even one to 0, whichever button was pressed; the bit is 1 << (row / 2), so row
    // 23 gives 0x800.
    struct Row {
        int row;
        size_t count;       // 0: nothing happens
        uint16_t pan_row, pan_partner;
        uint16_t bit;
    };
    // 1 PAN + 62 words + 4 DCA + 4 mute + 4 phantom member words + the link bit.
    const Row rows[] = {{3, 76, 200, 0, 0x2}, {2, 76, 0, 200, 0x2}, {23, 76, 200, 0, 0x800}, {24, 0, 0, 0, 0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.row);
        param_set_local(link, 0);
        // Source and partner start with opposite memberships, so copying must both set and clear a
        // bit. For row 3 the DCA word starts as 0x8 and the mute word as 0x4, which belongs to row
        // 2.
        param_set_local(dca_member(1, r.row), (uint16_t)(1u << (r.row % 16)));  // r is in DCA 2
        param_set_local(mute_member(0, r.row ^ 1), (uint16_t)(1u << ((r.row ^ 1) % 16)));  // only the partner in group 1
        forget();
        channel_link_toggle(r.row);
        if (r.count == 0) {
            EXPECT_TRUE(writes().empty());
            continue;
        }
        // Flipping the lowest bit gives the other row of an even/odd pair: 3 and 2 are partners,
        // as are 22 and 23.
        int q = r.row ^ 1;
        EXPECT_EQ(writes().size(), r.count);
        EXPECT_EQ(writes().front(), Write(ch(r.row, m->ch_pan), r.pan_row));
        // The link bit has to be the last write, after the partner already holds the copied words.
        EXPECT_EQ(writes().back(), Write(link, r.bit));
        EXPECT_EQ(param_get(ch(q, m->ch_pan)), r.pan_partner);
        EXPECT_EQ(param_get(ch(q, m->ch_gain)), param_get(ch(r.row, m->ch_gain)));
        EXPECT_NE(param_get(dca_member(1, r.row)) & (1u << (q % 16)), 0u);   // joined the DCA
        EXPECT_EQ(param_get(mute_member(0, r.row)) & (1u << (q % 16)), 0u);  // left the mute group
        EXPECT_TRUE(channel_link_is_set(r.row));
        forget();
        channel_link_toggle(q);  // the partner's button unlinks too
        // Unlinking centres both pans at 100, even row first whichever button was used, and then
        // clears the bit. Nothing else that was copied is restored.
        int even = r.row & ~1;
        EXPECT_EQ(writes(), (std::vector<Write>{{ch(even, m->ch_pan), 100}, {ch(even + 1, m->ch_pan), 100}, {link, 0}}));
    }
}

TEST_F(MixOps, PasteCopiesMembershipsOnlyInsideOneBlock)
{
    const ModelDescriptor *m = model_desc;
    forget();
    channel_paste(9);  // no copy yet
    EXPECT_TRUE(writes().empty());

    param_set_local(dca_member(0, 1), 1u << 1);  // row 1 in DCA 1
    channel_copy(1);
    // The paste must still send the old value 100 + i for this word, which shows that the copy is
    // a snapshot and not a reference to row 1.
    param_set_local(ch(1, m->ch_level), 5);       // changed after the copy
    struct Row {
        int dest;
        bool memberships;
    };
    // Rows 1 and 9 have their bits in the same member word, while row 19 falls in the next one (19
    // / 16 = 1), so only the first paste may carry the DCA membership.
    for (Row r : {Row{9, true}, Row{19, false}}) {
        SCOPED_TRACE(r.dest);
        forget();
        channel_paste(r.dest);
        ASSERT_GE(writes().size(), (size_t)m->chan_stride);
        for (int i = 0; i < m->chan_stride; i++)
            EXPECT_EQ(writes()[i], Write(ch(r.dest, i), (uint16_t)(100 + i)));
        EXPECT_EQ(writes().size() > (size_t)m->chan_stride, r.memberships);
        EXPECT_EQ((param_get(dca_member(0, r.dest)) >> (r.dest % 16)) & 1, r.memberships ? 1 : 0);
    }
    // After the pastes the clipboard no longer reports a copy, yet it still names row 1 as the
    // source.
    EXPECT_FALSE(channel_clipboard_has_copy());
    EXPECT_EQ(channel_clipboard_source(), 1);
}

TEST_F(MixOps, LinkLeftRightAndTheSoloMove)
{
    const ModelDescriptor *m = model_desc;
    uint16_t L = param_bus_base(8), R = param_bus_base(9), busl = (uint16_t)(m->link_mask_id + 1);
    // An unrelated link bit is set beforehand. It must survive both toggles: 0x1 becomes 0x11 on
    // linking and returns to 0x1 on unlinking.
    param_set_local(busl, 0x1);
    forget();
    main_link_copy();
    // 109 block words, 4 DCA, 4 mute-group, 3 phantom-group words, the
    // channel-link word, then the L&R bit.
    ASSERT_EQ(writes().size(), 122u);
    EXPECT_EQ(writes()[0], Write(R, param_get(L)));
    // Index 109 is the first write after the bus block, so this pins the point where the
    // membership words begin.
    EXPECT_EQ(writes()[109].first, 3026);
    // The channel-link word is sent again with its value unchanged; it still counts as one of the
    // 122 writes.
    EXPECT_EQ(writes()[120], Write(m->link_mask_id, param_get(m->link_mask_id)));
    EXPECT_EQ(writes()[121], Write(busl, 0x11));
    EXPECT_EQ(main_link_is_set(), 1);

    // Unlinking moves R's solo value into its second solo word. The low bits 0x04B0 of 0x84B0 join
    // the 0x4000 already there, giving 0x44B0, and the first word stays as it was.
    param_set_local((uint16_t)(R + m->bus_solo), 0x84B0);
    param_set_local((uint16_t)(R + m->bus_solo2), 0x4000);
    forget();
    main_link_copy();
    EXPECT_EQ(writes(), (std::vector<Write>{{busl, 0x1}, {(uint16_t)(R + m->bus_solo2), 0x44B0}}));
    EXPECT_EQ(param_get((uint16_t)(R + m->bus_solo)), 0x84B0);
    EXPECT_EQ(main_link_is_set(), 0);
}

TEST_F(MixOps, AnySoloBusSoloAndClearSolo)
{
    const ModelDescriptor *m = model_desc;
    // The fixture's fill leaves nonzero solo words in the channel blocks, so every solo source
    // checked here is switched off before solo_any_on() can answer false.
    for (int i = 0; i < m->aux_count + m->fx_count; i++) bus_solo_set(i, false);
    for (int r = 0; r < m->row_count; r++) {
        param_set_local(ch(r, m->ch_solo), 0xC000);  // flags only: off
        param_set_local(ch(r, m->ch_solo2), 0);
    }
    for (int b = 8; b < 10; b++) {
        param_set_local((uint16_t)(param_bus_base(b) + m->bus_solo), 0);
        param_set_local((uint16_t)(param_bus_base(b) + m->bus_solo2), 0);
    }
    EXPECT_FALSE(solo_any_on());

    UiButton b[5];
    // One button more than the four that the poll recolours, to exercise the case where no slot is
    // left.
    for (int i = 0; i < 5; i++) b[i] = clear_solo_button_create(scr, 0, 40 * i, 172, 28);
    uint16_t fx1 = (uint16_t)(m->fx_base + m->fx_stride + m->fx_solo);
    forget();
    bus_solo_set(m->aux_count + 1, true);  // FX2
    // The expected value is read back after the write, so this checks that the stored word is one
    // solo_word_set() leaves unchanged. The word after it is resent as it stands.
    EXPECT_EQ(writes(), (std::vector<Write>{{fx1, solo_word_set(param_get(fx1))}, {(uint16_t)(fx1 + 1), param_get((uint16_t)(fx1 + 1))}}));
    EXPECT_TRUE(solo_any_on());
    clear_solo_poll();
    lv_color_t amber = ui_c565(rgb565(ui_button_look_body(5)));
    for (int i = 0; i < 4; i++) EXPECT_EQ(lv_obj_get_style_bg_color(b[i].obj, 0).full, amber.full) << i;
    EXPECT_NE(lv_obj_get_style_bg_color(b[4].obj, 0).full, amber.full);  // the fifth keeps its look
    // Deleting the slotless fifth frees no other button's slot.
    lv_obj_del(b[4].obj);
    // Bus numbers run through the AUX buses first and then the FX, so aux_count + 1 is the second
    // FX, the same one that fx1 addresses.
    bus_solo_set(m->aux_count + 1, false);
    clear_solo_poll();
    for (int i = 0; i < 4; i++) EXPECT_NE(lv_obj_get_style_bg_color(b[i].obj, 0).full, amber.full) << i;
    forget();
    strips::click(b[0].obj);
    EXPECT_EQ(writes(), (std::vector<Write>{{PARAM_CLEAR_SOLO, 1}}));
    bus_solo_set(99, true);  // no such bus
    // The single write is still the one from the click; an out-of-range bus adds nothing.
    EXPECT_EQ(writes().size(), 1u);
}

TEST_F(MixOps, MuteAllWritesOnlyWhatDiffers)
{
    // Brings every mute to a known 1 first, because the fixture's fill left other values there.
    mute_all_set(1);
    forget();
    mute_all_set(1);
    EXPECT_TRUE(writes().empty());
    param_set_local(ch(5, model_desc->ch_mute), 0);
    mute_all_set(1);
    EXPECT_EQ(writes(), (std::vector<Write>{{ch(5, model_desc->ch_mute), 1}}));
    forget();
    // All the mutes are 1 at this point, so each strip differs and the number of writes equals the
    // number of strips covered.
    mute_all_set(0);
    // 24 inputs and the DIGI pair, 8 AUX, main L, main R, 2 FX returns.
    EXPECT_EQ(writes().size(), 26u + 8u + 2u + 2u);
    EXPECT_EQ(writes().front().first, ch(0, model_desc->ch_mute));
}

}  // namespace

// The descriptor, its lists, the defaults table and the address helpers.
#include "model/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// M names korve_model itself, not model_desc, so expectations read through it stay on the real
// model while a test has model_desc pointed at an altered copy.
const ModelDescriptor &M = korve_model;

// Every word block the model names, as [first, last]. None may overlap and
// all must be writable ids. The effect-engine words are FX block words 40..44
// (a second view of the same words), so they are not a block of their own.
struct Range {
    const char *name;
    int first, last;
};

std::vector<Range> model_ranges()
{
    // The mains are bus blocks with the same stride as the auxes. Aux block 7 starts at 2439 and,
    // at 109 words, ends at 2547; main L follows at 2548 and main R at 2657, so neighbours touch
    // without sharing a word.
    const int main_l = M.main_base + M.main_l_index * M.bus_stride;
    const int main_r = M.main_base + M.main_r_index * M.bus_stride;
    // A group's whole stride counts as its own, including words between its last mask word and the
    // next group, so no other block may use such a gap.
    const auto group_end = [](const GroupMapDesc &g) { return g.base + g.stride * g.count - 1; };
    return {
        {"meters", 2, 53},
        {"rta source", M.rta_source_id, M.rta_source_id},
        {"guarded command", M.guarded_cmd_id, M.guarded_cmd_id},
        {"channels", M.chan_base, M.chan_base + M.row_count * M.chan_stride - 1},
        {"aux buses", param_bus_base(0), param_bus_base(M.aux_count - 1) + M.bus_stride - 1},
        {"main L", main_l, main_l + M.bus_stride - 1},
        {"main R", main_r, main_r + M.bus_stride - 1},
        {"phones", M.phones_level_id, M.phones_level_id},
        {"signal generator", M.siggen_base, M.siggen_base + 4 + M.aux_count + 2 - 1},
        {"record in", M.rec_route_base, M.rec_route_base + M.rec_track_count - 1},
        {"record out", M.rec_route_base2, M.rec_route_base2 + 3 * M.rec_route_stride + M.rec_track_count - 1},
        {"input map", M.in_map_base, M.in_map_base + M.in_map_count - 1},
        {"output map", M.out_map_base, M.out_map_base + M.out_map_count - 1},
        {"fx returns", M.fx_base, M.fx_base + M.fx_count * M.fx_stride - 1},
        {"geq insert", M.geq_insert_base, M.geq_insert_base + 16},
        {"scene number", M.name_reread_id, M.name_reread_id},
        {"geq insert band 14", M.geq_insert_base + 18, M.geq_insert_base + 18},
        {"dcas", M.dca_base, M.dca_base + M.dca_count * M.dca_stride - 1},
        {"link words", M.link_mask_id, M.link_mask_id + 1},
        {"mute groups", M.mute_groups.base, group_end(M.mute_groups)},
        {"phantom groups", M.phantom_groups.base, group_end(M.phantom_groups)},
        {"fx types", M.fx_type_base, M.fx_type_base + M.fx_count - 1},
        {"send pans", M.send_pan_base, M.send_pan_base + M.row_count * M.send_pan_stride - 1},
        {"bus balance", M.bus_balance_base, M.bus_balance_base + M.aux_pairs},
        {"rta on", M.rta_on_id, M.rta_on_id},
        {"rta colour", M.rta_color_id, M.rta_color_id},
        {"status words", 3290, 3303},
    };
}

TEST(ModelDescriptor, BlocksDoNotOverlapAndAreWritable)
{
    // Sorting by first word lets one pass over neighbours prove the whole set disjoint: if no
    // range reaches into the one after it, none can reach a later one. This relies on first <=
    // last, which the loop checks too.
    std::vector<Range> r = model_ranges();
    std::sort(r.begin(), r.end(), [](const Range &a, const Range &b) { return a.first < b.first; });
    for (size_t i = 0; i < r.size(); i++) {
        EXPECT_LE(r[i].first, r[i].last) << r[i].name;
        EXPECT_LT(r[i].last, M.param_count) << r[i].name;
        if (i > 0) {
            EXPECT_LT(r[i - 1].last, r[i].first) << r[i - 1].name << " overlaps " << r[i].name;
        }
    }
    // The special ids sit where their blocks say.
    EXPECT_EQ(M.lock_state_id, 3302);
    EXPECT_EQ(M.media_claim_id, 3301);
    EXPECT_EQ(M.dyn_meter_in_id + 1, 53);  // the caps byte word is a meter word
    // The effect-engine words start at word 40 of the first FX block, and the EQ bands, four words
    // each, have to end exactly there. One more band would put two meanings on the same words.
    EXPECT_EQ(M.fx_engine_base, M.fx_base + 40);
    EXPECT_EQ(M.fx_base + M.fx_eq_offset + 4 * FX_EQ_BAND_COUNT, M.fx_base + 40);
    EXPECT_EQ(CH_EQ_BANDS + 4 * CH_EQ_BAND_COUNT, M.chan_stride);
    EXPECT_EQ(BUS_GEQ_BANDS + 4 * BUS_GEQ_BAND_COUNT, M.bus_stride);
}

TEST(ModelDescriptor, ListsHoldTheirEntries)
{
    const uint16_t list0[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 41, 42, 43, 44, 45, 46, 47, 12, 13};
    const uint16_t chan[] = {2, 15, 28};
    const uint16_t status[] = {3302, 1, 3290, 3291, 3292, 3293, 3294, 3295,
                               3296, 3297, 3298, 3299, 3300, 3301, 3303};
    // The counts are ASSERTs because std::equal reads as many entries from the model's list as the
    // expected array holds; a shorter list would be read past its end.
    ASSERT_EQ(M.meter_list0_count, std::size(list0));
    EXPECT_TRUE(std::equal(list0, list0 + std::size(list0), M.meter_list0));
    ASSERT_EQ(M.channel_meter_count, std::size(chan));
    EXPECT_TRUE(std::equal(chan, chan + std::size(chan), M.channel_meter_ids));
    ASSERT_EQ(M.status_poll_count, std::size(status));
    EXPECT_TRUE(std::equal(status, status + std::size(status), M.status_poll_ids));

    // The meter bridge: 24 channels two to a word, DIGI, FX, AUX, L/R.
    ASSERT_EQ(M.meter_label_count, 37);
    // Two channels share a word and byte_sel picks the half: index 5, labelled 6, is in word 2 + 5
    // / 2 = 4, byte 1.
    for (int ch = 0; ch < 24; ch++) {
        EXPECT_EQ(M.meter_labels[ch].label, std::to_string(ch + 1));
        EXPECT_EQ(M.meter_labels[ch].word, 2 + ch / 2);
        EXPECT_EQ(M.meter_labels[ch].byte_sel, ch % 2);
    }
    // DIGI breaks the channel pattern: index 24 would give word 14, byte 0, but its meter is byte
    // 1. The FX returns take a word each, while A1..A8 and L/R share words in pairs.
    const MeterLabel rest[] = {{"DIGI", 14, 1}, {"FX1", 41, 0}, {"FX2", 42, 0},
                               {"A1", 43, 0}, {"A2", 43, 1}, {"A3", 44, 0}, {"A4", 44, 1},
                               {"A5", 45, 0}, {"A6", 45, 1}, {"A7", 46, 0}, {"A8", 46, 1},
                               {"L", 47, 0}, {"R", 47, 1}};
    for (size_t i = 0; i < std::size(rest); i++) {
        const MeterLabel &l = M.meter_labels[24 + i];
        EXPECT_STREQ(l.label, rest[i].label);
        EXPECT_EQ(l.word, rest[i].word) << l.label;
        EXPECT_EQ(l.byte_sel, rest[i].byte_sel) << l.label;
    }

    // Rows: only 24 is labelled, 24 and 25 partner each other.
    for (int r = 0; r < M.row_count; r++) {
        EXPECT_EQ(M.row_labels[r] != nullptr, r == 24) << r;
        // -1 means no partner, so it is tested before being used as an index. The relation has to
        // hold both ways, so that either row of the pair leads to the other.
        int p = M.row_partner[r];
        EXPECT_EQ(p, r == 24 ? 25 : r == 25 ? 24 : -1) << r;
        if (p >= 0) {
            EXPECT_EQ(M.row_partner[p], r);
        }
    }
}

TEST(ModelDescriptor, PageStripsNameExistingStrips)
{
    struct Page {
        const char *label;
        int kind, count;
        // A strip id carries its family in the high byte and its index in the low one: 0x0207 is
        // aux index 7. Adding i to the first id therefore walks along one family.
        StripId first;  // strips run from here (except DIGI-FX)
    };
    const Page pages[] = {{"CH1-8", 0, 8, 0x0000},  {"CH9-16", 0, 8, 0x0008}, {"CH17-24", 0, 8, 0x0010},
                          {"DIGI-FX", 0, 3, 0},     {"AUX1-8", 1, 8, 0x0200}, {"DCA1-4", 2, 4, 0x0300},
                          {"FADER", 3, 0, 0},       {"MEDIA", 4, 0, 0},       {"SYSTEM", 5, 0, 0}};
    ASSERT_EQ(M.page_count, std::size(pages));
    for (int p = 0; p < M.page_count; p++) {
        const PageTableRow &row = M.page_table[p];
        EXPECT_STREQ(row.label, pages[p].label);
        EXPECT_STREQ(M.page_captions[p], pages[p].label);
        EXPECT_EQ(row.kind, pages[p].kind) << row.label;
        ASSERT_EQ(row.count, pages[p].count) << row.label;
        for (int i = 0; i < row.count; i++) {
            StripId s = row.strips[i];
            if (p != 3) {
                EXPECT_EQ(s, pages[p].first + i) << row.label;
            }
            // A family not named here gets limit 0, which no index can be below, so such a strip
            // fails the check.
            int limit = strip_family(s) == STRIP_CHANNEL ? M.row_count
                        : strip_family(s) == STRIP_FX    ? M.fx_count
                        : strip_family(s) == STRIP_AUX   ? M.aux_count
                        : strip_family(s) == STRIP_DCA   ? M.dca_count
                                                         : 0;
            EXPECT_LT(strip_index(s), limit) << row.label << " strip " << s;
        }
    }
    const StripId digi_fx[] = {0x0018, 0x0100, 0x0101};
    EXPECT_TRUE(std::equal(digi_fx, digi_fx + 3, M.page_table[3].strips));
}

TEST(ParamDefaults, IdsRunInTheirOrder)
{
    // The expected order is rebuilt from its runs: 15 ids from 0..14, 2..14 twice more for 26,
    // 2822 from 41..2862 and 119 from 2899..3017, together 2982 rows. The repeats belong to the
    // order, so the table is not one row per id.
    std::vector<int> ids;
    for (int id = 0; id <= 14; id++)
        ids.push_back(id);
    for (int pass = 0; pass < 2; pass++)
        for (int id = 2; id <= 14; id++)
            ids.push_back(id);
    for (int id = 41; id <= 2862; id++)
        ids.push_back(id);
    for (int id = 2899; id <= 3017; id++)
        ids.push_back(id);
    ASSERT_EQ(ids.size(), (size_t)PARAM_DEFAULT_COUNT);
    for (size_t i = 0; i < ids.size(); i++)
        ASSERT_EQ(param_defaults[i].id, ids[i]) << "row " << i;
}

// The rows the console is known to start with.
TEST(ParamDefaults, TellingRows)
{
    // -1 marks an id that no row lists and keeps it apart from one listed with value 0. The vector
    // is indexed by id without a bounds check, so its 3100 entries have to cover the table's
    // highest id, 3017.
    std::vector<int> value(3100, -1);
    for (const ParamDefault &d : param_defaults)
        value[d.id] = d.value;  // later rows win, as at start-up

    for (int id = 0; id <= 14; id++)
        EXPECT_EQ(value[id], 0) << id;
    for (int id = 15; id <= 40; id++)
        EXPECT_EQ(value[id], -1) << id << " is not listed";
    for (int id = 41; id <= 65; id++)
        EXPECT_EQ(value[id], 0) << id;
    const int row0[] = {0, 0, 1, 80, 128, 3, 2};
    for (int w = 0; w < 7; w++)
        EXPECT_EQ(value[64 + w], row0[w]) << 64 + w;
    EXPECT_EQ(value[2548], 1200);

    struct Row {
        int id, value;
    };
    std::vector<Row> fx1 = {{2899, 0}, {2900, 1}};
    for (int id = 2901; id <= 2910; id++)
        fx1.push_back({id, 1200});
    fx1.insert(fx1.end(), {{2911, 0x8000}, {2912, 0x8000}, {2913, 1}, {2914, 1}, {2915, 20},
                           {2916, 0x8000}, {2917, 21}, {2918, 20600}});
    // Only the second word differs from band to band: band 2 starts at 2919 + 4 * 2 = 2927, so id
    // 2928 holds 2500.
    const int band_freq[5] = {0x8320, 400, 2500, 12000, 20000};
    for (int b = 0; b < 5; b++) {
        int id = 2919 + 4 * b;
        fx1.insert(fx1.end(), {{id, 7}, {id + 1, band_freq[b]}, {id + 2, 500}, {id + 3, 100}});
    }
    ASSERT_EQ(fx1.size(), 40u);  // 2899..2938
    for (const Row &r : fx1)
        EXPECT_EQ(value[r.id], r.value) << r.id;
    for (int id = 2990; id <= 2997; id++)
        EXPECT_EQ(value[id], (id - 2990) % 2 ? 480 : 360) << id;
    for (int id = 2863; id <= 2898; id++)
        EXPECT_EQ(value[id], -1) << id << " is not listed";
}

/* ------------------------------------------------------------------------ */
/* Address helpers                                                           */
/* ------------------------------------------------------------------------ */

TEST(AddressHelpers, BlockBases)
{
    struct Case {
        const char *what;
        int got, want;
    };
    // Bus blocks are 109 words apart, so bus 7 is 1676 + 7 * 109 = 2439. Channel blocks are 62
    // apart, so row 24 is 64 + 24 * 62 = 1552. Rows 24 and 25 give the same pair from either side;
    // row 0 has no partner and is both first and second.
    const Case cases[] = {
        {"bus 0", param_bus_base(0), 1676},
        {"bus 7", param_bus_base(7), 2439},
        {"main L", param_bus_base(8), 2548},
        {"main R", param_bus_base(9), 2657},
        {"pair first of 0", chan_pair_first_base(0), 64},
        {"pair second of 0", chan_pair_second_base(0), 64},
        {"pair first of 24", chan_pair_first_base(24), 1552},
        {"pair first of 25", chan_pair_first_base(25), 1552},
        {"pair second of 24", chan_pair_second_base(24), 1614},
        {"pair second of 25", chan_pair_second_base(25), 1614},
        {"delay max", delay_max_ms(), 400},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(AddressHelpers, RowsAndPages)
{
    // The loop runs past both ends to show that rows outside the table are refused. Row 25 is on
    // no page, yet page_lists_channel accepts it, unlike page_lists_input; its partner 24 is the
    // one shown.
    for (int r = -1; r <= 27; r++) {
        bool listed = r >= 0 && r <= 24;
        EXPECT_EQ(page_lists_input(r), listed) << r;
        EXPECT_EQ(page_lists_channel(r), listed || r == 25) << r;
        EXPECT_EQ(chan_row_is_named_pair(r), r == 24) << r;
        EXPECT_EQ(chan_row_is_input(r), r >= 0 && r <= 25) << r;
    }
    EXPECT_TRUE(page_lists_channel(0x0101));
    EXPECT_FALSE(page_lists_input(0x0101));  // an FX return, not a channel row
    EXPECT_FALSE(page_lists_channel(0x0102));
    EXPECT_TRUE(page_lists_channel(0x0303));

    struct Step {
        int row, shown, want;
    };
    // When shown is greater than or equal to row the search goes to lower rows, otherwise to
    // higher ones. From 25 with 3 shown it goes up, finds no listed row and returns -2.
    const Step steps[] = {
        {24, 0, 24},   {24, 30, 24},  // listed: itself either way
        {25, 25, 24},  {25, 30, 24},  // down to its listed partner
        {25, 3, -2},                  // up runs off the rows
        {-3, 0, -3},   {0, 0, 0},     // negative stays; row 0 is listed
    };
    for (const Step &s : steps)
        EXPECT_EQ(chan_step_listed(s.row, s.shown), s.want) << s.row << " shown " << s.shown;
}

// A model whose low rows no page lists, to reach the step past row 0.
TEST(AddressHelpers, StepDownPastRowZero)
{
    // With just rows 2 and 3 listed the search can pass either end. From 1 it goes down through 0
    // to -1, or up to 2; from 4 it goes down to 3, or up past the last row to -2.
    static const StripId strips[] = {0x0002, 0x0003};
    static const PageTableRow pages[] = {{"CH3-4", 0, strips, 2}};
    ModelDescriptor fixture = korve_model;
    fixture.page_table = pages;
    fixture.page_count = 1;
    // The helpers work through model_desc, which now points at a local, so it has to be put back
    // before the test returns. EXPECT carries on after a failure, where ASSERT would return and
    // skip the last line.
    model_desc = &fixture;
    EXPECT_EQ(chan_step_listed(1, 5), -1);
    EXPECT_EQ(chan_step_listed(1, 0), 2);
    EXPECT_EQ(chan_step_listed(4, 9), 3);
    EXPECT_EQ(chan_step_listed(4, 0), -2);
    model_desc = &korve_model;
}

TEST(AddressHelpers, DynamicsWords)
{
    const uint16_t aux3 = param_bus_base(2);  // 1894
    struct Case {
        int offset;
        bool compressor, flags;
        uint16_t bus;
        int row;
        uint16_t want;
    };
    // In a channel block compressor offsets are moved by 42, so -13 gives word 29 and -7 gives 35,
    // while gate offsets are used as they are. In a bus block they are moved by 19, so -9 gives
    // 10, but -8 and -7 both end on word 11.
    const Case cases[] = {
        // channel row 1 (block 126): flags word 34, compressor 29..35, gate 2..7
        {0, false, true, 0, 1, 126 + 34},
        {-13, true, false, 0, 1, 126 + 29},
        {-9, true, false, 0, 1, 126 + 33},
        {-7, true, false, 0, 1, 126 + 35},
        {3, false, false, 0, 1, 126 + 3},
        // bus: flags word 3, compressor -13..-9 -> 6..10, anything else 11
        {0, false, true, aux3, 1, (uint16_t)(aux3 + 3)},
        {-13, true, false, aux3, 1, (uint16_t)(aux3 + 6)},
        {-9, true, false, aux3, 1, (uint16_t)(aux3 + 10)},
        {-8, true, false, aux3, 1, (uint16_t)(aux3 + 11)},
        {-7, true, false, aux3, 1, (uint16_t)(aux3 + 11)},
        // a gate word while a bus is edited is the current channel row's
        {3, false, false, aux3, 2, 188 + 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dyn_param_addr(c.offset, c.compressor, c.flags, c.bus, c.row), c.want)
            << "offset " << c.offset << " bus " << c.bus;
    // The mode word is the first of its section, so without the gate argument these are the ids
    // dyn_param_addr gives for offset -13. With it the channel's word 2 is taken.
    EXPECT_EQ(dyn_mode_param_addr(aux3, 1, false), aux3 + 6);
    EXPECT_EQ(dyn_mode_param_addr(0, 1, true), 126 + 2);
    EXPECT_EQ(dyn_mode_param_addr(0, 1, false), 126 + 29);
}

TEST(AddressHelpers, Groups)
{
    struct Member {
        int row;
        bool phantom;
        uint16_t want;
    };
    // Members are numbered through: 0..25 channel rows, 26 and 27 FX returns, 28..35 auxes, 36 and
    // 37 the mains. Mute is word 10 of a channel, so 24 gives 1552 + 10 = 1562, and word 2 of a
    // bus, so 35 gives 2439 + 2 = 2441. 0 means there is no such word, as for phantom beyond the
    // channel rows.
    const Member members[] = {
        {0, false, 74},    {0, true, 65},     {24, false, 1562}, {25, false, 1624},
        {25, true, 1615},  {26, false, 2900}, {27, false, 2945}, {26, true, 0},
        {28, false, 1678}, {35, false, 2441}, {36, false, 2550}, {37, false, 2659},
        {38, false, 0},    {37, true, 0},     {-1, false, 0},
    };
    for (const Member &m : members)
        EXPECT_EQ(group_member_param(m.row, m.phantom), m.want) << m.row << (m.phantom ? " phantom" : " mute");

    struct Mask {
        int group, word;
        uint16_t want;
    };
    // Groups come in fours, each four with its own base, spacing and number of mask words: 0..3
    // lie five ids apart with 3 words, 4..7 three apart with 2, 8..11 nine apart with 5. Group 11,
    // word 4 is 3023 + 3 * 9 + 4 = 3054.
    const Mask masks[] = {
        {0, 0, 3058}, {0, 2, 3060}, {0, 3, 0},  {3, 2, 3075}, {4, 0, 3079},  {4, 1, 3080},
        {4, 2, 0},    {7, 1, 3089}, {8, 0, 3023}, {11, 4, 3054}, {8, 5, 0},   {12, 0, 0},
        {-1, 0, 0},   {0, -1, 0},
    };
    for (const Mask &m : masks)
        EXPECT_EQ(group_mask_param(m.group, m.word), m.want) << m.group << "/" << m.word;
}

TEST(AddressHelpers, ChannelMeterList)
{
    struct Case {
        int ch;
        std::vector<uint16_t> want;
    };
    // The three ids move on by ch / 2, so channel 5 adds 2 to 2, 15 and 28, and rows 24 and 25
    // share their words. -1 and 26 have to leave an empty list, not the previous channel's.
    const Case cases[] = {
        {-1, {}}, {0, {2, 15, 28}}, {5, {4, 17, 30}}, {24, {14, 27, 40}}, {25, {14, 27, 40}}, {26, {}},
    };
    for (const Case &c : cases) {
        meter_list_set_channel(3);  // something in the list before
        meter_list_set_channel(c.ch);
        const MeterChannelList *l = meter_channel_list();
        EXPECT_EQ(std::vector<uint16_t>(l->ids, l->ids + l->count), c.want) << c.ch;
    }
    ModelDescriptor variant = korve_model;
    variant.model_variant = 1;
    model_desc = &variant;
    // With model_variant 1 row 30 is accepted, beyond the 25 that ends the range above, and the
    // three words lie 17 apart instead of 13.
    meter_list_set_channel(30);
    const MeterChannelList *l = meter_channel_list();
    EXPECT_EQ(std::vector<uint16_t>(l->ids, l->ids + l->count), (std::vector<uint16_t>{17, 34, 51}));
    model_desc = &korve_model;
}

}  // namespace

// DCA member rows, the working copy and its commit.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/dca_logic.h"
#include "tests/screens/write_recorder.h"

namespace {

// Checks how DCA member rows are built from the link masks, how ticks on those rows become
// parameter writes, and where the buttons and fader columns land. Each test starts from a reset
// parameter store with the member words and both link masks at 0. The edit test builds the rows,
// finds them by name, edits a zeroed working copy and commits it while a recorder catches the
// writes. Rows have to be rebuilt after a link mask changes, because each row carries the one or
// two slots it stands for.
const uint16_t CHAN_LINK = 3055, BUS_LINK = 3056, DCA1 = 3023;

bool long_names;

// Name callback handed to dca_member_rows_build. The index counts from 0 within its family, so
// family 0 with index 2 gives CH3. The mask keeps the lookup inside the four prefixes.
void names(int family, int index, char *dst, size_t size)
{
    static const char *const prefix[] = {"CH", "FX", "AUX", "DCA"};
    if (long_names && family == 0) snprintf(dst, size, "ABCDEFGHIJKLMNOPQRSTUVWXYZ%d", index);
    else snprintf(dst, size, "%s%d", prefix[family & 3], index + 1);
}

class DcaLogic : public ::testing::Test {
protected:
    void SetUp() override
    {
        param_store_reset();
        hooks_reset();
        long_names = false;
        // The words of one DCA lie 9 after those of the previous one, so the fourth starts at 3023
        // + 27 = 3050.
        for (int d = 0; d < 4; d++)
            for (int w = 0; w < 4; w++) param_set_local((uint16_t)(DCA1 + 9 * d + w), 0);
        param_set_local(CHAN_LINK, 0);
        param_set_local(BUS_LINK, 0);
    }
    void TearDown() override
    {
        hooks_reset();
        param_store_reset();
    }
    int build()
    {
        n = dca_member_rows_build(rows, DCA_ROWS_MAX, names);
        return n;
    }
    // Searches the n rows of the last build() and returns a pointer into rows, so a later build
    // can put a different row behind it.
    const DcaMemberRow *find(const char *name)
    {
        for (int i = 0; i < n; i++)
            if (strcmp(rows[i].name, name) == 0) return &rows[i];
        return nullptr;
    }
    DcaMemberRow rows[DCA_ROWS_MAX];
    int n = 0;
};

TEST_F(DcaLogic, MemberRowsInTheGridsOrder)
{
    // 24 channels, 2 FX returns, one DIGI pair and 8 AUX rows make 35.
    ASSERT_EQ(build(), 35);
    EXPECT_STREQ(rows[0].name, "CH1");
    EXPECT_STREQ(rows[23].name, "CH24");
    EXPECT_STREQ(rows[24].name, "FX1");
    EXPECT_EQ(rows[24].slot1, 26);
    EXPECT_STREQ(rows[26].name, "CH25");  // the DIGI pair, after the FX returns
    EXPECT_EQ(rows[26].kind, 2);
    EXPECT_EQ(rows[26].slot1, 24);
    EXPECT_EQ(rows[26].slot2, 25);
    EXPECT_STREQ(rows[27].name, "AUX1");
    EXPECT_EQ(rows[27].slot1, 28);
    EXPECT_EQ(rows[34].slot1, 35);
    EXPECT_EQ(dca_member_row_color(&rows[0]), 0x03B1E7u);
    EXPECT_EQ(dca_member_row_color(&rows[24]), 0xC89AF2u);
    EXPECT_EQ(dca_member_row_color(&rows[26]), 0xC89AF2u);
    EXPECT_EQ(dca_member_row_color(&rows[27]), 0x3DBE6Bu);

    // Channels 3 and 4 linked: one row on the even channel.
    param_set_local(CHAN_LINK, 1 << 1);
    ASSERT_EQ(build(), 34);
    EXPECT_STREQ(rows[2].name, "CH3/CH4");
    EXPECT_EQ(rows[2].kind, 2);
    EXPECT_EQ(rows[2].slot2, 3);
    EXPECT_STREQ(rows[3].name, "CH5");
    EXPECT_EQ(dca_member_row_color(&rows[2]), 0x03B1E7u);

    // Long names are cut to 15 characters each.
    long_names = true;
    // The link of channels 3 and 4 is still set, so row 2 joins two cut names: 15 + 1 + 15 = 31
    // characters.
    build();
    EXPECT_STREQ(rows[2].name, "ABCDEFGHIJKLMNO/ABCDEFGHIJKLMNO");

    // A short table keeps the first rows only.
    EXPECT_EQ(dca_member_rows_build(rows, 5, names), 5);
}

TEST_F(DcaLogic, EditsWriteChangedWordsOnceAtTheCommit)
{
    struct Cell {
        const char *row;
        int dca;
        bool on;
    };
    // A slot sets bit slot % 16 in word slot / 16 of its DCA. FX1 is slot 26, which gives word 1,
    // bit 10, 0x0400. A pair sets both bits in one write.
    struct Case {
        const char *what;
        uint16_t chan_link, bus_link;
        uint16_t before;  // DCA 1 word 0 and word 1
        std::vector<Cell> cells;
        rec::Writes writes;
    } cases[] = {
        {"plain row", 0, 0, 0, {{"CH1", 0, true}}, {{DCA1, 0x0001}}},
        {"linked pair sets both", 1 << 1, 0, 0, {{"CH3/CH4", 0, true}}, {{DCA1, 0x000C}}},
        {"DIGI pair", 0, 0, 0, {{"CH25", 1, true}}, {{DCA1 + 9 + 1, 0x0300}}},
        {"AUX 1 with 1-2 linked", 0, 1, 0, {{"AUX1", 0, true}}, {{DCA1 + 1, 0x3000}}},
        {"AUX 1 alone", 0, 2, 0, {{"AUX1", 0, true}}, {{DCA1 + 1, 0x1000}}},
        {"column 8 ignored", 0, 0, 0, {{"CH1", 8, true}}, {}},
        {"column 4 beyond the DCAs", 0, 0, 0, {{"CH1", 4, true}}, {}},
        {"two cells one write", 0, 0, 0, {{"CH1", 0, true}, {"CH2", 0, true}}, {{DCA1, 0x0003}}},
        {"unchanged writes nothing", 0, 0, 0x0001, {{"CH1", 0, true}}, {}},
        {"clear one bit", 0, 0, 0x0005, {{"CH3", 0, false}}, {{DCA1, 0x0001}}},
        {"on then off again", 0, 0, 0, {{"CH1", 0, true}, {"CH1", 0, false}}, {}},
        {"two DCAs", 0, 0, 0, {{"FX1", 0, true}, {"FX1", 3, true}},
         {{DCA1 + 1, 0x0400}, {DCA1 + 27 + 1, 0x0400}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        param_set_local(CHAN_LINK, c.chan_link);
        param_set_local(BUS_LINK, c.bus_link);
        param_set_local(DCA1, c.before);
        build();
        // Attached after the starting values are in place, so the recording is about the edits and
        // the commit.
        rec::attach();
        DcaWorkingCopy copy = {};
        for (const Cell &cell : c.cells) {
            const DcaMemberRow *r = find(cell.row);
            ASSERT_NE(r, nullptr) << cell.row;
            dca_member_edit(&copy, r, cell.dca, cell.on);
        }
        EXPECT_TRUE(rec::writes().empty()) << "no write before the commit";
        dca_members_commit_copy(&copy);
        EXPECT_EQ(rec::writes(), c.writes) << rec::text(rec::writes());
        EXPECT_FALSE(copy.valid);
        // A second commit with no edit writes nothing.
        rec::writes().clear();
        dca_members_commit_copy(&copy);
        EXPECT_TRUE(rec::writes().empty());
        // Puts words 0 and 1 of all four DCAs back to 0, since a case sets only word 0 of the
        // first DCA itself. The comma makes both calls the body of the loop.
        for (int d = 0; d < 4; d++) param_set_local((uint16_t)(DCA1 + 9 * d), 0), param_set_local((uint16_t)(DCA1 + 9 * d + 1), 0);
    }
}

TEST_F(DcaLogic, ButtonAndColumnGeometry)
{
    int32_t x, w;
    dca_button_geometry(0, 4, &x, &w);
    EXPECT_EQ(w, 170);
    EXPECT_EQ(x, 32);
    dca_button_geometry(3, 4, &x, &w);
    EXPECT_EQ(x, 32 + 3 * 182);
    // Eight buttons share the width: 1324 / 8 = 165, less a gap of 12, is 153. With four, the
    // share would be 331 - 12 = 319, so the width stops at 170.
    dca_button_geometry(7, 8, &x, &w);
    EXPECT_EQ(w, 1324 / 8 - 12);
    const int32_t xs[] = {176, 489, 802, 1115};
    for (int m = 0; m < 4; m++) {
        dca_fader_column(m, 4, &x, &w);
        EXPECT_EQ(x, xs[m]);
        EXPECT_EQ(w, 309);
    }
    // Three columns: 1240 / 3 = 413 r 1, the last one a unit wider, ending at 1428.
    dca_fader_column(2, 3, &x, &w);
    EXPECT_EQ(w, 414);
    EXPECT_EQ(x + w, 176 + 1252 - 4);
}

}  // namespace

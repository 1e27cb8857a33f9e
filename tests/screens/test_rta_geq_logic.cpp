// Analyser and graphic EQ rules: level codes, peaks, pacing, policy, bar
// layout; insert slots, titles, band bytes and slider geometry.
#include <gtest/gtest.h>

#include <cstring>

#include "screens/processing/geq_logic.h"
#include "screens/processing/rta_logic.h"

namespace {

TEST(RtaReply, CodesShortRepliesAndBandsPast30)
{
    const struct {
        uint8_t code;
        int pct;
    } codes[] = {{0, 0}, {9, 0}, {10, 1}, {44, 49}, {80, 100}, {255, 100}};
    for (const auto &c : codes) EXPECT_EQ(rta_code_percent(c.code), c.pct) << (int)c.code;

    RtaBandState b[RTA_BANDS] = {};
    const uint8_t one[1] = {0};
    EXPECT_FALSE(rta_reply_apply(b, one, 1));
    // Count 31 with 10 codes: bands 0..9 only.
    uint8_t p[2 + 31];
    p[0] = 0;
    p[1] = 31;
    memset(p + 2, 80, 31);
    EXPECT_TRUE(rta_reply_apply(b, p, 2 + 10));
    EXPECT_EQ(b[9].shown, 100);
    EXPECT_EQ(b[10].shown, 0);
    // First 28, three codes: 28..30 set, the rest skipped, nothing past 30.
    uint8_t q[2 + 6] = {28, 6, 44, 44, 44, 80, 80, 80};
    EXPECT_TRUE(rta_reply_apply(b, q, sizeof q));
    EXPECT_EQ(b[28].shown, 49);
    EXPECT_EQ(b[30].shown, 49);
    // A lower level leaves the peak; it falls 42.25 %/s, never below the level.
    uint8_t low[3] = {9, 1, 9};
    rta_reply_apply(b, low, 3);
    EXPECT_FLOAT_EQ(b[9].current, 0);
    EXPECT_FLOAT_EQ(b[9].peak, 100);
    EXPECT_TRUE(rta_peak_fall(b, 0.1f));
    EXPECT_NEAR(b[9].peak, 100 - 4.225352f, 1e-4);
    EXPECT_EQ(b[9].shown, 96);
    rta_peak_fall(b, 5.0f);  // a long gap counts as 0.2 s
    EXPECT_NEAR(b[9].peak, 100 - 4.225352f - 8.450704f, 1e-3);
    for (int i = 0; i < 20; i++) rta_peak_fall(b, 0.2f);
    EXPECT_FLOAT_EQ(b[9].peak, 0);
    EXPECT_FALSE(rta_peak_fall(b, 0.2f));
}

TEST(RtaPacing, OneOutstandingSlotsRetryHidden)
{
    RtaPacer p{};
    int sent = 0, due = 0;
    // 5 ms timer, reply always lost: a slot every 20 ms, a request every 250 ms.
    for (uint32_t t = 1000; t < 2000; t += 5) {
        if (!rta_pace_due(&p, t, false)) continue;
        due++;
        sent += rta_request_due(&p, t, true);
    }
    EXPECT_NEAR(due, 50, 2);
    EXPECT_EQ(sent, 4);  // 1000, 1260, 1520, 1780 (the first slot at or after 250 ms)
    // With a panel: 50 ms slots.
    RtaPacer q{};
    due = 0;
    for (uint32_t t = 0; t < 1000; t += 5) due += rta_pace_due(&q, t, true);
    EXPECT_NEAR(due, 20, 2);
    // A reply clears the pending flag: the next slot sends.
    RtaPacer r{};
    EXPECT_TRUE(rta_request_due(&r, 100, true));
    EXPECT_FALSE(rta_request_due(&r, 120, true));
    r.pending = false;
    EXPECT_TRUE(rta_request_due(&r, 140, true));
    // Hidden: nothing, even when the retry time is long past.
    EXPECT_FALSE(rta_request_due(&r, 5000, false));
    EXPECT_TRUE(rta_request_due(&r, 5005, true));
}

TEST(RtaPolicy, SourceWrites)
{
    const struct {
        int policy;
        bool quiet;
        int kind, code, prev;
        bool on, want;
    } cases[] = {
        {1, false, 7, 3, 3, true, false},  // same source on the processing screen
        {1, false, 6, 3, 3, false, true},  // the INPUT screen writes it again
        {1, false, 7, 4, 3, false, true},
        {1, false, 6, 0, 3, true, false},  // no source
        {2, true, 6, 3, 0, false, false},
        {2, true, 6, 3, 0, true, true},    // the analyser on writes it anyway
        {2, false, 6, 3, 0, false, true},
        {0, false, 6, 3, 0, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rta_source_write_due(c.policy, c.quiet, c.kind, c.code, c.prev, c.on), c.want)
            << c.policy << " " << c.kind << " " << c.code;
}

TEST(RtaLayout, TablesScalingAndBars)
{
    EXPECT_FALSE(rta_layout_wide(829, 1600));
    EXPECT_TRUE(rta_layout_wide(967, 1600));
    EXPECT_FALSE(rta_layout_wide(829 / 2, 800));
    int x, w;
    rta_bar_span(905, false, 0, &x, &w);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(w, 26);  // 30 .. 55
    rta_bar_span(905, false, 30, &x, &w);
    EXPECT_EQ(x, 878);
    EXPECT_EQ(w, 905 - 2 - 878 + 1);
    rta_bar_span(1043, true, 30, &x, &w);
    EXPECT_EQ(x, 1012);
    rta_bar_span(829, false, 1, &x, &w);  // scaled by 829 / 905
    EXPECT_EQ(x, 55);
    for (int i = 0; i < RTA_BANDS; i++) {
        rta_bar_span(300, false, i, &x, &w);
        EXPECT_GE(w, 1);
        EXPECT_LE(x + w, 300);
    }
    int y, h;
    rta_bar_geometry(0, 221, &y, &h);
    EXPECT_EQ(y, 220);
    EXPECT_EQ(h, 1);
    rta_bar_geometry(100, 221, &y, &h);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(h, 221);
    EXPECT_EQ(rta_color_index(25), 0);
    EXPECT_EQ(rta_color_index(17), 17);
}

TEST(GeqSlot, SlotAndTitleTable)
{
    const uint16_t S = 0x200;
    const struct {
        uint16_t a, b;
        int channel;  // row
        int slot;
        bool stereo;
        const char *title;
    } cases[] = {
        {3, 4 | S, 2, 0, true, "GEQ ST"},
        {3, 4 | S, 3, 0, true, "GEQ ST"},
        {3, 4 | S, 5, -1, false, "GEQ A"},
        {3, 7, 2, 0, false, "GEQ A"},
        {3, 7, 6, 1, false, "GEQ B"},
        {3, 0, 2, 0, false, "GEQ A"},
        {0, 7, 6, 1, false, "GEQ B"},
        {0, 7 | S, 6, 0, false, "GEQ B=A"},   // B's channel on A's bands
        {40, 7 | S, 6, 0, false, "GEQ B=A"},  // A above the limit counts as none
        {0, 0, 0, -1, false, "GEQ A"},
        {0x103, 0, 2, 0, false, "GEQ A"},     // bypass bit is not a channel
    };
    for (const auto &c : cases) {
        bool st;
        int s = geq_slot_for(c.a, c.b, 26, c.channel, &st);
        EXPECT_EQ(s, c.slot) << c.a << "/" << c.b << " ch " << c.channel;
        EXPECT_EQ(st, c.stereo) << c.a << "/" << c.b << " ch " << c.channel;
        EXPECT_STREQ(geq_title_for(c.a, c.b, 26, c.channel, s, st), c.title) << c.a << "/" << c.b;
    }
}

TEST(GeqBytes, PackingAndToggle)
{
    bool high;
    EXPECT_EQ(geq_band_word(2990, 0, 0, &high), 2992);
    EXPECT_FALSE(high);
    EXPECT_EQ(geq_band_word(2990, 0, 13, &high), 2998);
    EXPECT_TRUE(high);
    EXPECT_EQ(geq_band_word(2990, 1, 13, &high), 3006);
    EXPECT_EQ(geq_band_word(2990, 1, 14, &high), 3008);  // 3007 is not the block's
    EXPECT_FALSE(high);
    uint16_t w = 0x1234;
    w = geq_band_into_word(w, true, -120);
    EXPECT_EQ(w, 0x8834);
    EXPECT_EQ(geq_band_from_word(w, true), -120);
    EXPECT_EQ(geq_band_from_word(w, false), 0x34);
    w = geq_band_into_word(w, false, -1);
    EXPECT_EQ(w, 0x88FF);
    EXPECT_EQ(geq_band_from_word(w, false), -1);
    // Stereo: both take the inverse of the current slot's bit, even when they differ.
    uint16_t a = 0x003, b = 0x304;
    geq_toggle_words(&a, &b, 0, true);
    EXPECT_EQ(a, 0x103);
    EXPECT_EQ(b, 0x304);
    a = 0x103;
    geq_toggle_words(&a, &b, 1, false);
    EXPECT_EQ(a, 0x103);
    EXPECT_EQ(b, 0x204);
}

TEST(GeqSlider, GeometryAndDragOn800HighCanvas)
{
    EXPECT_EQ(geq_value_offset(5), 6);  // +0.5 dB: 1.125 x 5 rounded
    EXPECT_EQ(geq_value_offset(-120), -135);
    EXPECT_EQ(geq_value_offset(300), 135);
    // A canvas 800 pixels high: the slider top at 137 px, 0 dB at 156 x 0.8.
    const int top = 137, H = 800;
    int grab = geq_grab_offset(top + 125, top, 0, H);
    EXPECT_EQ(grab, 0);
    EXPECT_EQ(geq_drag_value(top + 125, grab, top, H), 0);
    EXPECT_EQ(geq_drag_value(top + 125 - 54, grab, top, H), 60);  // 54 px = 6 dB
    EXPECT_EQ(geq_drag_value(0, grab, top, H), 120);             // above the top clamps
    EXPECT_EQ(geq_drag_value(2000, grab, top, H), -120);
    // Thumbnail bars inside the area, at least a pixel high.
    for (int band = 0; band < 15; band++) {
        GeqThumbBar bar = geq_thumb_bar(180, 100, band, band * 16 - 120);
        EXPECT_GE(bar.x, 0);
        EXPECT_LE(bar.x + bar.w, 180);
        EXPECT_GE(bar.y1 - bar.y0, 1);
        EXPECT_GE(bar.y0, 0);
        EXPECT_LE(bar.y1, 100);
    }
    GeqThumbBar up = geq_thumb_bar(180, 100, 0, 120);
    EXPECT_EQ(up.y0, 4);
    EXPECT_EQ(up.y1, 50);
}

}  // namespace

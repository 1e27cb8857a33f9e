// The gain-reduction metering exchange against the simulated console: the
// target write, the paced reads with one outstanding, the retry, the stop,
// capabilities with their rebuild, and a lost target write.
#include <gtest/gtest.h>

#include "screens/processing/dyn_meter.h"
#include "screens/processing/processing_core.h"
#include "sim_harness.h"
#include "tests/link/link_driver.h"

namespace {

int shows = 0;
void count_show(int, int) { shows++; }
int kind_now() { return 2; }

// Kind-3 writes of the target pseudo-parameter with this code.
int target_writes(const LinkDriver &d, uint16_t code)
{
    int n = 0;
    for (const DriverTx &t : d.sent)
        if (t.kind == 3 && t.frame.size() >= 7 && t.frame[3] == 0x7F && t.frame[4] == 0x00 &&
            (t.frame[5] << 8 | t.frame[6]) == code)
            n++;
    return n;
}

// Times of the metering reads {52, 53}.
std::vector<uint32_t> meter_reads(const LinkDriver &d, size_t from = 0)
{
    std::vector<uint32_t> at;
    for (size_t i = from; i < d.sent.size(); i++) {
        const DriverTx &t = d.sent[i];
        if (t.kind == 6 && t.frame.size() >= 7 && (t.frame[3] << 8 | t.frame[4]) == 52 &&
            (t.frame[5] << 8 | t.frame[6]) == 53)
            at.push_back(t.at);
    }
    return at;
}

struct Metering : public ::testing::Test {
    void SetUp() override { shows = 0; }
    void TearDown() override { dynamics_meter_state_clear(); }
    void install()
    {
        dynamics_meter_state_clear();
        processing_core_install();
        hooks.screen_show = count_show;
        hooks.screen_current_kind = kind_now;
    }
};

TEST_F(Metering, AuxCompressorPageAgainstTheConsole)
{
    SimConsole sim({"--dyn-caps", "0"});
    LinkDriver d(sim.desk_port, sim_key_path(), 2);
    install();
    d.search();
    ASSERT_TRUE(d.run_until([] { return readout_complete(); }, 3000));
    d.run_for(100);
    EXPECT_EQ(dynamics_caps_get(0), 0);
    shows = 0;

    // Capabilities appear: both sides (one shared meter id), one rebuild.
    EXPECT_EQ(sim.ctl("caps 0x64"), "ok caps=100");
    ASSERT_TRUE(d.run_until([] { return dynamics_caps_get(0) == 0x64; }, 1500));
    EXPECT_EQ(dynamics_caps_get(1), 0x64);
    d.run_for(600);
    EXPECT_EQ(shows, 1);

    // AUX 1's compressor page: one target write, then reads every 20 ms.
    EXPECT_EQ(sim.ctl("gr 20 40"), "ok gr=10260");
    size_t mark = d.sent.size();
    dynamics_meter_set_target(0x068F, 1, 26);
    d.run_for(400);
    EXPECT_EQ(target_writes(d, 0x068F), 1);
    std::vector<uint32_t> reads = meter_reads(d, mark);
    EXPECT_GE(reads.size(), 12u);
    EXPECT_LE(reads.size(), 22u);
    // Never ahead of the 20 ms slots: a read late within the slot's 10 ms
    // tolerance keeps the phase, so the next one may follow sooner, but no
    // stretch of reads runs faster than one a slot, give or take one slot.
    for (size_t i = 0; i < reads.size(); i++)
        for (size_t j = i + 1; j < reads.size(); j++)
            EXPECT_GE(reads[j] - reads[i] + 20, 20 * (j - i)) << i << ".." << j;
    EXPECT_EQ(dynamics_meter_gr_level(0), 20);
    EXPECT_EQ(dynamics_meter_gr_level(1), 40);
    EXPECT_EQ(hooks.dynamics_meter_gr_level(1), 20);
    EXPECT_EQ(hooks.dynamics_meter_gr_level(3), 40);
    EXPECT_EQ(sim.ctl("get 53"), "ok " + std::to_string(0x64 << 8 | 27));

    // Unanswered: one read every 250 ms.
    EXPECT_EQ(sim.ctl("ignore 6 on"), "ok");
    d.run_for(100);
    mark = d.sent.size();
    d.run_for(800);
    size_t slow = meter_reads(d, mark).size();
    EXPECT_GE(slow, 3u);
    EXPECT_LE(slow, 4u);
    EXPECT_EQ(sim.ctl("ignore 6 off"), "ok");
    d.run_for(300);

    // Leaving the page: one stop, and the reads end.
    dynamics_meter_set_target(0, 0, -1);
    d.run_for(300);
    EXPECT_EQ(target_writes(d, 0), 1);
    mark = d.sent.size();
    d.run_for(200);
    EXPECT_EQ(meter_reads(d, mark).size(), 0u);
    EXPECT_EQ(target_writes(d, 0), 1);
    EXPECT_EQ(dynamics_meter_gr_level(0), -1);

    // A lost target write is sent again and the levels come.
    EXPECT_EQ(sim.ctl("droptarget 1"), "ok droptarget=1");
    dynamics_meter_set_target(0x068F, 1, 26);
    d.run_for(300);
    EXPECT_EQ(dynamics_meter_gr_level(0), -1);
    ASSERT_TRUE(d.run_until([] { return dynamics_meter_gr_level(0) == 20; }, 1500));
    EXPECT_EQ(target_writes(d, 0x068F), 3);
    auto st = sim.stats();
    EXPECT_EQ(st["dyn_target_writes"], "4");
    EXPECT_GT(std::stoi(st["dyn_reads"]), 20);
    EXPECT_EQ(shows, 1);
}

}  // namespace

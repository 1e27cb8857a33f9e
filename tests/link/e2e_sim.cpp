// The link against the simulated console on loopback: handshake, keyed
// traffic, the whole read-out, names, meters, a silent console, loss, and
// datagrams from elsewhere.
#include <gtest/gtest.h>

#include "link/frame.h"
#include "link_driver.h"
#include "sim_harness.h"

namespace {

// Reads one simulator counter as a number. A name the simulator does not report gives -1, so an
// absent counter fails a check for 0 or 61 instead of passing as an empty count.
int stat(SimConsole &sim, const char *name)
{
    auto s = sim.stats();
    // The count test comes first because s[name] would insert an empty string for a missing name,
    // and std::stoi throws on that.
    return s.count(name) ? std::stoi(s[name]) : -1;
}

// Values that differ from the console's, as "id=ours/theirs" (at most 5).
std::string wrong_values()
{
    std::string out;
    int n = 0;
    for (uint16_t id = 0; id < model_desc->param_count; ++id) {
        // n++ is evaluated just for a mismatch, so the limit of five counts wrong values, not ids.
        // Further mismatches are left out of the text, which still is not empty.
        if (param_get(id) != sim_hash_value(id) && n++ < 5)
            out += " " + std::to_string(id) + "=" + std::to_string(param_get(id)) + "/" +
                   std::to_string(sim_hash_value(id));
    }
    return out;
}

// Read-out requests the link sent: kind 6 of three or more consecutive ids.
int readout_requests(const LinkDriver &d)
{
    int n = 0;
    for (const DriverTx &t : d.sent) {
        const std::vector<uint8_t> &f = t.frame;
        // The size test guards the reads up to f[8]: 3 header bytes, three 2-byte ids and 2 CRC
        // bytes make 11. Ids 0, 1, 2 count; a meter poll has the same size, but its ids lie 13
        // apart, so it does not.
        if (t.kind == 6 && f.size() >= 11 && (f[5] << 8 | f[6]) == (f[3] << 8 | f[4]) + 1 &&
            (f[7] << 8 | f[8]) == (f[3] << 8 | f[4]) + 2)
            ++n;
    }
    return n;
}

// Builds a frame with the link's own builder and spells it as hex for the simulator's control
// commands. If the builder refuses the payload, n is negative, the loop does not run and the
// result is empty.
std::string frame_hex(uint8_t kind, std::vector<uint8_t> payload)
{
    uint8_t f[LINK_FRAME_BUF];
    int n = link_frame_build(kind, payload.data(), payload.size(), f, sizeof f);
    std::string s;
    char t[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(t, sizeof t, "%02x", f[i]);
        s += t;
    }
    return s;
}

}  // namespace

TEST(LinkE2E, HandshakeKeyedReadoutAndNames)
{
    SimConsole sim;
    LinkDriver d(sim.desk_port, sim_key_path());
    // Capture starts before the search so that the text compared at the end holds everything
    // printed from the handshake on.
    testing::internal::CaptureStdout();
    d.search();
    ASSERT_TRUE(d.run_until([] { return readout_complete(); }, 3000));
    EXPECT_EQ(device_table.count, 1);
    EXPECT_STREQ(device_table.entries[0].name, "KORVE-SIM");
    for (const char *l : {"achou KORVE-SIM 127.0.0.2", "conectando em 127.0.0.2", "@k1", "@k2", "@k3"})
        EXPECT_TRUE(d.logged(l)) << l;
    EXPECT_TRUE(link_is_keyed());
    EXPECT_EQ(wrong_values(), "");
    // The figure 61 is checked from both ends: the frames the driver recorded and the simulator's
    // own counter. A resent request would raise the first one.
    EXPECT_EQ(readout_requests(d), 61);
    EXPECT_EQ(stat(sim, "readout_reqs"), 61);
    EXPECT_EQ(upkeep.meter_state, METER_ACKED);

    // Names follow the read-out.
    ASSERT_TRUE(d.run_until([] { return !upkeep.names_reread; }, 2000));
    for (int s = 0; s < 60; ++s) {
        int n = 0;
        // The name comes with its length in n, and the string is built from that length, so the
        // check does not rely on a terminator.
        const char *t = get_channel_name(s, &n);
        char want[8];
        std::snprintf(want, sizeof want, "Sim %02d", s + 1);
        EXPECT_EQ(std::string(t, size_t(n)), want);
    }
    EXPECT_EQ(stat(sim, "names"), 60);

    // A write from this side reaches the console, keyed.
    param_set(100, 4321);
    // These passes give the datagram time to arrive before the control command asks the console
    // for its value.
    d.run_for(50);
    EXPECT_EQ(sim.ctl("get 100"), "ok 4321");
    // And one from the console reaches the store and its subscribers.
    EXPECT_EQ(sim.ctl("set 101 777"), "ok");
    ASSERT_TRUE(d.run_until([] { return param_get(101) == 777; }, 500));

    // Taken after all the traffic above, so the zero error counters cover the handshake, the
    // read-out, the names and the writes in both directions.
    auto st = sim.stats();
    EXPECT_EQ(st["auth"], "keyed");
    EXPECT_EQ(st["bad_tag"], "0");
    EXPECT_EQ(st["bad_seq"], "0");
    EXPECT_EQ(st["untagged"], "0");
    EXPECT_EQ(st["bad_crc"], "0");
    EXPECT_EQ(st["bad_frame"], "0");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "read finished!\n");
}

TEST(LinkE2E, InFlightLimitsWithAndWithoutTheMeterAck)
{
    // The reply delay makes requests pile up, so held_max shows how many the link leaves open: 16
    // once the meter request is acknowledged, 5 when it is not.
    struct Case {
        const char *what;
        std::vector<std::string> flags;
        int held;
        int meter_state;
    } cases[] = {
        {"acknowledged", {"--delay", "40"}, 16, METER_ACKED},
        {"no acknowledgement", {"--delay", "40", "--no-meter-ack"}, 5, METER_POLLING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SimConsole sim(c.flags);
        // Built anew for each case: the constructor resets link, upkeep and session, so the second
        // case does not inherit the first one's meter state. It needs the simulator's port, hence
        // the order.
        LinkDriver d(sim.desk_port, sim_key_path());
        testing::internal::CaptureStdout();
        d.search();
        // EXPECT instead of ASSERT, so that the capture is still ended on the next line after a
        // timeout.
        EXPECT_TRUE(d.run_until([] { return readout_complete(); }, 4000));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(stat(sim, "held_max"), c.held);
        EXPECT_EQ(stat(sim, "readout_reqs"), 61);
        EXPECT_EQ(wrong_values(), "");
        d.run_for(700);
        EXPECT_EQ(upkeep.meter_state, c.meter_state);
        if (c.meter_state == METER_POLLING) {
            // The fallback reads the channel meters itself.
            int polls = 0;
            // A poll is a read of three ids whose low bytes are 2, 15 and 28, a step of 13. With
            // header and CRC that is 3 + 6 + 2 = 11 bytes.
            for (const DriverTx &t : d.sent)
                polls += t.kind == 6 && t.frame.size() == 11 && t.frame[4] == 2 && t.frame[6] == 15 &&
                         t.frame[8] == 28;
            EXPECT_GE(polls, 10);
        } else {
            EXPECT_GT(stat(sim, "meter_frames"), 5);
        }
    }
}

TEST(LinkE2E, SilentConsoleGetsFourSendsHalfASecondApart)
{
    SimConsole sim({"--silence", "after-auth"});
    LinkDriver d(sim.desk_port, sim_key_path());
    d.search();
    // Keying is awaited on its own because the simulator falls silent just after it; the
    // unanswered read-out starts from there.
    ASSERT_TRUE(d.run_until([] { return link_is_keyed() && link_state() == LINK_CONNECTED; }, 2000));
    ASSERT_TRUE(d.run_until([&] { return d.logged("ids 0..59 unanswered"); }, 2600));
    std::vector<uint32_t> at;
    // Picks the repeats of one request, the block that starts at id 0: 3 header bytes, 60 ids of 2
    // bytes and 2 CRC bytes make 125.
    for (const DriverTx &t : d.sent)
        if (t.kind == 6 && t.frame.size() == 125 && t.frame[3] == 0 && t.frame[4] == 0)
            at.push_back(t.at);
    ASSERT_EQ(at.size(), 4u);
    for (int i = 1; i < 4; ++i) {
        // Measured from the first send, not the previous one, so drift cannot add up: the fourth
        // must fall between 1500 and 1530 ms. The 30 ms leave room for the driver's 5 ms pause per
        // pass.
        EXPECT_GE(at[i] - at[0], uint32_t(500 * i));
        EXPECT_LE(at[i] - at[0], uint32_t(500 * i + 30));
    }
    EXPECT_FALSE(readout_complete());
    EXPECT_EQ(stat(sim, "bad_tag"), 0);
}

TEST(LinkE2E, LossOfEverySeventhDatagramEachWay)
{
    SimConsole sim({"--loss", "7", "--meter-ms", "10000"});
    LinkDriver d(sim.desk_port, sim_key_path());
    testing::internal::CaptureStdout();
    d.search();
    // The result is kept and asserted after the capture has ended, since a failing ASSERT leaves
    // the test at once.
    bool done = d.run_until([] { return readout_complete(); }, 6000);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    EXPECT_EQ(wrong_values(), "");
    // Together with the value check this shows that lost requests were repeated until answered,
    // not given up.
    EXPECT_EQ(readout.abandoned_ids, 0u);
    auto st = sim.stats();
    // Both directions must really have lost something; otherwise a run without loss would pass
    // too.
    EXPECT_GT(std::stoi(st["drop_in"]), 0);
    EXPECT_GT(std::stoi(st["drop_out"]), 0);
    EXPECT_EQ(st["bad_tag"], "0");
}

TEST(LinkE2E, DatagramsFromAnotherAddressAreIgnored)
{
    SimConsole sim;
    LinkDriver d(sim.desk_port, sim_key_path());
    testing::internal::CaptureStdout();
    d.search();
    bool done = d.run_until([] { return readout_complete(); }, 3000);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    // Read after the read-out, so it is the console's value. The default for id 500 is 33462,
    // which differs from the 0x1234 written below, so an accepted write would show.
    uint16_t before = param_get(500);
    // Id 0x01F4 is 500 and the value is 0x1234, both high byte first.
    std::string write = frame_hex(3, {0x01, 0xF4, 0x12, 0x34});
    std::string restart = frame_hex(1, {});
    // The write and the restart frame share one datagram here; the restart then follows alone, so
    // both forms are tried from the foreign address.
    EXPECT_EQ(sim.ctl("rawfrom 127.0.0.3 " + write + restart), "ok");
    EXPECT_EQ(sim.ctl("rawfrom 127.0.0.3 " + restart), "ok");
    // Without these passes the two checks would hold merely because the socket had not been read
    // yet.
    d.run_for(100);
    EXPECT_EQ(param_get(500), before);
    EXPECT_FALSE(readout.restart);
    EXPECT_EQ(sim.ctl("raw " + write), "ok");  // the same bytes from the console
    // The counter-check: the write is valid and takes effect from the console's address, so the
    // sender was the reason it was ignored before.
    EXPECT_TRUE(d.run_until([] { return param_get(500) == 0x1234; }, 500));
}

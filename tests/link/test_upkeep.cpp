// The connection upkeep: the first passes on the wire, completion, names,
// the meter subscription and its fallback, the status poll.
#include <gtest/gtest.h>

#include <string>

#include "link/dispatch.h"
#include "link/upkeep.h"
#include "link_fixture.h"
#include "model/model.h"
#include "model/param.h"

namespace {

// Runs the upkeep against a fake host: a test calls session_pump with a chosen clock, takes the
// frames it sent, split into kind and payload, and passes replies back through
// desk_dispatch_datagram. The order pump, take, answer matters, because take() empties the sent
// list and the name replies are made from what it returned. Progress lives in the globals readout
// and upkeep, which SetUp resets before forcing the link into the connected state. Tests that
// follow a read-out to its end bound their passes, so a stalled one fails instead of running on.
struct Frame {
    int kind;
    fx::Bytes payload;
    bool operator==(const Frame &o) const { return kind == o.kind && payload == o.payload; }
};

std::ostream &operator<<(std::ostream &os, const Frame &f)
{
    os << "kind " << f.kind << " [";
    for (uint8_t b : f.payload)
        os << ' ' << int(b);
    return os << " ]";
}

// Encodes ids as they stand in a payload, high byte first: 3302 becomes 0x0C 0xE6.
fx::Bytes ids(std::vector<uint16_t> v)
{
    fx::Bytes b;
    for (uint16_t id : v) {
        b.push_back(uint8_t(id >> 8));
        b.push_back(uint8_t(id));
    }
    return b;
}

fx::Bytes run_ids(uint16_t first, int n)
{
    std::vector<uint16_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(uint16_t(first + i));
    return ids(v);
}

int screen_shows, renames;
bool visible;

class Upkeep_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        fx::install_host();
        param_store_reset();
        upkeep_reset();
        meter_list_set_channel(-1);
        link_state_set(LINK_CONNECTED);
        screen_shows = renames = 0;
        visible = true;
        hooks.screen_show = [](int, int) { ++screen_shows; };
        hooks.screen_refresh_after_rename = [] { ++renames; };
        hooks.window_is_visible = [] { return visible; };
        // Supplies one extra id, 53, which turns up at the end of the status poll. Nothing is
        // written when the caller has no room.
        hooks.dynamics_meter_ids = [](uint16_t *out, int cap) {
            if (cap < 1)
                return 0;
            out[0] = 53;
            return 1;
        };
    }
    void TearDown() override
    {
        meter_list_set_channel(-1);
        param_store_reset();
        link_reset();
        hooks_reset();
    }
    // Drops the three header bytes and the two checksum bytes, so each recorded datagram must be a
    // single frame of at least five bytes. Clearing the list makes each call return just what was
    // sent since the last one.
    std::vector<Frame> take()
    {
        std::vector<Frame> v;
        for (const fx::Sent &s : fx::host().sent)
            v.push_back({s.bytes[2], fx::Bytes(s.bytes.begin() + 3, s.bytes.end() - 2)});
        fx::host().sent.clear();
        return v;
    }
    // Answers every read-out request in flight, as a console would.
    void answer_readout(uint32_t now)
    {
        // Each reply must take its request off the list, or this loop never ends. q refers into
        // that list and is not used after the dispatch, which may move the entries.
        while (readout.inflight_count > 0) {
            const ReadoutRequest &q = readout.inflight[0];
            std::vector<std::pair<uint16_t, uint16_t>> p;
            for (int i = 0; i < q.count; ++i)
                p.emplace_back(uint16_t(q.first + i), 0x0101);
            auto f = fx::frame(6, fx::pairs(p));
            desk_dispatch_datagram(f.data(), f.size(), now);
        }
    }
    // Replies to the name requests in sent, except for slot skip; -1 leaves none out, since a
    // payload byte is never negative.
    void answer_names(const std::vector<Frame> &sent, int skip, uint32_t now)
    {
        for (const Frame &f : sent) {
            if (f.kind != 46 || f.payload[0] == skip)
                continue;
            auto r = fx::frame(46, {f.payload[0], 'C', 'h'});
            desk_dispatch_datagram(r.data(), r.size(), now);
        }
    }
};

}  // namespace

TEST_F(Upkeep_, FirstPassesOnTheWire)
{
    session_pump(1000);
    // Id 0 alone comes first, then five blocks of 60 ids, 0 to 299; five is the number of blocks
    // kept in flight before a meter acknowledgement.
    std::vector<Frame> want = {{6, {0, 0}}};
    for (int r = 0; r < 5; ++r)
        want.push_back({6, run_ids(uint16_t(60 * r), 60)});
    want.push_back({169, fx::cat({1, 0, 1, 0}, ids({3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 41, 42, 43, 44, 45, 46, 47, 12, 13}))});
    want.push_back({169, fx::cat({1, 1, 1, 0}, ids({2, 15, 28}))});
    want.push_back({6, ids({2, 15, 28})});  // polling until the acknowledgement
    want.push_back({6, ids({3302, 1, 3290, 3291, 3292, 3293, 3294, 3295, 3296, 3297, 3298, 3299, 3300, 3301, 3303, 53})});
    EXPECT_EQ(take(), want);

    session_pump(1005);
    const char q[] = "DEVNAME=\nFW_VER=\nFW_BUILD=";
    EXPECT_EQ(take(), (std::vector<Frame>{{57, fx::Bytes(q, q + sizeof q - 1)}}));
    session_pump(1010);
    EXPECT_EQ(take(), (std::vector<Frame>{{114, {0, 0, 0xC7}}}));
    session_pump(1015);
    EXPECT_EQ(take(), (std::vector<Frame>{{114, {0, 0, 0xA8}}}));
    EXPECT_FALSE(upkeep.sync_done);
    session_pump(1018);
    EXPECT_TRUE(upkeep.sync_done);
    EXPECT_TRUE(upkeep.names_reread);
    EXPECT_EQ(upkeep.names.count, 60u);
    EXPECT_TRUE(take().empty());  // no names before the read-out is complete

    session_pump(1500);  // the status poll again, the first requests re-sent
    auto later = take();
    // Told apart by size: 16 status ids make 32 bytes and a block of 60 ids makes 120.
    int status = 0, resends = 0;
    for (const Frame &f : later) {
        status += f.kind == 6 && f.payload.size() == 32;
        resends += f.kind == 6 && f.payload.size() == 120;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(resends, 5);
}

TEST_F(Upkeep_, ReadoutCompletesOnceThenNamesWithABoundOnSilentSlots)
{
    testing::internal::CaptureStdout();
    uint32_t now = 1000;
    int requests = 0, name_requests = 0, slot3 = 0, shows_at_completion = -1;
    for (int pass = 0; pass < 1000 && (!readout_complete() || upkeep.names_reread); ++pass, now += 5) {
        session_pump(now);
        if (readout_complete() && shows_at_completion < 0)
            shows_at_completion = screen_shows;
        auto sent = take();
        int in_pass = 0;
        for (const Frame &f : sent) {
            // Picks out read-out blocks by their consecutive ids: the low byte of the second is
            // one above that of the first. The poll of 2, 15, 28 and the status poll starting
            // 3302, 1 do not match, and the lone id 0 is too short.
            requests += f.kind == 6 && f.payload.size() >= 6 && f.payload[3] == f.payload[1] + 1;
            if (f.kind == 46) {
                EXPECT_TRUE(readout_complete());  // names only after the read-out
                ++in_pass;
                slot3 += f.payload[0] == 3;
            }
        }
        // Names: at most 8 in flight; slot 3 never answers and is given up
        // after four requests, after which the screen is shown again.
        EXPECT_LE(in_pass, 8);
        name_requests += in_pass;
        answer_readout(now);
        answer_names(sent, 3, now);
    }
    ASSERT_TRUE(readout_complete());
    EXPECT_EQ(requests, 61);
    EXPECT_EQ(shows_at_completion, 1);
    EXPECT_FALSE(upkeep.names_reread);
    EXPECT_EQ(slot3, 4);
    // Of 60 slots, 59 answer the first request and slot 3 is asked four times: 63 in all. The
    // screen is shown once at completion and once more when the names are done.
    EXPECT_EQ(name_requests, 59 + 4);
    EXPECT_EQ(screen_shows, 2);
    EXPECT_TRUE(fx::log_has("index 3 (kind 46) unanswered after 4 requests"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "read finished!\n");

    // A name changed from the console later: the screen is refreshed 150 ms on.
    auto f = fx::frame(46, {9, 'N', 'e', 'w'});
    desk_dispatch_datagram(f.data(), f.size(), now);
    session_pump(now + 149);
    EXPECT_EQ(renames, 0);
    session_pump(now + 151);
    EXPECT_EQ(renames, 1);
}

TEST_F(Upkeep_, AbandonedIdsAreCountedAndLogged)
{
    testing::internal::CaptureStdout();
    uint32_t now = 0;
    for (; !readout_complete() && now < 40000; now += 10) {
        session_pump(now);
        take();
        // Everything is answered but the request for ids 120..179.
        for (int i = readout.inflight_count - 1; i >= 0; --i) {
            // Running backwards keeps the indexes still to come valid while replies remove
            // entries; the first test covers a list that has shrunk below i.
            if (i >= readout.inflight_count || readout.inflight[i].first == 120)
                continue;
            const ReadoutRequest q = readout.inflight[i];
            std::vector<std::pair<uint16_t, uint16_t>> p;
            for (int k = 0; k < q.count; ++k)
                p.emplace_back(uint16_t(q.first + k), 1);
            auto r = fx::frame(6, fx::pairs(p));
            desk_dispatch_datagram(r.data(), r.size(), now);
        }
    }
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(readout_complete());
    EXPECT_EQ(readout.abandoned_ids, 60u);
    EXPECT_TRUE(fx::log_has("ids 120..179 unanswered"));
    EXPECT_TRUE(fx::log_has("60 ids abandoned"));
}

TEST_F(Upkeep_, MeterAcknowledgementRaisesTheLimitAndRenews)
{
    session_pump(1000);
    take();
    auto ack = fx::frame(169, {1, 0, 1, 0, 0, 19});
    desk_dispatch_datagram(ack.data(), ack.size(), 1002);
    EXPECT_EQ(upkeep.meter_state, METER_ACKED);
    session_pump(1005);
    // No read-out reply has been given, so the number in flight equals the limit, which the
    // acknowledgement raised from 5 to 16.
    EXPECT_EQ(readout.inflight_count, 16);
    for (const Frame &f : take())
        EXPECT_FALSE(f.kind == 6 && f.payload == ids({2, 15, 28}));  // no polling once acknowledged

    visible = false;  // minimised: both lists go quiet
    session_pump(1010);
    std::vector<Frame> quiet;
    for (const Frame &f : take())
        if (f.kind == 169)
            quiet.push_back(f);
    // An empty list is sent with 0 in the third byte, where a list with ids has 1.
    EXPECT_EQ(quiet, (std::vector<Frame>{{169, {1, 0, 0, 0}}, {169, {1, 1, 0, 0}}}));
    EXPECT_EQ(upkeep.sub_count[0], 0);
    EXPECT_EQ(upkeep.sub_count[1], 0);
    visible = true;
    session_pump(1015);
    std::vector<Frame> back;
    for (const Frame &f : take())
        if (f.kind == 169)
            back.push_back(f);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].payload[2], 1);
    EXPECT_EQ(back[1].payload[2], 1);

    meter_list_set_channel(5);  // an INPUT screen: the channel's words become list 0
    session_pump(1020);
    std::vector<Frame> ch;
    for (const Frame &f : take())
        if (f.kind == 169)
            ch.push_back(f);
    ASSERT_EQ(ch.size(), 2u);
    EXPECT_EQ(ch[0], (Frame{169, fx::cat({1, 0, 1, 0}, ids({4, 17, 30}))}));
    EXPECT_EQ(ch[1], (Frame{169, {1, 1, 0, 0}}));

    // The lists were last sent at 1020, so 3005 ms have passed. The empty list 1 is renewed as
    // well, hence two frames.
    session_pump(1025 + 3000);  // renewed after three seconds
    int subs = 0;
    for (const Frame &f : take())
        subs += f.kind == 169;
    EXPECT_EQ(subs, 2);
}

TEST_F(Upkeep_, WithoutAcknowledgementItPolls)
{
    static int list0_polls;
    list0_polls = 0;
    hooks.meter_poll_request = [](const uint16_t *, int n, uint32_t) { list0_polls += n == 19; };
    session_pump(1000);
    take();
    uint32_t now = 1000;
    for (; now < 1600; now += 5)
        session_pump(now);
    EXPECT_EQ(upkeep.meter_state, METER_SENT);
    // 600 ms after the lists went out at 1000 without an answer, the state changes; at 1595 it had
    // not.
    session_pump(1600);
    EXPECT_EQ(upkeep.meter_state, METER_POLLING);
    take();
    list0_polls = 0;
    int channel_polls = 0;
    // 200 passes over 1000 ms: one poll per 250 ms makes 4 and one per 20 ms makes 50. What was
    // sent while waiting has been discarded before.
    for (now = 1605; now < 2605; now += 5) {
        session_pump(now);
        for (const Frame &f : take())
            channel_polls += f.kind == 6 && f.payload == ids({2, 15, 28});
    }
    // One per 250 ms while unanswered; one 20 ms slot per poll of list 0.
    EXPECT_EQ(channel_polls, 4);
    EXPECT_EQ(list0_polls, 50);
    EXPECT_EQ(readout.inflight_count, 5);
}

TEST_F(Upkeep_, ConsoleRestartReadsEverythingAgain)
{
    testing::internal::CaptureStdout();
    uint32_t now = 1000;
    // Answers everything in the pass that asked, for the given number of 5 ms passes, and returns
    // the requests seen. now is captured by reference, so the second run continues the clock of
    // the first.
    auto settle = [&](int passes) {
        int requests = 0, names = 0;
        for (int pass = 0; pass < passes; ++pass, now += 5) {
            session_pump(now);
            auto sent = take();
            for (const Frame &f : sent) {
                requests += f.kind == 6 && f.payload.size() >= 6 && f.payload[3] == f.payload[1] + 1;
                names += f.kind == 46;
            }
            answer_readout(now);
            answer_names(sent, -1, now);
        }
        return std::make_pair(requests, names);
    };
    auto first = settle(200);
    ASSERT_TRUE(readout_complete());
    ASSERT_FALSE(upkeep.names_reread);
    EXPECT_EQ(first, std::make_pair(61, 60));
    EXPECT_EQ(screen_shows, 2);

    auto restart = fx::frame(1, {});
    desk_dispatch_datagram(restart.data(), restart.size(), now);
    auto again = settle(200);
    // After the restart frame the same 61 blocks and 60 names are asked for again, and none of
    // them twice.
    EXPECT_EQ(again, std::make_pair(61, 60));
    EXPECT_TRUE(readout_complete());
    EXPECT_FALSE(readout.restart);
    EXPECT_FALSE(upkeep.names_reread);
    EXPECT_EQ(screen_shows, 3);  // once more, when the names are in again
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "read finished!\nread finished!\n");
}

// The read-out's in-flight list, its resends, and the pacing slots.
#include <gtest/gtest.h>

#include "link/readout.h"
#include "link_fixture.h"

namespace {

// Runs the read-out on local Readout objects with a clock the tests advance themselves, so
// timeouts of seconds take no real time. readout_pump asks through record, which notes first id
// and count here, and readout_on_reply takes answered requests off the in-flight list. Since this
// list is global, the tests that pump clear it first. The last test is separate and checks the
// slot arithmetic of pace_slot_due.
std::vector<std::pair<int, int>> requests;

void record(uint16_t first, int count)
{
    requests.emplace_back(first, count);
}

// Writes the id high byte first and then a fixed value, which plays no part in matching a reply to
// its request.
std::vector<uint8_t> pairs_payload(std::vector<uint16_t> ids)
{
    std::vector<uint8_t> p;
    for (uint16_t id : ids) {
        p.push_back(uint8_t(id >> 8));
        p.push_back(uint8_t(id));
        p.push_back(0x12);
        p.push_back(0x34);
    }
    return p;
}

std::vector<uint16_t> run(uint16_t first, int count)
{
    std::vector<uint16_t> v;
    for (int i = 0; i < count; ++i)
        v.push_back(uint16_t(first + i));
    return v;
}

}  // namespace

TEST(Readout, ReplyRemovesOnlyTheRequestItAnswers)
{
    // A reply removes a request when its first id and its number of pairs both match and the ids
    // run without gaps. Ids 30..89 overlap two requests and still answer neither.
    struct Case {
        const char *what;
        std::vector<uint16_t> reply_ids;
        bool removed;
        int left_first;  // first id of the request that must remain, -1: none checked
    } cases[] = {
        {"sync read of id 0 keeps 0..59", {0}, false, 0},
        {"the 60-pair answer", run(0, 60), true, 60},
        {"the request of 60..119", run(60, 60), true, 0},
        {"fewer pairs than asked", run(0, 30), false, 0},
        {"ids not consecutive (status poll)", {0, 2, 3}, false, 0},
        {"first id of no request", run(30, 60), false, 0},
        {"the short last request", run(3600, 30), true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Readout r{};
        r.inflight_count = 3;
        r.inflight[0] = {0, 60, 0, 0};
        r.inflight[1] = {60, 60, 0, 0};
        r.inflight[2] = {3600, 30, 0, 0};
        auto p = pairs_payload(c.reply_ids);
        EXPECT_EQ(readout_on_reply(&r, p.data(), int(p.size())), c.removed);
        EXPECT_EQ(r.inflight_count, c.removed ? 2 : 3);
        bool found = false;
        // Looks for a request that must survive, so removing the wrong entry is caught even when
        // the count is right.
        for (int i = 0; i < r.inflight_count; ++i)
            found |= r.inflight[i].first == c.left_first;
        EXPECT_TRUE(found);
    }
    Readout none{};
    auto p = pairs_payload({0});
    EXPECT_FALSE(readout_on_reply(&none, p.data(), 4));
    Readout r{};
    r.inflight_count = 1;
    r.inflight[0] = {0, 1, 0, 0};
    // Three bytes are less than one four-byte pair, so even a request for the single id 0 stays.
    EXPECT_FALSE(readout_on_reply(&r, p.data(), 3));  // no whole pair
}

TEST(Readout, AnsweredConsoleTakesSixtyOneRequests)
{
    requests.clear();
    Readout r{};
    readout_reset(&r);
    int max_inflight = 0;
    for (uint32_t now = 0; !readout_drained(&r, 3630); now += 5) {
        readout_pump(&r, now, READOUT_LIMIT_UNACKED, 3630, record);
        max_inflight = std::max(max_inflight, r.inflight_count);
        // Answers from the front until the list is empty. If a reply failed to match, the loop
        // would not end by itself, so the ASSERT stops the test.
        while (r.inflight_count > 0) {
            const ReadoutRequest &q = r.inflight[0];
            // The payload is built before readout_on_reply runs, because q refers into the very
            // list that the call changes.
            auto p = pairs_payload(run(q.first, q.count));
            ASSERT_TRUE(readout_on_reply(&r, p.data(), int(p.size())));
        }
    }
    // 3630 ids are 60 requests of 60 and one of 30, starting at 3600.
    EXPECT_EQ(requests.size(), 61u);
    EXPECT_EQ(requests.back(), std::make_pair(3600, 30));
    EXPECT_EQ(max_inflight, READOUT_LIMIT_UNACKED);
    EXPECT_EQ(r.abandoned_ids, 0u);
}

// With 120 ids there are two requests. The first goes out at 0 and again at 500, 1000 and 1500; at
// 2000 its last wait is over, both are abandoned and the read-out counts as drained without an
// answer.
TEST(Readout, SilentConsoleResendsThreeTimesThenAbandons)
{
    fx::install_host();
    requests.clear();
    Readout r{};
    readout_reset(&r);
    std::vector<uint32_t> sends_of_first;
    uint32_t now = 1000;
    // The time limit of 3000 ends the loop even if the read-out never drains.
    for (; now < 1000 + 3000; now += 5) {
        size_t before = requests.size();
        readout_pump(&r, now, READOUT_LIMIT_UNACKED, 120, record);
        for (size_t i = before; i < requests.size(); ++i)
            if (requests[i].first == 0)
                sends_of_first.push_back(now - 1000);
        if (readout_drained(&r, 120))
            break;
    }
    EXPECT_EQ(sends_of_first, (std::vector<uint32_t>{0, 500, 1000, 1500}));
    EXPECT_EQ(now - 1000, 2000u);
    EXPECT_EQ(requests.size(), 8u);  // two requests, four sends each
    EXPECT_EQ(r.abandoned_ids, 120u);
    EXPECT_TRUE(fx::log_has("ids 0..59"));
    hooks_reset();
}

TEST(Readout, InFlightLimitFollowsTheCaller)
{
    requests.clear();
    Readout r{};
    readout_pump(&r, 0, READOUT_LIMIT_ACKED, 3630, record);
    EXPECT_EQ(r.inflight_count, 16);
    // With 16 requests in flight the lower limit drops none of them and adds none; it just holds
    // back new ones.
    readout_pump(&r, 1, READOUT_LIMIT_UNACKED, 3630, record);
    EXPECT_EQ(requests.size(), 16u);
}

TEST(PaceSlot, Table)
{
    // The period is 20. A slot hit within the tolerance moves on by one period from its own time,
    // so 1008 still gives 1020 and lateness does not add up. Beyond the tolerance the next slot
    // counts from now: 1015 gives 1035.
    struct Case {
        const char *what;
        uint32_t slot, now, tolerance;
        bool due;
        uint32_t slot_after;
    } cases[] = {
        {"on time", 1000, 1000, 10, true, 1020},
        {"late within tolerance keeps phase", 1000, 1008, 10, true, 1020},
        {"late beyond tolerance re-bases", 1000, 1015, 10, true, 1035},
        {"early within tolerance", 1000, 995, 10, true, 1020},
        {"early beyond tolerance", 1000, 985, 10, false, 1000},
        {"more than two periods ahead", 1000, 959, 10, true, 979},
        {"exactly two periods ahead", 1000, 960, 10, false, 1000},
        {"long stall re-bases", 1000, 5000, 10, true, 5020},
        {"across the wrap", 0xFFFFFFF6u, 4, 10, true, 24},
        {"zero tolerance", 1000, 1000, 0, true, 1020},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t slot = c.slot;
        EXPECT_EQ(pace_slot_due(&slot, c.now, 20, c.tolerance), c.due);
        EXPECT_EQ(slot, c.slot_after);
    }
}

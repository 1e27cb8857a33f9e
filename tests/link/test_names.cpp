// Channel names: storing, renaming, and the paced requests.
#include <gtest/gtest.h>

#include <string>

#include "link/names.h"
#include "link_fixture.h"

namespace {

// Covers the three sides of channel names: how bytes are stored in a slot, how a rename is sent
// and kept, and how missing names are requested a few at a time. The pacing test passes its own
// clock values, so no real time goes by. requested() empties the sent list as it reads it, so each
// call reports what went out since the last one.
class Names : public ::testing::Test {
protected:
    void SetUp() override
    {
        fx::install_host();
        link_state_set(LINK_CONNECTED);
    }
    void TearDown() override
    {
        link_reset();
        hooks_reset();
    }
    std::vector<int> requested()
    {
        std::vector<int> v;
        for (const fx::Sent &s : fx::host().sent)
            if (s.bytes[2] == 46)
                v.push_back(s.bytes[3]);
        fx::host().sent.clear();
        return v;
    }
};

}  // namespace

TEST_F(Names, StoreCutsAndDropsTrailingNuls)
{
    struct Case {
        std::string bytes;
        std::string want;
    } cases[] = {
        {std::string("VOX\0\0", 5), "VOX"},
        {std::string("A\0B", 3), std::string("A\0B", 3)},  // only trailing NULs go
        {std::string(40, 'x'), std::string(32, 'x')},
        {"", ""},
    };
    for (const Case &c : cases) {
        NameTableSlot slot{};
        name_slot_store(&slot, reinterpret_cast<const uint8_t *>(c.bytes.data()), c.bytes.size());
        // Reads the text by its stored length, since a name may contain a NUL in the middle.
        EXPECT_EQ(std::string(slot.text, slot.length), c.want);
    }
}

TEST_F(Names, SetChannelNameSendsAndKeeps)
{
    set_channel_name(7, "Kick In");
    set_channel_name(64, "nope");
    set_channel_name(8, std::string(40, 'y').c_str());
    // Channel 64 does not exist and sends nothing, so two frames remain from three calls.
    ASSERT_EQ(fx::host().sent.size(), 2u);
    EXPECT_EQ(fx::host().sent[0].bytes, fx::frame(47, {7, 'K', 'i', 'c', 'k', ' ', 'I', 'n'}));
    // 33 is the channel byte plus 32 characters; the other five are header and CRC.
    EXPECT_EQ(fx::host().sent[1].bytes.size(), 5u + 33u);
    int n = 0;
    const char *text = get_channel_name(7, &n);
    EXPECT_EQ(std::string(text, size_t(n)), "Kick In");
    get_channel_name(8, &n);
    EXPECT_EQ(n, 32);
}

TEST_F(Names, RequestsArePacedAndGiveUp)
{
    NameRequestTable t;
    name_request_reset(&t, 12);
    // The result counts names still open, not requests sent: 12 are open while eight go out, the
    // most that may be in flight at once.
    EXPECT_EQ(request_pending_names(&t, 46, 0, 0), 12);
    EXPECT_EQ(requested(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(t.last[0], 1u);  // a request at time 0 still counts as made

    for (int j : {0, 1, 2})
        t.received[j] = NAME_RECEIVED;
    EXPECT_EQ(request_pending_names(&t, 46, 0, 200), 9);
    EXPECT_EQ(requested(), (std::vector<int>{8, 9, 10}));  // 5 still in flight, 3 free places
    EXPECT_EQ(request_pending_names(&t, 46, 0, 300), 9);
    EXPECT_TRUE(requested().empty());  // the first ones went out at "1": 299 ms ago
    // A request is repeated after 300 ms. Names 3..7 count from 1 and fall due at 301; 8..10 went
    // out at 200 and fall due at 500.
    EXPECT_EQ(request_pending_names(&t, 46, 0, 301), 9);
    EXPECT_EQ(requested(), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(request_pending_names(&t, 46, 0, 500), 9);
    EXPECT_EQ(requested(), (std::vector<int>{8, 9, 10}));

    // Nothing answers any more: four requests each, then given up.
    uint32_t now = 301;
    int left = 9;
    // The 5000 bound ends the loop if names are never given up, so the test fails and does not
    // hang.
    for (; left > 0 && now < 5000; now += 50)
        left = request_pending_names(&t, 46, 0, now);
    EXPECT_EQ(left, 0);
    for (int j = 3; j < 12; ++j) {
        EXPECT_EQ(t.sends[j], NAME_REQUEST_SENDS_MAX) << j;
        EXPECT_EQ(t.received[j], NAME_GIVEN_UP) << j;
    }
    EXPECT_LT(now, 3000u);
    // Throws away what the loop sent, so the next check sees new requests alone.
    requested();
    EXPECT_EQ(request_pending_names(&t, 46, 0, now + 1000), 0);
    EXPECT_TRUE(requested().empty());
}

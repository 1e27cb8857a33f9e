// Discovery replies into the device table, and the broadcast destinations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "link/discovery.h"
#include "link_fixture.h"
#include "model/hooks.h"

namespace {

// Feeds built replies to discovery_reply_handle and watches the device table, the list rows and
// the highlight, then runs send_discovery_broadcast against a made-up interface table. The list
// hooks write into these two globals, so SetUp empties them before each test. Within a test the
// table t carries over from one reply to the next, which makes the order of cases part of what is
// expected.
std::vector<std::string> rows;
std::vector<int> highlights;

// Puts code at datagram byte 6 and the name from byte 8 up to the CRC. feed passes 54 as the code
// to accept, so another value here makes a reply from a different model.
fx::Bytes reply(uint8_t code, const std::string &name, uint8_t kind = 0)
{
    std::vector<uint8_t> p = {1, 2, 3, code, 4};
    p.insert(p.end(), name.begin(), name.end());
    return fx::frame(kind, p);
}

class Discovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        fx::install_host();
        rows.clear();
        highlights.clear();
        hooks.device_list_row_add = [](int i, const char *name) {
            // The index must equal the rows seen so far, so rows arrive in order and without gaps.
            EXPECT_EQ(i, int(rows.size()));
            rows.push_back(name);
        };
        hooks.device_list_highlight = [](int r) { highlights.push_back(r); };
        t = DeviceTable{{}, 0, -1, 0};
    }
    void TearDown() override
    {
        hooks_reset();
        link_reset();
    }
    int feed(const std::vector<uint8_t> &b, uint32_t from)
    {
        return discovery_reply_handle(&t, b.data(), int(b.size()), from, 9000, 54);
    }
    DeviceTable t;
};

}  // namespace

TEST_F(Discovery, ReplyTable)
{
    auto good = reply(54, "Palco");
    auto bad_crc = good;
    bad_crc.back() ^= 1;
    auto ten = fx::frame(0, {1, 2, 3, 54, 4});  // 10 bytes: no name byte
    auto eleven = fx::frame(0, {1, 2, 3, 54, 4, 'Q'});
    // The explicit length 5 keeps the NUL and the "nt" after it in the frame; without it the
    // string would end at "Fr" and test nothing.
    auto with_nul = reply(54, std::string("Fr\0nt", 5));
    auto long_name = reply(54, std::string(50, 'n'));

    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        uint32_t from;
        int want;          // result
        const char *name;  // stored name when added
    } cases[] = {
        {"10 bytes", ten, fx::ip(10, 0, 0, 1), DISCOVERY_NOT_REPLY, nullptr},
        {"wrong kind", reply(54, "X", 6), fx::ip(10, 0, 0, 1), DISCOVERY_NOT_REPLY, nullptr},
        {"bad crc", bad_crc, fx::ip(10, 0, 0, 1), DISCOVERY_NOT_REPLY, nullptr},
        {"two frames", fx::cat(good, good), fx::ip(10, 0, 0, 1), DISCOVERY_NOT_REPLY, nullptr},
        {"other model", reply(55, "Other"), fx::ip(10, 0, 0, 1), DISCOVERY_OTHER_MODEL, nullptr},
        {"11 bytes", eleven, fx::ip(10, 0, 0, 1), 0, "Q"},
        {"same ip, other port", good, fx::ip(10, 0, 0, 1), DISCOVERY_KNOWN, nullptr},
        {"nul in name", with_nul, fx::ip(10, 0, 0, 2), 1, "Fr"},
        {"long name", long_name, fx::ip(10, 0, 0, 3), 2, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(feed(c.bytes, c.from), c.want);
        if (c.name) {
            EXPECT_STREQ(t.entries[c.want].name, c.name);
            EXPECT_EQ(t.entries[c.want].port, 9000);
            EXPECT_EQ(t.entries[c.want].ip, c.from);
        }
    }
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.selected, 0);
    // Three consoles were added but a single highlight came: the first one is selected, and later
    // ones leave the selection alone.
    EXPECT_EQ(highlights, std::vector<int>{0});
    // The 50-character name is kept as 39 characters, in the row as in the table.
    EXPECT_EQ(rows, (std::vector<std::string>{"Q", "Fr", std::string(39, 'n')}));
    EXPECT_TRUE(fx::log_has("achou Q 10.0.0.1"));
}

TEST_F(Discovery, SixteenConsolesAtMost)
{
    // The result of an addition is its index in the table, so i doubles as the expected value.
    for (int i = 0; i < DEVICE_MAX; ++i)
        EXPECT_EQ(feed(reply(54, "c" + std::to_string(i)), fx::ip(192, 168, 1, 10 + i)), i);
    EXPECT_EQ(feed(reply(54, "seventeenth"), fx::ip(192, 168, 1, 99)), DISCOVERY_FULL);
    EXPECT_EQ(t.count, DEVICE_MAX);
    EXPECT_EQ(rows.size(), size_t(DEVICE_MAX));
}

// The class is the first address byte modulo 32, whatever the model code: 10 and 42 both give 10,
// while 192 gives 0. That is why code 13 stays quiet when it first appears, from 42.0.0.3.
TEST_F(Discovery, OtherModelLoggedOncePerFirstByteClass)
{
    feed(reply(12, "a"), fx::ip(10, 0, 0, 1));
    feed(reply(12, "b"), fx::ip(10, 0, 0, 2));     // same first byte: quiet
    feed(reply(13, "c"), fx::ip(42, 0, 0, 3));     // 42 % 32 == 10: quiet as well
    feed(reply(13, "d"), fx::ip(192, 0, 0, 4));    // another class: logged
    std::vector<std::string> want = {"ignorada 10.0.0.1 (maquina 0x0c, outro modelo)",
                                     "ignorada 192.0.0.4 (maquina 0x0d, outro modelo)"};
    EXPECT_EQ(fx::host().log, want);
    EXPECT_EQ(t.count, 0);
}

TEST(DiscoveryBroadcast, Destinations)
{
    const uint32_t all = 0xFFFFFFFFu;
    std::vector<uint32_t> addr = {fx::ip(192, 168, 1, 20), fx::ip(127, 0, 0, 1), 0,
                                  fx::ip(10, 1, 2, 3), fx::ip(10, 9, 9, 9), fx::ip(172, 16, 5, 4)};
    std::vector<uint32_t> mask = {fx::ip(255, 255, 255, 0), fx::ip(255, 0, 0, 0),  // loopback
                                  fx::ip(255, 255, 255, 0),                        // no address
                                  0,                                               // no mask
                                  all,                                             // point to point
                                  fx::ip(255, 255, 240, 0)};
    // ZV_B replaces the whole list of destinations and ZV_P the port. An unreadable interface
    // table still leaves the all-ones address, but a ZV_B that does not parse sends nothing and
    // logs the text.
    struct Case {
        const char *what;
        const char *zv_b;
        const char *zv_p;
        int if_result;  // -2: the table above
        std::vector<uint32_t> want;
        uint16_t port;
        const char *log;
    } cases[] = {
        {"interfaces", nullptr, nullptr, -2,
         {all, fx::ip(192, 168, 1, 255), fx::ip(172, 16, 15, 255)}, 8086, "busca tambem em 172.16.15.255"},
        {"table unreadable", nullptr, "9100", -1, {all}, 9100, nullptr},
        {"ZV_B all ones", "255.255.255.255", nullptr, -2, {all}, 8086, nullptr},
        {"ZV_B address", "127.0.0.2", "8087", -2, {fx::ip(127, 0, 0, 2)}, 8087, nullptr},
        {"ZV_B junk", "console", nullptr, -2, {}, 8086, "b? console"},
        {"ZV_B bad quad", "10.0.0.256", nullptr, -2, {}, 8086, "b? 10.0.0.256"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fx::install_host();
        fx::host().if_addr = addr;
        fx::host().if_mask = mask;
        fx::host().if_result = c.if_result;
        // Unsetting matters as much as setting, otherwise a row would run with the value of the
        // row before.
        if (c.zv_b) setenv("ZV_B", c.zv_b, 1); else unsetenv("ZV_B");
        if (c.zv_p) setenv("ZV_P", c.zv_p, 1); else unsetenv("ZV_P");
        send_discovery_broadcast();
        std::vector<uint32_t> got;
        for (const fx::Sent &s : fx::host().sent) {
            got.push_back(s.ip);
            EXPECT_EQ(s.port, c.port);
            EXPECT_EQ(s.bytes, (std::vector<uint8_t>{0x80, 0x04, 0x00, 0x00, 0x25, 0x68}));
        }
        // The vectors are compared in order, so the all-ones address has to go out before the
        // subnet ones.
        EXPECT_EQ(got, c.want);
        if (c.log) {
            EXPECT_TRUE(fx::log_has(c.log));
        }
    }
    // There is no fixture here to clean up, and a leftover ZV_B or ZV_P would reach later tests in
    // the same process.
    unsetenv("ZV_B");
    unsetenv("ZV_P");
    link_reset();
    hooks_reset();
}

// Frame building, CRC-16/MODBUS and the single-frame check.
#include "link/frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

TEST(Crc16Modbus, PublishedAndKnownValues)
{
    struct Case {
        Bytes data;
        uint16_t want;
    };
    // The expected values read in the order the bytes are sent: 0x2568 ends a frame as 25 68. With
    // no data the CRC keeps its starting value 0xFFFF, and the pointer may be null then.
    const Case cases[] = {
        {Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x4B37},  // the catalogue check value
        {Bytes{0x80, 0x04, 0x00, 0x00}, 0x2568},                       // discovery request
        {Bytes{0x80, 0x05, 0x06, 0x00, 0x00}, 0x13C5},                 // read of parameter 0
        {Bytes{}, 0xFFFF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(crc16_modbus(c.data.data(), c.data.size()), c.want);
}

// Wraps the builder for the tests below: the buffer is cut to the returned length, and a refusal
// comes back as an empty vector.
Bytes build(uint8_t kind, const Bytes &payload, size_t capacity = LINK_FRAME_BUF)
{
    Bytes out(capacity);
    int n = link_frame_build(kind, payload.data(), payload.size(), out.data(), out.size());
    if (n < 0)
        return Bytes{};
    out.resize((size_t)n);
    return out;
}

TEST(DeskFrame, Build)
{
    // The length byte counts kind, payload and CRC but not the marker or itself: 1 + 2 + 2 = 5 in
    // a frame of 7 bytes.
    EXPECT_EQ(build(MSG_PARAM_READ, {0, 0}), (Bytes{0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5}));
    EXPECT_EQ(build(MSG_DISCOVERY, {0}), (Bytes{0x80, 0x04, 0x00, 0x00, 0x25, 0x68}));
    EXPECT_EQ(build(MSG_NET_STATUS, {}).size(), 5u);

    // The largest payload: 250 + 3 gives length byte 253 and a frame of 255 bytes.
    Bytes big(250, 0xA5);
    Bytes f = build(MSG_PARAM_BLOCK, big);
    ASSERT_EQ(f.size(), 255u);
    EXPECT_EQ(f[1], 253);
    EXPECT_TRUE(check_frame(f.data(), f.size()));

    // Larger than a frame buffer, so the refusal of 251 bytes comes from the payload limit and not
    // from lack of room.
    uint8_t out[LINK_FRAME_BUF + 8];
    Bytes over(251, 0xA5);
    EXPECT_EQ(link_frame_build(3, over.data(), over.size(), out, sizeof out), LINK_ERR_LONG);
    EXPECT_EQ(link_frame_build(3, big.data(), 4, out, 8), LINK_ERR_LONG);  // output too small
    // Four payload bytes need 4 + 5 = 9 bytes of output, so 9 fits exactly while 8 was refused.
    EXPECT_EQ(link_frame_build(3, big.data(), 4, out, 9), 9);
}

TEST(DeskFrame, CheckFrame)
{
    const Bytes good = build(MSG_AUTH_ACCEPTED, {2, 7});
    struct Case {
        const char *what;
        Bytes bytes;
        bool want;
    };
    // Checked before byte 6, the last CRC byte, is changed below.
    ASSERT_EQ(good.size(), 7u);
    Bytes bad_crc = good;
    bad_crc[6] ^= 1;
    Bytes bad_marker = good;
    bad_marker[0] = 0x81;
    // A frame must fill the buffer exactly. Here the length byte announces 7 bytes while 14 are
    // given; likewise the 12 extra bytes below, as long as a keyed suffix, make the check fail.
    Bytes two = good;
    two.insert(two.end(), good.begin(), good.end());
    Bytes suffixed = good;
    suffixed.resize(good.size() + 12, 0);
    const Case cases[] = {
        {"good", good, true},
        {"discovery reply size", build(0, {0, 0, 0, 54, 0, 'K'}), true},
        {"bad crc", bad_crc, false},
        {"bad marker", bad_marker, false},
        {"two frames", two, false},
        {"trailing bytes", suffixed, false},
        {"short by one", Bytes(good.begin(), good.end() - 1), false},
        {"four bytes with a good crc", Bytes{0x80, 0x02, 0xB1, 0xE1}, false},
        {"empty", Bytes{}, false},
    };
    // The index 7 depends on the row order above. Length 2 and the CRC both fit these four bytes,
    // so the row is refused just for being below the 5-byte minimum.
    EXPECT_EQ(crc16_modbus(cases[7].bytes.data(), 2), 0xB1E1);  // the 4-byte case is CRC-valid
    for (const Case &c : cases)
        EXPECT_EQ(check_frame(c.bytes.data(), c.bytes.size()), c.want) << c.what;
}

}  // namespace

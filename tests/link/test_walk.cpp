// Splitting datagrams into frames.
#include <gtest/gtest.h>

#include "link/walk.h"
#include "link_fixture.h"

namespace {

// Runs walk_datagram over hand-built datagrams and compares the frames it hands to the callback,
// and the count it returns, with a table. A frame with a wrong checksum is skipped by its length
// byte, whereas a wrong marker or a cut frame ends the walk.
struct Seen {
    std::vector<std::vector<uint8_t>> frames;
};

// Copies the bytes, so that the result does not depend on the datagram's buffer.
void collect(void *ctx, const uint8_t *f, size_t n)
{
    static_cast<Seen *>(ctx)->frames.emplace_back(f, f + n);
}

}  // namespace

TEST(Walk, DatagramTable)
{
    auto a = fx::frame(3, {0, 1, 0, 2});
    auto b = fx::frame(46, {5, 'V', 'O', 'X'});
    auto bad = a;
    // Spoils a payload byte and leaves the length byte intact, so the walker can still step over
    // the frame.
    bad[4] ^= 0xFF;
    auto truncated = fx::frame(6, {0, 1, 0, 2, 0, 3});
    // The length byte still promises 11 bytes where 8 are left.
    truncated.resize(truncated.size() - 3);
    // The only 4-byte frame whose CRC matches: length byte 2, kind 0xB1.
    std::vector<uint8_t> four = {0x80, 0x02, 0xB1, 0xE1};
    ASSERT_EQ(fx::crc16({0x80, 0x02}), 0xB1E1);
    std::vector<uint8_t> zero_len = {0x80, 0x00};
    std::vector<uint8_t> suffix(12, 0x5A);

    struct Case {
        const char *what;
        std::vector<uint8_t> datagram;
        std::vector<std::vector<uint8_t>> want;
    } cases[] = {
        {"two good", fx::cat(a, b), {a, b}},
        {"bad crc then good", fx::cat(bad, b), {b}},
        {"good then truncated", fx::cat(a, truncated), {a}},
        {"bad marker in the middle", fx::cat(fx::cat(a, {0x81, 0x05}), b), {a}},
        {"length byte 0 is skipped", fx::cat(fx::cat(zero_len, a), b), {a, b}},
        {"four-byte frame never handed on", fx::cat(fx::cat(four, a), b), {a, b}},
        {"keyed suffix after a frame", fx::cat(a, suffix), {a}},
        {"four bytes or fewer left", fx::cat(b, {0x80, 0x02, 0xB1}), {b}},
        {"empty", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        int n = walk_datagram(c.datagram.data(), c.datagram.size(), collect, &seen);
        EXPECT_EQ(seen.frames, c.want);
        EXPECT_EQ(n, int(c.want.size()));
        for (const auto &f : seen.frames)
            EXPECT_GE(f.size(), 5u);
    }
}

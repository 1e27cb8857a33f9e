// The USB listing stream alone: frames found in any chunking, false starts
// and bad sums costing one byte, short frames ignored, names decoded and
// cut, and a buffer that never overflows or stalls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"
#include "screens/setup/usb_listing_stream.h"
#include "tests/screens/media_fixture.h"

using mfx::Bytes;
using mfx::cat;
using mfx::frame;
using mfx::text;
using mfx::utf16;

namespace {

void collect(const ListingEntry *e, void *ctx)
{
    static_cast<std::vector<std::string> *>(ctx)->push_back(std::string(e->name, e->name_len));
}

// What a stalled or overfull stream would break: after a parse the stream
// is empty or holds the start of one frame that can still complete.
void expect_settled(const ListingStream &s)
{
    ASSERT_LE(s.len, size_t(LISTING_STREAM_CAP));
    if (s.len == 0) return;
    ASSERT_EQ(s.buf[0], 0xAA);
    if (s.len >= 3) {
        size_t c = size_t(s.buf[1]) << 8 | s.buf[2];
        ASSERT_LE(c + 3, size_t(LISTING_FRAME_MAX));
        ASSERT_LT(s.len, std::max<size_t>(c + 3, 4));
    }
}

// Feeds bytes in chunks of `chunk`, parsing after each, as the media timer does.
std::vector<std::string> feed(const Bytes &bytes, size_t chunk)
{
    ListingStream s{};
    std::vector<std::string> names;
    for (size_t i = 0; i < bytes.size(); i += chunk) {
        size_t n = std::min(chunk, bytes.size() - i);
        EXPECT_TRUE(listing_stream_append(&s, bytes.data() + i, n));
        listing_stream_parse(&s, collect, &names);
        expect_settled(s);
    }
    return names;
}

Bytes named(const std::string &name, uint8_t flags = 1) { return frame(1, 7, flags, 0x01020304, text(name)); }

TEST(ListingStream, FramesSurviveFalseStartsInEveryChunking)
{
    Bytes bad_sum = named("broken");
    bad_sum.back() ^= 0x5A;
    // A frame whose sum is wrong but which carries a whole frame inside its
    // name: only the outer AA may go, so the inner frame is still found.
    Bytes inner = named("inner");
    Bytes wrapper = frame(1, 7, 1, 0, inner);
    wrapper.back() ^= 0x01;
    // Nine bytes after the length: a valid frame of 12 bytes, no entry.
    Bytes short12 = {0xAA, 0x00, 0x09, 1, 0, 7, 1, 0, 0, 0, 0};
    uint8_t sum = 0;
    for (uint8_t b : short12) sum = uint8_t(sum + b);
    short12.push_back(sum);
    ASSERT_EQ(short12.size(), 12u);

    const struct {
        const char *what;
        Bytes stream;
        std::vector<std::string> names;
    } cases[] = {
        {"plain", cat(named("one"), named("two")), {"one", "two"}},
        {"noise between", cat(cat(Bytes{0x00, 0x13, 0xAB}, named("one")), cat(Bytes{0x55}, named("two"))),
         {"one", "two"}},
        {"wrong sum mid-stream", cat(cat(named("one"), bad_sum), named("three")), {"one", "three"}},
        {"frame inside a bad frame", cat(wrapper, named("after")), {"inner", "after"}},
        {"12-byte frame ignored", cat(short12, named("next")), {"next"}},
        {"AA FF FF before frames", cat(Bytes{0xAA, 0xFF, 0xFF}, cat(named("one"), named("two"))), {"one", "two"}},
        {"AA 03 F0 before frames", cat(Bytes{0xAA, 0x03, 0xF0}, named("one")), {"one"}},
        {"AA 00 FE (c 254) before a frame", cat(Bytes{0xAA, 0x00, 0xFE}, named("one")), {"one"}},
    };
    for (const auto &c : cases)
        for (size_t chunk = 1; chunk <= 10; chunk++)
            EXPECT_EQ(feed(c.stream, chunk), c.names) << c.what << ", chunks of " << chunk;
}

TEST(ListingStream, LargestFrameIsTaken)
{
    // c = 253: a 256-byte frame, the largest there is.
    Bytes name(243, 'x');
    Bytes f = frame(1, 7, 1, 0, name);
    ASSERT_EQ(f.size(), 256u);
    auto got = feed(f, 10);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), size_t(LISTING_NAME_8BIT_MAX));
}

TEST(ListingStream, NamesDecoded)
{
    std::vector<uint16_t> accents(100, 0x00E9);  // two bytes each
    std::vector<uint16_t> han(80, 0x4E2D);       // three bytes each
    const struct {
        const char *what;
        Bytes frame;
        std::string name;
    } cases[] = {
        {"8-bit", named("Song 01.mp3"), "Song 01.mp3"},
        {"8-bit cut to 126 bytes", frame(1, 7, 1, 0, Bytes(200, 'a')), std::string(126, 'a')},
        {"UTF-16 with all three lengths", frame(1, 7, 0x81, 0, utf16({'A', 0x00E9, 0x20AC})), "A\xC3\xA9\xE2\x82\xAC"},
        {"UTF-16 ends at a zero unit", frame(1, 7, 0x81, 0, utf16({'A', 'b', 0, 'c', 'd'})), "Ab"},
        {"UTF-16 odd byte before the sum dropped", frame(1, 7, 0x81, 0, cat(utf16({'A', 'b'}), Bytes{'c'})), "Ab"},
        {"UTF-16 lone surrogate", frame(1, 7, 0x81, 0, utf16({'x', 0xD83D})), "x\xEF\xBF\xBD"},
    };
    for (const auto &c : cases) {
        char out[LISTING_NAME_BUF];
        size_t n = listing_name_decode(c.frame.data(), c.frame.size(), out);
        EXPECT_EQ(std::string(out, n), c.name) << c.what;
    }
    // Past 123 bytes the decoding stops after the unit that crossed it:
    // whole characters only.
    const struct {
        std::vector<uint16_t> units;
        size_t bytes;
    } cuts[] = {{accents, 124}, {han, 126}};
    for (const auto &c : cuts) {
        Bytes f = frame(1, 7, 0x81, 0, utf16(c.units));
        char out[LISTING_NAME_BUF];
        size_t n = listing_name_decode(f.data(), f.size(), out);
        EXPECT_EQ(n, c.bytes);
        EXPECT_TRUE(utf8_valid(out, n));
    }
}

TEST(ListingStream, BufferNeverOverflows)
{
    ListingStream s{};
    Bytes fill(1020, 0xAA);
    ASSERT_TRUE(listing_stream_append(&s, fill.data(), fill.size()));
    Bytes ten(10, 0x11);
    EXPECT_FALSE(listing_stream_append(&s, ten.data(), ten.size())) << "a block that does not fit goes whole";
    EXPECT_EQ(s.len, 1020u);
    EXPECT_TRUE(listing_stream_append(&s, ten.data(), 4));
    EXPECT_EQ(s.len, 1024u);
    // 1024 bytes of AA: every one is a false start once its length is read.
    listing_stream_parse(&s, nullptr, nullptr);
    expect_settled(s);
    EXPECT_LE(s.len, 2u);
}

TEST(ListingStream, Requests)
{
    uint8_t folder[LISTING_REQ_FOLDER_LEN], play[LISTING_REQ_PLAY_LEN], next[LISTING_REQ_NEXT_LEN];
    const uint8_t id[4] = {0x11, 0x22, 0x33, 0x44};  // frame bytes 8..11
    listing_request_folder(id, folder);
    listing_request_play(0x11223344, play);
    const uint8_t handle[2] = {0x05, 0x06};          // frame bytes 4, 5
    listing_request_next(handle, next);
    EXPECT_EQ(Bytes(folder, folder + 9), (Bytes{0x22, 0x11, 0xD1, 0x44, 0x33, 0xD2, 0x02, 0x00, 0xD0}));
    EXPECT_EQ(Bytes(play, play + 9), (Bytes{0x22, 0x11, 0xD1, 0x44, 0x33, 0xD2, 0x01, 0x00, 0xD0}));
    EXPECT_EQ(Bytes(next, next + 6), (Bytes{0x06, 0x05, 0xD1, 0x08, 0x00, 0xD0}));
}

}  // namespace

/*
 * Writes bitmaps into a fresh temporary directory, reads them back as raw bytes and compares them
 * with sizes, header bytes and pixels worked out by hand. One test goes through the global canvas,
 * the others hand a pixel buffer straight to the writer. Failed writes must return -1 and leave
 * nothing on disk.
 */
#include "app/capture.h"

#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, so the size assertions must come before any
// indexing.
std::vector<uint8_t> slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Neighbouring pixels differ, so a shifted row or column shows up; (0, 0) gives 0x1904, whose
// unequal bytes also reveal a swapped byte order.
uint16_t pattern(int x, int y) { return (uint16_t)(x * 7 + y * 131 + 0x1904); }

class Capture : public ::testing::Test {
protected:
    // mkdtemp overwrites the six X's in place, so this must be a writable array.
    char dir[64] = "/tmp/korve_cap_XXXXXX";
    void SetUp() override { ASSERT_NE(mkdtemp(dir), nullptr); }
    void TearDown() override
    {
        std::string cmd = std::string("rm -rf ") + dir;
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string path(const char *name) const { return std::string(dir) + "/" + name; }
};

TEST_F(Capture, HeaderAndPixelsOf320x240)
{
    // The capture takes only a path and reads the global canvas, so the test swaps in its own,
    // then frees that before putting the old one back.
    Canvas saved = shell_canvas;
    ASSERT_EQ(canvas_alloc(&shell_canvas, 320, 240), 0);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) shell_canvas.frame[y * 320 + x] = pattern(x, y);
    ASSERT_EQ(capture_write_bmp(path("c.bmp").c_str()), 0);
    canvas_free(&shell_canvas);
    shell_canvas = saved;

    std::vector<uint8_t> d = slurp(path("c.bmp"));
    // 14 bytes of file header, 40 of info header and 12 of masks make 66; with 153600 of pixels
    // that is 153666, or 0x00025842, stored low byte first.
    ASSERT_EQ(d.size(), 66u + 320 * 240 * 2);
    const uint8_t header[66] = {
        'B', 'M', 0x42, 0x58, 0x02, 0x00,  // 153666
        0, 0, 0, 0,                        // reserved
        66, 0, 0, 0,                       // pixel data offset
        40, 0, 0, 0,                       // info header
        0x40, 0x01, 0, 0,                  // width 320
        0x10, 0xFF, 0xFF, 0xFF,            // height -240: top-down
        1, 0, 16, 0,                       // planes, bits per pixel
        3, 0, 0, 0,                        // bit fields
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0,  // masks
    };
    EXPECT_TRUE(std::equal(header, header + 66, d.begin()));
    for (int y : {0, 1, 120, 239})
        for (int x : {0, 1, 200, 319}) {
            // Rows are stored top-down, so y needs no flipping: (200, 120) lies at 66 + 2 * 38600
            // = 77266.
            size_t at = 66 + 2 * ((size_t)y * 320 + x);
            EXPECT_EQ(d[at] | d[at + 1] << 8, pattern(x, y)) << x << "," << y;
        }
}

// An odd width: each row padded to a multiple of 4 bytes with zeros, the
// padding counted in the file size.
TEST_F(Capture, OddWidthRowsArePadded)
{
    const int w = 321, h = 3;
    std::vector<uint16_t> px(w * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) px[y * w + x] = pattern(x, y);
    ASSERT_EQ(capture_bmp_write(path("odd.bmp").c_str(), px.data(), w, h), 0);
    std::vector<uint8_t> d = slurp(path("odd.bmp"));
    // 321 pixels take 642 bytes, rounded up to 644.
    ASSERT_EQ(capture_row_bytes(w), 644u);
    ASSERT_EQ(d.size(), 66u + 644 * 3);
    EXPECT_EQ(d[2] | d[3] << 8 | d[4] << 16 | d[5] << 24, (int)d.size());
    for (int y = 0; y < h; y++) {
        for (int x : {0, 160, 320}) {
            size_t at = 66 + (size_t)y * 644 + 2 * x;
            EXPECT_EQ(d[at] | d[at + 1] << 8, pattern(x, y)) << x << "," << y;
        }
        // Bytes 642 and 643 of each row are the padding.
        EXPECT_EQ(d[66 + y * 644 + 642], 0);
        EXPECT_EQ(d[66 + y * 644 + 643], 0);
    }
    EXPECT_EQ(capture_file_size(1600, 1000), 66u + 1600 * 1000 * 2);  // even widths: no padding
}

TEST_F(Capture, UnwritablePathWritesNothing)
{
    uint16_t px[320 * 240] = {};
    EXPECT_EQ(capture_bmp_write(path("missing/dir/x.bmp").c_str(), px, 320, 240), -1);
    // The missing parent directory must not be created either.
    EXPECT_NE(access(path("missing").c_str(), F_OK), 0);
    EXPECT_EQ(capture_bmp_write("", px, 320, 240), -1);
    EXPECT_EQ(capture_bmp_write(path("none.bmp").c_str(), nullptr, 320, 240), -1);
    EXPECT_NE(access(path("none.bmp").c_str(), F_OK), 0);
}

}  // namespace

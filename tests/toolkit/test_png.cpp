// The PNG decoder: exact pixels for every PNG colour type, files and memory
// sources, and damaged or oversized images refused without harm.
#include "toolkit/lvgl.h"

#include <gtest/gtest.h>
#include <png.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A picture to be encoded by encode(). The height must not be zero and raw must hold h rows of
// equal length, because the row length is derived from the two.
struct PngImage {
    int w, h;
    int color_type;
    int depth;
    bool interlaced;
    // Samples under 8 bits fill each byte from the top, so 0x1B at depth 2 is the pixels 0, 1, 2,
    // 3. 16-bit samples have their high byte first.
    std::vector<uint8_t> raw;        // rows in the PNG's own sample layout, packed
    std::vector<png_color> palette;
    // May be shorter than the palette: the PNG standard makes the entries left over opaque.
    std::vector<uint8_t> trns;       // palette alphas
};

// libpng's write callback: the io pointer is the output vector that encode() registered, and each
// block is appended to it.
void write_to_vector(png_structp png, png_bytep data, size_t len)
{
    auto *out = (std::vector<uint8_t> *)png_get_io_ptr(png);
    out->insert(out->end(), data, data + len);
}

// Passed because a null flush callback makes libpng fall back to its stdio flush, which would take
// the vector for a FILE.
void flush_nothing(png_structp) {}

// Builds a PNG in memory with libpng itself, so the decoder is tested against an independent
// encoder. The result is empty when libpng reports an error.
std::vector<uint8_t> encode(const PngImage &img)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, write_to_vector, flush_nothing);
    png_set_IHDR(png, info, img.w, img.h, img.depth, img.color_type,
                 img.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alphas are only stored in info here; png_write_info puts them in the
    // stream, so both must be set before it.
    if (!img.palette.empty()) png_set_PLTE(png, info, img.palette.data(), (int)img.palette.size());
    if (!img.trns.empty()) png_set_tRNS(png, info, img.trns.data(), (int)img.trns.size(), nullptr);
    png_write_info(png, info);
    // For example, the 7 x 5 RGBA picture has 140 bytes, which gives 28 per row.
    size_t stride = img.raw.size() / img.h;
    std::vector<png_bytep> rows(img.h);
    for (int y = 0; y < img.h; y++) rows[y] = (png_bytep)img.raw.data() + y * stride;
    // Takes whole rows even for an interlaced picture, as libpng splits them into the Adam7 passes
    // itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What the decoder must give: RGB565 low byte, high byte, alpha.
std::vector<uint8_t> expected_from_rgba(const std::vector<uint8_t> &rgba)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // For example 18, 52, 86 become 2, 13, 10, which pack to 0x11AA and are stored as 0xAA,
        // 0x11.
        uint16_t c = (uint16_t)((rgba[i] >> 3) << 11 | (rgba[i + 1] >> 2) << 5 | (rgba[i + 2] >> 3));
        out.push_back((uint8_t)(c & 0xFF));
        out.push_back((uint8_t)(c >> 8));
        out.push_back(rgba[i + 3]);
    }
    return out;
}

// Describes the first size bytes of png as an encoded image; a smaller size than the vector's
// imitates a truncated one. The bytes are not copied, so the vector must outlive the descriptor.
// Width and height stay zero, as the decoder has to find them in the data.
lv_img_dsc_t memory_source(const std::vector<uint8_t> &png, size_t size)
{
    lv_img_dsc_t src{};
    src.header.cf = LV_IMG_CF_RAW_ALPHA;
    src.data_size = (uint32_t)size;
    src.data = png.data();
    return src;
}

// Replaces any earlier content, so one name serves several cases in turn. A failed ASSERT leaves
// just this helper, not the test that called it.
void write_file(const char *name, const std::vector<uint8_t> &data, size_t size)
{
    FILE *f = fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(data.data(), 1, size, f);
    fclose(f);
}

class PngTest : public ::testing::Test {
protected:
    // The PNG decoder is registered last, because _lv_img_decoder_init starts the decoder list
    // afresh and would drop it.
    void SetUp() override
    {
        _lv_fs_reset();
        lv_fs_stdio_init();
        _lv_img_decoder_init();
        lv_png_init();
    }
    void TearDown() override
    {
        // The result is ignored, as tests that write no file have nothing to remove.
        remove(file_name.c_str());
        _lv_img_decoder_init();
        _lv_fs_reset();
    }

    // Decodes src; empty when refused.
    std::vector<uint8_t> decode(const void *src, lv_img_header_t *header)
    {
        lv_img_decoder_dsc_t dsc;
        if (lv_img_decoder_open(&dsc, src, lv_color_black(), 0) != LV_RES_OK) return {};
        *header = dsc.header;
        // Three bytes a pixel: two of colour and one of alpha.
        size_t n = (size_t)dsc.header.w * dsc.header.h * LV_IMG_PX_SIZE_ALPHA_BYTE;
        // The pixels belong to the open descriptor, so they are copied out before it is closed.
        std::vector<uint8_t> px(dsc.img_data, dsc.img_data + n);
        lv_img_decoder_close(&dsc);
        return px;
    }

    // One file per test, since ctest runs tests side by side in this folder.
    const std::string file_name =
        std::string("png_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    // The same file as file_name, but reached through the LVGL drive letter; write_file and remove
    // take the bare name.
    const std::string file_path_str = "A:" + file_name;
    // These point into the strings above, which must be declared first so that they are built
    // first. Being const, the strings never move their text.
    const char *FILE_NAME = file_name.c_str();
    const char *FILE_PATH = file_path_str.c_str();
};

TEST_F(PngTest, ExactPixelsWithAlpha)
{
    PngImage img{2, 2, PNG_COLOR_TYPE_RGBA, 8, false,
                 {255, 0, 0, 255, /**/ 0, 255, 0, 128, /**/ 0, 0, 255, 0, /**/ 18, 52, 86, 200}, {}, {}};
    std::vector<uint8_t> png = encode(img);
    lv_img_dsc_t src = memory_source(png, png.size());
    lv_img_header_t h{};
    std::vector<uint8_t> px = decode(&src, &h);
    ASSERT_EQ(px.size(), 12u);
    EXPECT_EQ(h.cf, LV_IMG_CF_TRUE_COLOR_ALPHA);
    EXPECT_EQ(h.w, 2u);
    EXPECT_EQ(h.h, 2u);
    // Spelled out by hand so that expected_from_rgba is not needed here. The third pixel is fully
    // transparent yet keeps its blue, 0x1F 0x00: colour must not be multiplied by alpha.
    const std::vector<uint8_t> want = {0x00, 0xF8, 0xFF, 0xE0, 0x07, 0x80, 0x1F, 0x00, 0x00, 0xAA, 0x11, 0xC8};
    EXPECT_EQ(px, want);
}

struct ColourCase {
    const char *name;
    PngImage img;
    std::vector<uint8_t> rgba;  // the pixels as 8-bit RGBA
};

TEST_F(PngTest, EveryColourTypeFromMemoryAndFile)
{
    // 7 x 5 is big enough for all seven Adam7 passes to hold pixels; the third starts at row 4 and
    // the second at column 4. Alpha is i * 7, at most 238, so it differs for every pixel and a
    // misplaced one shows.
    std::vector<uint8_t> big_rgba, big_raw;
    for (int i = 0; i < 7 * 5; i++) {
        uint8_t p[4] = {(uint8_t)(i * 37), (uint8_t)(i * 11 + 3), (uint8_t)(255 - i * 5), (uint8_t)(i * 7)};
        big_raw.insert(big_raw.end(), p, p + 4);
        big_rgba.insert(big_rgba.end(), p, p + 4);
    }
    // Some rows are easiest to read in binary: gray1's 0xA5 is 10100101, one pixel per bit with 1
    // as white. The two alphas of palette2-trns cover the first two entries and the others stay
    // opaque. For rgba16 the high byte of each sample is expected, so 0x1234 gives 0x12.
    const ColourCase cases[] = {
        {"rgb8", {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {10, 20, 30, 250, 128, 7}, {}, {}},
         {10, 20, 30, 255, 250, 128, 7, 255}},
        {"gray8", {3, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 128, 255}, {}, {}},
         {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
        {"gray-alpha8", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {200, 0, 100, 77}, {}, {}},
         {200, 200, 200, 0, 100, 100, 100, 77}},
        {"gray1", {8, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0xA5}, {}, {}},
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255,
          0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"palette2-trns", {4, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {0x1B}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}, {0, 64}},
         {255, 0, 0, 0, 0, 255, 0, 64, 0, 0, 255, 255, 9, 9, 9, 255}},
        {"rgba16", {1, 1, PNG_COLOR_TYPE_RGBA, 16, false, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x80, 0x01}, {}, {}},
         {0x12, 0xAB, 0xFF, 0x80}},
        {"rgba8-interlaced", {7, 5, PNG_COLOR_TYPE_RGBA, 8, true, big_raw, {}, {}}, big_rgba},
    };
    for (const ColourCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> png = encode(c.img);
        ASSERT_FALSE(png.empty());
        std::vector<uint8_t> want = expected_from_rgba(c.rgba);

        lv_img_dsc_t mem = memory_source(png, png.size());
        lv_img_header_t info{};
        ASSERT_EQ(lv_img_decoder_get_info(&mem, &info), LV_RES_OK);
        EXPECT_EQ(info.w, (uint32_t)c.img.w);
        EXPECT_EQ(info.h, (uint32_t)c.img.h);
        EXPECT_EQ(info.cf, LV_IMG_CF_TRUE_COLOR_ALPHA);
        lv_img_header_t h{};
        EXPECT_EQ(decode(&mem, &h), want);

        write_file(FILE_NAME, png, png.size());
        // Cleared so that the size read from memory cannot pass for the one read from the file.
        info = {};
        ASSERT_EQ(lv_img_decoder_get_info(FILE_PATH, &info), LV_RES_OK);
        EXPECT_EQ(info.w, (uint32_t)c.img.w);
        EXPECT_EQ(decode(FILE_PATH, &h), want);
    }
}

// A 24 x 24 image of noise, so that its compressed data spans many bytes.
std::vector<uint8_t> noisy_png()
{
    PngImage img{24, 24, PNG_COLOR_TYPE_RGBA, 8, false, {}, {}, {}};
    // A fixed seed gives the same picture on every run, so a failing offset can be reproduced.
    uint32_t x = 12345;
    for (int i = 0; i < 24 * 24 * 4; i++) {
        x = x * 1103515245u + 12345u;
        // The middle bits are taken because the low bits of such a generator repeat after a few
        // steps.
        img.raw.push_back((uint8_t)(x >> 16));
    }
    return encode(img);
}

// Returns the offset of the IEND chunk's length field, or 0 if there is none. The search starts 12
// bytes from the end, the size of an empty chunk: length, type and CRC. The data must be at least
// that long.
size_t iend_offset(const std::vector<uint8_t> &png)
{
    for (size_t i = png.size() - 12; i > 8; i--)
        if (memcmp(&png[i + 4], "IEND", 4) == 0) return i;
    return 0;
}

TEST_F(PngTest, TruncatedImagesAreRefusedAtEveryLength)
{
    std::vector<uint8_t> png = noisy_png();
    size_t iend = iend_offset(png);
    // Also catches the 0 of a failed search, with which the loop below would test nothing.
    ASSERT_GT(iend, 100u);
    lv_img_header_t h{};
    // The last cut removes a single byte, the end of the CRC before IEND, and even that must be
    // refused.
    for (size_t cut = 0; cut < iend; cut++) {
        lv_img_dsc_t src = memory_source(png, cut);
        EXPECT_TRUE(decode(&src, &h).empty()) << cut;
    }
    // Only the closing chunk missing: every pixel is there, so it decodes.
    lv_img_dsc_t src = memory_source(png, iend);
    EXPECT_EQ(decode(&src, &h).size(), 24u * 24 * 3);

    write_file(FILE_NAME, png, iend / 2);
    EXPECT_TRUE(decode(FILE_PATH, &h).empty());
    // 20 bytes reach just past the width: 8 of signature, 4 of length, 4 of type and 4 of width.
    // Without a height even the header query has to fail.
    write_file(FILE_NAME, png, 20);
    EXPECT_NE(lv_img_decoder_get_info(FILE_PATH, &h), LV_RES_OK);
}

// The CRC-32 that PNG uses, one bit at a time. 0u - (c & 1) is all ones when the low bit is set
// and zero otherwise, which applies the polynomial without a branch.
uint32_t crc32_of(const uint8_t *p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Recomputes the CRC of the chunk whose length field is at offset chunk. It covers the type and
// the data but not the length, hence len + 4 bytes from chunk + 4, and is stored high byte first
// after the data.
void fix_crc(std::vector<uint8_t> &png, size_t chunk)
{
    uint32_t len = (uint32_t)png[chunk] << 24 | png[chunk + 1] << 16 | png[chunk + 2] << 8 | png[chunk + 3];
    uint32_t crc = crc32_of(&png[chunk + 4], len + 4);
    for (int i = 0; i < 4; i++) png[chunk + 8 + len + i] = (uint8_t)(crc >> (24 - 8 * i));
}

TEST_F(PngTest, CorruptDataIsRefused)
{
    const std::vector<uint8_t> good = noisy_png();
    // 25 is the whole IHDR chunk: 4 of length, 4 of type, 13 of data and 4 of CRC.
    const size_t idat = 8 + 25;  // the first chunk after IHDR (no other chunks are written)
    ASSERT_EQ(memcmp(&good[idat + 4], "IDAT", 4), 0);
    lv_img_header_t h{};
    int refused = 0, tried = 0;
    for (size_t at = idat + 8; at < idat + 8 + 400; at += 7) {
        // A damaged byte with a stale CRC, and the same with the CRC made to match
        // (then zlib or the filter bytes must catch it, or the pixels change).
        for (int fix = 0; fix < 2; fix++) {
            // A fresh copy each time, so that a single byte is damaged per try.
            std::vector<uint8_t> png = good;
            png[at] ^= 0x5A;
            if (fix) fix_crc(png, idat);
            lv_img_dsc_t src = memory_source(png, png.size());
            std::vector<uint8_t> px = decode(&src, &h);
            tried++;
            if (px.empty()) refused++;
            if (!fix) {
                EXPECT_TRUE(px.empty()) << at;
            }
        }
    }
    // 58 offsets tried twice make 116. The 58 with a stale CRC must all be refused, while a
    // repaired one may decode to other pixels.
    EXPECT_GE(refused, tried / 2);

    // Bad signature, and an IHDR that is not first.
    std::vector<uint8_t> png = good;
    png[1] = 'Q';
    lv_img_dsc_t src = memory_source(png, png.size());
    EXPECT_NE(lv_img_decoder_get_info(&src, &h), LV_RES_OK);
    EXPECT_TRUE(decode(&src, &h).empty());
    png = good;
    // Offset 12 is the first chunk's type, after the signature and the length.
    memcpy(&png[12], "IHDX", 4);
    src = memory_source(png, png.size());
    EXPECT_TRUE(decode(&src, &h).empty());
}

TEST_F(PngTest, SidesAbove2047AreRefused)
{
    lv_img_header_t h{};
    // The LVGL header keeps each side in 11 bits, so 2047 is the largest that fits; its row
    // decodes to 6141 bytes.
    for (int w : {2047, 2048, 5000}) {
        SCOPED_TRACE(w);
        PngImage img{w, 1, PNG_COLOR_TYPE_GRAY, 8, false, std::vector<uint8_t>((size_t)w, 7), {}, {}};
        std::vector<uint8_t> png = encode(img);
        lv_img_dsc_t src = memory_source(png, png.size());
        bool fits = w <= 2047;
        EXPECT_EQ(lv_img_decoder_get_info(&src, &h) == LV_RES_OK, fits);
        EXPECT_EQ(decode(&src, &h).size(), fits ? (size_t)w * 3 : 0u);
    }
}

TEST_F(PngTest, OnlyPngSourcesAreTaken)
{
    std::vector<uint8_t> png = encode(PngImage{1, 1, PNG_COLOR_TYPE_GRAY, 8, false, {1}, {}, {}});
    // This name is not the fixture's file_name, so TearDown does not remove it and the test does
    // so itself.
    write_file("png_only_test.bin", png, png.size());
    lv_img_header_t h{};
    EXPECT_NE(lv_img_decoder_get_info("A:png_only_test.bin", &h), LV_RES_OK);  // not named as a PNG
    remove("png_only_test.bin");
    EXPECT_NE(lv_img_decoder_get_info("A:missing.png", &h), LV_RES_OK);
    // A raw true-colour image in memory still goes to the built-in decoder.
    const uint8_t px[2] = {0x34, 0x12};
    lv_img_dsc_t raw{};
    raw.header.cf = LV_IMG_CF_TRUE_COLOR;
    raw.header.w = 1;
    raw.header.h = 1;
    raw.data_size = 2;
    raw.data = px;
    lv_img_decoder_dsc_t dsc;
    ASSERT_EQ(lv_img_decoder_open(&dsc, &raw, lv_color_black(), 0), LV_RES_OK);
    // The built-in decoder hands out the source's own pixels rather than a copy, which shows that
    // it took the image.
    EXPECT_EQ(dsc.img_data, px);
    lv_img_decoder_close(&dsc);
}

}  // namespace

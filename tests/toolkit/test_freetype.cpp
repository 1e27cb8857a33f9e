// The FreeType binding: faces from memory, glyphs through the cache
// subsystem, absent glyphs and broken faces.
#include "toolkit/lvgl.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

std::vector<uint8_t> read_all(const char *path)
{
    std::vector<uint8_t> data;
    FILE *f = fopen(path, "rb");
    if (!f) return data;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    fclose(f);
    return data;
}

// The ten interface sizes, in their index order.
const uint16_t SIZES[10] = {10, 12, 14, 16, 20, 8, 24, 30, 22, 32};

class FreeTypeTest : public ::testing::Test {
protected:
    static std::vector<uint8_t> face;

    static void SetUpTestSuite() { face = read_all(KORVE_TEXT_FACE); }

    void SetUp() override
    {
        ASSERT_FALSE(face.empty()) << KORVE_TEXT_FACE;
        ASSERT_TRUE(lv_freetype_init(10, 10, 262144));
    }

    void TearDown() override
    {
        for (lv_font_t *f : fonts) lv_ft_font_destroy(f);
        lv_freetype_destroy();
    }

    lv_font_t *open(uint16_t px, const void *mem, size_t size)
    {
        lv_ft_info_t info{};
        info.name = "./font/ui-regular.ttf";
        info.mem = mem;
        info.mem_size = size;
        info.weight = px;
        info.style = FT_FONT_STYLE_NORMAL;
        if (!lv_ft_font_init(&info)) {
            EXPECT_EQ(info.font, nullptr);
            return nullptr;
        }
        fonts.push_back(info.font);
        return info.font;
    }

    lv_font_t *open(uint16_t px) { return open(px, face.data(), face.size()); }

    std::vector<lv_font_t *> fonts;
};

std::vector<uint8_t> FreeTypeTest::face;

uint8_t max_coverage(const uint8_t *bm, const lv_font_glyph_dsc_t &g)
{
    uint8_t m = 0;
    for (int i = 0; i < g.box_w * g.box_h; i++) m = bm[i] > m ? bm[i] : m;
    return m;
}

TEST_F(FreeTypeTest, TenSizesOfOneFaceFromMemory)
{
    lv_font_t *by_size[33] = {};
    for (uint16_t px : SIZES) {
        lv_font_t *f = open(px);
        ASSERT_NE(f, nullptr) << px;
        by_size[px] = f;
    }
    int previous = 0;
    for (int px = 8; px <= 32; px++) {
        lv_font_t *f = by_size[px];
        if (!f) continue;
        SCOPED_TRACE(px);
        EXPECT_GT(f->line_height, previous);
        EXPECT_GE(f->line_height, px);
        EXPECT_LE(f->line_height, px * 14 / 10 + 1);
        EXPECT_GT(f->base_line, 0);
        EXPECT_LT(f->base_line, f->line_height / 2);
        previous = f->line_height;

        lv_font_glyph_dsc_t a, i, space;
        ASSERT_TRUE(lv_font_get_glyph_dsc(f, &a, 'A', 0));
        EXPECT_EQ(a.bpp, 8);
        EXPECT_EQ(a.resolved_font, f);
        EXPECT_EQ(a.ofs_y, 0);
        EXPECT_GE(a.box_h, px * 6 / 10);
        EXPECT_LE(a.box_h, px * 8 / 10 + 1);
        const uint8_t *bm = lv_font_get_glyph_bitmap(f, 'A');
        ASSERT_NE(bm, nullptr);
        EXPECT_GE(max_coverage(bm, a), 200);
        ASSERT_TRUE(lv_font_get_glyph_dsc(f, &i, 'i', 0));
        EXPECT_LT(i.adv_w, a.adv_w);
        ASSERT_TRUE(lv_font_get_glyph_dsc(f, &space, ' ', 0));
        EXPECT_GT(space.adv_w, 0);
        EXPECT_EQ(space.box_w * space.box_h, 0);
        // Portuguese letters and the infinity sign the value texts use.
        for (uint32_t cp : {0x00E3u, 0x00E7u, 0x00CAu, 0x221Eu}) EXPECT_TRUE(lv_font_get_glyph_dsc(f, &a, cp, 0)) << cp;
    }
}

TEST_F(FreeTypeTest, MissingGlyphFallsBackOrGivesAPlaceholder)
{
    lv_font_t *f = open(20);
    ASSERT_NE(f, nullptr);
    lv_font_glyph_dsc_t g;
    EXPECT_FALSE(lv_font_get_glyph_dsc(f, &g, 0x4E00, 0));  // no CJK in this face
    EXPECT_EQ(g.is_placeholder, 1);
    EXPECT_EQ(lv_font_get_glyph_bitmap(f, 0x4E00), nullptr);

    // With the built-in font behind it, symbols come from there.
    f->fallback = &lv_font_builtin_20;
    ASSERT_TRUE(lv_font_get_glyph_dsc(f, &g, 0xF00D, 0));
    EXPECT_EQ(g.resolved_font, &lv_font_builtin_20);
    ASSERT_TRUE(lv_font_get_glyph_dsc(f, &g, 'x', 0));
    EXPECT_EQ(g.resolved_font, f);
}

// The bitmap handed out must not change while other glyphs, of this font
// or others, pass through a cache far too small to keep it.
TEST_F(FreeTypeTest, BitmapSurvivesCacheChurn)
{
    lv_freetype_destroy();
    ASSERT_TRUE(lv_freetype_init(1, 1, 4096));
    lv_font_t *a = open(24);
    lv_font_t *b = open(30);
    ASSERT_TRUE(a && b);
    lv_font_glyph_dsc_t g;
    ASSERT_TRUE(lv_font_get_glyph_dsc(a, &g, 'W', 0));
    const uint8_t *bm = lv_font_get_glyph_bitmap(a, 'W');
    ASSERT_NE(bm, nullptr);
    std::vector<uint8_t> copy(bm, bm + g.box_w * g.box_h);
    for (uint32_t cp = 0x21; cp < 0x17F; cp++) {
        lv_font_glyph_dsc_t other;
        lv_font_get_glyph_dsc(a, &other, cp, 0);
        lv_font_get_glyph_dsc(b, &other, cp, 0);
        lv_font_get_glyph_bitmap(b, cp);
    }
    EXPECT_EQ(memcmp(copy.data(), bm, copy.size()), 0);
    // And asking again gives the same glyph as before.
    const uint8_t *again = lv_font_get_glyph_bitmap(a, 'W');
    EXPECT_EQ(memcmp(copy.data(), again, copy.size()), 0);
}

// Glyphs too wide for the small-bitmap cache come through the image cache.
TEST_F(FreeTypeTest, LargeGlyphs)
{
    lv_font_t *f = open(220);
    ASSERT_NE(f, nullptr);
    lv_font_glyph_dsc_t g;
    ASSERT_TRUE(lv_font_get_glyph_dsc(f, &g, 'W', 0));
    EXPECT_GT(g.box_w, 150);
    const uint8_t *bm = lv_font_get_glyph_bitmap(f, 'W');
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(max_coverage(bm, g), 255);
    // The packed copy keeps rows apart: the bottom row has ink (the two
    // points of the W), the middle of it has none.
    const uint8_t *bottom = bm + (g.box_h - 1) * g.box_w;
    EXPECT_EQ(bottom[g.box_w / 2], 0);
    int ink = 0;
    for (int x = 0; x < g.box_w; x++) ink += bottom[x] > 128;
    EXPECT_GT(ink, 4);
}

TEST_F(FreeTypeTest, BrokenOrMissingFacesAreRefused)
{
    std::vector<uint8_t> junk(4096);
    for (size_t i = 0; i < junk.size(); i++) junk[i] = (uint8_t)(i * 131 + 7);
    EXPECT_EQ(open(16, junk.data(), junk.size()), nullptr);
    // A face cut short: the header promises tables that are not there.
    EXPECT_EQ(open(16, face.data(), 2000), nullptr);
    EXPECT_EQ(open(16, face.data(), 0), nullptr);
    EXPECT_EQ(open(0), nullptr);

    lv_ft_info_t info{};
    info.name = "./no/such/face.ttf";
    info.weight = 16;
    EXPECT_FALSE(lv_ft_font_init(&info));
    EXPECT_EQ(info.font, nullptr);

    // A good face still opens afterwards.
    EXPECT_NE(open(16), nullptr);
}

TEST_F(FreeTypeTest, FaceByFileNameWhenNoMemoryIsGiven)
{
    lv_ft_info_t info{};
    info.name = KORVE_TEXT_FACE;
    info.weight = 16;
    ASSERT_TRUE(lv_ft_font_init(&info));
    fonts.push_back(info.font);
    lv_font_glyph_dsc_t g;
    EXPECT_TRUE(lv_font_get_glyph_dsc(info.font, &g, 'A', 0));
}

TEST_F(FreeTypeTest, NothingWorksBeforeInit)
{
    lv_freetype_destroy();
    lv_ft_info_t info{};
    info.mem = face.data();
    info.mem_size = face.size();
    info.weight = 16;
    EXPECT_FALSE(lv_ft_font_init(&info));
    EXPECT_EQ(info.font, nullptr);
}

// Fonts outliving the subsystem answer no glyphs and are still freed.
TEST_F(FreeTypeTest, FontsOutlivingTheSubsystem)
{
    lv_font_t *f = open(16);
    ASSERT_NE(f, nullptr);
    lv_freetype_destroy();
    lv_font_glyph_dsc_t g;
    EXPECT_FALSE(lv_font_get_glyph_dsc(f, &g, 'A', 0));
    EXPECT_EQ(lv_font_get_glyph_bitmap(f, 'A'), nullptr);
}

}  // namespace

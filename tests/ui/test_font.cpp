// The font cache by size index.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <vector>

#include "ui/ui_font.h"

namespace {

// Tests the font cache with replaceable face finders: one serves a real font file, one finds
// nothing and one returns bytes that are no font. test_face counts its calls in finds, so a test
// can tell a cached font from a new build. The cache outlives a single test, so the order of the
// tests matters.
std::vector<uint8_t> face;
int finds;

bool test_face(const char *name, const void **data, size_t *size)
{
    finds++;
    if (strcmp(name, UI_FACE_NAME) != 0) return false;
    // The file is read once and the vector is not touched again, so pointers handed out earlier
    // stay valid.
    if (face.empty()) {
        FILE *f = fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
        if (!f) return false;
        uint8_t chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) face.insert(face.end(), chunk, chunk + n);
        fclose(f);
    }
    *data = face.data();
    *size = face.size();
    return true;
}

bool no_face(const char *, const void **, size_t *) { return false; }

bool garbage_face(const char *, const void **data, size_t *size)
{
    static const uint8_t junk[64] = {1, 2, 3};
    *data = junk;
    *size = sizeof junk;
    return true;
}

class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lv_freetype_init(10, 10, 262144); }
    void SetUp() override
    {
        // Kept so that TearDown can put the finder back, and no fake stays in place for other
        // tests.
        saved = font_face_ops;
        finds = 0;
    }
    void TearDown() override { font_face_ops = saved; }
    FontFaceOps saved;
};

TEST_F(FontTest, SizeTable)
{
    const int px[] = {10, 12, 14, 16, 20, 8, 24, 30, 22, 32};
    for (int i = 0; i < 10; i++) EXPECT_EQ(font_px_size(i), px[i]) << i;
    EXPECT_EQ(font_px_size(-1), 0);
    EXPECT_EQ(font_px_size(10), 0);
}

TEST_F(FontTest, OutOfRangeIndexGivesTheFallback)
{
    font_face_ops.find = test_face;
    for (int bad : {-1, 10, 11, 255, -1000, 1 << 20}) EXPECT_EQ(font_for_size(bad), LV_FONT_DEFAULT) << bad;
    EXPECT_EQ(finds, 0);  // never reached the cache
}

// Size 7 must not have been built before this test, or the cached font would answer and finds
// would stay 0. The two failures store nothing, so the third call builds the font.
TEST_F(FontTest, FailedSizesFallBackAndAreTriedAgain)
{
    font_face_ops.find = no_face;
    EXPECT_EQ(font_for_size(7), LV_FONT_DEFAULT);
    font_face_ops.find = garbage_face;
    EXPECT_EQ(font_for_size(7), LV_FONT_DEFAULT);
    font_face_ops.find = test_face;
    const lv_font_t *f = font_for_size(7);
    EXPECT_NE(f, LV_FONT_DEFAULT);
    EXPECT_EQ(finds, 1);
}

TEST_F(FontTest, EachSizeIsBuiltOnce)
{
    font_face_ops.find = test_face;
    const lv_font_t *fonts[10];
    for (int i = 0; i < 10; i++) {
        fonts[i] = font_for_size(i);
        ASSERT_NE(fonts[i], LV_FONT_DEFAULT) << i;
    }
    // The baseline is measured, not set to 10, because a size built by an earlier test needs no
    // new lookup.
    int built = finds;
    for (int i = 0; i < 10; i++) EXPECT_EQ(font_for_size(i), fonts[i]);
    EXPECT_EQ(finds, built);
    // line heights follow the pixel sizes, unsorted order and all
    EXPECT_LT(fonts[5]->line_height, fonts[0]->line_height);  // 8 px < 10 px
    EXPECT_GT(fonts[6]->line_height, fonts[8]->line_height);  // 24 px > 22 px
    EXPECT_GT(fonts[8]->line_height, fonts[4]->line_height);  // 22 px > 20 px
    EXPECT_GT(fonts[9]->line_height, fonts[7]->line_height);  // 32 px > 30 px
}

}  // namespace

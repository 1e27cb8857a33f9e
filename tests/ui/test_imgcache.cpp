// Image-header cache in front of a counting fake decoder.
#include <gtest/gtest.h>

#include <stdio.h>

#include "ui/ui_imgcache.h"

namespace {

int fake_calls;

// Answers every path but those starting "A:bad" with a header whose width
// is the path's length.
lv_res_t fake_info(lv_img_decoder_t *, const void *src, lv_img_header_t *header)
{
    fake_calls++;
    if (lv_img_src_get_type(src) != LV_IMG_SRC_FILE) return LV_RES_INV;
    const char *p = (const char *)src;
    if (strncmp(p, "A:bad", 5) == 0) return LV_RES_INV;
    header->cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    header->w = (uint32_t)strlen(p);
    header->h = 7;
    return LV_RES_OK;
}

class HeaderCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _lv_img_decoder_init();
        img_header_cache_clear();
        lv_img_decoder_t *fake = lv_img_decoder_create();  // stands in for the PNG decoder
        lv_img_decoder_set_info_cb(fake, fake_info);
        img_header_cache_init();
        fake_calls = 0;
    }
    void TearDown() override
    {
        img_header_cache_clear();
        _lv_img_decoder_init();
    }
};

TEST_F(HeaderCacheTest, SecondLookupIsAHit)
{
    lv_img_header_t h;
    ASSERT_EQ(lv_img_decoder_get_info("A:res/icon.png", &h), LV_RES_OK);
    EXPECT_EQ(fake_calls, 1);
    EXPECT_EQ(h.w, 14u);
    EXPECT_EQ(h.h, 7u);
    lv_img_header_t again;
    memset(&again, 0xFF, sizeof again);
    ASSERT_EQ(lv_img_decoder_get_info("A:res/icon.png", &again), LV_RES_OK);
    EXPECT_EQ(fake_calls, 1);
    EXPECT_EQ(again.w, 14u);
    EXPECT_EQ(again.cf, (uint32_t)LV_IMG_CF_TRUE_COLOR_ALPHA);
    EXPECT_EQ(img_header_cache_count(), 1);

    // exact comparison: another spelling is another entry
    ASSERT_EQ(lv_img_decoder_get_info("A:res/Icon.png", &h), LV_RES_OK);
    EXPECT_EQ(fake_calls, 2);
}

TEST_F(HeaderCacheTest, FailuresAndNonFilesAreNotCached)
{
    lv_img_header_t h;
    EXPECT_EQ(lv_img_decoder_get_info("A:bad.png", &h), LV_RES_INV);
    EXPECT_EQ(lv_img_decoder_get_info("A:bad.png", &h), LV_RES_INV);
    // each failing lookup asks the decoder twice: once from the cache, once
    // more when the chain moves on past the cache's "invalid"
    EXPECT_EQ(fake_calls, 4);
    EXPECT_EQ(img_header_cache_count(), 0);

    // a symbol source goes straight on to the next decoder
    EXPECT_EQ(img_header_cache_info_cb(nullptr, "\xEF\x80\x81", &h), LV_RES_INV);
    EXPECT_EQ(img_header_cache_count(), 0);
}

TEST_F(HeaderCacheTest, SixtyFifthPathIsNeverCached)
{
    char path[32];
    lv_img_header_t h;
    for (int i = 0; i < IMG_HEADER_CACHE_MAX; i++) {
        snprintf(path, sizeof path, "A:res/%02d.png", i);
        ASSERT_EQ(lv_img_decoder_get_info(path, &h), LV_RES_OK);
    }
    EXPECT_EQ(img_header_cache_count(), 64);
    EXPECT_EQ(fake_calls, 64);
    for (int round = 0; round < 2; round++) {
        ASSERT_EQ(lv_img_decoder_get_info("A:res/late.png", &h), LV_RES_OK);
        EXPECT_EQ(h.w, 14u);
    }
    EXPECT_EQ(fake_calls, 66);
    EXPECT_EQ(img_header_cache_count(), 64);
    ASSERT_EQ(lv_img_decoder_get_info("A:res/00.png", &h), LV_RES_OK);
    EXPECT_EQ(fake_calls, 66);
}

}  // namespace

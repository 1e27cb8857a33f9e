// The image cache: an opened image is served again without decoding,
// invalidation closes it, and a full cache replaces its least-used entry.
#include "toolkit/lvgl.h"

#include <gtest/gtest.h>

namespace {

int opens[32];
int closes[32];

// Sources are RAW images whose first data byte is their index.
int index_of(const void *src)
{
    return ((const lv_img_dsc_t *)src)->data[0];
}

lv_res_t counting_info(lv_img_decoder_t *, const void *src, lv_img_header_t *header)
{
    if (lv_img_src_get_type(src) != LV_IMG_SRC_VARIABLE) return LV_RES_INV;
    if (((const lv_img_dsc_t *)src)->header.cf != LV_IMG_CF_RAW) return LV_RES_INV;
    header->cf = LV_IMG_CF_TRUE_COLOR;
    header->w = 1;
    header->h = 1;
    return LV_RES_OK;
}

lv_res_t counting_open(lv_img_decoder_t *, lv_img_decoder_dsc_t *dsc)
{
    int i = index_of(dsc->src);
    if (i == 31) return LV_RES_INV;  // the one that cannot be opened
    opens[i]++;
    dsc->img_data = ((const lv_img_dsc_t *)dsc->src)->data;
    return LV_RES_OK;
}

void counting_close(lv_img_decoder_t *, lv_img_decoder_dsc_t *dsc)
{
    closes[index_of(dsc->src)]++;
}

class ImgCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _lv_img_decoder_init();
        lv_img_decoder_t *d = lv_img_decoder_create();
        lv_img_decoder_set_info_cb(d, counting_info);
        lv_img_decoder_set_open_cb(d, counting_open);
        lv_img_decoder_set_close_cb(d, counting_close);
        lv_img_cache_set_size(LV_IMG_CACHE_DEF_SIZE);
        for (int i = 0; i < 32; i++) {
            data[i][0] = (uint8_t)i;
            srcs[i] = lv_img_dsc_t{};
            srcs[i].header.cf = LV_IMG_CF_RAW;
            srcs[i].data = data[i];
            srcs[i].data_size = 2;
            opens[i] = closes[i] = 0;
        }
    }
    void TearDown() override
    {
        lv_img_cache_invalidate_src(nullptr);
        lv_img_cache_set_size(LV_IMG_CACHE_DEF_SIZE);
        _lv_img_decoder_init();
    }

    _lv_img_cache_entry_t *get(int i) { return _lv_img_cache_open(&srcs[i], lv_color_black(), 0); }

    int total(const int *counts)
    {
        int n = 0;
        for (int i = 0; i < 32; i++) n += counts[i];
        return n;
    }

    uint8_t data[32][2] = {};
    lv_img_dsc_t srcs[32];
};

TEST_F(ImgCacheTest, OpenedOnceThenServedFromTheCache)
{
    _lv_img_cache_entry_t *e = get(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->dec_dsc.img_data, data[0]);
    for (int k = 0; k < 10; k++) EXPECT_EQ(get(0), e);
    EXPECT_EQ(opens[0], 1);
    EXPECT_EQ(closes[0], 0);
}

TEST_F(ImgCacheTest, InvalidationClosesAndTheNextUseOpensAgain)
{
    get(0);
    get(1);
    lv_img_cache_invalidate_src(&srcs[0]);
    EXPECT_EQ(closes[0], 1);
    EXPECT_EQ(closes[1], 0);
    get(0);
    get(1);
    EXPECT_EQ(opens[0], 2);
    EXPECT_EQ(opens[1], 1);
    lv_img_cache_invalidate_src(nullptr);
    EXPECT_EQ(closes[0], 2);
    EXPECT_EQ(closes[1], 1);
}

TEST_F(ImgCacheTest, FullCacheReplacesTheLeastUsedEntry)
{
    for (int i = 0; i < LV_IMG_CACHE_DEF_SIZE; i++) ASSERT_NE(get(i), nullptr);
    EXPECT_EQ(total(closes), 0);  // 24 fit
    for (int k = 0; k < 20; k++) get(0);  // a favourite

    get(24);
    EXPECT_EQ(total(closes), 1);
    EXPECT_EQ(closes[0], 0);
    EXPECT_EQ(closes[1], 1);  // the oldest of the equally unused ones
    get(0);
    EXPECT_EQ(opens[0], 1);  // still cached

    // Every cached image is still served without a new open.
    int before = total(opens);
    for (int i = 2; i <= 24; i++) get(i);
    EXPECT_EQ(total(opens), before);
}

TEST_F(ImgCacheTest, FailedOpenIsNotCached)
{
    EXPECT_EQ(get(31), nullptr);
    EXPECT_EQ(get(31), nullptr);
    ASSERT_NE(get(0), nullptr);
    EXPECT_EQ(opens[0], 1);
}

TEST_F(ImgCacheTest, ResizingClosesEverything)
{
    get(0);
    get(1);
    lv_img_cache_set_size(2);
    EXPECT_EQ(total(closes), 2);
    get(0);
    get(1);
    get(2);  // one must go
    EXPECT_EQ(total(closes), 3);
    // With no slots an image is still opened for the caller.
    lv_img_cache_set_size(0);
    EXPECT_NE(get(5), nullptr);
}

}  // namespace

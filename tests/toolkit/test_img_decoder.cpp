// The decoder chain: newest decoder asked first, info-only decoders skipped
// when opening, a failed open handed on to the next decoder.
#include "toolkit/lvgl.h"

#include <gtest/gtest.h>

namespace {

// A fake decoder that takes every RAW image and reports its own width, so
// the test can tell which decoder answered.
struct Fake {
    lv_img_decoder_t *dec;
    int width;
    bool open_ok;
    int infos, opens, closes;
};

Fake fakes[3];

Fake *fake_of(lv_img_decoder_t *d)
{
    return (Fake *)d->user_data;
}

lv_res_t fake_info(lv_img_decoder_t *d, const void *src, lv_img_header_t *header)
{
    if (lv_img_src_get_type(src) != LV_IMG_SRC_VARIABLE) return LV_RES_INV;
    if (((const lv_img_dsc_t *)src)->header.cf != LV_IMG_CF_RAW) return LV_RES_INV;
    fake_of(d)->infos++;
    header->cf = LV_IMG_CF_TRUE_COLOR;
    header->w = (uint32_t)fake_of(d)->width;
    header->h = 1;
    return LV_RES_OK;
}

lv_res_t fake_open(lv_img_decoder_t *d, lv_img_decoder_dsc_t *dsc)
{
    Fake *f = fake_of(d);
    f->opens++;
    if (!f->open_ok) return LV_RES_INV;
    dsc->img_data = ((const lv_img_dsc_t *)dsc->src)->data;
    return LV_RES_OK;
}

void fake_close(lv_img_decoder_t *d, lv_img_decoder_dsc_t *)
{
    fake_of(d)->closes++;
}

class DecoderChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _lv_img_decoder_init();
        src.header.cf = LV_IMG_CF_RAW;
        src.data = pixels;
        src.data_size = sizeof pixels;
    }
    void TearDown() override { _lv_img_decoder_init(); }

    // Registers fake i (older ones first); info_only leaves out the open callback.
    Fake *add(int i, int width, bool info_only = false, bool open_ok = true)
    {
        Fake *f = &fakes[i];
        *f = Fake{lv_img_decoder_create(), width, open_ok, 0, 0, 0};
        f->dec->user_data = f;
        lv_img_decoder_set_info_cb(f->dec, fake_info);
        if (!info_only) {
            lv_img_decoder_set_open_cb(f->dec, fake_open);
            lv_img_decoder_set_close_cb(f->dec, fake_close);
        }
        return f;
    }

    uint8_t pixels[8] = {};
    lv_img_dsc_t src{};
};

TEST_F(DecoderChainTest, NewestFirst)
{
    Fake *older = add(0, 5);
    Fake *newer = add(1, 6);
    lv_img_header_t h;
    ASSERT_EQ(lv_img_decoder_get_info(&src, &h), LV_RES_OK);
    EXPECT_EQ(h.w, 6u);
    lv_img_decoder_dsc_t dsc;
    ASSERT_EQ(lv_img_decoder_open(&dsc, &src, lv_color_black(), 0), LV_RES_OK);
    EXPECT_EQ(dsc.decoder, newer->dec);
    EXPECT_EQ(dsc.header.w, 6u);
    EXPECT_EQ(dsc.img_data, pixels);
    lv_img_decoder_close(&dsc);
    EXPECT_EQ(newer->closes, 1);
    EXPECT_EQ(older->opens + older->infos, 0);

    // Deleting the newer one hands its sources back to the older.
    lv_img_decoder_delete(newer->dec);
    ASSERT_EQ(lv_img_decoder_get_info(&src, &h), LV_RES_OK);
    EXPECT_EQ(h.w, 5u);
}

TEST_F(DecoderChainTest, InfoOnlyDecoderAnswersInfoButIsSkippedOnOpen)
{
    Fake *opener = add(0, 5);
    Fake *info_only = add(1, 9, true);
    lv_img_header_t h;
    ASSERT_EQ(lv_img_decoder_get_info(&src, &h), LV_RES_OK);
    EXPECT_EQ(h.w, 9u);
    lv_img_decoder_dsc_t dsc;
    ASSERT_EQ(lv_img_decoder_open(&dsc, &src, lv_color_black(), 0), LV_RES_OK);
    EXPECT_EQ(dsc.decoder, opener->dec);
    EXPECT_EQ(dsc.header.w, 5u);  // the header of the decoder that opened it
    lv_img_decoder_close(&dsc);
    EXPECT_EQ(info_only->opens, 0);
}

TEST_F(DecoderChainTest, FailedOpenFallsThroughToTheNextDecoder)
{
    Fake *good = add(0, 5);
    Fake *failing = add(1, 7, false, false);
    lv_img_decoder_dsc_t dsc;
    ASSERT_EQ(lv_img_decoder_open(&dsc, &src, lv_color_black(), 0), LV_RES_OK);
    EXPECT_EQ(failing->opens, 1);
    EXPECT_EQ(dsc.decoder, good->dec);
    EXPECT_EQ(dsc.header.w, 5u);
    lv_img_decoder_close(&dsc);

    good->open_ok = false;
    EXPECT_EQ(lv_img_decoder_open(&dsc, &src, lv_color_black(), 0), LV_RES_INV);
    EXPECT_EQ(dsc.decoder, nullptr);
    lv_img_decoder_close(&dsc);  // harmless on a failed open
    EXPECT_EQ(good->closes, 1);

    // A file path no decoder takes is refused, and its copy freed (ASan).
    EXPECT_EQ(lv_img_decoder_open(&dsc, "A:nothing.xyz", lv_color_black(), 0), LV_RES_INV);
}

TEST_F(DecoderChainTest, SourceTypes)
{
    EXPECT_EQ(lv_img_src_get_type(&src), LV_IMG_SRC_VARIABLE);
    EXPECT_EQ(lv_img_src_get_type("A:res/icon.png"), LV_IMG_SRC_FILE);
    EXPECT_EQ(lv_img_src_get_type(LV_SYMBOL_OK), LV_IMG_SRC_SYMBOL);
    EXPECT_EQ(lv_img_src_get_type(nullptr), LV_IMG_SRC_UNKNOWN);
    lv_img_header_t h;
    lv_img_dsc_t empty{};
    empty.header.cf = LV_IMG_CF_TRUE_COLOR;
    EXPECT_EQ(lv_img_decoder_get_info(&empty, &h), LV_RES_INV);  // no data
    EXPECT_EQ(lv_img_decoder_get_info(nullptr, &h), LV_RES_INV);
}

}  // namespace

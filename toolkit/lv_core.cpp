// Start and stop of the toolkit as a whole.
#include "toolkit/lv_core.h"
#include "toolkit/lv_anim.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_flex.h"
#include "toolkit/lv_img_decoder.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_timer.h"

static bool initialized = false;

void lv_init(void)
{
    if (initialized) return;
    _lv_timer_core_init();
    _lv_anim_core_init();
    _lv_img_decoder_init();
    lv_img_cache_set_size(LV_IMG_CACHE_DEF_SIZE);
    lv_flex_init();
    initialized = true;
}

void lv_deinit(void)
{
    while (lv_disp_get_next(nullptr)) lv_disp_remove(lv_disp_get_next(nullptr));
    _lv_indev_core_deinit();
    _lv_anim_core_deinit();
    lv_img_cache_invalidate_src(nullptr);
    _lv_timer_core_deinit();
    initialized = false;
}

bool lv_is_initialized(void) { return initialized; }

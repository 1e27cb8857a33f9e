// The widget kit's start-up steps.
#include "ui/ui_startup.h"

#include "model/hooks.h"
#include "toolkit/lvgl.h"
#include "ui/ui_imgcache.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/screen_manager.h"
#include "ui/ui_text_entry.h"

void ui_gui_extras_init(void)
{
    lv_png_init();
    img_header_cache_init();  // registered after the PNG decoder, so asked first
    lv_fs_stdio_init();
    lv_freetype_init(10, 10, 262144);
    text_entry_install_hooks();
    ui_controls_install();
}

void ui_gui_startup_finish(void)
{
    lang_load_saved();
    ui_set_bg_color_opaque(lv_scr_act(), 0x10414A);
    hooks.screen_show(0, 0);
}

// A 1600 x 1000 display with a test pointer and clock, the UI face, an
// empty store and the widget kit's hooks, for the controls' tests.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <vector>

#include "model/hooks.h"
#include "model/param.h"
#include "tests/toolkit/tk_test_display.h"
#include "ui/control_registry.h"
#include "ui/encoder_table.h"
#include "ui/screen_manager.h"
#include "ui/ui_font.h"
#include "ui/ui_widgets.h"

namespace ctl {

inline bool face(const char *name, const void **data, size_t *size)
{
    static std::vector<uint8_t> bytes;
    if (strcmp(name, UI_FACE_NAME) != 0) return false;
    if (bytes.empty()) {
        FILE *f = fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
        if (!f) return false;
        uint8_t chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        fclose(f);
    }
    *data = bytes.data();
    *size = bytes.size();
    return true;
}

// Presses at (x, y), holds for ms, and releases (the clicks run then).
inline void tap(lv_coord_t x, lv_coord_t y, uint32_t hold_ms = 40)
{
    tk::press(x, y);
    tk::advance(hold_ms);
    tk::release();
    tk::advance(40);
}

inline lv_point_t centre_of(lv_obj_t *obj)
{
    lv_area_t a;
    lv_obj_get_coords(obj, &a);
    return lv_point_t{(lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)((a.y1 + a.y2) / 2)};
}

class Fixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lv_freetype_init(10, 10, 1 << 20); }
    void SetUp() override
    {
        tk::start(1600, 1000);
        font_face_ops.find = face;
        param_store_reset();
        hooks_reset();
        ui_controls_install();
        control_registry_reset();
        encoder_remember_reset();
        scr = lv_scr_act();
    }
    void TearDown() override
    {
        lv_obj_clean(lv_scr_act());
        bindings_clear_all();
        tk::stop();
        hooks_reset();
        param_store_reset();
    }
    lv_obj_t *scr = nullptr;
};

}  // namespace ctl

// The INPUT screen's test bench: a 1600 x 1000 display on the test clock,
// the UI face, the store with the record-routing words cleared, the screens
// installed, and every kind-3 write recorded in order.
#pragma once

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/input_screen.h"
#include "screens/mixing/phantom.h"
#include "screens/screens.h"
#include "tests/ui/controls_fixture.h"
#include "ui/control_registry.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/ui_text_entry.h"
#include "ui/value_controls.h"

namespace inp {

typedef std::pair<uint16_t, uint16_t> Write;

inline std::vector<Write> &writes()
{
    static std::vector<Write> w;
    return w;
}

inline int record_frame(uint8_t kind, const uint8_t *p, size_t n)
{
    if (kind == 3)
        for (size_t i = 0; i + 3 < n; i += 4)
            writes().push_back({(uint16_t)(p[i] << 8 | p[i + 1]), (uint16_t)(p[i + 2] << 8 | p[i + 3])});
    return (int)n;
}

// Every object under root, depth first.
inline void walk(lv_obj_t *root, const std::function<void(lv_obj_t *)> &fn)
{
    fn(root);
    uint32_t n = lv_obj_get_child_cnt(root);
    for (uint32_t i = 0; i < n; i++) walk(lv_obj_get_child(root, (int32_t)i), fn);
}

inline bool is_label(lv_obj_t *o) { return lv_obj_check_type(o, &lv_label_class); }

// Labels whose text is exactly text (on the screen and its top layer).
inline std::vector<lv_obj_t *> labels(const char *text, lv_obj_t *root = nullptr)
{
    std::vector<lv_obj_t *> out;
    auto match = [&](lv_obj_t *o) {
        if (is_label(o) && strcmp(lv_label_get_text(o), text) == 0) out.push_back(o);
    };
    if (root) {
        walk(root, match);
    } else {
        walk(lv_scr_act(), match);
        walk(lv_layer_top(), match);  // dialogs
    }
    return out;
}

inline lv_obj_t *label(const char *text)
{
    std::vector<lv_obj_t *> l = labels(text);
    return l.empty() ? nullptr : l[0];
}

// The button carrying a label with the text (its parent).
inline lv_obj_t *button(const char *text)
{
    lv_obj_t *l = label(text);
    return l ? lv_obj_get_parent(l) : nullptr;
}

inline lv_area_t area(lv_obj_t *o)
{
    lv_obj_update_layout(o);
    lv_area_t a;
    lv_obj_get_coords(o, &a);
    return a;
}

inline void tap_obj(lv_obj_t *o)
{
    lv_point_t c = ctl::centre_of(o);
    ctl::tap(c.x, c.y);
}

inline uint16_t bg565(lv_obj_t *o) { return lv_obj_get_style_bg_color(o, LV_PART_MAIN).full; }
inline uint16_t look565(int look) { return ui_color_raw(ui_button_look_body(look)).full; }

// Drags the fader whose body lies under (x, y) by dy pixels from its cap.
inline void drag_fader_at(lv_coord_t x, lv_coord_t y, lv_coord_t dy)
{
    lv_point_t p = {x, y};
    lv_obj_t *body = lv_indev_search_obj(lv_scr_act(), &p);
    ASSERT_TRUE(body);
    lv_obj_t *cap = lv_obj_get_child(body, (int32_t)lv_obj_get_child_cnt(body) - 1);
    lv_point_t c = ctl::centre_of(cap);
    tk::press(c.x, c.y);
    tk::advance(40);
    for (int i = 1; i <= 4; i++) {
        tk::move(c.x, (lv_coord_t)(c.y + dy * i / 4));
        tk::advance(40);
    }
    tk::release();
    tk::advance(40);
}

inline bool visible(lv_obj_t *o) { return o && !lv_obj_has_flag(o, LV_OBJ_FLAG_HIDDEN); }

class Fixture : public ctl::Fixture {
protected:
    void SetUp() override
    {
        ctl::Fixture::SetUp();
        screens_install();
        hooks.link_send_frame = record_frame;
        // No track records or plays a channel unless a test says so.
        for (int i = 0; i < 16; i++) {
            param_set_local((uint16_t)(2783 + i), 0);
            param_set_local((uint16_t)(2799 + i), 0);
        }
        input_state.layout = INPUT_LAYOUT_PARAMETERS;
        input_state.keep = false;
        // A timer of an earlier test died with its toolkit.
        channel_sends = ChannelSendsState{};
        writes().clear();
    }
    void TearDown() override
    {
        // Dialogs and the text entry keep their objects across tests otherwise.
        text_entry_abort();
        phantom_dialog_close();
        lv_obj_t *c = screen_container();
        if (c) lv_obj_del(c);
        ctl::Fixture::TearDown();
        writes().clear();
    }
    void show(int row, int layout = INPUT_LAYOUT_PARAMETERS)
    {
        input_state.layout = layout;
        screen_show(SCREEN_INPUT, row);
        tk::advance(20);
        writes().clear();
    }
};

}  // namespace inp

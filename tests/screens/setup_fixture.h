// The setup pages on a 1600 x 1000 test display, connected to a fake
// console: every datagram the program sends is split into its frames
// (kind and payload), and replies are handed to the registered handlers as
// the dispatcher would.
#pragma once

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "link/link.h"
#include "link/reply.h"
#include "link/session.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/screens.h"
#include "screens/setup/lock_page.h"
#include "screens/setup/network_page.h"
#include "screens/setup/setup_menu.h"
#include "screens/setup/system_page.h"
#include "tests/ui/controls_fixture.h"
#include "ui/screen_logic.h"
#include "ui/screen_manager.h"
#include "ui/ui_popup.h"
#include "ui/ui_text_entry.h"

namespace setupfx {

struct Frame {
    int kind;
    std::string payload;
};

inline std::vector<Frame> &frames()
{
    static std::vector<Frame> f;
    return f;
}

inline int capture_send(void *, uint32_t, uint16_t, const uint8_t *d, size_t n)
{
    for (size_t i = 0; i + 5 <= n;) {
        size_t size = (size_t)d[i + 1] + 2;
        if (d[i] != 0x80 || i + size > n || size < 5) break;
        frames().push_back({d[i + 2], std::string((const char *)d + i + 3, size - 5)});
        i += size;
    }
    return 0;
}

// Payloads of one kind, in order.
inline std::vector<std::string> sent(int kind)
{
    std::vector<std::string> out;
    for (const Frame &f : frames())
        if (f.kind == kind) out.push_back(f.payload);
    return out;
}

// Every kind-3 pair sent, as (id, value).
inline std::vector<std::pair<int, int>> writes()
{
    std::vector<std::pair<int, int>> out;
    for (const std::string &p : sent(3))
        for (size_t i = 0; i + 4 <= p.size(); i += 4)
            out.push_back({((uint8_t)p[i] << 8) | (uint8_t)p[i + 1], ((uint8_t)p[i + 2] << 8) | (uint8_t)p[i + 3]});
    return out;
}

inline void walk(lv_obj_t *obj, std::vector<lv_obj_t *> *out, const char *text)
{
    if (lv_obj_check_type(obj, &lv_label_class) && strcmp(lv_label_get_text(obj), text) == 0) out->push_back(obj);
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); i++) walk(lv_obj_get_child(obj, (int32_t)i), out, text);
}

// Labels showing exactly text, on the screen and the top layer.
inline std::vector<lv_obj_t *> labels(const char *text)
{
    std::vector<lv_obj_t *> out;
    walk(lv_scr_act(), &out, text);
    walk(lv_layer_top(), &out, text);
    return out;
}
inline lv_obj_t *label(const char *text)
{
    std::vector<lv_obj_t *> l = labels(text);
    return l.empty() ? nullptr : l[0];
}

// A tap on the centre of the parent (the button or tile carrying it) of the
// last label showing text (the newest: a dialog's button after its title).
inline void tap_label(const char *text)
{
    std::vector<lv_obj_t *> all = labels(text);
    lv_obj_t *l = all.empty() ? nullptr : all.back();
    ASSERT_NE(l, nullptr) << text;
    lv_point_t p = ctl::centre_of(lv_obj_get_parent(l));
    ctl::tap(p.x, p.y);
}

// A tap on the parent of the index-th label showing text.
inline void tap_nth(const char *text, size_t index)
{
    std::vector<lv_obj_t *> all = labels(text);
    ASSERT_LT(index, all.size()) << text;
    lv_point_t p = ctl::centre_of(lv_obj_get_parent(all[index]));
    ctl::tap(p.x, p.y);
}

// A reply from the console, as the dispatcher hands it over.
inline void reply(int kind, const std::string &text)
{
    reply_handlers_dispatch((uint32_t)kind, (const uint8_t *)text.data(), text.size());
}

class SetupTest : public ctl::Fixture {
protected:
    void SetUp() override
    {
        ctl::Fixture::SetUp();
        link_reset();
        session_reset();
        link_hooks_install();
        static const LinkTransport t = {nullptr, capture_send};
        link_transport_set(&t);
        link_console_set(0x7F000001, 8086);
        link_state_set(LINK_CONNECTED);
        reply_handlers_clear();
        screens_install();
        setup_menu_reset_for_tests();
        system_subpage_forget();
        network_state_reset_for_tests();
        lock_state_reset_for_tests();
        frames().clear();
    }
    void TearDown() override
    {
        lock_state_reset_for_tests();
        text_entry_abort();
        tk::advance(3200);  // popups and toasts run out
        ctl::Fixture::TearDown();
        link_reset();
        model_desc = &korve_model;
    }
    // The setup screen with the SYSTEM item and a sub-page (-1 the tiles).
    void open_system(int slot)
    {
        screen_show(SCREEN_FADER_BANK, 0);
        screen_show(SCREEN_SYSTEM, -1);
        if (slot >= 0) tap_label(system_subpages.title[slot]);
        tk::advance(20);
    }
};

}  // namespace setupfx

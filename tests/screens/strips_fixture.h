// A 1600 x 1000 display with the widget kit, the mixing screens installed
// and every frame the store sends recorded, for the mixing screens' tests.
#pragma once

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "link/link.h"
#include "link/names.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/banks.h"
#include "screens/mixing/mix_ops.h"
#include "screens/screens.h"
#include "tests/ui/controls_fixture.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"
#include "ui/control_registry.h"
#include "ui/ui_text_entry.h"

namespace strips {

typedef std::pair<uint16_t, uint16_t> Write;

struct Sent {
    std::vector<Write> writes;             // kind 3, in order
    std::vector<std::string> names;        // kind 47 as "slot:text"
    std::vector<int> order;                // 3 or 47 per frame, in order
};

inline Sent &sent()
{
    static Sent s;
    return s;
}

inline int record(uint8_t kind, const uint8_t *p, size_t n)
{
    if (kind == 3 && n == 4) {
        sent().writes.push_back({(uint16_t)(p[0] << 8 | p[1]), (uint16_t)(p[2] << 8 | p[3])});
        sent().order.push_back(3);
    } else if (kind == 47 && n >= 1) {
        sent().names.push_back(std::to_string(p[0]) + ":" + std::string((const char *)p + 1, n - 1));
        sent().order.push_back(47);
    }
    return 0;
}

// The socket of the tests: every frame the link sends, unframed.
inline int transport_send(void *, uint32_t, uint16_t, const uint8_t *d, size_t n)
{
    if (n >= 5 && d[0] == 0x80) record(d[2], d + 3, n - 5);
    return 0;
}

// The native text box of the tests: remembers how it was shown, hands back
// a text the test chose.
struct FakeEdit {
    int shown = 0;
    int select_all = -1;
    std::string text;
};
inline FakeEdit &edit()
{
    static FakeEdit e;
    return e;
}
inline int edit_show(lv_coord_t, lv_coord_t, lv_coord_t, lv_coord_t, const char *t, int select_all, int)
{
    edit().shown++;
    edit().select_all = select_all;
    edit().text = t ? t : "";
    return 1;
}
inline void edit_hide(void) {}
inline int edit_get(char *buf, size_t size)
{
    snprintf(buf, size, "%s", edit().text.c_str());
    return 1;
}

// The first label (depth first) under obj whose text is text.
inline lv_obj_t *find_label(lv_obj_t *obj, const char *text)
{
    if (lv_obj_check_type(obj, &lv_label_class) && strcmp(lv_label_get_text(obj), text) == 0) return obj;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); i++) {
        lv_obj_t *f = find_label(lv_obj_get_child(obj, (int32_t)i), text);
        if (f) return f;
    }
    return nullptr;
}

inline int count_labels(lv_obj_t *obj, const char *text)
{
    int n = lv_obj_check_type(obj, &lv_label_class) && strcmp(lv_label_get_text(obj), text) == 0;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); i++) n += count_labels(lv_obj_get_child(obj, (int32_t)i), text);
    return n;
}

// Objects of a class under obj, depth first.
inline void collect(lv_obj_t *obj, const lv_obj_class_t *cls, std::vector<lv_obj_t *> *out)
{
    if (lv_obj_check_type(obj, cls)) out->push_back(obj);
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); i++) collect(lv_obj_get_child(obj, (int32_t)i), cls, out);
}

inline void click(lv_obj_t *obj) { lv_event_send(obj, LV_EVENT_CLICKED, nullptr); }

// The button that holds a label of text (its parent).
inline lv_obj_t *button(lv_obj_t *root, const char *text)
{
    lv_obj_t *l = find_label(root, text);
    return l ? lv_obj_get_parent(l) : nullptr;
}

class Fixture : public ctl::Fixture {
protected:
    void SetUp() override
    {
        ctl::Fixture::SetUp();
        model_desc = &korve_model;
        screens_install();
        static const LinkTransport transport = {nullptr, transport_send};
        link_transport_set(&transport);
        link_keys_clear();
        link_console_set(0x7F000001, 8086);
        link_state_set(LINK_CONNECTED);
        hooks.link_send_frame = link_send_frame;
        saved_edit = native_edit_ops;
        native_edit_ops = NativeEditOps{edit_show, edit_hide, edit_get};
        edit() = FakeEdit{};
        for (NameTableSlot &s : channel_names) s = NameTableSlot{};
        channel_clipboard_reset();
        bank_memory_reset();
        selected_channel_set(0);
        // Solos off and plain link words, as the tests' starting point.
        param_set_local(model_desc->link_mask_id, 0);
        param_set_local((uint16_t)(model_desc->link_mask_id + 1), 0);
        sent() = Sent{};
    }
    void TearDown() override
    {
        text_entry_abort();
        lv_obj_clean(lv_layer_top());
        ctl::Fixture::TearDown();
        link_transport_set(nullptr);
        link_state_set(LINK_SEARCHING);
        model_desc = &korve_model;
        native_edit_ops = saved_edit;
    }
    NativeEditOps saved_edit = {};
    std::vector<Write> &writes() { return sent().writes; }
    void forget() { sent() = Sent{}; }
};

}  // namespace strips

// Shared by the SCENE page tests: the caught "cena: " lines, text lookup on
// the screen and the top layer, and clicks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screens/mixing/channel_names.h"
#include "screens/setup/scene_page.h"
#include "tests/toolkit/tk_test_display.h"

namespace scene_fx {

inline std::vector<std::string> &lines()
{
    static std::vector<std::string> l;
    return l;
}
inline void catch_line(const char *line) { lines().push_back(line); }
inline bool has_line(const std::string &needle)
{
    for (const std::string &l : lines())
        if (l.find(needle) != std::string::npos)
            return true;
    return false;
}

// The first label under root whose text is text, or null.
inline lv_obj_t *find_label(lv_obj_t *root, const char *text)
{
    if (!root)
        return nullptr;
    if (lv_obj_check_type(root, &lv_label_class) && strcmp(lv_label_get_text(root), text) == 0)
        return root;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(root); i++)
        if (lv_obj_t *hit = find_label(lv_obj_get_child(root, int32_t(i)), text))
            return hit;
    return nullptr;
}
inline lv_obj_t *shown(const char *text)
{
    lv_obj_t *hit = find_label(lv_layer_top(), text);
    return hit ? hit : find_label(lv_scr_act(), text);
}

// Press and release with time for the input reads between.
inline void click(lv_coord_t x, lv_coord_t y)
{
    tk::press(x, y);
    tk::advance(40);
    tk::release();
    tk::advance(40);
}

}  // namespace scene_fx


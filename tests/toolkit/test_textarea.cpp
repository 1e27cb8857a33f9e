// The text area: UTF-8 editing by characters, the length limit, password
// display.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/lv_symbol_def.h"
#include "toolkit/lv_textarea.h"

namespace {

// A heap string for the model functions.
struct Text {
    char *s;
    explicit Text(const char *init)
    {
        s = (char *)lv_mem_alloc(strlen(init) + 1);
        strcpy(s, init);
    }
    ~Text() { lv_mem_free(s); }
};

}  // namespace

TEST(TextareaModel, CountsAndOffsetsByCharacter)
{
    const char *t = "a\xC3\xA7\xE2\x88\x9E\xF0\x9F\x8E\xB5z";  // a ç ∞ 🎵 z
    EXPECT_EQ(_lv_ta_char_count(t), 5u);
    EXPECT_EQ(_lv_ta_byte_of_char(t, 2), 3u);
    EXPECT_EQ(_lv_ta_byte_of_char(t, 4), 10u);
    EXPECT_EQ(_lv_ta_byte_of_char(t, 99), 11u);
    EXPECT_EQ(_lv_ta_char_code(t + 3), 0x221Eu);
    // A lead byte whose sequence is cut by the end, or by a plain byte, is a
    // character of one byte: nothing is read past the NUL.
    EXPECT_EQ(_lv_ta_char_count("\xE2\x88"), 2u);
    EXPECT_EQ(_lv_ta_char_count("\xF0" "ab"), 3u);
}

TEST(TextareaModel, MaxLengthCountsCharactersAndNeverCutsOne)
{
    Text t("");
    uint32_t pos = 0;
    // Three characters of 2, 3 and 4 bytes, then one more that no longer fits.
    EXPECT_EQ(_lv_ta_insert(&t.s, &pos, "\xC3\xA7\xE2\x88\x9E\xF0\x9F\x8E\xB5x", 3, nullptr, true), 3u);
    EXPECT_STREQ(t.s, "\xC3\xA7\xE2\x88\x9E\xF0\x9F\x8E\xB5");
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(_lv_ta_insert(&t.s, &pos, "y", 3, nullptr, true), 0u);

    // Insertion in the middle, by character position.
    Text u("\xC3\xA7\xC3\xA7");
    pos = 1;
    EXPECT_EQ(_lv_ta_insert(&u.s, &pos, "\xE2\x88\x9E", 0, nullptr, true), 1u);
    EXPECT_STREQ(u.s, "\xC3\xA7\xE2\x88\x9E\xC3\xA7");
    EXPECT_EQ(pos, 2u);

    // Removing a character removes all its bytes.
    EXPECT_EQ(_lv_ta_remove(&u.s, 1, 1), 1u);
    EXPECT_STREQ(u.s, "\xC3\xA7\xC3\xA7");
    EXPECT_EQ(_lv_ta_remove(&u.s, 1, 5), 1u);
    EXPECT_STREQ(u.s, "\xC3\xA7");
    EXPECT_EQ(_lv_ta_remove(&u.s, 1, 1), 0u);
}

TEST(TextareaModel, AcceptedCharactersAndOneLine)
{
    Text t("");
    uint32_t pos = 0;
    EXPECT_EQ(_lv_ta_insert(&t.s, &pos, "1.2a\n3\xC3\xA7", 0, "0123456789.\xC3\xA7", true), 5u);
    EXPECT_STREQ(t.s, "1.23\xC3\xA7");
    Text m("");
    pos = 0;
    EXPECT_EQ(_lv_ta_insert(&m.s, &pos, "a\nb", 0, nullptr, false), 3u);
}

TEST(TextareaModel, PasswordMaskShowsBulletsPerCharacter)
{
    const char *t = "p\xC3\xA1ss";
    char *m = _lv_ta_masked(t, LV_SYMBOL_BULLET, UINT32_MAX);
    EXPECT_EQ(std::string(m), std::string(LV_SYMBOL_BULLET LV_SYMBOL_BULLET LV_SYMBOL_BULLET LV_SYMBOL_BULLET));
    lv_mem_free(m);
    m = _lv_ta_masked(t, "*", 1);
    EXPECT_STREQ(m, "*\xC3\xA1**");
    lv_mem_free(m);
    m = _lv_ta_masked("", "*", 0);
    EXPECT_STREQ(m, "");
    lv_mem_free(m);
}

// ---- The widget ---------------------------------------------------------------

#include "tk_test_display.h"

namespace {

int g_changed = 0;
void count_changed(lv_event_t *) { g_changed++; }

}  // namespace

class TextareaTest : public tk::Fixture {
protected:
    lv_obj_t *ta = nullptr;
    void SetUp() override
    {
        tk::start(240, 120);
        g_changed = 0;
        ta = lv_textarea_create(lv_scr_act());
        lv_obj_set_pos(ta, 10, 10);
        lv_obj_set_size(ta, 200, 40);
        lv_textarea_set_one_line(ta, true);
        lv_obj_add_event_cb(ta, count_changed, LV_EVENT_VALUE_CHANGED, nullptr);
    }
};

TEST_F(TextareaTest, MaxLengthWithMultiByteCharactersNeverCutsOne)
{
    lv_textarea_set_max_length(ta, 3);
    lv_textarea_add_text(ta, "\xC3\xA7\xC3\xA3\xE2\x88\x9E" "x");  // ç ã ∞ x
    EXPECT_STREQ(lv_textarea_get_text(ta), "\xC3\xA7\xC3\xA3\xE2\x88\x9E");
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), 3u);
    EXPECT_EQ(g_changed, 1);
    lv_textarea_add_char(ta, 'y');
    lv_textarea_add_text(ta, "\xF0\x9F\x8E\xB5");
    EXPECT_EQ(g_changed, 1);  // nothing fitted: no change, no event
    // Deleting before the cursor takes the whole last character.
    lv_textarea_del_char(ta);
    EXPECT_STREQ(lv_textarea_get_text(ta), "\xC3\xA7\xC3\xA3");
    lv_textarea_set_cursor_pos(ta, 1);
    lv_textarea_add_char(ta, 0x221E);  // a code point
    EXPECT_STREQ(lv_textarea_get_text(ta), "\xC3\xA7\xE2\x88\x9E\xC3\xA3");
    // Setting a longer text keeps what fits, by characters.
    lv_textarea_set_text(ta, "\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3");
    EXPECT_STREQ(lv_textarea_get_text(ta), "\xC3\xA1\xC3\xA9\xC3\xAD");
    EXPECT_EQ(lv_textarea_get_cursor_pos(ta), 3u);
    // One line: a line break is not typed.
    lv_textarea_set_max_length(ta, 0);
    lv_textarea_add_text(ta, "a\nb");
    EXPECT_STREQ(lv_textarea_get_text(ta), "\xC3\xA1\xC3\xA9\xC3\xAD" "ab");
    // Its own text given back, whole or in part.
    lv_textarea_set_text(ta, lv_textarea_get_text(ta));
    EXPECT_STREQ(lv_textarea_get_text(ta), "\xC3\xA1\xC3\xA9\xC3\xAD" "ab");
    lv_textarea_add_text(ta, lv_textarea_get_text(ta) + 6);
    EXPECT_STREQ(lv_textarea_get_text(ta), "\xC3\xA1\xC3\xA9\xC3\xAD" "abab");
    lv_textarea_set_text(ta, lv_textarea_get_text(ta) + 2);
    EXPECT_STREQ(lv_textarea_get_text(ta), "\xC3\xA9\xC3\xAD" "abab");
}

TEST_F(TextareaTest, PasswordShowsBulletsAndTheLastTypedBriefly)
{
    lv_textarea_set_password_mode(ta, true);
    lv_textarea_set_text(ta, "s\xC3\xA9");
    lv_obj_t *label = lv_textarea_get_label(ta);
    const char *b = lv_textarea_get_password_bullet(ta);
    std::string two = std::string(b) + b;
    EXPECT_EQ(std::string(lv_label_get_text(label)), two);
    lv_textarea_add_char(ta, 'k');
    EXPECT_EQ(std::string(lv_label_get_text(label)), two + "k");  // shown for a moment
    tk::advance(1600);
    EXPECT_EQ(std::string(lv_label_get_text(label)), two + b);
    EXPECT_STREQ(lv_textarea_get_text(ta), "s\xC3\xA9k");  // the real text is kept
    lv_textarea_set_password_bullet(ta, "*");
    EXPECT_STREQ(lv_label_get_text(label), "***");
    lv_textarea_set_password_mode(ta, false);
    EXPECT_STREQ(lv_label_get_text(label), "s\xC3\xA9k");
}

namespace {
// The text entry's preselection: the first change keeps only what was typed.
const char *g_initial = nullptr;
bool g_preselected = false;
void preselect_cb(lv_event_t *e)
{
    lv_obj_t *t = lv_event_get_target(e);
    if (!g_preselected) return;
    g_preselected = false;
    lv_textarea_clear_selection(t);
    const char *now = lv_textarea_get_text(t);
    size_t n = strlen(g_initial);
    std::string rest = strncmp(now, g_initial, n) == 0 && strlen(now) > n ? std::string(now + n) : std::string();
    lv_textarea_set_text(t, rest.c_str());
}
}  // namespace

TEST_F(TextareaTest, SelectionIsDrawnAndReplacedByTheFirstKey)
{
    lv_obj_set_style_bg_color(ta, lv_color_hex(0x000000), 0);
    lv_obj_set_style_bg_opa(ta, LV_OPA_COVER, 0);
    lv_obj_set_style_text_color(ta, lv_color_hex(0xFFFFFF), 0);
    lv_obj_set_style_bg_color(ta, lv_color_hex(0x0000FF), LV_PART_SELECTED);
    lv_obj_set_style_text_color(ta, lv_color_hex(0xFFFFFF), LV_PART_SELECTED);
    lv_obj_set_style_pad_all(ta, 8, 0);
    lv_textarea_set_text(ta, "Desk");
    lv_textarea_set_cursor_pos(ta, LV_TEXTAREA_CURSOR_LAST);
    lv_obj_t *label = lv_textarea_get_label(ta);
    lv_label_set_text_sel_start(label, 0);
    lv_label_set_text_sel_end(label, 4);
    EXPECT_TRUE(lv_textarea_text_is_selected(ta));
    tk::refresh();
    lv_area_t la;
    lv_obj_get_coords(label, &la);
    EXPECT_EQ(tk::px((lv_coord_t)(la.x1 + 1), (lv_coord_t)(la.y1 + 1)), tk::rgb(0x0000FF));
    // A label that is not a text area's has no selection to set.
    lv_obj_t *other = lv_label_create(lv_scr_act());
    lv_label_set_text_sel_start(other, 0);
    EXPECT_EQ(lv_label_get_text_selection_start(other), (uint32_t)LV_DRAW_LABEL_NO_TXT_SEL);

    g_initial = "Desk";
    g_preselected = true;
    lv_obj_add_event_cb(ta, preselect_cb, LV_EVENT_VALUE_CHANGED, nullptr);
    lv_textarea_add_char(ta, 'M');  // typed at the cursor, after the selection
    EXPECT_STREQ(lv_textarea_get_text(ta), "M");
    EXPECT_FALSE(lv_textarea_text_is_selected(ta));
    lv_textarea_add_char(ta, 'x');
    EXPECT_STREQ(lv_textarea_get_text(ta), "Mx");
    tk::refresh();
    EXPECT_EQ(tk::px((lv_coord_t)(la.x1 + 1), (lv_coord_t)(la.y1 + 1)), tk::rgb(0x000000));
}

TEST_F(TextareaTest, CursorIsALeftBorderThatFollowsAndScrollsIntoView)
{
    lv_obj_set_style_bg_color(ta, lv_color_hex(0x000000), 0);
    lv_obj_set_style_bg_opa(ta, LV_OPA_COVER, 0);
    lv_obj_set_style_pad_all(ta, 8, 0);
    lv_obj_set_style_border_color(ta, lv_color_hex(0xFF0000), LV_PART_CURSOR);
    lv_obj_set_style_border_width(ta, 2, LV_PART_CURSOR);
    lv_obj_set_style_border_side(ta, LV_BORDER_SIDE_LEFT, LV_PART_CURSOR);
    lv_obj_set_style_border_opa(ta, LV_OPA_COVER, LV_PART_CURSOR);
    lv_textarea_set_text(ta, "ab");
    lv_textarea_set_cursor_pos(ta, 1);
    tk::refresh();
    lv_obj_t *label = lv_textarea_get_label(ta);
    lv_point_t p;
    lv_label_get_letter_pos(label, 1, &p);
    lv_area_t la;
    lv_obj_get_coords(label, &la);
    lv_coord_t cx = (lv_coord_t)(la.x1 + p.x), cy = (lv_coord_t)(la.y1 + 5);
    EXPECT_EQ(tk::px(cx, cy), tk::rgb(0xFF0000));
    EXPECT_EQ(tk::px((lv_coord_t)(cx + 1), cy), tk::rgb(0xFF0000));
    EXPECT_NE(tk::px((lv_coord_t)(cx + 3), cy), tk::rgb(0xFF0000));
    // A long line scrolls so the cursor at its end stays inside.
    lv_textarea_set_text(ta, "a rather long scene name that does not fit");
    EXPECT_GT(lv_obj_get_scroll_x(ta), 0);
    lv_textarea_set_cursor_pos(ta, 0);
    EXPECT_EQ(lv_obj_get_scroll_x(ta), 0);
    // One line: the height follows the text and the padding.
    EXPECT_EQ(lv_obj_get_height(ta), lv_font_get_line_height(LV_FONT_DEFAULT) + 16);
    lv_obj_del(ta);  // the blinking stops with it
    tk::advance(1000);
}

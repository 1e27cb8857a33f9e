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

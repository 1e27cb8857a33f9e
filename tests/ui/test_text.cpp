// Value-text formatters.
#include <gtest/gtest.h>

#include <string.h>

#include "ui/ui_text.h"

namespace {

TEST(ValueText, LevelDb)
{
    // The text is (level - 1200) / 10 with one decimal, so 1000 gives -20.0, and 0 is shown as
    // minus infinity. 1195 and 1191 check that the minus sign survives when the whole part is 0.
    const struct {
        uint16_t level;
        const char *text;
    } cases[] = {
        {0, "-∞"},           {1, "-119.9dB"},   {1000, "-20.0dB"}, {1195, "-0.5dB"},
        {1199, "-0.1dB"},    {1200, "0.0dB"},   {1201, "0.1dB"},   {1300, "10.0dB"},
        {1209, "0.9dB"},     {1191, "-0.9dB"},
    };
    for (const auto &c : cases) {
        char buf[16];
        format_level_db(buf, sizeof buf, c.level);
        EXPECT_STREQ(buf, c.text) << c.level;
    }
    // Four bytes hold three characters and the terminator, so "-20.0dB" is cut to "-20".
    char small[4];
    format_level_db(small, sizeof small, 1000);  // bounded
    EXPECT_STREQ(small, "-20");
}

TEST(ValueText, GainTenths)
{
    // Same scale as the level text but without the unit. Bits 0x4000 and 0x8000 must not reach the
    // number: 0x4000 | 1200 reads 0.0, and either pattern with nothing below it reads as minus
    // infinity.
    const struct {
        uint16_t value;
        const char *text;
    } cases[] = {
        {0, "-∞"},       {0x4000, "-∞"}, {0x8000 | 0x4000, "-∞"}, {1200, "0.0"}, {0x4000 | 1200, "0.0"},
        {950, "-25.0"},  {1300, "10.0"}, {1, "-119.9"},          {1195, "-0.5"},
    };
    for (const auto &c : cases) {
        char buf[16];
        format_gain_tenths(buf, sizeof buf, c.value);
        EXPECT_STREQ(buf, c.text) << c.value;
    }
}

TEST(ValueText, TrimZeros)
{
    // Zeros go only from behind a decimal point, and a point left bare goes with them. "100" has
    // no point and must keep its zeros, while ".0" loses everything.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"1.50", "1.5"}, {"2.00", "2"}, {"0.05", "0.05"}, {"10.0", "10"}, {"5.", "5"},
        {"12", "12"},    {"100", "100"}, {"", ""},       {".0", ""},     {"1.05000", "1.05"},
    };
    for (const auto &c : cases) {
        char buf[16];
        // The trim edits its argument in place, so each literal is copied to a writable buffer
        // first; the longest input is 7 characters.
        strcpy(buf, c.in);
        text_trim_zeros(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

}  // namespace

namespace {

TEST(ValueText, Utf8Cut)
{
    // "ã" and "é" are two bytes, "∞" three.
    const struct {
        const char *in;
        size_t max;
        size_t fit;
    } cases[] = {
        {"abcdef", 4, 4},  {"abc", 4, 3},       {"abcd", 4, 4},       {"", 4, 0},
        {"abã", 3, 2},     {"abã", 4, 4},       {"ab∞", 3, 2},        {"ab∞", 4, 2},
        {"ab∞", 5, 5},     {"ab∞c", 5, 5},      {"ãé", 1, 0},         {"ãé", 3, 2},
        {"abc", 0, 0},
    };
    // The result counts bytes, not characters, and stops before a character that would not fit
    // whole: "ab∞" is 5 bytes, so a limit of 4 gives 2.
    for (const auto &c : cases) EXPECT_EQ(text_utf8_fit(c.in, c.max), c.fit) << c.in << " max " << c.max;
    EXPECT_EQ(text_utf8_fit(nullptr, 5), 0u);

    // The size passed includes the terminator, so 5 bytes leave 4 for text.
    char buf[5];
    text_copy_utf8(buf, sizeof buf, "São Paulo");  // S, ã (2), o fit in 4
    EXPECT_STREQ(buf, "São");
    text_copy_utf8(buf, sizeof buf, nullptr);
    EXPECT_STREQ(buf, "");
}

}  // namespace

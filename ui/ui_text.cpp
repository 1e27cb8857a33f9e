// Value texts.
#include "ui/ui_text.h"

#include "platform/utf8.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace {

// Formats tenths as text, with 1200 as zero and a raw 0 shown as minus infinity, and cuts strings
// at character boundaries. The sign is written apart from the digits, because -5 / 10 is 0 in C
// and would lose it: -5 gives "-0.5".
void format_tenths(char *buf, size_t size, int d, const char *unit)
{
    int a = d < 0 ? -d : d;
    snprintf(buf, size, "%s%d.%d%s", d < 0 ? "-" : "", a / 10, a % 10, unit);
}

}  // namespace

void format_level_db(char *buf, size_t size, uint16_t level)
{
    if (level == 0) {
        snprintf(buf, size, "%s", UI_TEXT_MINUS_INF);
        return;
    }
    format_tenths(buf, size, (int)level - 1200, "dB");
}

void format_gain_tenths(char *buf, size_t size, uint16_t value)
{
    // The mask comes before the zero test, so 0x4000 counts as 0, and 950 with a flag set still
    // gives "-25.0".
    int v = value & 0x3FFF;
    if (v == 0) {
        snprintf(buf, size, "%s", UI_TEXT_MINUS_INF);
        return;
    }
    format_tenths(buf, size, v - 1200, "");
}

void text_trim_zeros(char *text)
{
    if (!text) return;
    char *point = strchr(text, '.');
    if (!point) return;
    size_t n = strlen(text);
    while (n > (size_t)(point - text) + 1 && text[n - 1] == '0') n--;
    // "3.00" shrinks to "3." and then to "3", "12.50" to "12.5"; "-20.0dB" ends in a letter and
    // stays whole.
    if (n == (size_t)(point - text) + 1) n--;  // nothing left after the point
    text[n] = '\0';
}

size_t text_utf8_fit(const char *text, size_t max_bytes)
{
    if (!text) return 0;
    // One byte past the limit tells whether the limit splits a character.
    size_t len = strnlen(text, max_bytes < SIZE_MAX ? max_bytes + 1 : max_bytes);
    return utf8_cut(text, len, max_bytes);
}

void text_copy_utf8(char *dst, size_t size, const char *src)
{
    if (size == 0) return;
    utf8_copy(dst, size, src ? src : "");
}

/*
 * Checks, counts and cuts UTF-8 text held as bytes. char_len decodes one character strictly and
 * drives the validity check and the prefix by characters, while counting and cutting only look for
 * continuation bytes and so give whole characters just for valid text.
 */
#include "platform/utf8.h"

#include <cstdint>
#include <cstring>

namespace {

// Length of the character starting at s (at most left bytes), 0 when
// malformed.
size_t char_len(const unsigned char *s, size_t left)
{
    unsigned c = s[0];
    if (c < 0x80) return 1;
    size_t n;
    uint32_t cp;
    // Starting at 0xC2 leaves out C0 and C1, which could only begin overlong forms.
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
    if (left < n) return 0;
    for (size_t i = 1; i < n; i++) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (s[i] & 0x3Fu);
    }
    // Refuses overlong forms and values past the Unicode range; surrogates are refused next.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return n;
}

}  // namespace

bool utf8_valid(const char *s, size_t len)
{
    const unsigned char *p = (const unsigned char *)s;
    for (size_t i = 0; i < len;) {
        size_t n = char_len(p + i, len - i);
        if (!n) return false;
        i += n;
    }
    return true;
}

size_t utf8_count(const char *s, size_t len)
{
    size_t n = 0;
    for (size_t i = 0; i < len; i++)
        if (((unsigned char)s[i] & 0xC0) != 0x80) n++;
    return n;
}

size_t utf8_cut(const char *s, size_t len, size_t max)
{
    if (len <= max) return len;
    size_t n = max;
    // Step back over continuation bytes to the start of the character that
    // the limit splits.
    while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80) n--;
    return n;
}

size_t utf8_prefix_chars(const char *s, size_t len, size_t max_chars)
{
    const unsigned char *p = (const unsigned char *)s;
    size_t n = 0;
    for (size_t chars = 0; n < len && chars < max_chars; chars++) {
        size_t c = char_len(p + n, len - n);
        // A malformed byte counts as one character, so the loop keeps advancing.
        n += c ? c : 1;
    }
    return n;
}

size_t utf8_copy(char *buf, size_t size, const char *s)
{
    // size must be at least 1, because size - 1 would wrap at 0. Copying "aé" (3 bytes) with size
    // 3 keeps just "a".
    size_t n = utf8_cut(s, strlen(s), size - 1);
    memcpy(buf, s, n);
    buf[n] = 0;
    return n;
}

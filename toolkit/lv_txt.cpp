// Text measurement and line breaking over UTF-8.
//
// A line takes whole words while they fit; the break character (space,
// punctuation) stays on the line. A word wider than a whole line is broken
// between characters.
#include "toolkit/lv_txt.h"

#include <stdio.h>
#include <string.h>

namespace {

bool is_break_char(uint32_t letter)
{
    for (const char *p = LV_TXT_BREAK_CHARS; *p; p++)
        if ((uint32_t)(uint8_t)*p == letter) return true;
    return false;
}

lv_coord_t glyph_w(const lv_font_t *font, uint32_t letter, uint32_t next)
{
    if (letter == '\n' || letter == '\r' || letter == 0) return 0;
    return (lv_coord_t)lv_font_get_glyph_width(font, letter, next);
}

}  // namespace

uint8_t _lv_txt_encoded_size(const char *txt)
{
    uint8_t c = (uint8_t)txt[0];
    if ((c & 0x80) == 0) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

uint32_t _lv_txt_encoded_next(const char *txt, uint32_t *i)
{
    uint32_t idx = i ? *i : 0;
    const uint8_t *s = (const uint8_t *)txt;
    uint8_t c = s[idx];
    uint32_t result = c;
    uint32_t n = 1;
    // Malformed sequences give their first byte as a character of its own.
    auto cont = [&](uint32_t k) { return (s[idx + k] & 0xC0) == 0x80; };
    if (c < 0x80) {
        n = 1;
    } else if ((c & 0xE0) == 0xC0 && cont(1)) {
        result = ((uint32_t)(c & 0x1F) << 6) | (s[idx + 1] & 0x3F);
        n = 2;
    } else if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        result = ((uint32_t)(c & 0x0F) << 12) | ((uint32_t)(s[idx + 1] & 0x3F) << 6) | (s[idx + 2] & 0x3F);
        n = 3;
    } else if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        result = ((uint32_t)(c & 0x07) << 18) | ((uint32_t)(s[idx + 1] & 0x3F) << 12) |
                 ((uint32_t)(s[idx + 2] & 0x3F) << 6) | (s[idx + 3] & 0x3F);
        n = 4;
    }
    if (c == 0) n = 0;
    if (i) *i = idx + n;
    return result;
}

uint32_t _lv_txt_encoded_prev(const char *txt, uint32_t *i_start)
{
    if (*i_start == 0) return 0;
    uint32_t i = *i_start - 1;
    int k = 0;
    while (i > 0 && k < 3 && (((uint8_t)txt[i]) & 0xC0) == 0x80) {
        i--;
        k++;
    }
    *i_start = i;
    uint32_t j = i;
    return _lv_txt_encoded_next(txt, &j);
}

uint32_t _lv_txt_encoded_get_byte_id(const char *txt, uint32_t utf8_id)
{
    uint32_t i = 0;
    for (uint32_t k = 0; k < utf8_id && txt[i]; k++) _lv_txt_encoded_next(txt, &i);
    return i;
}

uint32_t _lv_txt_encoded_get_char_id(const char *txt, uint32_t byte_id)
{
    uint32_t i = 0, n = 0;
    while (i < byte_id && txt[i]) {
        _lv_txt_encoded_next(txt, &i);
        n++;
    }
    return n;
}

uint32_t _lv_txt_get_encoded_length(const char *txt)
{
    uint32_t i = 0, n = 0;
    while (txt[i]) {
        _lv_txt_encoded_next(txt, &i);
        n++;
    }
    return n;
}

uint32_t _lv_txt_unicode_to_encoded(uint32_t letter_uni)
{
    if (letter_uni < 0x80) return letter_uni;
    uint8_t bytes[4];
    uint32_t n;
    if (letter_uni < 0x800) {
        bytes[0] = (uint8_t)(0xC0 | (letter_uni >> 6));
        bytes[1] = (uint8_t)(0x80 | (letter_uni & 0x3F));
        n = 2;
    } else if (letter_uni < 0x10000) {
        bytes[0] = (uint8_t)(0xE0 | (letter_uni >> 12));
        bytes[1] = (uint8_t)(0x80 | ((letter_uni >> 6) & 0x3F));
        bytes[2] = (uint8_t)(0x80 | (letter_uni & 0x3F));
        n = 3;
    } else {
        bytes[0] = (uint8_t)(0xF0 | (letter_uni >> 18));
        bytes[1] = (uint8_t)(0x80 | ((letter_uni >> 12) & 0x3F));
        bytes[2] = (uint8_t)(0x80 | ((letter_uni >> 6) & 0x3F));
        bytes[3] = (uint8_t)(0x80 | (letter_uni & 0x3F));
        n = 4;
    }
    uint32_t r = 0;
    for (uint32_t k = 0; k < n; k++) r |= (uint32_t)bytes[k] << (8 * k);
    return r;
}

bool _lv_txt_is_cmd(void *, uint32_t) { return false; }

lv_coord_t lv_txt_get_width(const char *txt, uint32_t length, const lv_font_t *font, lv_coord_t letter_space,
                            lv_text_flag_t)
{
    if (!txt || !font || length == 0) return 0;
    int32_t width = 0;
    uint32_t i = 0;
    bool any = false;
    while (i < length && txt[i]) {
        uint32_t letter = _lv_txt_encoded_next(txt, &i);
        uint32_t j = i;
        uint32_t next = i < length ? _lv_txt_encoded_next(txt, &j) : 0;
        lv_coord_t gw = glyph_w(font, letter, next);
        if (gw > 0) {
            width += gw + letter_space;
            any = true;
        }
    }
    if (any) width -= letter_space;  // no space after the last letter
    return (lv_coord_t)(width > LV_COORD_MAX ? LV_COORD_MAX : width);
}

uint32_t _lv_txt_get_next_line(const char *txt, const lv_font_t *font, lv_coord_t letter_space, lv_coord_t max_width,
                               lv_coord_t *used_width, lv_text_flag_t flag)
{
    if (used_width) *used_width = 0;
    if (!txt || !font || txt[0] == '\0') return 0;
    if (flag & LV_TEXT_FLAG_EXPAND) max_width = LV_COORD_MAX;

    int32_t w = 0;            // width of the line so far (without trailing letter space)
    uint32_t i = 0;
    uint32_t last_break = 0;  // end of the last whole word that fitted
    int32_t w_at_break = 0;
    bool any = false;
    while (txt[i] != '\0') {
        uint32_t start = i;
        uint32_t letter = _lv_txt_encoded_next(txt, &i);
        if (letter == '\n' || letter == '\r') {
            // The newline belongs to this line; "\r\n" counts as one.
            if (letter == '\r' && txt[i] == '\n') i++;
            if (used_width) *used_width = (lv_coord_t)w;
            return i;
        }
        uint32_t j = i;
        uint32_t next = _lv_txt_encoded_next(txt, &j);
        lv_coord_t gw = glyph_w(font, letter, next);
        int32_t nw = w + (any && gw > 0 ? letter_space : 0) + gw;
        if (nw > max_width && !(letter == ' ')) {
            // Does not fit: end after the last break, or break the word here.
            if (last_break > 0) {
                if (used_width) *used_width = (lv_coord_t)w_at_break;
                return last_break;
            }
            if (start == 0) start = i;  // at least one character per line
            if (used_width) *used_width = (lv_coord_t)w;
            return start;
        }
        if (gw > 0) any = true;
        w = nw;
        if (is_break_char(letter)) {
            last_break = i;
            w_at_break = w;
        }
    }
    if (used_width) *used_width = (lv_coord_t)w;
    return i;
}

void lv_txt_get_size(lv_point_t *size_res, const char *text, const lv_font_t *font, lv_coord_t letter_space,
                     lv_coord_t line_space, lv_coord_t max_width, lv_text_flag_t flag)
{
    size_res->x = 0;
    size_res->y = 0;
    if (!text || !font) return;
    if (flag & LV_TEXT_FLAG_EXPAND) max_width = LV_COORD_MAX;
    int32_t lh = font->line_height;
    int32_t y = 0, x = 0;
    uint32_t start = 0;
    while (text[start] != '\0') {
        uint32_t len = _lv_txt_get_next_line(&text[start], font, letter_space, max_width, nullptr, flag);
        if (len == 0) break;
        y += lh + line_space;
        lv_coord_t lw = lv_txt_get_width(&text[start], len, font, letter_space, flag);
        if (lw > x) x = lw;
        start += len;
    }
    // A final newline opens one more (empty) line.
    if (start > 0 && (text[start - 1] == '\n' || text[start - 1] == '\r')) y += lh + line_space;
    if (y == 0) y = lh;
    else y -= line_space;
    size_res->x = (lv_coord_t)x;
    size_res->y = (lv_coord_t)(y > LV_COORD_MAX ? LV_COORD_MAX : y);
}

void _lv_txt_ins(char *txt_buf, uint32_t pos, const char *ins_txt)
{
    if (!txt_buf || !ins_txt) return;
    size_t old_len = strlen(txt_buf);
    size_t ins_len = strlen(ins_txt);
    if (ins_len == 0) return;
    uint32_t byte_pos = _lv_txt_encoded_get_byte_id(txt_buf, pos);
    memmove(txt_buf + byte_pos + ins_len, txt_buf + byte_pos, old_len - byte_pos + 1);
    memcpy(txt_buf + byte_pos, ins_txt, ins_len);
}

void _lv_txt_cut(char *txt, uint32_t pos, uint32_t len)
{
    if (!txt) return;
    size_t old_len = strlen(txt);
    uint32_t a = _lv_txt_encoded_get_byte_id(txt, pos);
    uint32_t b = _lv_txt_encoded_get_byte_id(txt, pos + len);
    memmove(txt + a, txt + b, old_len - b + 1);
}

char *_lv_txt_set_text_vfmt(const char *fmt, va_list ap)
{
    va_list ap2;
    va_copy(ap2, ap);
    int n = vsnprintf(nullptr, 0, fmt, ap2);
    va_end(ap2);
    if (n < 0) return nullptr;
    char *buf = (char *)lv_mem_alloc((size_t)n + 1);
    vsnprintf(buf, (size_t)n + 1, fmt, ap);
    return buf;
}

// The text area widget: the editing model by characters, then the widget.
#include "toolkit/lv_textarea.h"

#include <string.h>

// ---- The editing model ------------------------------------------------------

uint32_t _lv_ta_char_size(const char *txt)
{
    const unsigned char *s = (const unsigned char *)txt;
    if (s[0] == 0) return 0;
    uint32_t n;
    if (s[0] < 0x80) return 1;
    if ((s[0] & 0xE0) == 0xC0) n = 2;
    else if ((s[0] & 0xF0) == 0xE0) n = 3;
    else if ((s[0] & 0xF8) == 0xF0) n = 4;
    else return 1;
    // A sequence cut short (by the end or a non-continuation byte) is one
    // broken character of one byte.
    for (uint32_t i = 1; i < n; i++)
        if ((s[i] & 0xC0) != 0x80) return 1;
    return n;
}

uint32_t _lv_ta_char_count(const char *txt)
{
    uint32_t cnt = 0;
    for (uint32_t i = 0, s; (s = _lv_ta_char_size(txt + i)) != 0; i += s) cnt++;
    return cnt;
}

uint32_t _lv_ta_byte_of_char(const char *txt, uint32_t char_id)
{
    uint32_t i = 0;
    for (uint32_t c = 0, s; c < char_id && (s = _lv_ta_char_size(txt + i)) != 0; c++) i += s;
    return i;
}

uint32_t _lv_ta_char_code(const char *txt)
{
    const unsigned char *s = (const unsigned char *)txt;
    switch (_lv_ta_char_size(txt)) {
    case 0: return 0;
    case 2: return ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
    case 3: return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
    case 4: return ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
    default: return s[0];
    }
}

static bool char_accepted(const char *accepted, uint32_t code)
{
    if (!accepted) return true;
    for (uint32_t i = 0, s; (s = _lv_ta_char_size(accepted + i)) != 0; i += s)
        if (_lv_ta_char_code(accepted + i) == code) return true;
    return false;
}

uint32_t _lv_ta_insert(char **txt, uint32_t *pos, const char *ins, uint32_t max_len, const char *accepted,
                       bool one_line)
{
    if (!ins) return 0;
    uint32_t count = _lv_ta_char_count(*txt);
    if (*pos > count) *pos = count;
    uint32_t inserted = 0;
    for (uint32_t i = 0, s; (s = _lv_ta_char_size(ins + i)) != 0; i += s) {
        uint32_t code = _lv_ta_char_code(ins + i);
        if (one_line && (code == '\n' || code == '\r')) continue;
        if (!char_accepted(accepted, code)) continue;
        if (max_len > 0 && count >= max_len) break;
        size_t len = strlen(*txt);
        uint32_t at = _lv_ta_byte_of_char(*txt, *pos);
        char *grown = (char *)lv_mem_realloc(*txt, len + s + 1);
        if (!grown) break;
        memmove(grown + at + s, grown + at, len - at + 1);
        memcpy(grown + at, ins + i, s);
        *txt = grown;
        (*pos)++;
        count++;
        inserted++;
    }
    return inserted;
}

uint32_t _lv_ta_remove(char **txt, uint32_t pos, uint32_t cnt)
{
    uint32_t count = _lv_ta_char_count(*txt);
    if (pos >= count || cnt == 0) return 0;
    if (cnt > count - pos) cnt = count - pos;
    uint32_t from = _lv_ta_byte_of_char(*txt, pos);
    uint32_t to = from + _lv_ta_byte_of_char(*txt + from, cnt);
    memmove(*txt + from, *txt + to, strlen(*txt + to) + 1);
    return cnt;
}

char *_lv_ta_masked(const char *txt, const char *bullet, uint32_t show_id)
{
    size_t blen = strlen(bullet);
    uint32_t count = _lv_ta_char_count(txt);
    size_t shown = 0;
    if (show_id < count) shown = _lv_ta_char_size(txt + _lv_ta_byte_of_char(txt, show_id));
    char *out = (char *)lv_mem_alloc(blen * count + shown + 1);
    if (!out) return nullptr;
    size_t o = 0;
    for (uint32_t c = 0, i = 0, s; (s = _lv_ta_char_size(txt + i)) != 0; c++, i += s) {
        if (c == show_id) {
            memcpy(out + o, txt + i, s);
            o += s;
        } else {
            memcpy(out + o, bullet, blen);
            o += blen;
        }
    }
    out[o] = 0;
    return out;
}

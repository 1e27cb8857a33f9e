// Text measurement, line breaking and UTF-8 helpers, with the names and
// meanings of LVGL 8.3.
#pragma once

#include <stdarg.h>

#include "toolkit/lv_types.h"
#include "toolkit/lv_font.h"
#include "toolkit/lv_draw.h"

#define LV_TXT_ENC_UTF8 1
#define LV_TXT_BREAK_CHARS " ,.;:-_)]}"
#define LV_TXT_COLOR_CMD "#"

// Size of txt laid out with at most max_width per line (LV_COORD_MAX or
// LV_TEXT_FLAG_EXPAND: no wrapping). Empty text is one line high.
void lv_txt_get_size(lv_point_t *size_res, const char *text, const lv_font_t *font, lv_coord_t letter_space,
                     lv_coord_t line_space, lv_coord_t max_width, lv_text_flag_t flag);
// Bytes of the next line of txt (including its break character or newline);
// *used_width gets its width when not NULL.
uint32_t _lv_txt_get_next_line(const char *txt, const lv_font_t *font, lv_coord_t letter_space, lv_coord_t max_width,
                               lv_coord_t *used_width, lv_text_flag_t flag);
// Width of the first length bytes of txt on one line.
lv_coord_t lv_txt_get_width(const char *txt, uint32_t length, const lv_font_t *font, lv_coord_t letter_space,
                            lv_text_flag_t flag);
bool _lv_txt_is_cmd(void *state, uint32_t c);

// Inserts ins_txt at character position pos of txt_buf (which must have room).
void _lv_txt_ins(char *txt_buf, uint32_t pos, const char *ins_txt);
// Removes len characters from character position pos.
void _lv_txt_cut(char *txt, uint32_t pos, uint32_t len);
char *_lv_txt_set_text_vfmt(const char *fmt, va_list ap);

// UTF-8: bytes of the character starting with c.
uint8_t _lv_txt_encoded_size(const char *txt);
// The code point at txt[*i]; advances *i past it (i may be NULL).
uint32_t _lv_txt_encoded_next(const char *txt, uint32_t *i);
// The code point ending before txt[*i]; moves *i back to its first byte.
uint32_t _lv_txt_encoded_prev(const char *txt, uint32_t *i_start);
// Byte index of the utf8_id-th character.
uint32_t _lv_txt_encoded_get_byte_id(const char *txt, uint32_t utf8_id);
// Character index of byte position byte_id.
uint32_t _lv_txt_encoded_get_char_id(const char *txt, uint32_t byte_id);
// Characters in txt.
uint32_t _lv_txt_get_encoded_length(const char *txt);
uint32_t _lv_txt_unicode_to_encoded(uint32_t letter_uni);

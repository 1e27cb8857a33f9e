// The text area widget: editable UTF-8 text with a cursor, one-line and
// password modes, a length limit, accepted characters and a selection, with
// the names and meanings of LVGL 8.3.
#pragma once

#include "toolkit/lv_types.h"

// ---- The editing model ------------------------------------------------------
// The text area's text is edited by characters, never by bytes: positions
// and limits count UTF-8 characters, and an invalid byte counts as one
// character of its own so a broken string can never be cut inside a
// sequence or read past its end.

// Bytes of the character starting at txt (0 at the terminating NUL).
uint32_t _lv_ta_char_size(const char *txt);
// Characters in txt.
uint32_t _lv_ta_char_count(const char *txt);
// Byte offset of character char_id (the string's length when past the end).
uint32_t _lv_ta_byte_of_char(const char *txt, uint32_t char_id);
// The code point of the character at txt (invalid bytes give their value).
uint32_t _lv_ta_char_code(const char *txt);

// Inserts the characters of ins at character position *pos of the heap
// string *txt, one at a time: a character is dropped when accepted (NULL:
// any) lacks it, when it is a line break and one_line is set, or when
// max_len (0: none) characters are already there. *pos moves past what was
// inserted. Returns the number of characters inserted.
uint32_t _lv_ta_insert(char **txt, uint32_t *pos, const char *ins, uint32_t max_len, const char *accepted,
                       bool one_line);
// Removes up to cnt characters from character position pos; returns how many.
uint32_t _lv_ta_remove(char **txt, uint32_t pos, uint32_t cnt);
// What password mode shows for txt: bullet once per character, except
// character show_id (the one just typed; pass UINT32_MAX for none), which is
// shown as it is. A heap string.
char *_lv_ta_masked(const char *txt, const char *bullet, uint32_t show_id);

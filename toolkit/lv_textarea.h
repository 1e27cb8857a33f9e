// The text area widget: editable UTF-8 text with a cursor, one-line and
// password modes, a length limit, accepted characters and a selection, with
// the names and meanings of LVGL 8.3.
//
// The text is shown by a child label (lv_textarea_get_label); in password
// mode the label shows one bullet per character, the last typed one in
// clear for the password show time. The cursor is drawn in the CURSOR
// part's styles over the character it stands before (a left border makes
// the usual bar) and blinks. The selected characters are drawn in the
// SELECTED part's background and text colour. A one-line text area sizes
// its height to the text and scrolls sideways to keep the cursor in view.
// Typing inserts at the cursor and leaves a selection as it is.
//
// Differences from LVGL 8.3: no placeholder text, no selection by dragging
// (a selection is set from code, see lv_label_set_text_sel_start), and a
// set text sends one VALUE_CHANGED however it is filtered.
#pragma once

#include "toolkit/lv_types.h"
#include "toolkit/lv_obj.h"
#include "toolkit/lv_draw.h"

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

// ---- The widget ---------------------------------------------------------------

#define LV_TEXTAREA_CURSOR_LAST (0x7FFF)
#define LV_TEXTAREA_DEF_CURSOR_BLINK_TIME 400
#define LV_TEXTAREA_DEF_PWD_SHOW_TIME 1500

typedef struct {
    lv_obj_t obj;
    lv_obj_t *label;              // shows the (masked) text
    char *text;                   // the real text
    char *pwd_bullet;             // NULL: the default bullet
    const char *accepted_chars;   // not copied; NULL: any
    uint32_t max_length;          // characters; 0: none
    uint16_t pwd_show_time;
    uint32_t cursor_pos;          // characters
    uint32_t sel_start;           // characters; LV_DRAW_LABEL_NO_TXT_SEL: none
    uint32_t sel_end;
    uint32_t pwd_show_id;         // the character shown in clear, or UINT32_MAX
    uint8_t cursor_show : 1;      // blink phase
    uint8_t cursor_click_pos : 1;
    uint8_t pwd_mode : 1;
    uint8_t one_line : 1;
    uint8_t text_sel_en : 1;
} lv_textarea_t;

extern const lv_obj_class_t lv_textarea_class;

lv_obj_t *lv_textarea_create(lv_obj_t *parent);
// Inserts one character (a code point or UTF-8 bytes packed little-endian,
// as LVGL passes them) at the cursor.
void lv_textarea_add_char(lv_obj_t *obj, uint32_t c);
// Inserts txt at the cursor, character by character, within the limits.
void lv_textarea_add_text(lv_obj_t *obj, const char *txt);
// Deletes the character before the cursor (after it: _forward).
void lv_textarea_del_char(lv_obj_t *obj);
void lv_textarea_del_char_forward(lv_obj_t *obj);
// Replaces the text (filtered by the limits) and puts the cursor at its end.
void lv_textarea_set_text(lv_obj_t *obj, const char *txt);
// Character position; LV_TEXTAREA_CURSOR_LAST or past the end: the end.
void lv_textarea_set_cursor_pos(lv_obj_t *obj, int32_t pos);
void lv_textarea_set_cursor_click_pos(lv_obj_t *obj, bool en);
void lv_textarea_set_password_mode(lv_obj_t *obj, bool en);
// The text shown for each hidden character (copied).
void lv_textarea_set_password_bullet(lv_obj_t *obj, const char *bullet);
void lv_textarea_set_one_line(lv_obj_t *obj, bool en);
// Only these characters may be typed (not copied; NULL: any).
void lv_textarea_set_accepted_chars(lv_obj_t *obj, const char *list);
// At most num characters (0: no limit); never cuts a character.
void lv_textarea_set_max_length(lv_obj_t *obj, uint32_t num);
void lv_textarea_set_text_selection(lv_obj_t *obj, bool en);
void lv_textarea_set_password_show_time(lv_obj_t *obj, uint16_t time);
void lv_textarea_set_align(lv_obj_t *obj, lv_text_align_t align);

const char *lv_textarea_get_text(const lv_obj_t *obj);
lv_obj_t *lv_textarea_get_label(const lv_obj_t *obj);
uint32_t lv_textarea_get_cursor_pos(const lv_obj_t *obj);
bool lv_textarea_get_cursor_click_pos(lv_obj_t *obj);
bool lv_textarea_get_password_mode(const lv_obj_t *obj);
const char *lv_textarea_get_password_bullet(lv_obj_t *obj);
bool lv_textarea_get_one_line(const lv_obj_t *obj);
const char *lv_textarea_get_accepted_chars(lv_obj_t *obj);
uint32_t lv_textarea_get_max_length(lv_obj_t *obj);
bool lv_textarea_text_is_selected(const lv_obj_t *obj);
bool lv_textarea_get_text_selection(lv_obj_t *obj);
uint16_t lv_textarea_get_password_show_time(lv_obj_t *obj);
// Drops the selection; true if there was one.
void lv_textarea_clear_selection(lv_obj_t *obj);
void lv_textarea_cursor_right(lv_obj_t *obj);
void lv_textarea_cursor_left(lv_obj_t *obj);
void lv_textarea_cursor_down(lv_obj_t *obj);
void lv_textarea_cursor_up(lv_obj_t *obj);

// The selection of a text area's label, in characters (start inclusive, end
// exclusive; LV_DRAW_LABEL_NO_TXT_SEL for none), as LVGL selects text from
// code. They act on labels that belong to a text area and do nothing on
// other labels.
void lv_label_set_text_sel_start(lv_obj_t *label, uint32_t index);
void lv_label_set_text_sel_end(lv_obj_t *label, uint32_t index);
uint32_t lv_label_get_text_selection_start(const lv_obj_t *label);
uint32_t lv_label_get_text_selection_end(const lv_obj_t *label);

// The label widget: UTF-8 text in the object's text styles, with the names
// and meanings of LVGL 8.3. Recolouring commands are not interpreted; the
// scrolling long modes show the text clipped, without motion.
#pragma once

#include "toolkit/lv_obj.h"
#include "toolkit/lv_draw.h"

#define LV_LABEL_DOT_NUM 3
#define LV_LABEL_POS_LAST 0xFFFF
#define LV_LABEL_DOT_END_INV 0xFFFFFFFF
#define LV_LABEL_TEXT_SELECTION_OFF LV_DRAW_LABEL_NO_TXT_SEL

enum {
    LV_LABEL_LONG_WRAP,             // wrap at the width; the height follows the text
    LV_LABEL_LONG_DOT,              // keep the size; end the last visible line with "..."
    LV_LABEL_LONG_SCROLL,           // keep the size; text on one line (shown clipped)
    LV_LABEL_LONG_SCROLL_CIRCULAR,  // as LV_LABEL_LONG_SCROLL
    LV_LABEL_LONG_CLIP,             // keep the size; clip what does not fit
};
typedef uint8_t lv_label_long_mode_t;

typedef struct {
    lv_obj_t obj;
    char *text;
    union {
        char *tmp_ptr;  // the characters replaced by the dots
        char tmp[LV_LABEL_DOT_NUM + 1];
    } dot;
    uint32_t dot_end;   // where the dots start, or LV_LABEL_DOT_END_INV
    lv_point_t size_cache;
    lv_coord_t size_cache_w;
    const lv_font_t *size_cache_font;
    lv_point_t offset;
    lv_label_long_mode_t long_mode : 3;
    uint8_t static_txt : 1;
    uint8_t recolor : 1;
    uint8_t expand : 1;
    uint8_t dot_tmp_alloc : 1;
    uint8_t size_cache_ok : 1;
} lv_label_t;

extern const lv_obj_class_t lv_label_class;

lv_obj_t *lv_label_create(lv_obj_t *parent);
// Copies text (NULL: refreshes the current text).
void lv_label_set_text(lv_obj_t *obj, const char *text);
void lv_label_set_text_fmt(lv_obj_t *obj, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Uses text without copying: it must stay alive and unchanged.
void lv_label_set_text_static(lv_obj_t *obj, const char *text);
void lv_label_set_long_mode(lv_obj_t *obj, lv_label_long_mode_t long_mode);
void lv_label_set_recolor(lv_obj_t *obj, bool en);
// The text buffer (in LV_LABEL_LONG_DOT it holds the dots while they are shown).
char *lv_label_get_text(const lv_obj_t *obj);
lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t *obj);
bool lv_label_get_recolor(const lv_obj_t *obj);
// Position (relative to the label's top left) of the char_id-th character.
void lv_label_get_letter_pos(const lv_obj_t *obj, uint32_t char_id, lv_point_t *pos);
// Index of the character under pos_in (relative to the label's top left).
uint32_t lv_label_get_letter_on(const lv_obj_t *obj, lv_point_t *pos_in);
void lv_label_ins_text(lv_obj_t *obj, uint32_t pos, const char *txt);
void lv_label_cut_text(lv_obj_t *obj, uint32_t pos, uint32_t cnt);

// The drop-down widget: a button showing the selected option (or a fixed
// text) and a symbol; a click opens a list of the options under it, with
// the names and meanings of LVGL 8.3. The list is its own object on the
// drop-down's screen (lv_dropdown_get_list), hidden while closed, styled on
// its MAIN, SCROLLBAR and SELECTED parts: the selected option is drawn in
// the SELECTED part's CHECKED state, the option under the finger in its
// PRESSED state. A long list scrolls by dragging. A tap on an option
// selects it, closes the list and sends VALUE_CHANGED when the selection
// changed; a press anywhere outside the list closes it and goes no further.
//
// Difference from LVGL 8.3: the list opens on CLICKED (so a drag that
// scrolls a page never opens it), and always below the button unless there
// is more room above.
#pragma once

#include "toolkit/lv_obj.h"
#include "toolkit/lv_obj_scroll.h"

#define LV_DROPDOWN_POS_LAST 0xFFFF

typedef struct {
    lv_obj_t obj;
    lv_obj_t *list;           // the options list (on the same screen)
    lv_obj_t *catcher;        // takes a press outside the open list
    const char *text;         // shown instead of the selected option; not copied
    const void *symbol;       // symbol text or image source; NULL: none
    char *options;            // options separated by '\n'
    uint16_t option_cnt;
    uint16_t sel_opt_id;
    uint16_t sel_opt_id_orig;
    uint16_t pr_opt_id;       // under the finger, or LV_DROPDOWN_PR_NONE
    lv_dir_t dir : 4;
    uint8_t static_txt : 1;
    uint8_t selected_highlight : 1;
} lv_dropdown_t;

typedef struct {
    lv_obj_t obj;
    lv_obj_t *dropdown;
} lv_dropdown_list_t;

extern const lv_obj_class_t lv_dropdown_class;
extern const lv_obj_class_t lv_dropdownlist_class;

lv_obj_t *lv_dropdown_create(lv_obj_t *parent);
// A fixed text in place of the selected option (NULL: the option again).
// The text is not copied and must stay alive.
void lv_dropdown_set_text(lv_obj_t *obj, const char *txt);
// Options separated by '\n' (copied). The selection goes back to the first.
void lv_dropdown_set_options(lv_obj_t *obj, const char *options);
void lv_dropdown_set_options_static(lv_obj_t *obj, const char *options);
void lv_dropdown_add_option(lv_obj_t *obj, const char *option, uint32_t pos);
void lv_dropdown_clear_options(lv_obj_t *obj);
// Selects option sel_opt (clamped to the last); sends nothing.
void lv_dropdown_set_selected(lv_obj_t *obj, uint16_t sel_opt);
void lv_dropdown_set_dir(lv_obj_t *obj, lv_dir_t dir);
// The symbol at the right (LV_SYMBOL_DOWN by default; NULL: none).
void lv_dropdown_set_symbol(lv_obj_t *obj, const void *symbol);
void lv_dropdown_set_selected_highlight(lv_obj_t *obj, bool en);

lv_obj_t *lv_dropdown_get_list(lv_obj_t *obj);
const char *lv_dropdown_get_text(lv_obj_t *obj);
const char *lv_dropdown_get_options(const lv_obj_t *obj);
uint16_t lv_dropdown_get_selected(const lv_obj_t *obj);
uint16_t lv_dropdown_get_option_cnt(const lv_obj_t *obj);
// Copies the selected option into buf (cut at a character boundary).
void lv_dropdown_get_selected_str(const lv_obj_t *obj, char *buf, uint32_t buf_size);
// The index of option, or -1.
int32_t lv_dropdown_get_option_index(lv_obj_t *obj, const char *option);
const char *lv_dropdown_get_symbol(lv_obj_t *obj);
bool lv_dropdown_get_selected_highlight(lv_obj_t *obj);
lv_dir_t lv_dropdown_get_dir(const lv_obj_t *obj);

void lv_dropdown_open(lv_obj_t *obj);
void lv_dropdown_close(lv_obj_t *obj);
bool lv_dropdown_is_open(lv_obj_t *obj);

// The drop-down: options, the button's drawing, and the list with its
// selection boxes, taps and outside-press closing.
#include "toolkit/lv_dropdown.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_label.h"
#include "toolkit/lv_symbol_def.h"
#include "toolkit/lv_textarea.h"
#include "toolkit/lv_txt.h"

#include <string.h>

// Lets the user pick one of several newline-separated options from a button and a separate list
// object on the same screen. The button's object holds the options text and the selection; the
// list points back to it and has one label with all the options, over which it paints the
// highlighted rows. Opening shows the list above an invisible catcher; a tap turns a y position
// into an option index, closes the list and reports a change. Either object may be deleted first,
// so each clears the other's pointer. Code that replaces the options must finish with
// options_changed, which keeps count, selection and label in step.
#define LV_DROPDOWN_PR_NONE 0xFFFF

static void lv_dropdown_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_dropdown_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_dropdown_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void lv_dropdownlist_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_dropdownlist_event(const lv_obj_class_t *class_p, lv_event_t *e);

// The instance size at the end makes room for the drop-down's own fields behind the base object,
// and the destructor releases the list, the catcher and any owned options text.
const lv_obj_class_t lv_dropdown_class = {
    &lv_obj_class,
    lv_dropdown_constructor,
    lv_dropdown_destructor,
    nullptr,
    lv_dropdown_event,
    LV_DPI_DEF,        // width_def
    LV_SIZE_CONTENT,   // height_def
    LV_OBJ_CLASS_EDITABLE_TRUE,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    sizeof(lv_dropdown_t),
};

// The list needs no destructor: its link with the drop-down is undone in its event handler on
// LV_EVENT_DELETE.
const lv_obj_class_t lv_dropdownlist_class = {
    &lv_obj_class,
    lv_dropdownlist_constructor,
    nullptr,
    nullptr,
    lv_dropdownlist_event,
    0,
    0,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    sizeof(lv_dropdown_list_t),
};

// Both casts rely on lv_obj_t being the first member of the structs, and do not check the class of
// the object.
#define DD(o) ((lv_dropdown_t *)(o))
#define DDLIST(o) ((lv_dropdown_list_t *)(o))

namespace {

// Counts separators plus one, so "a\nb" gives 2 and an empty string still gives 1. Only a null
// pointer gives 0, which is why clearing the options has to set the count by hand.
uint16_t count_options(const char *o)
{
    if (!o) return 0;
    uint16_t n = 1;
    for (; *o; o++)
        if (*o == '\n') n++;
    return n;
}

// Start and length of option id in the options text.
const char *option_at(const char *o, uint16_t id, uint32_t *len)
{
    // Skips id separators. For "Red\nGreen\nBlue" and id 1 the result points at the G with length
    // 5. The text is not split, so the result is not terminated at the option's end and must be
    // used with len.
    for (uint16_t i = 0; i < id && o; i++) {
        o = strchr(o, '\n');
        if (o) o++;
    }
    // Reached for null text or an id past the last option; callers get an empty string and length
    // 0 rather than a null pointer.
    if (!o) {
        *len = 0;
        return "";
    }
    const char *end = strchr(o, '\n');
    *len = end ? (uint32_t)(end - o) : (uint32_t)strlen(o);
    return o;
}

// Copies the len bytes at o into buf, cut at a character boundary to fit.
void copy_cut(char *buf, uint32_t size, const char *o, uint32_t len)
{
    // Advances by whole characters and keeps one byte for the terminator. With size 4 and a, b and
    // a two-byte character, n stops at 2, because 2 + 2 would leave no room for the zero. The size
    // must be at least 1, as the terminator is written in any case.
    uint32_t n = 0;
    while (n < len) {
        uint32_t s = _lv_ta_char_size(o + n);
        if (s == 0 || n + s > len || n + s >= size) break;
        n += s;
    }
    memcpy(buf, o, n);
    buf[n] = 0;
}

// The label is found by position: it is the first child, made in the list's constructor. Another
// child moved to index 0 would be taken for it.
lv_obj_t *list_label(lv_obj_t *list) { return list ? lv_obj_get_child(list, 0) : nullptr; }

const lv_font_t *list_font(lv_obj_t *list)
{
    lv_obj_t *label = list_label(list);
    return lv_obj_get_style_text_font(label ? label : list, LV_PART_MAIN);
}

// The distance from the top of one option to the next, font line height plus line space. Hit
// testing and scrolling use it, and draw_box computes the same sum, so the three must stay equal
// for the boxes to match the taps.
lv_coord_t option_pitch(lv_obj_t *list)
{
    lv_obj_t *label = list_label(list);
    return (lv_coord_t)(lv_font_get_line_height(list_font(list)) +
                        lv_obj_get_style_text_line_space(label ? label : list, LV_PART_MAIN));
}

void refresh_list_text(lv_obj_t *obj)
{
    lv_dropdown_t *dd = DD(obj);
    lv_obj_t *label = list_label(dd->list);
    if (label) lv_label_set_text(label, dd->options ? dd->options : "");
}

// The count comes first because the selection is clamped against it: selection 4 with 3 options
// left becomes 2. Copying the result to sel_opt_id_orig makes it the new baseline, so a change
// made by code is not reported as a user's choice at the next tap.
void options_changed(lv_obj_t *obj)
{
    lv_dropdown_t *dd = DD(obj);
    dd->option_cnt = count_options(dd->options);
    if (dd->sel_opt_id >= dd->option_cnt) dd->sel_opt_id = dd->option_cnt ? (uint16_t)(dd->option_cnt - 1) : 0;
    dd->sel_opt_id_orig = dd->sel_opt_id;
    refresh_list_text(obj);
    lv_obj_invalidate(obj);
}

// Static text belongs to the caller and is only forgotten, not freed. The flag is reset too, so a
// caller that stores allocated text next needs no further step for it to be freed later.
void free_options(lv_dropdown_t *dd)
{
    if (!dd->static_txt) lv_mem_free(dd->options);
    dd->options = nullptr;
    dd->static_txt = 0;
}

// The option under the point, or none when the list has no options.
uint16_t option_on(lv_obj_t *list, const lv_point_t *p)
{
    lv_obj_t *dd_obj = DDLIST(list)->dropdown;
    lv_obj_t *label = list_label(list);
    if (!dd_obj || !label || DD(dd_obj)->option_cnt == 0) return LV_DROPDOWN_PR_NONE;
    lv_coord_t pitch = option_pitch(list);
    lv_coord_t ls = lv_obj_get_style_text_line_space(label, LV_PART_MAIN);
    // Half the line space is added so that the gap between two lines is shared by both. With the
    // label at 100, font height 20 and line space 10, the pitch is 30: y 124 gives 29 / 30 = 0,
    // and y 125 gives 30 / 30 = 1.
    int32_t y = p->y - label->coords.y1 + ls / 2;
    // A point above the first line counts as option 0, and one below the last line is clamped to
    // the last option, so the list's padding can be tapped as well.
    if (y < 0 || pitch <= 0) return 0;
    int32_t id = y / pitch;
    if (id >= DD(dd_obj)->option_cnt) id = DD(dd_obj)->option_cnt - 1;
    return (uint16_t)id;
}

// One selection box (SELECTED part in the given state) with its option's text.
void draw_box(lv_obj_t *list, lv_draw_ctx_t *ctx, uint16_t id, lv_state_t state)
{
    lv_obj_t *dd_obj = DDLIST(list)->dropdown;
    lv_obj_t *label = list_label(list);
    // Also covers LV_DROPDOWN_PR_NONE and a list without options, since neither gives an id below
    // the count.
    if (!dd_obj || !label || id >= DD(dd_obj)->option_cnt) return;
    lv_coord_t font_h = lv_font_get_line_height(list_font(list));
    lv_coord_t ls = lv_obj_get_style_text_line_space(label, LV_PART_MAIN);
    lv_coord_t pitch = (lv_coord_t)(font_h + ls);
    lv_area_t box;
    box.x1 = list->coords.x1;
    box.x2 = list->coords.x2;
    // Mirrors the arithmetic in option_on: with the label at 100, pitch 30 and line space 10,
    // option 1 gets a box from 125 to 154, just the rows that a tap maps to option 1. The label's
    // coordinates move with scrolling, so no scroll offset is added.
    box.y1 = (lv_coord_t)(label->coords.y1 + id * pitch - ls / 2);
    box.y2 = (lv_coord_t)(box.y1 + pitch - 1);

    // The styles of the state asked for, without touching the list's own.
    lv_state_t ori = list->state;
    // Style lookups read the object's state, so it is swapped in directly for the two descriptor
    // calls. Setting it through the state functions could trigger restyling and redraws in the
    // middle of drawing. It must be put back before the returns below.
    list->state = state;
    lv_draw_rect_dsc_t rd;
    lv_draw_rect_dsc_init(&rd);
    lv_obj_init_draw_rect_dsc(list, LV_PART_SELECTED, &rd);
    lv_draw_label_dsc_t ld;
    lv_draw_label_dsc_init(&ld);
    lv_obj_init_draw_label_dsc(list, LV_PART_SELECTED, &ld);
    list->state = ori;
    // Only inside the list, however it is scrolled.
    lv_area_t clip;
    if (!_lv_area_intersect(&clip, &box, ctx->clip_area)) return;
    if (!_lv_area_intersect(&clip, &clip, &list->coords)) return;
    const lv_area_t *clip_ori = ctx->clip_area;
    // The context keeps a pointer to this local area, so the old pointer has to be restored before
    // the function returns.
    ctx->clip_area = &clip;
    lv_draw_rect(ctx, &rd, &box);

    uint32_t len;
    // The box is painted over the label's line, so the option's text has to be drawn again on top
    // in the SELECTED part's colours. It goes through a local buffer because the option is not
    // zero-terminated inside the options text.
    const char *opt = option_at(DD(dd_obj)->options, id, &len);
    char buf[256];
    copy_cut(buf, sizeof buf, opt, len);
    ld.font = list_font(list);
    // Prevents wrapping, so that the text stays on one line as tall as the font.
    ld.flag = LV_TEXT_FLAG_EXPAND;
    ld.align = lv_obj_get_style_text_align(label, LV_PART_MAIN);
    lv_area_t ta;
    ta.x1 = label->coords.x1;
    ta.x2 = label->coords.x2;
    ta.y1 = (lv_coord_t)(label->coords.y1 + id * pitch);
    ta.y2 = (lv_coord_t)(ta.y1 + font_h - 1);
    lv_draw_label(ctx, &ld, &ta, buf, nullptr);
    ctx->clip_area = clip_ori;
}

void catcher_cb(lv_event_t *e)
{
    // A press outside the list: close, and let the press end here.
    lv_dropdown_close((lv_obj_t *)lv_event_get_user_data(e));
}

void draw_main(lv_obj_t *obj, lv_draw_ctx_t *ctx)
{
    lv_dropdown_t *dd = DD(obj);
    lv_area_t content;
    lv_obj_get_content_coords(obj, &content);

    // The symbol at the right, in the INDICATOR part's text styles.
    lv_coord_t sym_w = 0;
    if (dd->symbol) {
        // A symbol is either text in a font or an image. Both branches right-align it, centre it
        // vertically and leave its width in sym_w, which shortens the text area below. Areas
        // include their last pixel, hence the + 1 and - 1.
        if (lv_img_src_get_type(dd->symbol) == LV_IMG_SRC_SYMBOL) {
            lv_draw_label_dsc_t sd;
            lv_draw_label_dsc_init(&sd);
            lv_obj_init_draw_label_dsc(obj, LV_PART_INDICATOR, &sd);
            lv_point_t size;
            lv_txt_get_size(&size, (const char *)dd->symbol, sd.font, sd.letter_space, sd.line_space, LV_COORD_MAX,
                            LV_TEXT_FLAG_EXPAND);
            lv_area_t a;
            a.x2 = content.x2;
            a.x1 = (lv_coord_t)(a.x2 - size.x + 1);
            a.y1 = (lv_coord_t)(content.y1 + (lv_area_get_height(&content) - size.y) / 2);
            a.y2 = (lv_coord_t)(a.y1 + size.y - 1);
            sd.flag = LV_TEXT_FLAG_EXPAND;
            lv_draw_label(ctx, &sd, &a, (const char *)dd->symbol, nullptr);
            sym_w = size.x;
        } else {
            lv_img_header_t header;
            // If the image cannot be read, nothing is drawn and sym_w stays 0, so the text may use
            // the full width.
            if (lv_img_decoder_get_info(dd->symbol, &header) == LV_RES_OK) {
                lv_draw_img_dsc_t idsc;
                lv_draw_img_dsc_init(&idsc);
                lv_obj_init_draw_img_dsc(obj, LV_PART_INDICATOR, &idsc);
                lv_area_t a;
                a.x2 = content.x2;
                a.x1 = (lv_coord_t)(a.x2 - header.w + 1);
                a.y1 = (lv_coord_t)(content.y1 + (lv_area_get_height(&content) - header.h) / 2);
                a.y2 = (lv_coord_t)(a.y1 + header.h - 1);
                lv_draw_img(ctx, &idsc, &a, dd->symbol);
                sym_w = (lv_coord_t)header.w;
            }
        }
    }

    // The fixed text or the selected option, left in the content area.
    char buf[256];
    const char *txt = dd->text;
    if (!txt) {
        lv_dropdown_get_selected_str(obj, buf, sizeof buf);
        txt = buf;
    }
    lv_draw_label_dsc_t ld;
    lv_draw_label_dsc_init(&ld);
    lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &ld);
    ld.flag = LV_TEXT_FLAG_EXPAND;
    lv_coord_t line_h = lv_font_get_line_height(ld.font);
    lv_area_t a = content;
    // The symbol's width is taken off the right edge and the result becomes the clip, so a long
    // option is cut before the symbol instead of running under it.
    if (sym_w) a.x2 = (lv_coord_t)(a.x2 - sym_w);
    a.y1 = (lv_coord_t)(content.y1 + (lv_area_get_height(&content) - line_h) / 2);
    a.y2 = (lv_coord_t)(a.y1 + line_h - 1);
    lv_area_t clip;
    if (!_lv_area_intersect(&clip, &a, ctx->clip_area)) return;
    const lv_area_t *clip_ori = ctx->clip_area;
    ctx->clip_area = &clip;
    lv_draw_label(ctx, &ld, &a, txt, nullptr);
    ctx->clip_area = clip_ori;
}

}  // namespace

// ---- Public functions ---------------------------------------------------------

lv_obj_t *lv_dropdown_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(&lv_dropdown_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_dropdown_set_text(lv_obj_t *obj, const char *txt)
{
    DD(obj)->text = txt;
    lv_obj_invalidate(obj);
}

void lv_dropdown_set_options(lv_obj_t *obj, const char *options)
{
    lv_dropdown_t *dd = DD(obj);
    // Copied before the old options go: they may be what is given.
    size_t n = options ? strlen(options) : 0;
    // Null is treated as an empty string, giving one byte of text and a count of 1, unlike
    // lv_dropdown_clear_options, which leaves a count of 0.
    char *copy = (char *)lv_mem_alloc(n + 1);
    if (n) memcpy(copy, options, n);
    copy[n] = 0;
    free_options(dd);
    dd->options = copy;
    dd->sel_opt_id = 0;
    options_changed(obj);
}

void lv_dropdown_set_options_static(lv_obj_t *obj, const char *options)
{
    lv_dropdown_t *dd = DD(obj);
    free_options(dd);
    dd->options = (char *)(options ? options : "");
    // Marks the text as the caller's, so free_options will not free it. It is used in place and
    // must outlive its use here.
    dd->static_txt = 1;
    dd->sel_opt_id = 0;
    options_changed(obj);
}

void lv_dropdown_add_option(lv_obj_t *obj, const char *option, uint32_t pos)
{
    lv_dropdown_t *dd = DD(obj);
    const char *old = dd->options ? dd->options : "";
    bool empty = dd->option_cnt == 0 || old[0] == 0;
    size_t olen = strlen(old), alen = strlen(option);
    // Room for both texts, one separator and the terminator: inserting "B" into "A\nC" takes 3 + 1
    // + 2 = 6 bytes.
    char *n = (char *)lv_mem_alloc(olen + alen + 2);
    if (empty) {
        memcpy(n, option, alen + 1);
    } else {
        if (pos > dd->option_cnt) pos = dd->option_cnt;
        uint32_t len;
        // An offset of olen + 1 cannot occur for a real insertion, so it serves as the mark for
        // appending. For "A\nC" and pos 1 the offset is 2, and the result is "A\n", "B\n" and then
        // "C".
        size_t at = pos >= dd->option_cnt ? olen + 1 : (size_t)(option_at(old, (uint16_t)pos, &len) - old);
        // Insert "option\n" before option pos, or "\noption" at the end.
        if (at > olen) {
            memcpy(n, old, olen);
            n[olen] = '\n';
            memcpy(n + olen + 1, option, alen + 1);
        } else {
            memcpy(n, old, at);
            memcpy(n + at, option, alen);
            n[at + alen] = '\n';
            memcpy(n + at + alen + 1, old + at, olen - at + 1);
            // An option put at or before the selected one shifts it down by one, so the same text
            // stays selected: with C selected at 1, inserting at 1 moves the selection to 2.
            if (dd->sel_opt_id >= pos) dd->sel_opt_id++;
        }
    }
    // The old text is released only after the new one is complete, because the copies read from
    // it. Static text becomes owned text here.
    free_options(dd);
    dd->options = n;
    options_changed(obj);
}

void lv_dropdown_clear_options(lv_obj_t *obj)
{
    lv_dropdown_t *dd = DD(obj);
    free_options(dd);
    dd->options = (char *)lv_mem_alloc(1);
    dd->options[0] = 0;
    dd->sel_opt_id = 0;
    options_changed(obj);
    // Must follow options_changed, which counts the empty string as one option. With 0, hit
    // testing finds nothing and no box is drawn.
    DD(obj)->option_cnt = 0;
}

void lv_dropdown_set_selected(lv_obj_t *obj, uint16_t sel_opt)
{
    lv_dropdown_t *dd = DD(obj);
    if (dd->option_cnt == 0) return;
    if (sel_opt >= dd->option_cnt) sel_opt = (uint16_t)(dd->option_cnt - 1);
    dd->sel_opt_id = sel_opt;
    // Moves the baseline too; otherwise a later tap on this same option would be reported as a
    // change.
    dd->sel_opt_id_orig = sel_opt;
    lv_obj_invalidate(obj);
    if (dd->list) lv_obj_invalidate(dd->list);
}

// The mask fits the value to the 4-bit field. It is read when the list opens, where only
// LV_DIR_TOP forces a side; an open list is not moved.
void lv_dropdown_set_dir(lv_obj_t *obj, lv_dir_t dir) { DD(obj)->dir = dir & 0xF; }

void lv_dropdown_set_symbol(lv_obj_t *obj, const void *symbol)
{
    DD(obj)->symbol = symbol;
    lv_obj_invalidate(obj);
}

void lv_dropdown_set_selected_highlight(lv_obj_t *obj, bool en)
{
    DD(obj)->selected_highlight = en ? 1 : 0;
    if (DD(obj)->list) lv_obj_invalidate(DD(obj)->list);
}

lv_obj_t *lv_dropdown_get_list(lv_obj_t *obj) { return DD(obj)->list; }
const char *lv_dropdown_get_text(lv_obj_t *obj) { return DD(obj)->text; }
const char *lv_dropdown_get_options(const lv_obj_t *obj) { return DD(obj)->options ? DD(obj)->options : ""; }
uint16_t lv_dropdown_get_selected(const lv_obj_t *obj) { return DD(obj)->sel_opt_id; }
uint16_t lv_dropdown_get_option_cnt(const lv_obj_t *obj) { return DD(obj)->option_cnt; }

void lv_dropdown_get_selected_str(const lv_obj_t *obj, char *buf, uint32_t buf_size)
{
    if (!buf || buf_size == 0) return;
    uint32_t len;
    const char *o = option_at(DD(obj)->options, DD(obj)->sel_opt_id, &len);
    copy_cut(buf, buf_size, o, len);  // never a character cut in two
}

int32_t lv_dropdown_get_option_index(lv_obj_t *obj, const char *option)
{
    size_t want = strlen(option);
    // Compares whole options, length first, so "Option" does not match "Option 1". With duplicates
    // the lowest index is returned.
    for (uint16_t i = 0; i < DD(obj)->option_cnt; i++) {
        uint32_t len;
        const char *o = option_at(DD(obj)->options, i, &len);
        if (len == want && memcmp(o, option, len) == 0) return i;
    }
    return -1;
}

const char *lv_dropdown_get_symbol(lv_obj_t *obj) { return (const char *)DD(obj)->symbol; }
bool lv_dropdown_get_selected_highlight(lv_obj_t *obj) { return DD(obj)->selected_highlight; }
lv_dir_t lv_dropdown_get_dir(const lv_obj_t *obj) { return DD(obj)->dir; }

void lv_dropdown_open(lv_obj_t *obj)
{
    lv_dropdown_t *dd = DD(obj);
    lv_obj_t *list = dd->list;
    // Opening twice would create a second catcher and lose the pointer to the first.
    if (!list || lv_dropdown_is_open(obj)) return;
    lv_obj_t *layer = lv_obj_get_parent(list);
    refresh_list_text(obj);
    dd->pr_opt_id = LV_DROPDOWN_PR_NONE;

    // The catcher lies over everything but the list.
    dd->catcher = lv_obj_create(layer);
    lv_obj_remove_style_all(dd->catcher);
    lv_obj_add_flag(dd->catcher, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING);
    lv_obj_clear_flag(dd->catcher, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_pos(dd->catcher, 0, 0);
    lv_obj_set_size(dd->catcher, LV_PCT(100), LV_PCT(100));
    lv_obj_add_event_cb(dd->catcher, catcher_cb, LV_EVENT_PRESSED, obj);

    lv_obj_clear_flag(list, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_state(obj, LV_STATE_CHECKED);  // the button shows it is open
    lv_obj_move_foreground(list);
    // Sizes and positions are computed lazily, so the button's layout must be current before its
    // width is read, and the list's before its height is measured.
    lv_obj_update_layout(obj);
    lv_obj_set_width(list, lv_obj_get_width(obj));
    lv_obj_set_height(list, LV_SIZE_CONTENT);
    lv_obj_update_layout(list);

    // Below the button, unless there is more room above; never off the screen.
    lv_area_t dc;
    lv_obj_get_coords(obj, &dc);
    lv_coord_t scr_h = lv_obj_get_height(layer);
    lv_coord_t below = (lv_coord_t)(scr_h - dc.y2 - 1), above = dc.y1;
    lv_coord_t h = lv_obj_get_height(list);
    // On a 240-pixel layer, a button at 180 to 219 leaves 20 below and 180 above, so a list of 120
    // opens upwards. A button at 100 to 139 leaves 100 on both sides; the list stays below and is
    // cut to 100, and the rest is reached by scrolling.
    bool up = (dd->dir == LV_DIR_TOP) || (h > below && above > below);
    lv_coord_t room = up ? above : below;
    if (h > room) lv_obj_set_height(list, room > 0 ? room : 0);
    lv_obj_align_to(list, obj, up ? LV_ALIGN_OUT_TOP_LEFT : LV_ALIGN_OUT_BOTTOM_LEFT, 0, 0);
    lv_obj_update_layout(list);

    // The selected option at the top of what shows.
    lv_obj_scroll_to_y(list, (lv_coord_t)(dd->sel_opt_id * option_pitch(list)), LV_ANIM_OFF);
    lv_obj_invalidate(list);
}

void lv_dropdown_close(lv_obj_t *obj)
{
    lv_dropdown_t *dd = DD(obj);
    dd->pr_opt_id = LV_DROPDOWN_PR_NONE;
    if (dd->list) lv_obj_add_flag(dd->list, LV_OBJ_FLAG_HIDDEN);
    lv_obj_clear_state(obj, LV_STATE_CHECKED);
    // The catcher is deleted last, with its field already cleared, because this may run inside the
    // catcher's own press callback. Calling this on a closed drop-down does no harm.
    lv_obj_t *c = dd->catcher;
    dd->catcher = nullptr;
    if (c) lv_obj_del(c);
}

bool lv_dropdown_is_open(lv_obj_t *obj)
{
    // The list's hidden flag is the only record of being open; there is no separate variable to
    // keep in step.
    return DD(obj)->list && !lv_obj_has_flag(DD(obj)->list, LV_OBJ_FLAG_HIDDEN);
}

// ---- Classes -----------------------------------------------------------------

static void lv_dropdown_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_dropdown_t *dd = DD(obj);
    dd->symbol = LV_SYMBOL_DOWN;
    dd->selected_highlight = 1;
    dd->pr_opt_id = LV_DROPDOWN_PR_NONE;
    dd->dir = LV_DIR_BOTTOM;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE);

    // The list is a child of the screen, not of the button, so the button's parent does not clip
    // it. The back pointer is set before initialisation so that events sent from then on find
    // their owner.
    lv_obj_t *list = lv_obj_class_create_obj(&lv_dropdownlist_class, lv_obj_get_screen(obj));
    DDLIST(list)->dropdown = obj;
    lv_obj_class_init_obj(list);
    dd->list = list;
    // Comes after dd->list is set, so that the default options also reach the list's label.
    lv_dropdown_set_options_static(obj, "Option 1\nOption 2\nOption 3");
}

static void lv_dropdown_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_dropdown_t *dd = DD(obj);
    if (dd->catcher) {
        lv_obj_remove_event_cb(dd->catcher, catcher_cb);
        lv_obj_t *c = dd->catcher;
        dd->catcher = nullptr;
        lv_obj_del(c);
    }
    if (dd->list) {
        // The list may outlive this call when its screen is being deleted:
        // it must not reach back.
        DDLIST(dd->list)->dropdown = nullptr;
        lv_obj_t *l = dd->list;
        dd->list = nullptr;
        lv_obj_del(l);
    }
    free_options(dd);
}

static void lv_dropdown_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(&lv_dropdown_class, e) != LV_RES_OK) return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    // Ignores events that bubbled up from a child, where the current target is this object but the
    // target is not.
    if (obj != lv_event_get_current_target(e)) return;

    if (code == LV_EVENT_CLICKED) {
        if (lv_dropdown_is_open(obj)) lv_dropdown_close(obj);
        else lv_dropdown_open(obj);
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        // Content-sized: one line of the text font.
        lv_point_t *p = lv_event_get_self_size_info(e);
        p->y = LV_MAX(p->y, lv_font_get_line_height(lv_obj_get_style_text_font(obj, LV_PART_MAIN)));
    } else if (code == LV_EVENT_DRAW_MAIN) {
        draw_main(obj, lv_event_get_draw_ctx(e));
    }
}

static void lv_dropdownlist_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_obj_add_flag(obj, LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT);
    // Without scroll chaining, a drag that reaches the end of the list does not go on to scroll
    // the screen.
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS | LV_OBJ_FLAG_SCROLL_CHAIN);
    lv_obj_t *label = lv_label_create(obj);
    lv_label_set_text(label, "");
}

static void lv_dropdownlist_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(&lv_dropdownlist_class, e) != LV_RES_OK) return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *list = lv_event_get_target(e);
    if (list != lv_event_get_current_target(e)) return;
    lv_obj_t *dd_obj = DDLIST(list)->dropdown;

    if (code == LV_EVENT_DELETE) {
        // If the list is deleted on its own, the drop-down forgets it, and later calls to open do
        // nothing.
        if (dd_obj) DD(dd_obj)->list = nullptr;
        return;
    }
    if (!dd_obj) return;
    lv_dropdown_t *dd = DD(dd_obj);

    if (code == LV_EVENT_PRESSED || code == LV_EVENT_PRESSING) {
        lv_indev_t *indev = lv_indev_get_act();
        if (!indev) return;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        // While the list scrolls no option is pressed.
        uint16_t id = lv_indev_get_scroll_obj(indev) ? (uint16_t)LV_DROPDOWN_PR_NONE : option_on(list, &p);
        // PRESSING repeats while the finger is down, so the list is redrawn only when the finger
        // reaches another option.
        if (id != dd->pr_opt_id) {
            dd->pr_opt_id = id;
            lv_obj_invalidate(list);
        }
    } else if (code == LV_EVENT_RELEASED || code == LV_EVENT_PRESS_LOST) {
        dd->pr_opt_id = LV_DROPDOWN_PR_NONE;
        lv_obj_invalidate(list);
    } else if (code == LV_EVENT_CLICKED) {
        lv_indev_t *indev = lv_indev_get_act();
        if (!indev) return;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        // Looked up from the point again, because RELEASED resets pr_opt_id and it cannot be
        // relied on here.
        uint16_t id = option_on(list, &p);
        if (id != LV_DROPDOWN_PR_NONE) dd->sel_opt_id = id;
        lv_dropdown_close(dd_obj);
        // Picking the option that was already selected only closes the list. The event is sent
        // last, after the state is settled, since its handler may change or delete the drop-down.
        if (dd->sel_opt_id != dd->sel_opt_id_orig) {
            dd->sel_opt_id_orig = dd->sel_opt_id;
            lv_obj_invalidate(dd_obj);
            lv_event_send(dd_obj, LV_EVENT_VALUE_CHANGED, nullptr);
        }
    } else if (code == LV_EVENT_DRAW_POST) {
        lv_draw_ctx_t *ctx = lv_event_get_draw_ctx(e);
        if (!dd->selected_highlight) return;
        // When the pressed option is also the selected one, a single box gets both states;
        // otherwise the pressed box is drawn after the selected one. This runs after the children
        // are drawn, so the boxes cover the label's text.
        if (dd->pr_opt_id == dd->sel_opt_id) {
            draw_box(list, ctx, dd->pr_opt_id, LV_STATE_CHECKED | LV_STATE_PRESSED);
        } else {
            draw_box(list, ctx, dd->sel_opt_id, LV_STATE_CHECKED);
            if (dd->pr_opt_id != LV_DROPDOWN_PR_NONE) draw_box(list, ctx, dd->pr_opt_id, LV_STATE_PRESSED);
        }
    }
}

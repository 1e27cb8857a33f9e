// The label widget.
#include "toolkit/lv_label.h"
#include "toolkit/lv_txt.h"

#include <stdarg.h>
#include <string.h>

// Keeps a label's text, measures it for layout, draws it, and in dot mode shortens it to fit its
// box. Each setter that replaces or edits the text first puts back what the dots had displaced,
// then swaps or edits the buffer, then calls label_refr_text, which drops the cached size, marks
// the layout dirty and may place dots again. Style and size events follow the same
// revert-then-refresh path. Dots are written into the text buffer itself, so that order matters:
// measuring or editing before the revert would work on the shortened text.
#define MY_CLASS &lv_label_class

static void lv_label_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_label_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_label_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void label_refr_text(lv_obj_t *obj);
static void label_revert_dots(lv_obj_t *obj);

// Both default dimensions are content size, so a label with no width of its own takes the width of
// its text. The instance size is that of lv_label_t, which is what makes the casts from lv_obj_t
// in this code valid.
const lv_obj_class_t lv_label_class = {
    &lv_obj_class,
    lv_label_constructor,
    lv_label_destructor,
    nullptr,
    lv_label_event,
    LV_SIZE_CONTENT,
    LV_SIZE_CONTENT,
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    sizeof(lv_label_t),
};

// ---- Create ----------------------------------------------------------------

lv_obj_t *lv_label_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(MY_CLASS, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

// ---- Setters ---------------------------------------------------------------

static void free_text(lv_label_t *label)
{
    // Static text belongs to the caller and is merely forgotten here; other text came from
    // lv_mem_alloc and is released. Callers set static_txt for the new text after this call,
    // because the old value decides whether to free.
    if (label->text && !label->static_txt) lv_mem_free(label->text);
    label->text = nullptr;
}

// Stores a private copy of text. NULL keeps the current text and just refreshes it, as does
// passing the label's own pointer, which also leaves static text static.
void lv_label_set_text(lv_obj_t *obj, const char *text)
{
    lv_label_t *label = (lv_label_t *)obj;
    lv_obj_invalidate(obj);
    label_revert_dots(obj);
    if (text == nullptr) text = label->text ? label->text : "";
    if (text != label->text) {
        size_t n = strlen(text) + 1;
        // The copy is made before the old text is freed, so text may point into the label's
        // present buffer.
        char *copy = (char *)lv_mem_alloc(n);
        memcpy(copy, text, n);
        free_text(label);
        label->text = copy;
        label->static_txt = 0;
    }
    label_refr_text(obj);
}

void lv_label_set_text_fmt(lv_obj_t *obj, const char *fmt, ...)
{
    lv_label_t *label = (lv_label_t *)obj;
    lv_obj_invalidate(obj);
    label_revert_dots(obj);
    va_list ap;
    va_start(ap, fmt);
    // Formatting comes before the old text is released, so the arguments may refer to the label's
    // own text.
    char *t = _lv_txt_set_text_vfmt(fmt, ap);
    va_end(ap);
    free_text(label);
    // Without a formatted string the label gets a one-byte empty buffer that it owns, so text
    // stays non-null and can be freed later like other text.
    label->text = t ? t : (char *)lv_mem_alloc(1);
    if (!t) label->text[0] = '\0';
    label->static_txt = 0;
    label_refr_text(obj);
}

// Keeps the pointer without copying, so the caller's string must outlive its use by the label.
// Such text gets no dots, since placing them would write into the caller's memory. NULL becomes an
// empty literal, which the static flag keeps from being freed.
void lv_label_set_text_static(lv_obj_t *obj, const char *text)
{
    lv_label_t *label = (lv_label_t *)obj;
    label_revert_dots(obj);
    free_text(label);
    label->text = (char *)(text ? text : "");
    label->static_txt = 1;
    label_refr_text(obj);
}

void lv_label_set_long_mode(lv_obj_t *obj, lv_label_long_mode_t long_mode)
{
    lv_label_t *label = (lv_label_t *)obj;
    // The revert must come before the mode changes: label_revert_dots does nothing unless the mode
    // is still LV_LABEL_LONG_DOT, so the dots would otherwise stay in the text.
    label_revert_dots(obj);
    label->long_mode = long_mode;
    label->expand = long_mode == LV_LABEL_LONG_SCROLL || long_mode == LV_LABEL_LONG_SCROLL_CIRCULAR;
    label_refr_text(obj);
}

void lv_label_set_recolor(lv_obj_t *obj, bool en)
{
    ((lv_label_t *)obj)->recolor = en;
    label_refr_text(obj);
}

// Builds the result in a new buffer, so static text can be extended too and ends up owned by the
// label. pos counts characters, not bytes.
void lv_label_ins_text(lv_obj_t *obj, uint32_t pos, const char *txt)
{
    lv_label_t *label = (lv_label_t *)obj;
    label_revert_dots(obj);
    size_t old_len = strlen(label->text), ins_len = strlen(txt);
    char *buf = (char *)lv_mem_alloc(old_len + ins_len + 1);
    memcpy(buf, label->text, old_len + 1);
    // LV_LABEL_POS_LAST is turned into the character count of the old text, which makes the
    // insertion an append.
    if (pos == LV_LABEL_POS_LAST) pos = _lv_txt_get_encoded_length(buf);
    _lv_txt_ins(buf, pos, txt);
    // Freed after the insertion, so txt may be the label's own text.
    free_text(label);
    label->text = buf;
    label->static_txt = 0;
    label_refr_text(obj);
}

void lv_label_cut_text(lv_obj_t *obj, uint32_t pos, uint32_t cnt)
{
    lv_label_t *label = (lv_label_t *)obj;
    // The cut is done in place, so static text, which belongs to the caller, is left unchanged.
    if (label->static_txt) return;
    label_revert_dots(obj);
    _lv_txt_cut(label->text, pos, cnt);
    label_refr_text(obj);
}

// ---- Getters ---------------------------------------------------------------

char *lv_label_get_text(const lv_obj_t *obj) { return ((const lv_label_t *)obj)->text; }
lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t *obj) { return ((const lv_label_t *)obj)->long_mode; }
bool lv_label_get_recolor(const lv_obj_t *obj) { return ((const lv_label_t *)obj)->recolor; }

static lv_text_flag_t label_flag(const lv_obj_t *obj)
{
    const lv_label_t *label = (const lv_label_t *)obj;
    lv_text_flag_t flag = LV_TEXT_FLAG_NONE;
    if (label->expand) flag |= LV_TEXT_FLAG_EXPAND;
    // Text is fitted to its own width when the style asks for content width and no layout has set
    // the width instead. The measuring code then treats the line width as unlimited.
    if (lv_obj_get_style_width(obj, LV_PART_MAIN) == LV_SIZE_CONTENT && !obj->w_layout) flag |= LV_TEXT_FLAG_FIT;
    return flag;
}

// Gives the position of a character relative to the content area's top left corner, by walking the
// wrapped lines with the same width and flags as the measurement.
void lv_label_get_letter_pos(const lv_obj_t *obj, uint32_t char_id, lv_point_t *pos)
{
    const lv_label_t *label = (const lv_label_t *)obj;
    const char *txt = label->text;
    pos->x = 0;
    pos->y = 0;
    if (!txt) return;
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    lv_coord_t ls = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    lv_coord_t lsp = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    lv_coord_t max_w = lv_obj_get_content_width(obj);
    lv_text_flag_t flag = label_flag(obj);
    if (flag & LV_TEXT_FLAG_FIT) max_w = LV_COORD_MAX;
    uint32_t byte_id = _lv_txt_encoded_get_byte_id(txt, char_id);
    uint32_t start = 0;
    int32_t y = 0;
    while (txt[start]) {
        uint32_t len = _lv_txt_get_next_line(&txt[start], font, ls, max_w, nullptr, flag);
        // Stops at the line that holds the character, or at the last line, so an index at the end
        // of the text is placed after its last character.
        if (byte_id < start + len || txt[start + len] == '\0') break;
        start += len;
        y += font->line_height + lsp;
    }
    pos->x = lv_txt_get_width(&txt[start], byte_id - start, font, ls, flag);
    // The next letter starts one letter space after the preceding text; at the start of a line
    // there is no such gap.
    if (byte_id > start && pos->x > 0) pos->x = (lv_coord_t)(pos->x + ls);
    pos->y = (lv_coord_t)y;
}

// The reverse of lv_label_get_letter_pos: finds the line from y, then walks its glyphs until one
// reaches past x. The result is a character index.
uint32_t lv_label_get_letter_on(const lv_obj_t *obj, lv_point_t *pos_in)
{
    const lv_label_t *label = (const lv_label_t *)obj;
    const char *txt = label->text;
    if (!txt) return 0;
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    lv_coord_t ls = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    lv_coord_t lsp = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    lv_coord_t max_w = lv_obj_get_content_width(obj);
    lv_text_flag_t flag = label_flag(obj);
    if (flag & LV_TEXT_FLAG_FIT) max_w = LV_COORD_MAX;
    uint32_t start = 0;
    int32_t y = 0;
    uint32_t len = 0;
    while (txt[start]) {
        len = _lv_txt_get_next_line(&txt[start], font, ls, max_w, nullptr, flag);
        // The line spacing below a line counts as part of it: with a line height of 16 and a
        // spacing of 4, y from 0 to 19 selects the first line. A point below the text selects the
        // last line.
        if (y + font->line_height + lsp > pos_in->y || txt[start + len] == '\0') break;
        y += font->line_height + lsp;
        start += len;
    }
    uint32_t i = start;
    int32_t x = 0;
    while (i < start + len && txt[i]) {
        uint32_t prev = i;
        uint32_t letter = _lv_txt_encoded_next(txt, &i);
        // A point to the right of a line that ends in a break yields the index of the break, not
        // of the first character after it.
        if (letter == '\n' || letter == '\r') return _lv_txt_encoded_get_char_id(txt, prev);
        x += lv_font_get_glyph_width(font, letter, 0);
        if (x > pos_in->x) return _lv_txt_encoded_get_char_id(txt, prev);
        // The letter space is added after the test, so the gap belongs to the following letter.
        // With glyphs 10 wide and a space of 2, x up to 9 is the first letter and 10 to 21 the
        // second.
        x += ls;
    }
    return _lv_txt_encoded_get_char_id(txt, i);
}

// ---- Class -----------------------------------------------------------------

static void lv_label_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_label_t *label = (lv_label_t *)obj;
    // text and dot_end must be set before the setters below run: they make the revert and the
    // refresh return early while there is no text yet.
    label->text = nullptr;
    label->static_txt = 0;
    label->dot_end = LV_LABEL_DOT_END_INV;
    label->long_mode = LV_LABEL_LONG_WRAP;
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    lv_label_set_long_mode(obj, LV_LABEL_LONG_WRAP);
    lv_label_set_text(obj, "Text");
}

static void lv_label_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_label_t *label = (lv_label_t *)obj;
    // The revert frees a heap-saved tail and clears its pointer, so the check that follows cannot
    // free it twice.
    label_revert_dots(obj);
    if (label->dot_tmp_alloc && label->dot.tmp_ptr) lv_mem_free(label->dot.tmp_ptr);
    free_text(label);
}

// Size of the text for the label's current width and text styles, cached.
static lv_point_t text_size(lv_obj_t *obj, lv_coord_t max_w)
{
    lv_label_t *label = (lv_label_t *)obj;
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    // The key is the width and the font alone. Changes of text, letter space or line space must
    // clear size_cache_ok, which label_refr_text and the style event do.
    if (!label->size_cache_ok || label->size_cache_w != max_w || label->size_cache_font != font) {
        lv_txt_get_size(&label->size_cache, label->text ? label->text : "", font,
                        lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN),
                        lv_obj_get_style_text_line_space(obj, LV_PART_MAIN), max_w, label_flag(obj));
        label->size_cache_w = max_w;
        label->size_cache_font = font;
        label->size_cache_ok = 1;
    }
    return label->size_cache;
}

static void lv_label_event(const lv_obj_class_t *, lv_event_t *e)
{
    // The base class handles the event first; if it does not return LV_RES_OK, the object is not
    // touched again.
    if (lv_obj_event_base(MY_CLASS, e) != LV_RES_OK) return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    lv_label_t *label = (lv_label_t *)obj;

    if (code == LV_EVENT_STYLE_CHANGED) {
        label->size_cache_ok = 0;
        label_revert_dots(obj);
        label_refr_text(obj);
    } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
        // Glyphs of some fonts reach a little beyond the line box.
        const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
        // A line height of 16 gives 16 / 8 + 1 = 3 extra pixels on each side.
        lv_coord_t s = font ? (lv_coord_t)(font->line_height / 8 + 1) : 0;
        lv_event_set_ext_draw_size(e, s);
    } else if (code == LV_EVENT_SIZE_CHANGED) {
        label_revert_dots(obj);
        label_refr_text(obj);
    } else if (code == LV_EVENT_GET_SELF_SIZE) {
        lv_point_t *p = (lv_point_t *)lv_event_get_param(e);
        lv_coord_t w = LV_COORD_MAX;
        if (!(label_flag(obj) & LV_TEXT_FLAG_FIT)) {
            // The wrap width is what remains inside padding and border: a label 120 wide with 10
            // of padding on each side and a border of 2 wraps at 120 - 20 - 4 = 96.
            w = (lv_coord_t)(lv_area_get_width(&obj->coords) - lv_obj_get_style_pad_left(obj, LV_PART_MAIN) -
                             lv_obj_get_style_pad_right(obj, LV_PART_MAIN) -
                             2 * lv_obj_get_style_border_width(obj, LV_PART_MAIN));
            if (w < 0) w = 0;
        }
        // Scrolling modes keep each line unbroken, so their size is measured without a width
        // limit.
        if (label->expand) w = LV_COORD_MAX;
        lv_point_t sz = text_size(obj, w);
        // The size is raised and not simply set, so a larger one already in the parameter is kept.
        if (sz.x > p->x) p->x = sz.x;
        if (sz.y > p->y) p->y = sz.y;
    } else if (code == LV_EVENT_DRAW_MAIN) {
        lv_draw_ctx_t *draw_ctx = lv_event_get_draw_ctx(e);
        lv_area_t txt_coords;
        lv_obj_get_content_coords(obj, &txt_coords);
        lv_draw_label_dsc_t dsc;
        lv_draw_label_dsc_init(&dsc);
        lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &dsc);
        dsc.flag = label_flag(obj);
        if (label->expand) dsc.flag |= LV_TEXT_FLAG_EXPAND;
        // A content-wide label lays its text out without wrapping, so the
        // alignment works over the label's own width.
        if (dsc.flag & LV_TEXT_FLAG_FIT) dsc.flag |= LV_TEXT_FLAG_EXPAND;
        const lv_area_t *clip_ori = draw_ctx->clip_area;
        lv_area_t clip;
        // Returning here is harmless to later drawing, because the context's clip area has not
        // been replaced yet.
        if (!_lv_area_intersect(&clip, &txt_coords, clip_ori)) return;
        if (label->long_mode == LV_LABEL_LONG_WRAP) {
            // Wrapped text may run past a fixed height; it shows outside the
            // content area as far as the object's own area.
            lv_area_t own = obj->coords;
            if (!_lv_area_intersect(&clip, &own, clip_ori)) return;
        }
        draw_ctx->clip_area = &clip;
        lv_area_t draw_area = txt_coords;
        // The drawing area is stretched down to the object's bottom edge so that it matches the
        // wider clip chosen for wrapped text.
        if (label->long_mode == LV_LABEL_LONG_WRAP) draw_area.y2 = obj->coords.y2 > draw_area.y2 ? obj->coords.y2 : draw_area.y2;
        lv_draw_label(draw_ctx, &dsc, &draw_area, label->text, nullptr);
        // clip is a local variable, so the context must get its former pointer back before this
        // function returns.
        draw_ctx->clip_area = clip_ori;
    }
}

// ---- Text refresh and dots -------------------------------------------------

static void label_revert_dots(lv_obj_t *obj)
{
    lv_label_t *label = (lv_label_t *)obj;
    if (label->long_mode != LV_LABEL_LONG_DOT || label->dot_end == LV_LABEL_DOT_END_INV || !label->text) return;
    // dot_end is the character index just after the dots. With dots at character 7 it is 10, and
    // 10 - 3 leads back to 7, which is then converted to a byte offset because characters may take
    // several bytes.
    uint32_t byte_i = _lv_txt_encoded_get_byte_id(label->text, label->dot_end - LV_LABEL_DOT_NUM);
    const char *saved = label->dot_tmp_alloc ? label->dot.tmp_ptr : label->dot.tmp;
    if (saved) {
        size_t n = strlen(saved);
        // The terminator is copied too, restoring the original length.
        memcpy(&label->text[byte_i], saved, n + 1);
    }
    if (label->dot_tmp_alloc && label->dot.tmp_ptr) lv_mem_free(label->dot.tmp_ptr);
    label->dot_tmp_alloc = 0;
    label->dot.tmp_ptr = nullptr;
    label->dot_end = LV_LABEL_DOT_END_INV;
    label->size_cache_ok = 0;
}

// Cuts the text at byte byte_i and writes "..." there, keeping the cut part.
static void label_put_dots(lv_label_t *label, uint32_t byte_i)
{
    size_t tail = strlen(&label->text[byte_i]);
    // A short tail is kept inside the label, a longer one on the heap. dot_tmp_alloc records
    // which, and both the revert and the destructor depend on it.
    if (tail + 1 <= sizeof(label->dot.tmp)) {
        memcpy(label->dot.tmp, &label->text[byte_i], tail + 1);
        label->dot_tmp_alloc = 0;
    } else {
        char *p = (char *)lv_mem_alloc(tail + 1);
        memcpy(p, &label->text[byte_i], tail + 1);
        label->dot.tmp_ptr = p;
        label->dot_tmp_alloc = 1;
    }
    // The text buffer is at least as long as the cut part; room for the
    // dots is made when the cut part is shorter than they are.
    if (tail < LV_LABEL_DOT_NUM) {
        // A tail of 2 bytes at byte 10 fills a buffer of 13, while three dots and the terminator
        // need 14. The reallocation requires text owned by the label, which the caller ensures by
        // leaving static text out.
        size_t len = byte_i + LV_LABEL_DOT_NUM + 1;
        char *n = (char *)lv_mem_realloc(label->text, len);
        label->text = n;
    }
    memcpy(&label->text[byte_i], "...", LV_LABEL_DOT_NUM + 1);
    label->dot_end = _lv_txt_encoded_get_char_id(label->text, byte_i) + LV_LABEL_DOT_NUM;
}

static void label_refr_text(lv_obj_t *obj)
{
    lv_label_t *label = (lv_label_t *)obj;
    if (!label->text) return;
    // The text may have changed while width and font did not, which the cache key would not
    // notice.
    label->size_cache_ok = 0;
    lv_obj_mark_layout_as_dirty(obj);
    lv_obj_invalidate(obj);

    if (label->long_mode != LV_LABEL_LONG_DOT || label->static_txt) return;
    // Dots need the final size: only a fixed height can cut the text.
    if (lv_obj_get_style_height(obj, LV_PART_MAIN) == LV_SIZE_CONTENT &&
        lv_obj_get_style_width(obj, LV_PART_MAIN) == LV_SIZE_CONTENT)
        return;
    // The coordinates may still be those from before the change, so the layout is brought up to
    // date before the content area is read.
    lv_obj_update_layout(obj);
    lv_area_t c;
    lv_obj_get_content_coords(obj, &c);
    lv_coord_t cw = lv_area_get_width(&c), ch = lv_area_get_height(&c);
    if (cw <= 0 || ch <= 0) return;
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    lv_coord_t ls = lv_obj_get_style_text_letter_space(obj, LV_PART_MAIN);
    lv_coord_t lsp = lv_obj_get_style_text_line_space(obj, LV_PART_MAIN);
    lv_text_flag_t flag = label_flag(obj);
    lv_coord_t max_w = (flag & LV_TEXT_FLAG_FIT) ? LV_COORD_MAX : cw;
    lv_point_t size;
    lv_txt_get_size(&size, label->text, font, ls, lsp, max_w, flag);
    // Text that fits in both directions keeps its full form.
    if (size.y <= ch && size.x <= cw) return;

    // The last line that fits whole gets the dots at its end.
    int32_t lh = font->line_height + lsp;
    // The last line needs no spacing below it, hence the added lsp. With a line height of 16 and a
    // spacing of 4, a height of 56 gives 60 / 20 = 3 lines, and 55 gives 2.
    int32_t lines_fit = (ch + lsp) / lh;
    // A box lower than one line still shows a first line with dots.
    if (lines_fit < 1) lines_fit = 1;
    uint32_t start = 0;
    for (int32_t l = 0; l < lines_fit - 1 && label->text[start]; l++)
        start += _lv_txt_get_next_line(&label->text[start], font, ls, max_w, nullptr, flag);
    lv_coord_t dot_w = (lv_coord_t)(lv_font_get_glyph_width(font, '.', '.') * LV_LABEL_DOT_NUM + ls * LV_LABEL_DOT_NUM);
    // Take characters of the last line while they and the dots fit.
    uint32_t i = start, cut = start;
    int32_t x = 0;
    while (label->text[i] && label->text[i] != '\n' && label->text[i] != '\r') {
        uint32_t prev = i;
        uint32_t letter = _lv_txt_encoded_next(label->text, &i);
        x += lv_font_get_glyph_width(font, letter, 0) + ls;
        // With a width of 100, letters 10 wide, dots 12 wide in total and no letter space, eight
        // letters give 80 + 12 = 92 and fit; the ninth gives 102, so the cut falls before it.
        if (x + dot_w > cw) {
            cut = prev;
            break;
        }
        // If the loop ends at a line break, the cut stands at the break, and the dots replace it
        // and everything after it.
        cut = i;
    }
    // Here the whole remaining text fits beside the dots, so there is no tail to replace.
    if (label->text[cut] == '\0') return;
    label_put_dots(label, cut);
    // The size may have been cached for the full text during the layout update above.
    label->size_cache_ok = 0;
    lv_obj_invalidate(obj);
}

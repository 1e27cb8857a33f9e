// The text area widget: the editing model by characters, then the widget.
#include "toolkit/lv_textarea.h"
#include "toolkit/lv_anim.h"
#include "toolkit/lv_indev.h"
#include "toolkit/lv_label.h"
#include "toolkit/lv_obj_scroll.h"
#include "toolkit/lv_symbol_def.h"
#include "toolkit/lv_txt.h"

#include <string.h>

// ---- The editing model ------------------------------------------------------

uint32_t _lv_ta_char_size(const char *txt)
{
    // Bytes must be unsigned here: where char is signed, a lead byte such as 0xC3 would be
    // negative and pass the test for ASCII. The result is 0 only at the terminator, so callers can
    // walk a string until they get 0, and a broken byte still moves them on by one.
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
    // Reached only when all continuation bytes are present. The terminator fails that test too, so
    // a cut sequence is not read past the end of the string.
    return n;
}

uint32_t _lv_ta_char_count(const char *txt)
{
    uint32_t cnt = 0;
    for (uint32_t i = 0, s; (s = _lv_ta_char_size(txt + i)) != 0; i += s) cnt++;
    return cnt;
}

// Turns a character index into a byte offset. In "aéb" index 2 gives 1 + 2 = 3. An index past the
// end stops at the terminator and gives the byte length, here 4.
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
    // The lead byte gives the high bits and each continuation byte six more: C3 A9 becomes (3 <<
    // 6) | 0x29 = 0xE9.
    case 2: return ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
    case 3: return ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
    case 4: return ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
    // Covers ASCII as well as broken bytes, which come back as their raw value.
    default: return s[0];
    }
}

// A null list accepts everything, while an empty list accepts nothing, because the loop ends
// before it compares.
static bool char_accepted(const char *accepted, uint32_t code)
{
    if (!accepted) return true;
    for (uint32_t i = 0, s; (s = _lv_ta_char_size(accepted + i)) != 0; i += s)
        if (_lv_ta_char_code(accepted + i) == code) return true;
    return false;
}

// Inserts one character at a time and moves *pos past each. Positions and max_len count
// characters, not bytes. The result is the number inserted, which may be less than ins holds. ins
// must not point into *txt, since the buffer can move in any round.
uint32_t _lv_ta_insert(char **txt, uint32_t *pos, const char *ins, uint32_t max_len, const char *accepted,
                       bool one_line)
{
    if (!ins) return 0;
    uint32_t count = _lv_ta_char_count(*txt);
    if (*pos > count) *pos = count;
    uint32_t inserted = 0;
    for (uint32_t i = 0, s; (s = _lv_ta_char_size(ins + i)) != 0; i += s) {
        uint32_t code = _lv_ta_char_code(ins + i);
        // Filtered characters are skipped and the rest still goes in, whereas the length limit
        // below ends the loop.
        if (one_line && (code == '\n' || code == '\r')) continue;
        if (!char_accepted(accepted, code)) continue;
        // A max_len of 0 means no limit. With a limit of 5 and 4 characters present, inserting
        // "xyz" adds just the x.
        if (max_len > 0 && count >= max_len) break;
        size_t len = strlen(*txt);
        uint32_t at = _lv_ta_byte_of_char(*txt, *pos);
        char *grown = (char *)lv_mem_realloc(*txt, len + s + 1);
        // *txt is replaced only after the reallocation succeeded, so a failure keeps the old
        // buffer and what was inserted so far.
        if (!grown) break;
        // Opens a gap of s bytes; the + 1 takes the terminator along. For "abc" with at = 1 and s
        // = 2, the three bytes "bc" and terminator move to offset 3. The regions overlap, so
        // memcpy would not do.
        memmove(grown + at + s, grown + at, len - at + 1);
        memcpy(grown + at, ins + i, s);
        *txt = grown;
        (*pos)++;
        count++;
        inserted++;
    }
    return inserted;
}

// Removes up to cnt characters in place and returns how many went. The buffer keeps its size, and
// moving a cursor is left to the caller.
uint32_t _lv_ta_remove(char **txt, uint32_t pos, uint32_t cnt)
{
    uint32_t count = _lv_ta_char_count(*txt);
    if (pos >= count || cnt == 0) return 0;
    // Compares with count - pos, which cannot wrap after the check above, while pos + cnt could
    // for a huge cnt.
    if (cnt > count - pos) cnt = count - pos;
    uint32_t from = _lv_ta_byte_of_char(*txt, pos);
    // The second lookup starts at from, so its result is relative. For "héllo" with pos 1 and cnt
    // 1, from is 1 and to is 3, and "llo" with its terminator moves down.
    uint32_t to = from + _lv_ta_byte_of_char(*txt + from, cnt);
    memmove(*txt + from, *txt + to, strlen(*txt + to) + 1);
    return cnt;
}

// Builds a string the caller must free, or returns nullptr when memory runs out. A show_id at or
// past the character count, such as UINT32_MAX, masks everything. With a one-character bullet the
// result has as many characters as txt, so text indexes also fit the label.
char *_lv_ta_masked(const char *txt, const char *bullet, uint32_t show_id)
{
    size_t blen = strlen(bullet);
    uint32_t count = _lv_ta_char_count(txt);
    size_t shown = 0;
    if (show_id < count) shown = _lv_ta_char_size(txt + _lv_ta_byte_of_char(txt, show_id));
    // An upper bound: it reserves a bullet for the shown character too. "abc" with a three-byte
    // bullet and show_id 1 gets 9 + 1 + 1 = 11 bytes and uses 8.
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

// ---- The widget ---------------------------------------------------------------

static void lv_textarea_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_textarea_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_textarea_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_textarea_class = {
    &lv_obj_class,
    lv_textarea_constructor,
    lv_textarea_destructor,
    nullptr,
    lv_textarea_event,
    LV_DPI_DEF * 2,  // width_def
    LV_DPI_DEF,      // height_def
    LV_OBJ_CLASS_EDITABLE_TRUE,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    sizeof(lv_textarea_t),
};

#define TA(o) ((lv_textarea_t *)(o))

namespace {

void blink_exec(void *var, int32_t v)
{
    lv_textarea_t *ta = TA(var);
    // The animation may call this with an unchanged value; returning here avoids needless redraws.
    if (ta->cursor_show == (v ? 1 : 0)) return;
    ta->cursor_show = v ? 1 : 0;
    lv_obj_invalidate((lv_obj_t *)var);
}

// Shows the cursor now and blinks it from here.
void restart_blink(lv_obj_t *obj)
{
    TA(obj)->cursor_show = 1;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, blink_exec);
    lv_anim_set_values(&a, 1, 0);
    // The step path holds the start value until the time is up and then jumps. With the playback,
    // the cursor is shown for one blink time and hidden for the next.
    lv_anim_set_path_cb(&a, lv_anim_path_step);
    lv_anim_set_time(&a, LV_TEXTAREA_DEF_CURSOR_BLINK_TIME);
    lv_anim_set_playback_time(&a, LV_TEXTAREA_DEF_CURSOR_BLINK_TIME);
    lv_anim_set_repeat_count(&a, LV_ANIM_REPEAT_INFINITE);
    // LVGL replaces a running animation with the same variable and callback, so repeated restarts
    // do not pile up.
    lv_anim_start(&a);
    lv_obj_invalidate(obj);
}

const char *bullet_of(lv_obj_t *obj)
{
    lv_textarea_t *ta = TA(obj);
    // A bullet set by the user wins, whether or not the font has its glyph.
    if (ta->pwd_bullet) return ta->pwd_bullet;
    // The bullet when the font has it, else '*'.
    const lv_font_t *font = lv_obj_get_style_text_font(ta->label, LV_PART_MAIN);
    lv_font_glyph_dsc_t g;
    // A lookup can succeed with a placeholder for a missing glyph, so success alone does not prove
    // that the font has the bullet.
    if (font && lv_font_get_glyph_dsc(font, &g, 0x2022, 0) && !g.is_placeholder) return LV_SYMBOL_BULLET;
    return "*";
}

// Puts the real or masked text into the label.
void show_text(lv_obj_t *obj)
{
    lv_textarea_t *ta = TA(obj);
    if (!ta->pwd_mode) {
        lv_label_set_text(ta->label, ta->text);
    } else {
        char *m = _lv_ta_masked(ta->text, bullet_of(obj), ta->pwd_show_id);
        // If the mask could not be built the label goes empty, so the password does not appear in
        // clear. The label must keep its own copy, as the mask is freed next.
        lv_label_set_text(ta->label, m ? m : "");
        lv_mem_free(m);
    }
}

// Runs when the show time ends: no character is marked as visible any more, and the label is
// masked again.
void pwd_hide_ready(lv_anim_t *a)
{
    lv_obj_t *obj = (lv_obj_t *)a->var;
    TA(obj)->pwd_show_id = UINT32_MAX;
    show_text(obj);
}

// Does nothing by itself. The animation serves as a timer, and this function is the key by which
// lv_anim_del finds it.
void pwd_hide_exec(void *, int32_t) {}

// In password mode, shows character id in clear for the show time.
void pwd_show_briefly(lv_obj_t *obj, uint32_t id)
{
    lv_textarea_t *ta = TA(obj);
    // A timer left from the previous character would hide the new one too early.
    lv_anim_del(obj, pwd_hide_exec);
    // UINT32_MAX stands for no visible character; a show time of 0 leads there too. The label is
    // not refreshed here, so callers follow up with text_changed.
    ta->pwd_show_id = ta->pwd_show_time ? id : UINT32_MAX;
    if (ta->pwd_show_id == UINT32_MAX) return;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, obj);
    lv_anim_set_exec_cb(&a, pwd_hide_exec);
    lv_anim_set_values(&a, 0, 1);
    lv_anim_set_time(&a, ta->pwd_show_time);
    lv_anim_set_ready_cb(&a, pwd_hide_ready);
    lv_anim_start(&a);
}

// The cursor's area (absolute): the character it stands before, one line high.
void cursor_area(lv_obj_t *obj, lv_area_t *a)
{
    lv_textarea_t *ta = TA(obj);
    lv_obj_t *label = ta->label;
    const lv_font_t *font = lv_obj_get_style_text_font(label, LV_PART_MAIN);
    lv_point_t p;
    // The position comes from the label, so the label must already hold the current text and have
    // its layout done.
    lv_label_get_letter_pos(label, ta->cursor_pos, &p);
    const char *shown = lv_label_get_text(label);
    uint32_t byte = _lv_ta_byte_of_char(shown, ta->cursor_pos);
    // Measures the character shown, not the one stored, so in password mode the cursor takes the
    // bullet's width.
    uint32_t letter = _lv_ta_char_code(shown + byte);
    // At the end of the text or of a line there is no glyph to cover, so the cursor is as wide as
    // a space.
    if (letter == 0 || letter == '\n') letter = ' ';
    lv_coord_t w = (lv_coord_t)lv_font_get_glyph_width(font, letter, 0);
    a->x1 = (lv_coord_t)(label->coords.x1 + p.x);
    a->y1 = (lv_coord_t)(label->coords.y1 + p.y);
    // The edge is inclusive: x1 = 20 and a width of 7 give x2 = 26. A glyph of zero width still
    // gets one pixel.
    a->x2 = (lv_coord_t)(a->x1 + LV_MAX(w, 1) - 1);
    a->y2 = (lv_coord_t)(a->y1 + lv_font_get_line_height(font) - 1);
    a->x1 = (lv_coord_t)(a->x1 - lv_obj_get_style_pad_left(obj, LV_PART_CURSOR));
    a->x2 = (lv_coord_t)(a->x2 + lv_obj_get_style_pad_right(obj, LV_PART_CURSOR));
    a->y1 = (lv_coord_t)(a->y1 - lv_obj_get_style_pad_top(obj, LV_PART_CURSOR));
    a->y2 = (lv_coord_t)(a->y2 + lv_obj_get_style_pad_bottom(obj, LV_PART_CURSOR));
}

// A one-line text area scrolls sideways so the cursor stays visible.
void scroll_to_cursor(lv_obj_t *obj)
{
    lv_textarea_t *ta = TA(obj);
    if (!ta->one_line) return;
    // After a text change the label's coordinates are out of date until the layout has run, and
    // cursor_area reads them.
    lv_obj_update_layout(obj);
    lv_area_t c, content;
    cursor_area(obj, &c);
    lv_obj_get_content_coords(obj, &content);
    lv_coord_t sx = lv_obj_get_scroll_x(obj);
    // Scrolls by just the part that sticks out. With the content ending at 199, the cursor at 212
    // and a scroll of 30, the new scroll is 43.
    if (c.x2 > content.x2) lv_obj_scroll_to_x(obj, (lv_coord_t)(sx + c.x2 - content.x2), LV_ANIM_OFF);
    else if (c.x1 < content.x1) lv_obj_scroll_to_x(obj, (lv_coord_t)(sx - (content.x1 - c.x1)), LV_ANIM_OFF);
}

// The common tail of the edits. The label must get its text first, because scrolling looks up the
// cursor's position in it.
void text_changed(lv_obj_t *obj)
{
    show_text(obj);
    restart_blink(obj);
    scroll_to_cursor(obj);
}

void draw_selection(lv_obj_t *obj, lv_draw_ctx_t *ctx)
{
    lv_textarea_t *ta = TA(obj);
    if (ta->sel_start == LV_DRAW_LABEL_NO_TXT_SEL || ta->sel_end == LV_DRAW_LABEL_NO_TXT_SEL) return;
    // The ends may come in either order and the upper one is exclusive: 5 and 2 select characters
    // 2, 3 and 4.
    uint32_t s = LV_MIN(ta->sel_start, ta->sel_end), e = LV_MAX(ta->sel_start, ta->sel_end);
    const char *shown = lv_label_get_text(ta->label);
    uint32_t n = _lv_ta_char_count(shown);
    // The stored ends are not adjusted when the text is edited, so they can lie past its end.
    if (e > n) e = n;
    if (s >= e) return;
    lv_obj_t *label = ta->label;
    const lv_font_t *font = lv_obj_get_style_text_font(label, LV_PART_MAIN);
    lv_coord_t line_h = lv_font_get_line_height(font);
    lv_draw_rect_dsc_t rd;
    lv_draw_rect_dsc_init(&rd);
    rd.bg_color = lv_obj_get_style_bg_color(obj, LV_PART_SELECTED);
    rd.bg_opa = LV_OPA_COVER;
    lv_draw_label_dsc_t ld;
    lv_draw_label_dsc_init(&ld);
    lv_obj_init_draw_label_dsc(label, LV_PART_MAIN, &ld);
    ld.color = lv_obj_get_style_text_color(obj, LV_PART_SELECTED);
    ld.flag = LV_TEXT_FLAG_EXPAND;
    lv_area_t clip;
    // Keeps scrolled text from being painted outside the text area.
    if (!_lv_area_intersect(&clip, ctx->clip_area, &obj->coords)) return;
    const lv_area_t *clip_ori = ctx->clip_area;
    ctx->clip_area = &clip;
    // Character by character: each on its own background, in the selected colour.
    for (uint32_t i = s; i < e; i++) {
        uint32_t b = _lv_ta_byte_of_char(shown, i);
        uint32_t code = _lv_ta_char_code(shown + b);
        // A line break has no glyph to paint.
        if (code == '\n') continue;
        lv_point_t p;
        lv_label_get_letter_pos(label, i, &p);
        lv_area_t box;
        box.x1 = (lv_coord_t)(label->coords.x1 + p.x);
        box.y1 = (lv_coord_t)(label->coords.y1 + p.y);
        // Includes the letter space, so that the backgrounds of neighbouring characters meet
        // without a gap.
        box.x2 = (lv_coord_t)(box.x1 + lv_font_get_glyph_width(font, code, 0) + ld.letter_space - 1);
        box.y2 = (lv_coord_t)(box.y1 + line_h - 1);
        lv_draw_rect(ctx, &rd, &box);
        // Room for the longest UTF-8 sequence of four bytes; the zeros provide the terminator.
        char one[5] = {0};
        memcpy(one, shown + b, _lv_ta_char_size(shown + b));
        lv_area_t ta_area = box;
        // Widens the area for the text only; the background has already been painted with box.
        ta_area.x2 = (lv_coord_t)(ta_area.x2 + 8);
        lv_draw_label(ctx, &ld, &ta_area, one, nullptr);
    }
    // clip points to a local variable, so the context must get its own area back before returning.
    ctx->clip_area = clip_ori;
}

void draw_cursor(lv_obj_t *obj, lv_draw_ctx_t *ctx)
{
    if (!TA(obj)->cursor_show) return;
    lv_area_t a;
    cursor_area(obj, &a);
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_CURSOR, &d);
    lv_area_t clip;
    if (!_lv_area_intersect(&clip, ctx->clip_area, &obj->coords)) return;
    const lv_area_t *clip_ori = ctx->clip_area;
    ctx->clip_area = &clip;
    lv_draw_rect(ctx, &d, &a);
    ctx->clip_area = clip_ori;
}

// Writes a terminated string to out, which needs five bytes. A c of 0 gives an empty string, so
// lv_textarea_add_char then inserts nothing.
uint32_t decode_char(uint32_t c, char *out)
{
    // LVGL passes either a code point or the UTF-8 bytes packed little-endian.
    if (c < 0x80) {
        out[0] = (char)c;
        out[1] = 0;
        return 1;
    }
    uint8_t b0 = (uint8_t)(c & 0xFF);
    // A low byte with its two top bits set is taken as a UTF-8 lead byte, with the following bytes
    // above it: 0xA9C3 unpacks to C3 A9, the letter é.
    if ((b0 & 0xC0) == 0xC0) {
        uint32_t n = 0;
        for (; n < 4 && ((c >> (8 * n)) & 0xFF); n++) out[n] = (char)((c >> (8 * n)) & 0xFF);
        out[n] = 0;
        return n;
    }
    // A code point.
    uint32_t n;
    if (c < 0x800) {
        out[0] = (char)(0xC0 | (c >> 6));
        out[1] = (char)(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        // For example, 0x20AC has the low byte 0xAC, so it is no packed sequence, and it is
        // encoded as E2 82 AC.
        out[0] = (char)(0xE0 | (c >> 12));
        out[1] = (char)(0x80 | ((c >> 6) & 0x3F));
        out[2] = (char)(0x80 | (c & 0x3F));
        n = 3;
    } else {
        out[0] = (char)(0xF0 | ((c >> 18) & 0x07));
        out[1] = (char)(0x80 | ((c >> 12) & 0x3F));
        out[2] = (char)(0x80 | ((c >> 6) & 0x3F));
        out[3] = (char)(0x80 | (c & 0x3F));
        n = 4;
    }
    out[n] = 0;
    return n;
}

// Guards the selection functions for labels below, which can be given any label. The last test
// also rules out another label placed inside a text area.
bool is_textarea_label(const lv_obj_t *label)
{
    return label && label->parent && lv_obj_check_type(label->parent, &lv_textarea_class) &&
           TA(label->parent)->label == label;
}

// A copy of txt when it lies in the text area's own buffer, which the
// insertion reallocates (nullptr when it does not).
char *own_text_copy(const lv_textarea_t *ta, const char *txt)
{
    if (!txt || !ta->text) return nullptr;
    // Compares as integers, since ordering pointers into unrelated objects is not defined. The
    // range includes the terminator, so a pointer to the text's end counts as inside. The caller
    // frees the copy.
    uintptr_t p = (uintptr_t)txt, b = (uintptr_t)ta->text;
    if (p < b || p > b + strlen(ta->text)) return nullptr;
    size_t n = strlen(txt) + 1;
    char *copy = (char *)lv_mem_alloc(n);
    memcpy(copy, txt, n);
    return copy;
}

}  // namespace

lv_obj_t *lv_textarea_create(lv_obj_t *parent)
{
    lv_obj_t *obj = lv_obj_class_create_obj(&lv_textarea_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

// Goes through lv_textarea_add_text, so the filters, the length limit and the event apply to typed
// characters as well.
void lv_textarea_add_char(lv_obj_t *obj, uint32_t c)
{
    char buf[5];
    decode_char(c, buf);
    lv_textarea_add_text(obj, buf);
}

void lv_textarea_add_text(lv_obj_t *obj, const char *txt)
{
    lv_textarea_t *ta = TA(obj);
    // The insertion moves the cursor, so the index where a single new character will land has to
    // be saved first.
    uint32_t before = ta->cursor_pos;
    char *copy = own_text_copy(ta, txt);
    uint32_t n = _lv_ta_insert(&ta->text, &ta->cursor_pos, copy ? copy : txt, ta->max_length, ta->accepted_chars,
                               ta->one_line);
    lv_mem_free(copy);
    // When all was filtered out or the text is full, nothing is redrawn and no event is sent.
    if (n == 0) return;
    // A single character is shown briefly in clear; longer insertions are masked at once.
    if (ta->pwd_mode) pwd_show_briefly(obj, n == 1 ? before : UINT32_MAX);
    text_changed(obj);
    // Sent last, so that a handler sees the finished text, label and cursor.
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

void lv_textarea_del_char(lv_obj_t *obj)
{
    lv_textarea_t *ta = TA(obj);
    // Also keeps the unsigned cursor_pos - 1 below from wrapping.
    if (ta->cursor_pos == 0) return;
    if (_lv_ta_remove(&ta->text, ta->cursor_pos - 1, 1) == 0) return;
    ta->cursor_pos--;
    ta->pwd_show_id = UINT32_MAX;
    text_changed(obj);
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

// Deletes the character after the cursor, which stays put. At the end of the text nothing is
// removed and no event is sent.
void lv_textarea_del_char_forward(lv_obj_t *obj)
{
    lv_textarea_t *ta = TA(obj);
    if (_lv_ta_remove(&ta->text, ta->cursor_pos, 1) == 0) return;
    ta->pwd_show_id = UINT32_MAX;
    text_changed(obj);
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

void lv_textarea_set_text(lv_obj_t *obj, const char *txt)
{
    lv_textarea_t *ta = TA(obj);
    // The copy must be taken before the next line empties the buffer, or text from this same area
    // would be lost.
    char *copy = own_text_copy(ta, txt);
    ta->text[0] = 0;
    ta->cursor_pos = 0;
    // The new text passes the same filters and limit as typed text, and the cursor ends up behind
    // it. A null txt just clears.
    _lv_ta_insert(&ta->text, &ta->cursor_pos, copy ? copy : (txt ? txt : ""), ta->max_length, ta->accepted_chars,
                  ta->one_line);
    lv_mem_free(copy);
    lv_anim_del(obj, pwd_hide_exec);
    ta->pwd_show_id = UINT32_MAX;
    text_changed(obj);
    // Sent on each call, even when the text is the same as before.
    lv_event_send(obj, LV_EVENT_VALUE_CHANGED, nullptr);
}

void lv_textarea_set_cursor_pos(lv_obj_t *obj, int32_t pos)
{
    lv_textarea_t *ta = TA(obj);
    uint32_t n = _lv_ta_char_count(ta->text);
    // Negative positions count from the end: with 5 characters, -1 gives 5 and -2 gives 4. A value
    // like -9 is still negative afterwards and becomes 0.
    if (pos < 0) pos = (int32_t)n + pos + 1;
    if (pos < 0) pos = 0;
    if ((uint32_t)pos > n) pos = (int32_t)n;
    ta->cursor_pos = (uint32_t)pos;
    restart_blink(obj);
    scroll_to_cursor(obj);
}

void lv_textarea_set_cursor_click_pos(lv_obj_t *obj, bool en) { TA(obj)->cursor_click_pos = en ? 1 : 0; }

// Changes only what the label shows; ta->text stays in clear, and lv_textarea_get_text returns it
// in both modes.
void lv_textarea_set_password_mode(lv_obj_t *obj, bool en)
{
    lv_textarea_t *ta = TA(obj);
    if (ta->pwd_mode == (en ? 1 : 0)) return;
    ta->pwd_mode = en ? 1 : 0;
    ta->pwd_show_id = UINT32_MAX;
    lv_anim_del(obj, pwd_hide_exec);
    show_text(obj);
}

void lv_textarea_set_password_bullet(lv_obj_t *obj, const char *bullet)
{
    lv_textarea_t *ta = TA(obj);
    lv_mem_free(ta->pwd_bullet);
    ta->pwd_bullet = nullptr;
    // A null or empty bullet leaves the pointer null, which brings back the default chosen by
    // bullet_of.
    if (bullet && bullet[0]) {
        size_t n = strlen(bullet);
        ta->pwd_bullet = (char *)lv_mem_alloc(n + 1);
        memcpy(ta->pwd_bullet, bullet, n + 1);
    }
    if (ta->pwd_mode) show_text(obj);
}

void lv_textarea_set_one_line(lv_obj_t *obj, bool en)
{
    lv_textarea_t *ta = TA(obj);
    if (ta->one_line == (en ? 1 : 0)) return;
    ta->one_line = en ? 1 : 0;
    // In one-line mode the label grows with its text and can get wider than the area, which makes
    // sideways scrolling possible. The minimum width keeps a short text spread over the full
    // width, so alignment still has room to work.
    lv_obj_set_width(ta->label, en ? LV_SIZE_CONTENT : LV_PCT(100));
    lv_obj_set_style_min_width(ta->label, en ? LV_PCT(100) : 0, 0);
    if (en) lv_obj_set_height(obj, LV_SIZE_CONTENT);
    else lv_obj_remove_local_style_prop(obj, LV_STYLE_HEIGHT, LV_PART_MAIN);
    // A sideways scroll from one-line mode would otherwise remain after the switch.
    lv_obj_scroll_to(obj, 0, 0, LV_ANIM_OFF);
}

// Keeps the pointer and not a copy, so the list must stay valid as long as it is set.
void lv_textarea_set_accepted_chars(lv_obj_t *obj, const char *list) { TA(obj)->accepted_chars = list; }
// Limits later insertions; text already present is not shortened.
void lv_textarea_set_max_length(lv_obj_t *obj, uint32_t num) { TA(obj)->max_length = num; }
void lv_textarea_set_text_selection(lv_obj_t *obj, bool en)
{
    TA(obj)->text_sel_en = en ? 1 : 0;
    if (!en) lv_textarea_clear_selection(obj);
}
void lv_textarea_set_password_show_time(lv_obj_t *obj, uint16_t time) { TA(obj)->pwd_show_time = time; }
void lv_textarea_set_align(lv_obj_t *obj, lv_text_align_t align)
{
    lv_obj_set_style_text_align(TA(obj)->label, align, 0);
}

// Points into the live buffer, which an insertion can move or free, so it should not be kept
// across edits.
const char *lv_textarea_get_text(const lv_obj_t *obj) { return TA(obj)->text; }
lv_obj_t *lv_textarea_get_label(const lv_obj_t *obj) { return TA(obj)->label; }
uint32_t lv_textarea_get_cursor_pos(const lv_obj_t *obj) { return TA(obj)->cursor_pos; }
bool lv_textarea_get_cursor_click_pos(lv_obj_t *obj) { return TA(obj)->cursor_click_pos; }
bool lv_textarea_get_password_mode(const lv_obj_t *obj) { return TA(obj)->pwd_mode; }
const char *lv_textarea_get_password_bullet(lv_obj_t *obj) { return bullet_of(obj); }
bool lv_textarea_get_one_line(const lv_obj_t *obj) { return TA(obj)->one_line; }
const char *lv_textarea_get_accepted_chars(lv_obj_t *obj) { return TA(obj)->accepted_chars; }
uint32_t lv_textarea_get_max_length(lv_obj_t *obj) { return TA(obj)->max_length; }
bool lv_textarea_text_is_selected(const lv_obj_t *obj)
{
    const lv_textarea_t *ta = TA(obj);
    // Equal ends make an empty selection, which counts as none.
    return ta->sel_start != LV_DRAW_LABEL_NO_TXT_SEL && ta->sel_end != LV_DRAW_LABEL_NO_TXT_SEL &&
           ta->sel_start != ta->sel_end;
}
bool lv_textarea_get_text_selection(lv_obj_t *obj) { return TA(obj)->text_sel_en; }
uint16_t lv_textarea_get_password_show_time(lv_obj_t *obj) { return TA(obj)->pwd_show_time; }

void lv_textarea_clear_selection(lv_obj_t *obj)
{
    lv_textarea_t *ta = TA(obj);
    if (ta->sel_start == LV_DRAW_LABEL_NO_TXT_SEL && ta->sel_end == LV_DRAW_LABEL_NO_TXT_SEL) return;
    ta->sel_start = LV_DRAW_LABEL_NO_TXT_SEL;
    ta->sel_end = LV_DRAW_LABEL_NO_TXT_SEL;
    lv_obj_invalidate(obj);
}

// At the end of the text the clamp in lv_textarea_set_cursor_pos keeps the cursor in place.
void lv_textarea_cursor_right(lv_obj_t *obj) { lv_textarea_set_cursor_pos(obj, (int32_t)TA(obj)->cursor_pos + 1); }
void lv_textarea_cursor_left(lv_obj_t *obj)
{
    // Without this check position 0 would pass -1, which means the end of the text.
    if (TA(obj)->cursor_pos > 0) lv_textarea_set_cursor_pos(obj, (int32_t)TA(obj)->cursor_pos - 1);
}

static void cursor_vertical(lv_obj_t *obj, int dir)
{
    lv_textarea_t *ta = TA(obj);
    lv_point_t p;
    lv_label_get_letter_pos(ta->label, ta->cursor_pos, &p);
    const lv_font_t *font = lv_obj_get_style_text_font(ta->label, LV_PART_MAIN);
    lv_coord_t line = (lv_coord_t)(lv_font_get_line_height(font) +
                                   lv_obj_get_style_text_line_space(ta->label, LV_PART_MAIN));
    // Aims at the middle of the target line. With a line of 20 and the cursor at y = 20, down
    // gives 50, inside 40 to 59, and up gives 10. Up from the first line gives -10 and is ignored
    // below. p.x is kept, so the column is held in pixels.
    p.y = (lv_coord_t)(p.y + dir * line + line / 2);
    if (p.y < 0) return;
    lv_textarea_set_cursor_pos(obj, (int32_t)lv_label_get_letter_on(ta->label, &p));
}

void lv_textarea_cursor_down(lv_obj_t *obj) { cursor_vertical(obj, 1); }
void lv_textarea_cursor_up(lv_obj_t *obj) { cursor_vertical(obj, -1); }

void lv_label_set_text_sel_start(lv_obj_t *label, uint32_t index)
{
    if (!is_textarea_label(label)) return;
    TA(label->parent)->sel_start = index;
    // The text area draws the selection, not the label, so it is the parent that needs the redraw.
    lv_obj_invalidate(label->parent);
}

void lv_label_set_text_sel_end(lv_obj_t *label, uint32_t index)
{
    if (!is_textarea_label(label)) return;
    TA(label->parent)->sel_end = index;
    lv_obj_invalidate(label->parent);
}

uint32_t lv_label_get_text_selection_start(const lv_obj_t *label)
{
    return is_textarea_label(label) ? TA(label->parent)->sel_start : LV_DRAW_LABEL_NO_TXT_SEL;
}

uint32_t lv_label_get_text_selection_end(const lv_obj_t *label)
{
    return is_textarea_label(label) ? TA(label->parent)->sel_end : LV_DRAW_LABEL_NO_TXT_SEL;
}

static void lv_textarea_constructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_textarea_t *ta = TA(obj);
    // The text always has a buffer, if only for the terminator; the setters and strlen calls use
    // it without a null check.
    ta->text = (char *)lv_mem_alloc(1);
    ta->text[0] = 0;
    ta->pwd_show_time = LV_TEXTAREA_DEF_PWD_SHOW_TIME;
    ta->pwd_show_id = UINT32_MAX;
    ta->sel_start = LV_DRAW_LABEL_NO_TXT_SEL;
    ta->sel_end = LV_DRAW_LABEL_NO_TXT_SEL;
    ta->cursor_click_pos = 1;
    ta->label = lv_label_create(obj);
    lv_obj_set_width(ta->label, LV_PCT(100));
    lv_label_set_text(ta->label, "");
    lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    restart_blink(obj);
}

// Frees the two strings the widget owns. The label is a child object, which LVGL deletes with its
// parent, and the accepted list belongs to the caller.
static void lv_textarea_destructor(const lv_obj_class_t *, lv_obj_t *obj)
{
    lv_textarea_t *ta = TA(obj);
    lv_mem_free(ta->text);
    ta->text = nullptr;
    lv_mem_free(ta->pwd_bullet);
    ta->pwd_bullet = nullptr;
}

static void lv_textarea_event(const lv_obj_class_t *, lv_event_t *e)
{
    if (lv_obj_event_base(&lv_textarea_class, e) != LV_RES_OK) return;
    lv_event_code_t code = lv_event_get_code(e);
    lv_obj_t *obj = lv_event_get_target(e);
    if (obj != lv_event_get_current_target(e)) return;
    lv_textarea_t *ta = TA(obj);

    if (code == LV_EVENT_CLICKED) {
        if (!ta->cursor_click_pos) return;
        lv_indev_t *indev = lv_indev_get_act();
        if (!indev) return;
        lv_point_t p;
        lv_indev_get_point(indev, &p);
        // The label looks letters up relative to its own corner. Its coordinates move with
        // scrolling, so the result is right in a scrolled area too.
        lv_point_t rel = {(lv_coord_t)(p.x - ta->label->coords.x1), (lv_coord_t)(p.y - ta->label->coords.y1)};
        lv_textarea_set_cursor_pos(obj, (int32_t)lv_label_get_letter_on(ta->label, &rel));
    } else if (code == LV_EVENT_STYLE_CHANGED) {
        // A new font may have or lack the bullet glyph, so the mask is built again.
        if (ta->pwd_mode) show_text(obj);
    } else if (code == LV_EVENT_DRAW_POST) {
        lv_draw_ctx_t *ctx = lv_event_get_draw_ctx(e);
        // DRAW_POST comes after the children, so the selection covers the label's text. The cursor
        // follows, to stay on top of both.
        draw_selection(obj, ctx);
        draw_cursor(obj, ctx);
    }
}

// Objects: the class system, the tree, flags, states, geometry, local and
// shared styles, and events, with the names and meanings of LVGL 8.3.
//
// A widget is a const lv_obj_class_t record (constructor, destructor, event
// function, instance size, base class). Its instance record begins with the
// base class's record, so an lv_obj_t * can point at any widget.
#pragma once

#include "toolkit/lv_types.h"
#include "toolkit/lv_style.h"

struct _lv_obj_t;
struct _lv_obj_class_t;
struct _lv_event_t;
struct _lv_disp_t;
struct _lv_draw_ctx_t;
typedef struct _lv_obj_t lv_obj_t;

// ---- Flags -----------------------------------------------------------------

enum {
    LV_OBJ_FLAG_HIDDEN = (1L << 0),
    LV_OBJ_FLAG_CLICKABLE = (1L << 1),
    LV_OBJ_FLAG_CLICK_FOCUSABLE = (1L << 2),
    LV_OBJ_FLAG_CHECKABLE = (1L << 3),
    LV_OBJ_FLAG_SCROLLABLE = (1L << 4),
    LV_OBJ_FLAG_SCROLL_ELASTIC = (1L << 5),
    LV_OBJ_FLAG_SCROLL_MOMENTUM = (1L << 6),
    LV_OBJ_FLAG_SCROLL_ONE = (1L << 7),
    LV_OBJ_FLAG_SCROLL_CHAIN_HOR = (1L << 8),
    LV_OBJ_FLAG_SCROLL_CHAIN_VER = (1L << 9),
    LV_OBJ_FLAG_SCROLL_CHAIN = (LV_OBJ_FLAG_SCROLL_CHAIN_HOR | LV_OBJ_FLAG_SCROLL_CHAIN_VER),
    LV_OBJ_FLAG_SCROLL_ON_FOCUS = (1L << 10),
    LV_OBJ_FLAG_SCROLL_WITH_ARROW = (1L << 11),
    LV_OBJ_FLAG_SNAPPABLE = (1L << 12),
    LV_OBJ_FLAG_PRESS_LOCK = (1L << 13),
    LV_OBJ_FLAG_EVENT_BUBBLE = (1L << 14),
    LV_OBJ_FLAG_GESTURE_BUBBLE = (1L << 15),
    LV_OBJ_FLAG_ADV_HITTEST = (1L << 16),
    LV_OBJ_FLAG_IGNORE_LAYOUT = (1L << 17),
    LV_OBJ_FLAG_FLOATING = (1L << 18),
    LV_OBJ_FLAG_OVERFLOW_VISIBLE = (1L << 19),
    LV_OBJ_FLAG_LAYOUT_1 = (1L << 23),
    LV_OBJ_FLAG_LAYOUT_2 = (1L << 24),
    LV_OBJ_FLAG_WIDGET_1 = (1L << 25),
    LV_OBJ_FLAG_WIDGET_2 = (1L << 26),
    LV_OBJ_FLAG_USER_1 = (1L << 27),
    LV_OBJ_FLAG_USER_2 = (1L << 28),
    LV_OBJ_FLAG_USER_3 = (1L << 29),
    LV_OBJ_FLAG_USER_4 = (1L << 30),
};
typedef uint32_t lv_obj_flag_t;

// ---- Events ----------------------------------------------------------------

typedef enum {
    LV_EVENT_ALL = 0,
    // Input
    LV_EVENT_PRESSED,
    LV_EVENT_PRESSING,
    LV_EVENT_PRESS_LOST,
    LV_EVENT_SHORT_CLICKED,
    LV_EVENT_LONG_PRESSED,
    LV_EVENT_LONG_PRESSED_REPEAT,
    LV_EVENT_CLICKED,
    LV_EVENT_RELEASED,
    LV_EVENT_SCROLL_BEGIN,
    LV_EVENT_SCROLL_END,
    LV_EVENT_SCROLL,
    LV_EVENT_GESTURE,
    LV_EVENT_KEY,
    LV_EVENT_FOCUSED,
    LV_EVENT_DEFOCUSED,
    LV_EVENT_LEAVE,
    LV_EVENT_HIT_TEST,
    // Drawing
    LV_EVENT_COVER_CHECK,
    LV_EVENT_REFR_EXT_DRAW_SIZE,
    LV_EVENT_DRAW_MAIN_BEGIN,
    LV_EVENT_DRAW_MAIN,
    LV_EVENT_DRAW_MAIN_END,
    LV_EVENT_DRAW_POST_BEGIN,
    LV_EVENT_DRAW_POST,
    LV_EVENT_DRAW_POST_END,
    LV_EVENT_DRAW_PART_BEGIN,
    LV_EVENT_DRAW_PART_END,
    // Special
    LV_EVENT_VALUE_CHANGED,
    LV_EVENT_INSERT,
    LV_EVENT_REFRESH,
    LV_EVENT_READY,
    LV_EVENT_CANCEL,
    // Other
    LV_EVENT_DELETE,
    LV_EVENT_CHILD_CHANGED,
    LV_EVENT_CHILD_CREATED,
    LV_EVENT_CHILD_DELETED,
    LV_EVENT_SCREEN_UNLOAD_START,
    LV_EVENT_SCREEN_LOAD_START,
    LV_EVENT_SCREEN_LOADED,
    LV_EVENT_SCREEN_UNLOADED,
    LV_EVENT_SIZE_CHANGED,
    LV_EVENT_STYLE_CHANGED,
    LV_EVENT_LAYOUT_CHANGED,
    LV_EVENT_GET_SELF_SIZE,
    _LV_EVENT_LAST,
    LV_EVENT_PREPROCESS = 0x80,
} lv_event_code_t;

typedef struct _lv_event_t {
    struct _lv_obj_t *target;          // the object the event was sent to
    struct _lv_obj_t *current_target;  // the object whose callbacks run now (bubbling)
    lv_event_code_t code;
    void *user_data;                   // of the callback being called
    void *param;                       // the sender's data (indev, draw context, ...)
    struct _lv_event_t *prev;          // events in flight, innermost first
    uint8_t deleted : 1;               // the target was deleted while delivering
    uint8_t stop_processing : 1;
    uint8_t stop_bubbling : 1;
} lv_event_t;

typedef void (*lv_event_cb_t)(lv_event_t *e);

typedef struct _lv_event_dsc_t {
    lv_event_cb_t cb;
    void *user_data;
    lv_event_code_t filter;
} lv_event_dsc_t;

// What LV_EVENT_COVER_CHECK asks.
typedef enum {
    LV_COVER_RES_COVER = 0,
    LV_COVER_RES_NOT_COVER = 1,
    LV_COVER_RES_MASKED = 2,
} lv_cover_res_t;

typedef struct {
    lv_cover_res_t res;
    const lv_area_t *area;
} lv_cover_check_info_t;

typedef struct {
    const lv_point_t *point;
    bool res;
} lv_hit_test_info_t;

// Sends code to obj (class handler first, then the callbacks in the order
// they were added). LV_RES_INV when obj was deleted meanwhile: the caller
// must not touch it again.
lv_res_t lv_event_send(lv_obj_t *obj, lv_event_code_t event_code, void *param);
// Calls the event function of class_p's base class (the first class with one).
lv_res_t lv_obj_event_base(const struct _lv_obj_class_t *class_p, lv_event_t *e);

lv_obj_t *lv_event_get_target(lv_event_t *e);
lv_obj_t *lv_event_get_current_target(lv_event_t *e);
lv_event_code_t lv_event_get_code(lv_event_t *e);
void *lv_event_get_param(lv_event_t *e);
void *lv_event_get_user_data(lv_event_t *e);
void lv_event_stop_bubbling(lv_event_t *e);
void lv_event_stop_processing(lv_event_t *e);
uint32_t lv_event_register_id(void);
struct _lv_indev_t *lv_event_get_indev(lv_event_t *e);
struct _lv_draw_ctx_t *lv_event_get_draw_ctx(lv_event_t *e);
const lv_area_t *lv_event_get_old_size(lv_event_t *e);
// In REFR_EXT_DRAW_SIZE: asks for at least size extra pixels on each side.
void lv_event_set_ext_draw_size(lv_event_t *e, lv_coord_t size);
lv_point_t *lv_event_get_self_size_info(lv_event_t *e);
lv_hit_test_info_t *lv_event_get_hit_test_info(lv_event_t *e);
const lv_area_t *lv_event_get_cover_area(lv_event_t *e);
void lv_event_set_cover_res(lv_event_t *e, lv_cover_res_t res);

// Several callbacks per object, each with its own user data; filter is one
// code or LV_EVENT_ALL.
lv_event_dsc_t *lv_obj_add_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data);
// Removes the first registration of event_cb; false when there is none.
bool lv_obj_remove_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb);
// Removes the first registration with both event_cb (NULL: any) and user_data.
bool lv_obj_remove_event_cb_with_user_data(lv_obj_t *obj, lv_event_cb_t event_cb, const void *user_data);
bool lv_obj_remove_event_dsc(lv_obj_t *obj, lv_event_dsc_t *event_dsc);
void *lv_obj_get_event_user_data(lv_obj_t *obj, lv_event_cb_t event_cb);

// ---- Classes ---------------------------------------------------------------

typedef enum {
    LV_OBJ_CLASS_EDITABLE_INHERIT,
    LV_OBJ_CLASS_EDITABLE_TRUE,
    LV_OBJ_CLASS_EDITABLE_FALSE,
} lv_obj_class_editable_t;

typedef enum {
    LV_OBJ_CLASS_GROUP_DEF_INHERIT,
    LV_OBJ_CLASS_GROUP_DEF_TRUE,
    LV_OBJ_CLASS_GROUP_DEF_FALSE,
} lv_obj_class_group_def_t;

typedef void (*lv_obj_class_event_cb_t)(const struct _lv_obj_class_t *class_p, lv_event_t *e);

typedef struct _lv_obj_class_t {
    const struct _lv_obj_class_t *base_class;
    void (*constructor_cb)(const struct _lv_obj_class_t *class_p, lv_obj_t *obj);
    void (*destructor_cb)(const struct _lv_obj_class_t *class_p, lv_obj_t *obj);
    void *user_data;
    lv_obj_class_event_cb_t event_cb;   // widget's own handling of every event
    lv_coord_t width_def;               // default width (0: take the base class's)
    lv_coord_t height_def;
    uint32_t editable : 2;
    uint32_t group_def : 2;
    uint32_t instance_size : 16;        // bytes of the instance record
} lv_obj_class_t;

// Allocates a zeroed instance of class_p under parent (NULL: a new screen);
// lv_obj_class_init_obj then runs the constructors, base class first.
lv_obj_t *lv_obj_class_create_obj(const lv_obj_class_t *class_p, lv_obj_t *parent);
void lv_obj_class_init_obj(lv_obj_t *obj);
bool lv_obj_is_editable(lv_obj_t *obj);

extern const lv_obj_class_t lv_obj_class;

// ---- The object record -----------------------------------------------------

typedef struct {
    lv_style_t *style;
    uint32_t selector : 24;
    uint32_t is_local : 1;
    uint32_t is_trans : 1;
} _lv_obj_style_t;

// Scroll position and modes (see lv_obj_scroll.h).
typedef struct {
    lv_point_t scroll;
    uint8_t scrollbar_mode : 2;
    uint8_t scroll_snap_x : 2;
    uint8_t scroll_snap_y : 2;
    uint8_t scroll_dir : 4;
} _lv_obj_scroll_t;

struct _lv_obj_t {
    const lv_obj_class_t *class_p;
    lv_obj_t *parent;
    lv_obj_t **children;           // creation order: index 0 is drawn first
    uint32_t child_cnt;
    lv_event_dsc_t *event_dsc;
    uint16_t event_dsc_cnt;
    lv_coord_t ext_draw_size;      // drawing may exceed coords by this much
    lv_coord_t ext_click_pad;      // hit area grows by this much
    _lv_obj_scroll_t scroll;
    _lv_obj_style_t *styles;
    uint32_t style_cnt;
    void *user_data;
    lv_area_t coords;              // absolute, inclusive
    lv_obj_flag_t flags;
    lv_state_t state;
    uint16_t layout_inv : 1;
    uint16_t scr_layout_inv : 1;
    uint16_t w_layout : 1;
    uint16_t h_layout : 1;
    uint16_t being_deleted : 1;
    uint16_t is_deleted_async : 1;
    uint16_t laid_out : 1;        // placed by the layout at least once
};

// ---- Create, delete, tree --------------------------------------------------

// A plain object under parent; NULL makes a screen of the default display.
lv_obj_t *lv_obj_create(lv_obj_t *parent);
// Deletes obj and its descendants. Every one gets LV_EVENT_DELETE (an object
// before its children). Safe inside obj's own (or a descendant's) event
// callback: that event is not delivered further.
void lv_obj_del(lv_obj_t *obj);
// Deletes every child of obj.
void lv_obj_clean(lv_obj_t *obj);
// Deletes obj from the timer handler, after the current event has ended.
void lv_obj_del_async(lv_obj_t *obj);
void lv_obj_del_delayed(lv_obj_t *obj, uint32_t delay_ms);
bool lv_obj_is_valid(const lv_obj_t *obj);

void lv_obj_set_parent(lv_obj_t *obj, lv_obj_t *parent);
lv_obj_t *lv_obj_get_parent(const lv_obj_t *obj);
lv_obj_t *lv_obj_get_screen(const lv_obj_t *obj);
struct _lv_disp_t *lv_obj_get_disp(const lv_obj_t *obj);
// The child at id in creation order; negative ids count from the end (-1:
// the last). NULL when out of range.
lv_obj_t *lv_obj_get_child(const lv_obj_t *obj, int32_t id);
uint32_t lv_obj_get_child_cnt(const lv_obj_t *obj);
// The index of obj among its siblings (0xFFFFFFFF for a screen).
uint32_t lv_obj_get_index(const lv_obj_t *obj);
// Moves obj to index among its siblings (negative: from the end).
void lv_obj_move_to_index(lv_obj_t *obj, int32_t index);
void lv_obj_move_foreground(lv_obj_t *obj);
void lv_obj_move_background(lv_obj_t *obj);
void lv_obj_swap(lv_obj_t *obj1, lv_obj_t *obj2);

static inline void lv_obj_set_user_data(lv_obj_t *obj, void *user_data) { obj->user_data = user_data; }
static inline void *lv_obj_get_user_data(lv_obj_t *obj) { return obj->user_data; }

void lv_obj_add_flag(lv_obj_t *obj, lv_obj_flag_t f);
void lv_obj_clear_flag(lv_obj_t *obj, lv_obj_flag_t f);
bool lv_obj_has_flag(const lv_obj_t *obj, lv_obj_flag_t f);
bool lv_obj_has_flag_any(const lv_obj_t *obj, lv_obj_flag_t f);
void lv_obj_add_state(lv_obj_t *obj, lv_state_t state);
void lv_obj_clear_state(lv_obj_t *obj, lv_state_t state);
lv_state_t lv_obj_get_state(const lv_obj_t *obj);
bool lv_obj_has_state(const lv_obj_t *obj, lv_state_t state);

bool lv_obj_check_type(const lv_obj_t *obj, const lv_obj_class_t *class_p);
bool lv_obj_has_class(const lv_obj_t *obj, const lv_obj_class_t *class_p);
const lv_obj_class_t *lv_obj_get_class(const lv_obj_t *obj);

// ---- Geometry --------------------------------------------------------------
// Setters store style values and mark the layout dirty; the coordinates are
// computed by lv_obj_update_layout, which the getters and the refresh run
// when something is dirty.

void lv_obj_set_pos(lv_obj_t *obj, lv_coord_t x, lv_coord_t y);
void lv_obj_set_x(lv_obj_t *obj, lv_coord_t x);
void lv_obj_set_y(lv_obj_t *obj, lv_coord_t y);
void lv_obj_set_size(lv_obj_t *obj, lv_coord_t w, lv_coord_t h);
void lv_obj_set_width(lv_obj_t *obj, lv_coord_t w);
void lv_obj_set_height(lv_obj_t *obj, lv_coord_t h);
void lv_obj_set_content_width(lv_obj_t *obj, lv_coord_t w);
void lv_obj_set_content_height(lv_obj_t *obj, lv_coord_t h);
void lv_obj_set_align(lv_obj_t *obj, lv_align_t align);
// Aligns inside the parent: sets the align style and x/y offsets.
void lv_obj_align(lv_obj_t *obj, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs);
// Places obj relative to base (NULL: the parent) now, as a plain position.
void lv_obj_align_to(lv_obj_t *obj, const lv_obj_t *base, lv_align_t align, lv_coord_t x_ofs, lv_coord_t y_ofs);
static inline void lv_obj_center(lv_obj_t *obj) { lv_obj_align(obj, LV_ALIGN_CENTER, 0, 0); }
void lv_obj_set_ext_click_area(lv_obj_t *obj, lv_coord_t size);

void lv_obj_get_coords(const lv_obj_t *obj, lv_area_t *coords);
lv_coord_t lv_obj_get_x(const lv_obj_t *obj);
lv_coord_t lv_obj_get_x2(const lv_obj_t *obj);
lv_coord_t lv_obj_get_y(const lv_obj_t *obj);
lv_coord_t lv_obj_get_y2(const lv_obj_t *obj);
lv_coord_t lv_obj_get_x_aligned(const lv_obj_t *obj);
lv_coord_t lv_obj_get_y_aligned(const lv_obj_t *obj);
lv_coord_t lv_obj_get_width(const lv_obj_t *obj);
lv_coord_t lv_obj_get_height(const lv_obj_t *obj);
lv_coord_t lv_obj_get_content_width(const lv_obj_t *obj);
lv_coord_t lv_obj_get_content_height(const lv_obj_t *obj);
void lv_obj_get_content_coords(const lv_obj_t *obj, lv_area_t *area);
lv_coord_t lv_obj_get_self_width(const lv_obj_t *obj);
lv_coord_t lv_obj_get_self_height(const lv_obj_t *obj);
void lv_obj_get_click_area(const lv_obj_t *obj, lv_area_t *area);
bool lv_obj_hit_test(lv_obj_t *obj, const lv_point_t *point);

void lv_obj_mark_layout_as_dirty(lv_obj_t *obj);
// Computes sizes and positions on obj's screen now.
void lv_obj_update_layout(const lv_obj_t *obj);
bool lv_obj_refr_size(lv_obj_t *obj);
void lv_obj_refr_pos(lv_obj_t *obj);
void lv_obj_move_to(lv_obj_t *obj, lv_coord_t x, lv_coord_t y);
void lv_obj_move_children_by(lv_obj_t *obj, lv_coord_t x_diff, lv_coord_t y_diff, bool ignore_floating);
lv_coord_t lv_clamp_width(lv_coord_t width, lv_coord_t min_width, lv_coord_t max_width, lv_coord_t ref_width);
lv_coord_t lv_clamp_height(lv_coord_t height, lv_coord_t min_height, lv_coord_t max_height, lv_coord_t ref_height);

// Layouts (flex, grid) place an object's children; registered ids go into
// the LV_STYLE_LAYOUT property (0: none). The callback runs after the
// object's own size and position are known, on every layout pass that
// finds the object dirty.
typedef void (*lv_layout_update_cb_t)(lv_obj_t *, void *user_data);
uint32_t lv_layout_register(lv_layout_update_cb_t cb, void *user_data);

// How far the content is scrolled (see lv_obj_scroll.h for the rest).
lv_coord_t lv_obj_get_scroll_x(const lv_obj_t *obj);
lv_coord_t lv_obj_get_scroll_y(const lv_obj_t *obj);

// ---- Invalidation and drawing helpers --------------------------------------

// Redraws obj's area grown by its extra draw size.
void lv_obj_invalidate(const lv_obj_t *obj);
// Redraws area (absolute) as far as obj makes it visible.
void lv_obj_invalidate_area(const lv_obj_t *obj, const lv_area_t *area);
// Clips area to what obj shows; false when nothing of it is visible.
bool lv_obj_area_is_visible(const lv_obj_t *obj, lv_area_t *area);
bool lv_obj_is_visible(const lv_obj_t *obj);
// Asks every handler (REFR_EXT_DRAW_SIZE) how far obj draws outside its area.
void lv_obj_refresh_ext_draw_size(lv_obj_t *obj);
lv_coord_t _lv_obj_get_ext_draw_size(const lv_obj_t *obj);
// Product of the whole-object opacity of obj and its ancestors.
lv_opa_t lv_obj_get_style_opa_recursive(const lv_obj_t *obj, lv_part_t part);

struct _lv_draw_rect_dsc_t;
struct _lv_draw_label_dsc_t;
struct _lv_draw_img_dsc_t;
struct _lv_draw_line_dsc_t;
struct _lv_draw_arc_dsc_t;
// Fill a draw descriptor from obj's styles of part (fields already set to
// "off" by the caller are left off).
void lv_obj_init_draw_rect_dsc(lv_obj_t *obj, uint32_t part, struct _lv_draw_rect_dsc_t *draw_dsc);
void lv_obj_init_draw_label_dsc(lv_obj_t *obj, uint32_t part, struct _lv_draw_label_dsc_t *draw_dsc);
void lv_obj_init_draw_img_dsc(lv_obj_t *obj, uint32_t part, struct _lv_draw_img_dsc_t *draw_dsc);
void lv_obj_init_draw_line_dsc(lv_obj_t *obj, uint32_t part, struct _lv_draw_line_dsc_t *draw_dsc);
void lv_obj_init_draw_arc_dsc(lv_obj_t *obj, uint32_t part, struct _lv_draw_arc_dsc_t *draw_dsc);
lv_coord_t lv_obj_calculate_ext_draw_size(lv_obj_t *obj, uint32_t part);

// ---- Styles ----------------------------------------------------------------

// Adds a shared style; a later added style wins over earlier ones.
void lv_obj_add_style(lv_obj_t *obj, lv_style_t *style, lv_style_selector_t selector);
// Removes style (NULL: every style) where the selector matches
// (LV_PART_ANY / LV_STATE_ANY match all). Local styles are freed.
void lv_obj_remove_style(lv_obj_t *obj, lv_style_t *style, lv_style_selector_t selector);
static inline void lv_obj_remove_style_all(lv_obj_t *obj) { lv_obj_remove_style(obj, NULL, LV_PART_ANY | LV_STATE_ANY); }
// Tells every object using style (NULL: all) that it changed.
void lv_obj_report_style_change(lv_style_t *style);
void lv_obj_refresh_style(lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop);
void lv_obj_set_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t value, lv_style_selector_t selector);
lv_res_t lv_obj_get_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t *value, lv_style_selector_t selector);
bool lv_obj_remove_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_selector_t selector);
// The value in effect for part in obj's current state (inherited or default
// when no style sets it).
lv_style_value_t lv_obj_get_style_prop(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop);

static inline lv_state_t lv_obj_style_get_selector_state(lv_style_selector_t selector) { return (lv_state_t)(selector & 0xFFFF); }
static inline lv_part_t lv_obj_style_get_selector_part(lv_style_selector_t selector) { return selector & 0xFF0000; }

#define LV_OBJ_STYLE_ACCESS_(name, ID, type, field)                                                   \
    static inline void lv_obj_set_style_##name(lv_obj_t *obj, type value, lv_style_selector_t selector) \
    {                                                                                                 \
        lv_style_value_t v;                                                                           \
        v.ptr = nullptr;                                                                              \
        v.field = (decltype(v.field))value;                                                           \
        lv_obj_set_local_style_prop(obj, LV_STYLE_##ID, v, selector);                                 \
    }                                                                                                 \
    static inline type lv_obj_get_style_##name(const lv_obj_t *obj, uint32_t part)                    \
    {                                                                                                 \
        lv_style_value_t v = lv_obj_get_style_prop(obj, part, LV_STYLE_##ID);                        \
        return (type)v.field;                                                                         \
    }
LV_STYLE_PROP_LIST(LV_OBJ_STYLE_ACCESS_)
#undef LV_OBJ_STYLE_ACCESS_

static inline void lv_obj_set_style_size(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_width(obj, value, selector);
    lv_obj_set_style_height(obj, value, selector);
}
static inline void lv_obj_set_style_pad_all(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_left(obj, value, selector);
    lv_obj_set_style_pad_right(obj, value, selector);
    lv_obj_set_style_pad_top(obj, value, selector);
    lv_obj_set_style_pad_bottom(obj, value, selector);
}
static inline void lv_obj_set_style_pad_hor(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_left(obj, value, selector);
    lv_obj_set_style_pad_right(obj, value, selector);
}
static inline void lv_obj_set_style_pad_ver(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_top(obj, value, selector);
    lv_obj_set_style_pad_bottom(obj, value, selector);
}
static inline void lv_obj_set_style_pad_gap(lv_obj_t *obj, lv_coord_t value, lv_style_selector_t selector)
{
    lv_obj_set_style_pad_row(obj, value, selector);
    lv_obj_set_style_pad_column(obj, value, selector);
}

// Private: used by the display and input modules.
void _lv_obj_destruct_tree(lv_obj_t *obj);

// Event delivery. Events in flight are chained so that deleting an object
// marks every event that targets it dead; delivery then stops and the
// senders see LV_RES_INV.
#include "toolkit/lv_obj.h"
#include "toolkit/lv_private.h"

#include <string.h>

namespace {

// Runs each event through an object's preprocessing callbacks, its class handler and its ordinary
// callbacks, then repeats this on the parent if the event bubbles. The events in flight live on
// their senders' stacks, linked from event_head with the innermost first, so a deletion during a
// callback can reach them all. Code that runs a callback or handler must check the deleted mark
// before touching the object again. The rest reads the event's parameter according to its code and
// manages the callback array of each object.
lv_event_t *event_head = nullptr;
uint32_t last_registered_id = _LV_EVENT_LAST;

bool event_is_bubbled(const lv_event_t *e)
{
    // The listed codes concern one object's own drawing, size or children and would mislead a
    // parent. Others, including ids from lv_event_register_id, may bubble.
    if (e->stop_bubbling) return false;
    switch (e->code) {
    case LV_EVENT_HIT_TEST:
    case LV_EVENT_COVER_CHECK:
    case LV_EVENT_REFR_EXT_DRAW_SIZE:
    case LV_EVENT_DRAW_MAIN_BEGIN:
    case LV_EVENT_DRAW_MAIN:
    case LV_EVENT_DRAW_MAIN_END:
    case LV_EVENT_DRAW_POST_BEGIN:
    case LV_EVENT_DRAW_POST:
    case LV_EVENT_DRAW_POST_END:
    case LV_EVENT_DRAW_PART_BEGIN:
    case LV_EVENT_DRAW_PART_END:
    case LV_EVENT_REFRESH:
    case LV_EVENT_DELETE:
    case LV_EVENT_CHILD_CREATED:
    case LV_EVENT_CHILD_DELETED:
    case LV_EVENT_CHILD_CHANGED:
    case LV_EVENT_SIZE_CHANGED:
    case LV_EVENT_STYLE_CHANGED:
    case LV_EVENT_GET_SELF_SIZE:
        return false;
    default:
        return true;
    }
}

// Calls the callbacks of e->current_target whose filter matches, the
// pre-processing ones (preprocess true) or the others.
lv_res_t call_callbacks(lv_event_t *e, bool preprocess)
{
    lv_obj_t *obj = e->current_target;
    // The list may change under a callback: index it afresh each time, and
    // step back when the entry just run, or one before it, was removed.
    for (int32_t i = 0; i < (int32_t)obj->event_dsc_cnt; i++) {
        // A copy, because the callback may add or remove entries and so move or free the array. It
        // is also what the entry is compared with afterwards.
        lv_event_dsc_t dsc = obj->event_dsc[i];
        bool pre = (dsc.filter & LV_EVENT_PREPROCESS) != 0;
        if (pre != preprocess || !dsc.cb) continue;
        lv_event_code_t f = (lv_event_code_t)(dsc.filter & ~LV_EVENT_PREPROCESS);
        if (f != LV_EVENT_ALL && f != e->code) continue;
        e->user_data = dsc.user_data;
        dsc.cb(e);
        // Checked before anything else, since obj may be gone and even reading its callback count
        // would be invalid.
        if (e->deleted) return LV_RES_INV;
        const lv_event_dsc_t *now = i < (int32_t)obj->event_dsc_cnt ? &obj->event_dsc[i] : nullptr;
        if (!now || now->cb != dsc.cb || now->user_data != dsc.user_data || now->filter != dsc.filter) i--;
        if (e->stop_processing) return LV_RES_OK;
    }
    return LV_RES_OK;
}

lv_res_t event_send_core(lv_event_t *e)
{
    lv_res_t res = call_callbacks(e, true);
    // A preprocessing callback that stops processing keeps the event from the class handler and
    // the ordinary callbacks, and still returns LV_RES_OK.
    if (res != LV_RES_OK || e->stop_processing) return res;
    res = lv_obj_event_base(nullptr, e);
    if (res != LV_RES_OK) return res;
    res = call_callbacks(e, false);
    if (res != LV_RES_OK) return res;
    lv_obj_t *parent = e->current_target->parent;
    if (parent && !e->stop_processing && event_is_bubbled(e) &&
        lv_obj_has_flag(e->current_target, LV_OBJ_FLAG_EVENT_BUBBLE)) {
        // Only current_target moves up; target keeps naming the object the event was sent to,
        // which lets handlers tell bubbled events apart. The parent goes through all the phases,
        // and its own flag decides whether the event climbs further.
        e->current_target = parent;
        res = event_send_core(e);
    }
    return res;
}

}  // namespace

lv_res_t lv_event_send(lv_obj_t *obj, lv_event_code_t event_code, void *param)
{
    if (!obj) return LV_RES_INV;
    lv_event_t e;
    memset(&e, 0, sizeof(e));
    e.target = obj;
    e.current_target = obj;
    e.code = event_code;
    e.param = param;
    // Links the event in front of the one being delivered, if any, so nested sends form a stack.
    // It must be unlinked before returning, as the event is a local variable.
    e.prev = event_head;
    event_head = &e;
    lv_res_t res = event_send_core(&e);
    event_head = e.prev;
    return res;
}

lv_res_t lv_obj_event_base(const lv_obj_class_t *class_p, lv_event_t *e)
{
    // A class handler passes its own class, and the search starts at the base: &lv_dropdown_class
    // leads to lv_obj_class. Null starts at the object's own class, so a handler passing null
    // would end up calling itself. Classes without a handler are skipped.
    const lv_obj_class_t *base = class_p ? class_p->base_class : e->current_target->class_p;
    while (base && base->event_cb == nullptr) base = base->base_class;
    if (!base) return LV_RES_OK;
    base->event_cb(base, e);
    return e->deleted ? LV_RES_INV : LV_RES_OK;
}

void _lv_event_mark_deleted(lv_obj_t *obj)
{
    // Walks every nested event, not just the innermost. An event is dead if either its original
    // target or the object it has bubbled to is the one deleted.
    for (lv_event_t *e = event_head; e; e = e->prev)
        if (e->current_target == obj || e->target == obj) e->deleted = 1;
}

lv_obj_t *lv_event_get_target(lv_event_t *e) { return e->target; }
lv_obj_t *lv_event_get_current_target(lv_event_t *e) { return e->current_target; }
lv_event_code_t lv_event_get_code(lv_event_t *e) { return (lv_event_code_t)(e->code & ~LV_EVENT_PREPROCESS); }
void *lv_event_get_param(lv_event_t *e) { return e->param; }
void *lv_event_get_user_data(lv_event_t *e) { return e->user_data; }
void lv_event_stop_bubbling(lv_event_t *e) { e->stop_bubbling = 1; }
void lv_event_stop_processing(lv_event_t *e) { e->stop_processing = 1; }
// Increments before returning, so the first id is one past _LV_EVENT_LAST and cannot clash with a
// built-in code.
uint32_t lv_event_register_id(void) { return ++last_registered_id; }

static bool is_input_code(lv_event_code_t c)
{
    return (c >= LV_EVENT_PRESSED && c <= LV_EVENT_LEAVE) || c == LV_EVENT_HIT_TEST;
}

struct _lv_indev_t *lv_event_get_indev(lv_event_t *e)
{
    return is_input_code(e->code) ? (struct _lv_indev_t *)e->param : nullptr;
}

struct _lv_draw_ctx_t *lv_event_get_draw_ctx(lv_event_t *e)
{
    // The range test depends on the enum keeping the main and post drawing codes together and in
    // order.
    if (e->code >= LV_EVENT_DRAW_MAIN_BEGIN && e->code <= LV_EVENT_DRAW_POST_END)
        return (struct _lv_draw_ctx_t *)e->param;
    return nullptr;
}

const lv_area_t *lv_event_get_old_size(lv_event_t *e)
{
    return e->code == LV_EVENT_SIZE_CHANGED ? (const lv_area_t *)e->param : nullptr;
}

void lv_event_set_ext_draw_size(lv_event_t *e, lv_coord_t size)
{
    if (e->code != LV_EVENT_REFR_EXT_DRAW_SIZE) return;
    lv_coord_t *cur = (lv_coord_t *)e->param;
    // Requests from several handlers combine to the largest: 5 followed by 3 leaves 5.
    if (size > *cur) *cur = size;
}

lv_point_t *lv_event_get_self_size_info(lv_event_t *e)
{
    // The result points at the sender's own value, so handlers write their answer through it. For
    // any other code the result is null.
    return e->code == LV_EVENT_GET_SELF_SIZE ? (lv_point_t *)e->param : nullptr;
}

lv_hit_test_info_t *lv_event_get_hit_test_info(lv_event_t *e)
{
    return e->code == LV_EVENT_HIT_TEST ? (lv_hit_test_info_t *)e->param : nullptr;
}

const lv_area_t *lv_event_get_cover_area(lv_event_t *e)
{
    return e->code == LV_EVENT_COVER_CHECK ? ((lv_cover_check_info_t *)e->param)->area : nullptr;
}

void lv_event_set_cover_res(lv_event_t *e, lv_cover_res_t res)
{
    if (e->code != LV_EVENT_COVER_CHECK) return;
    lv_cover_check_info_t *p = (lv_cover_check_info_t *)e->param;
    // A stronger answer (masked over not covering over covering) sticks.
    if (res > p->res) p->res = res;
}

lv_event_dsc_t *lv_obj_add_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data)
{
    obj->event_dsc =
        (lv_event_dsc_t *)lv_mem_realloc(obj->event_dsc, (obj->event_dsc_cnt + 1) * sizeof(lv_event_dsc_t));
    lv_event_dsc_t *d = &obj->event_dsc[obj->event_dsc_cnt++];
    d->cb = event_cb;
    d->filter = filter;
    d->user_data = user_data;
    // Points into the array, so it is good only until the next callback is added to or removed
    // from this object.
    return d;
}

static void remove_dsc_at(lv_obj_t *obj, uint16_t i)
{
    // Closes the gap and keeps the order of the rest, which is the order they are called in. The
    // array is freed with its last entry, and the null pointer lets the next add start afresh.
    memmove(&obj->event_dsc[i], &obj->event_dsc[i + 1], (obj->event_dsc_cnt - i - 1) * sizeof(lv_event_dsc_t));
    obj->event_dsc_cnt--;
    if (obj->event_dsc_cnt == 0) {
        lv_mem_free(obj->event_dsc);
        obj->event_dsc = nullptr;
    }
}

bool lv_obj_remove_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb)
{
    for (uint16_t i = 0; i < obj->event_dsc_cnt; i++) {
        // Removes one entry per call, the earliest match; a null callback matches whichever comes
        // first. Repeat until it returns false to remove them all.
        if (event_cb == nullptr || obj->event_dsc[i].cb == event_cb) {
            remove_dsc_at(obj, i);
            return true;
        }
    }
    return false;
}

bool lv_obj_remove_event_cb_with_user_data(lv_obj_t *obj, lv_event_cb_t event_cb, const void *user_data)
{
    for (uint16_t i = 0; i < obj->event_dsc_cnt; i++) {
        if ((event_cb == nullptr || obj->event_dsc[i].cb == event_cb) && obj->event_dsc[i].user_data == user_data) {
            remove_dsc_at(obj, i);
            return true;
        }
    }
    return false;
}

bool lv_obj_remove_event_dsc(lv_obj_t *obj, lv_event_dsc_t *event_dsc)
{
    for (uint16_t i = 0; i < obj->event_dsc_cnt; i++) {
        // Matches by address, so the pointer must be current: after an earlier removal the same
        // address may hold a different callback.
        if (&obj->event_dsc[i] == event_dsc) {
            remove_dsc_at(obj, i);
            return true;
        }
    }
    return false;
}

void *lv_obj_get_event_user_data(lv_obj_t *obj, lv_event_cb_t event_cb)
{
    for (uint16_t i = 0; i < obj->event_dsc_cnt; i++)
        if (obj->event_dsc[i].cb == event_cb) return obj->event_dsc[i].user_data;
    // Null can mean that the callback was not found or that it was registered with null user data.
    return nullptr;
}

// Pointer input: each read of the driver becomes PRESSED, PRESSING,
// PRESS_LOST, LONG_PRESSED(_REPEAT), RELEASED, SHORT_CLICKED and CLICKED on
// the object under the point.
//
// After every event sent, the processing checks whether the press was reset
// (its object deleted, or lv_indev_reset called) and stops touching the
// object if so. A press whose object is deleted while the finger is down is
// dropped until release: the rest of it does not fall through to whatever
// lies beneath.
#include "toolkit/lv_indev.h"
#include "toolkit/lv_disp.h"
#include "toolkit/lv_private.h"
#include "toolkit/lv_obj_scroll.h"

#include <string.h>

namespace {

lv_indev_t *indev_list = nullptr;
lv_indev_t *indev_act = nullptr;
lv_obj_t *indev_obj_act = nullptr;

// True when the press was reset while its events were sent; clears the
// request and every reference of the press.
bool reset_check(lv_indev_t *indev)
{
    _lv_indev_proc_t *proc = &indev->proc;
    if (!proc->reset_query) return false;
    proc->reset_query = 0;
    proc->pointer.act_obj = nullptr;
    proc->pointer.last_obj = nullptr;
    proc->pointer.scroll_obj = nullptr;
    proc->long_pr_sent = 0;
    proc->pr_timestamp = 0;
    proc->longpr_rep_timestamp = 0;
    indev_obj_act = nullptr;
    return true;
}

lv_obj_t *search_point(lv_disp_t *disp, lv_point_t *p)
{
    lv_obj_t *found = nullptr;
    if (disp->sys_layer) found = lv_indev_search_obj(disp->sys_layer, p);
    if (!found && disp->top_layer) found = lv_indev_search_obj(disp->top_layer, p);
    if (!found && disp->act_scr) found = lv_indev_search_obj(disp->act_scr, p);
    return found;
}

void proc_press(lv_indev_t *indev)
{
    _lv_indev_proc_t *proc = &indev->proc;
    if (proc->wait_until_release) return;
    lv_disp_t *disp = indev->driver->disp ? indev->driver->disp : lv_disp_get_default();
    if (!disp) return;

    lv_obj_t *act = proc->pointer.act_obj;
    lv_obj_t *found = act;
    // A press-locked object keeps the press wherever the finger goes, and so
    // does any pressed object while its drag scrolls.
    if (!act || (!proc->pointer.scroll_obj && !lv_obj_has_flag(act, LV_OBJ_FLAG_PRESS_LOCK)))
        found = search_point(disp, &proc->pointer.act_point);

    if (found != act) {
        if (act) {
            lv_obj_clear_state(act, LV_STATE_PRESSED);
            indev_obj_act = act;
            lv_event_send(act, LV_EVENT_PRESS_LOST, indev);
            if (reset_check(indev)) return;
        }
        proc->pointer.act_obj = found;
        proc->pointer.last_obj = found;
        proc->long_pr_sent = 0;
        proc->pr_timestamp = lv_tick_get();
        proc->longpr_rep_timestamp = proc->pr_timestamp;
        proc->pointer.vect.x = 0;
        proc->pointer.vect.y = 0;
        // A new press starts from here: no movement from the last release.
        proc->pointer.last_point = proc->pointer.act_point;
        if (found) {
            proc->pointer.last_pressed = found;
            lv_obj_add_state(found, LV_STATE_PRESSED);
            indev_obj_act = found;
            lv_event_send(found, LV_EVENT_PRESSED, indev);
            if (reset_check(indev)) return;
        }
    }

    proc->pointer.vect.x = (lv_coord_t)(proc->pointer.act_point.x - proc->pointer.last_point.x);
    proc->pointer.vect.y = (lv_coord_t)(proc->pointer.act_point.y - proc->pointer.last_point.y);

    lv_obj_t *obj = proc->pointer.act_obj;
    if (!obj) return;
    indev_obj_act = obj;
    _lv_indev_scroll_handler(indev);
    if (reset_check(indev)) return;
    lv_event_send(obj, LV_EVENT_PRESSING, indev);
    if (reset_check(indev)) return;

    // A press that became a scroll is no long press.
    if (proc->pointer.scroll_obj) return;
    if (!proc->long_pr_sent) {
        if (lv_tick_elaps(proc->pr_timestamp) > indev->driver->long_press_time) {
            proc->long_pr_sent = 1;
            proc->longpr_rep_timestamp = lv_tick_get();
            lv_event_send(obj, LV_EVENT_LONG_PRESSED, indev);
            if (reset_check(indev)) return;
        }
    } else if (lv_tick_elaps(proc->longpr_rep_timestamp) > indev->driver->long_press_repeat_time) {
        proc->longpr_rep_timestamp = lv_tick_get();
        lv_event_send(obj, LV_EVENT_LONG_PRESSED_REPEAT, indev);
        if (reset_check(indev)) return;
    }
}

void proc_release(lv_indev_t *indev)
{
    _lv_indev_proc_t *proc = &indev->proc;
    lv_obj_t *obj = proc->pointer.act_obj;
    if (proc->wait_until_release) {
        proc->wait_until_release = 0;
        proc->pointer.act_obj = nullptr;
        proc->pointer.last_obj = nullptr;
        proc->pr_timestamp = 0;
        proc->longpr_rep_timestamp = 0;
        _lv_indev_scroll_end(indev);
        if (reset_check(indev)) return;
        if (obj) {
            lv_obj_clear_state(obj, LV_STATE_PRESSED);
            indev_obj_act = obj;
            lv_event_send(obj, LV_EVENT_PRESS_LOST, indev);
            reset_check(indev);
        }
        return;
    }
    // A press that scrolled is released but not clicked. The scroll ends
    // after RELEASED, so that handlers can still see it.
    lv_obj_t *scroll_obj = proc->pointer.scroll_obj;
    if (!obj) {
        _lv_indev_scroll_end(indev);
        reset_check(indev);
        return;
    }
    lv_obj_clear_state(obj, LV_STATE_PRESSED);
    indev_obj_act = obj;
    lv_event_send(obj, LV_EVENT_RELEASED, indev);
    if (reset_check(indev)) {
        // The released object went; the object it scrolled may remain.
        if (scroll_obj && lv_obj_is_valid(scroll_obj)) {
            proc->pointer.scroll_obj = scroll_obj;
            _lv_indev_scroll_end(indev);
            reset_check(indev);
        }
        return;
    }
    _lv_indev_scroll_end(indev);
    if (reset_check(indev)) return;
    if (!scroll_obj) {
        if (!proc->long_pr_sent) {
            lv_event_send(obj, LV_EVENT_SHORT_CLICKED, indev);
            if (reset_check(indev)) return;
        }
        lv_event_send(obj, LV_EVENT_CLICKED, indev);
        if (reset_check(indev)) return;
    }
    proc->pointer.act_obj = nullptr;
    proc->pr_timestamp = 0;
    proc->longpr_rep_timestamp = 0;
}

// One read and its events; true when the driver has more to give now.
bool indev_read(lv_indev_t *indev)
{
    // Hit testing needs the coordinates of what was just changed.
    _lv_layout_update_all();
    lv_indev_data_t data;
    memset(&data, 0, sizeof(data));
    // A driver that fills nothing in reports the last point, released.
    data.point = indev->proc.pointer.last_raw_point;
    if (indev->driver->read_cb) indev->driver->read_cb(indev->driver, &data);
    // A reset asked for between reads (an object deleted from a timer) is
    // done now; left pending, it would cut short the press this read starts.
    reset_check(indev);
    indev->proc.state = data.state;
    indev->proc.pointer.last_raw_point = data.point;
    // Points off the display are processed as they are: they hit nothing
    // there, and a press-locked object still follows them.
    indev->proc.pointer.act_point = data.point;
    if (data.state == LV_INDEV_STATE_PRESSED) {
        proc_press(indev);
        if (lv_disp_get_default()) lv_disp_trig_activity(nullptr);
    } else {
        proc_release(indev);
    }
    indev->proc.pointer.last_point = indev->proc.pointer.act_point;
    return data.continue_reading;
}

}  // namespace

void lv_indev_drv_init(lv_indev_drv_t *driver)
{
    memset(driver, 0, sizeof(*driver));
    driver->type = LV_INDEV_TYPE_NONE;
    driver->scroll_limit = LV_INDEV_DEF_SCROLL_LIMIT;
    driver->scroll_throw = LV_INDEV_DEF_SCROLL_THROW;
    driver->long_press_time = LV_INDEV_DEF_LONG_PRESS_TIME;
    driver->long_press_repeat_time = LV_INDEV_DEF_LONG_PRESS_REP_TIME;
    driver->gesture_limit = 50;
    driver->gesture_min_velocity = 3;
}

lv_indev_t *lv_indev_drv_register(lv_indev_drv_t *driver)
{
    if (!driver->disp) driver->disp = lv_disp_get_default();
    lv_indev_t *indev = (lv_indev_t *)lv_mem_alloc(sizeof(lv_indev_t));
    memset(indev, 0, sizeof(*indev));
    indev->driver = driver;
    driver->read_timer = lv_timer_create(lv_indev_read_timer_cb, LV_INDEV_DEF_READ_PERIOD, indev);
    lv_indev_t **tail = &indev_list;
    while (*tail) tail = &(*tail)->next;
    *tail = indev;
    return indev;
}

void lv_indev_drv_update(lv_indev_t *indev, lv_indev_drv_t *new_drv)
{
    if (indev->driver->read_timer && indev->driver != new_drv) {
        new_drv->read_timer = indev->driver->read_timer;
        indev->driver->read_timer = nullptr;
    }
    indev->driver = new_drv;
    if (new_drv->read_timer) new_drv->read_timer->user_data = indev;
}

void lv_indev_delete(lv_indev_t *indev)
{
    if (!indev) return;
    if (indev->driver->read_timer) lv_timer_del(indev->driver->read_timer);
    indev->driver->read_timer = nullptr;
    for (lv_indev_t **p = &indev_list; *p; p = &(*p)->next) {
        if (*p == indev) {
            *p = indev->next;
            break;
        }
    }
    if (indev_act == indev) indev_act = nullptr;
    lv_mem_free(indev);
}

lv_indev_t *lv_indev_get_next(lv_indev_t *indev) { return indev ? indev->next : indev_list; }

void lv_indev_read_timer_cb(lv_timer_t *timer)
{
    lv_indev_t *indev = (lv_indev_t *)timer->user_data;
    if (!indev || indev->proc.disabled || indev->driver->type != LV_INDEV_TYPE_POINTER) return;
    indev_act = indev;
    // A driver with more queued states asks to be read again at once.
    for (int reads = 0; reads < 16; reads++)
        if (!indev_read(indev)) break;
    indev_act = nullptr;
    indev_obj_act = nullptr;
}

void lv_indev_enable(lv_indev_t *indev, bool en)
{
    for (lv_indev_t *i = indev_list; i; i = i->next)
        if (!indev || i == indev) i->proc.disabled = en ? 0 : 1;
}

lv_indev_t *lv_indev_get_act(void) { return indev_act; }
lv_indev_type_t lv_indev_get_type(const lv_indev_t *indev) { return indev ? indev->driver->type : LV_INDEV_TYPE_NONE; }

void lv_indev_reset(lv_indev_t *indev, lv_obj_t *obj)
{
    for (lv_indev_t *i = indev_list; i; i = i->next) {
        if (indev && i != indev) continue;
        _lv_indev_proc_t *proc = &i->proc;
        bool was_pressed = proc->pointer.act_obj != nullptr;
        if (obj == nullptr || proc->pointer.act_obj == obj || proc->pointer.last_obj == obj) {
            proc->reset_query = 1;
            proc->pointer.act_obj = nullptr;
            proc->pointer.last_obj = nullptr;
            // The scrolled object is the pressed one or its ancestor.
            proc->pointer.scroll_obj = nullptr;
            if (proc->pointer.last_pressed == obj || obj == nullptr) proc->pointer.last_pressed = nullptr;
            // The finger is still down: ignore the rest of this press.
            if (was_pressed && proc->state == LV_INDEV_STATE_PRESSED) proc->wait_until_release = 1;
            if (indev_act == i) indev_obj_act = nullptr;
        } else if (proc->pointer.last_pressed == obj) {
            proc->pointer.last_pressed = nullptr;
        }
        if (obj && proc->pointer.scroll_obj == obj) proc->pointer.scroll_obj = nullptr;
    }
}

void _lv_indev_obj_deleted(lv_obj_t *obj) { lv_indev_reset(nullptr, obj); }

void lv_indev_reset_long_press(lv_indev_t *indev)
{
    indev->proc.long_pr_sent = 0;
    indev->proc.longpr_rep_timestamp = lv_tick_get();
    indev->proc.pr_timestamp = lv_tick_get();
}

void lv_indev_get_point(const lv_indev_t *indev, lv_point_t *point)
{
    if (!indev) {
        point->x = -1;
        point->y = -1;
        return;
    }
    *point = indev->proc.pointer.act_point;
}

void lv_indev_get_vect(const lv_indev_t *indev, lv_point_t *point)
{
    if (!indev) {
        point->x = 0;
        point->y = 0;
        return;
    }
    *point = indev->proc.pointer.vect;
}

void lv_indev_wait_release(lv_indev_t *indev)
{
    if (indev) indev->proc.wait_until_release = 1;
}

lv_obj_t *lv_indev_get_obj_act(void) { return indev_obj_act; }
lv_timer_t *lv_indev_get_read_timer(lv_indev_t *indev) { return indev ? indev->driver->read_timer : nullptr; }

lv_obj_t *lv_indev_search_obj(lv_obj_t *obj, lv_point_t *point)
{
    _lv_obj_layout_sync(obj);
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN)) return nullptr;
    bool on = _lv_area_is_point_on(&obj->coords, point, 0);
    // Children outside the object are not hit unless it lets them overflow.
    if (on || lv_obj_has_flag(obj, LV_OBJ_FLAG_OVERFLOW_VISIBLE)) {
        for (int32_t i = (int32_t)obj->child_cnt - 1; i >= 0; i--) {
            lv_obj_t *found = lv_indev_search_obj(obj->children[i], point);
            if (found) return found;
        }
    }
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_CLICKABLE) && !lv_obj_has_state(obj, LV_STATE_DISABLED) &&
        lv_obj_hit_test(obj, point))
        return obj;
    return nullptr;
}

void _lv_indev_core_deinit(void)
{
    while (indev_list) lv_indev_delete(indev_list);
    indev_act = nullptr;
    indev_obj_act = nullptr;
}

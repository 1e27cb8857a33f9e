// Input devices: the pointer driver record and the processing of presses,
// with the names and meanings of LVGL 8.3.
#pragma once

#include "toolkit/lv_types.h"
#include "toolkit/lv_obj.h"
#include "toolkit/lv_timer.h"

#define LV_INDEV_DEF_LONG_PRESS_TIME 400
#define LV_INDEV_DEF_LONG_PRESS_REP_TIME 100
#define LV_INDEV_DEF_SCROLL_LIMIT 10
#define LV_INDEV_DEF_SCROLL_THROW 10

typedef enum {
    LV_INDEV_TYPE_NONE,
    LV_INDEV_TYPE_POINTER,
    LV_INDEV_TYPE_KEYPAD,
    LV_INDEV_TYPE_BUTTON,
    LV_INDEV_TYPE_ENCODER,
} lv_indev_type_t;

typedef enum {
    LV_INDEV_STATE_RELEASED = 0,
    LV_INDEV_STATE_PRESSED,
} lv_indev_state_t;

typedef struct {
    lv_point_t point;  // absolute display pixels; may lie off the display
    uint32_t key;
    uint32_t btn_id;
    int16_t enc_diff;
    lv_indev_state_t state;
    bool continue_reading;
} lv_indev_data_t;

struct _lv_indev_drv_t;
struct _lv_disp_t;

typedef struct _lv_indev_drv_t {
    lv_indev_type_t type;
    void (*read_cb)(struct _lv_indev_drv_t *indev_drv, lv_indev_data_t *data);
    void (*feedback_cb)(struct _lv_indev_drv_t *indev_drv, uint8_t event);
    void *user_data;
    struct _lv_disp_t *disp;
    lv_timer_t *read_timer;          // reads every 20 ms
    uint8_t scroll_limit;
    uint8_t scroll_throw;
    uint8_t gesture_min_velocity;
    uint8_t gesture_limit;
    uint16_t long_press_time;        // ms to LONG_PRESSED
    uint16_t long_press_repeat_time; // ms between LONG_PRESSED_REPEAT
} lv_indev_drv_t;

typedef struct {
    lv_indev_state_t state;
    uint8_t long_pr_sent : 1;
    uint8_t reset_query : 1;
    uint8_t disabled : 1;
    uint8_t wait_until_release : 1;
    struct {
        lv_point_t act_point;
        lv_point_t last_point;
        lv_point_t last_raw_point;
        lv_point_t vect;
        lv_point_t scroll_sum;
        lv_point_t scroll_throw_vect;
        lv_point_t scroll_throw_vect_ori;
        lv_obj_t *act_obj;      // the pressed object
        lv_obj_t *last_obj;
        lv_obj_t *scroll_obj;   // the object this drag scrolls (lv_obj_scroll.h)
        lv_obj_t *last_pressed;
        lv_area_t scroll_area;
    } pointer;
    uint32_t pr_timestamp;
    uint32_t longpr_rep_timestamp;
} _lv_indev_proc_t;

typedef struct _lv_indev_t {
    lv_indev_drv_t *driver;
    _lv_indev_proc_t proc;
    lv_obj_t *cursor;
    void *group;
    const lv_point_t *btn_points;
    struct _lv_indev_t *next;
} lv_indev_t;

void lv_indev_drv_init(lv_indev_drv_t *driver);
lv_indev_t *lv_indev_drv_register(lv_indev_drv_t *driver);
void lv_indev_drv_update(lv_indev_t *indev, lv_indev_drv_t *new_drv);
void lv_indev_delete(lv_indev_t *indev);
lv_indev_t *lv_indev_get_next(lv_indev_t *indev);
// The read timer's callback: reads the driver and sends the input events.
void lv_indev_read_timer_cb(lv_timer_t *timer);
void lv_indev_enable(lv_indev_t *indev, bool en);
// The device being processed; NULL outside input processing.
lv_indev_t *lv_indev_get_act(void);
lv_indev_type_t lv_indev_get_type(const lv_indev_t *indev);
// Forgets the press of obj (NULL: any); the rest of that press is ignored.
void lv_indev_reset(lv_indev_t *indev, lv_obj_t *obj);
void lv_indev_reset_long_press(lv_indev_t *indev);
void lv_indev_get_point(const lv_indev_t *indev, lv_point_t *point);
void lv_indev_get_vect(const lv_indev_t *indev, lv_point_t *point);
// Ignores the current press until release: no RELEASED or CLICKED, the
// pressed object gets PRESS_LOST on release.
void lv_indev_wait_release(lv_indev_t *indev);
lv_obj_t *lv_indev_get_obj_act(void);
lv_timer_t *lv_indev_get_read_timer(lv_indev_t *indev);
// The topmost clickable, visible object under point in obj's tree.
lv_obj_t *lv_indev_search_obj(lv_obj_t *obj, lv_point_t *point);

// Private: drop every reference to obj (called when obj is deleted).
void _lv_indev_obj_deleted(lv_obj_t *obj);
void _lv_indev_core_deinit(void);

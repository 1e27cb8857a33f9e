// The shell's side of the GUI toolkit: the display driver over the canvas,
// the pointer driver, the one-time set-up and the first screen.
#pragma once

#include "toolkit/lvgl.h"

struct Canvas;

// Display flush: the area's pixels into the frame buffer, that part of the
// window repainted, the toolkit told the flush is done.
void flush_to_framebuffer(lv_disp_drv_t *drv, const lv_area_t *area, lv_color_t *pixels);
// Pointer read (every 20 ms): the shell's pointer with its replay.
void pointer_read_cb(lv_indev_drv_t *drv, lv_indev_data_t *data);

// lv_init with the shell's clock as tick, the display driver over the canvas
// (one draw buffer of canvas width x 80 lines) and the pointer driver.
// 0, or -1 when a driver cannot be registered.
int gui_start(Canvas *canvas);
// The canvas changed size: new draw buffer, display driver updated (the
// whole screen is redrawn).
void gui_canvas_changed(Canvas *canvas);
// Once per run: PNG decoder, image-header cache decoder, stdio drive,
// FreeType (10 faces, 10 sizes, 256 KB).
void gui_extras_init();
// gui_extras_init, the saved language, the screen background, the first
// screen.
void gui_startup_finish();
// The current screen kind shown again (row -1).
void screen_reshow_current();

// Puts the functions above into the shell's start-up and loop steps.
void gui_steps_install();

// The screens' place in the program: one install call at start-up fills the
// hook entries the screens own, and the per-kind builder table behind
// hooks.screen_build.
#pragma once

#include "toolkit/lvgl.h"

// Builds the screen of a kind into the container with the resolved row;
// false leaves the screen manager's placeholder (a kind nobody builds yet).
typedef bool (*ScreenBuilder)(lv_obj_t *container, int row);

// Sets the builder of a kind (0..12); null takes it away again.
void screen_builder_set(int kind, ScreenBuilder build);

// Fills hooks.screen_build with the table and calls every area's install.
void screens_install(void);

// Each area's install (screens/<area>/<area>_install.cpp) fills its hook
// entries and registers its builders.
void mixing_install(void);
void processing_install(void);
void setup_install(void);

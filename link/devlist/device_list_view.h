// The device list: the modal panel on the top layer where the consoles that
// answered the discovery are listed, with Refresh, Connect and Demo.
#pragma once

#include "toolkit/lvgl.h"

// Builds the layer on the toolkit's top layer and fills the device-list hook
// entries. Called once at start-up.
void device_list_build();

// After a canvas resize: the layer covers the canvas again and the panel is
// centred. Does nothing once the layer is gone.
void device_list_fit();

// The layer, or null once a connection or demo mode deleted it.
lv_obj_t *device_list_layer();
// The list object holding one row per console (null without the layer).
lv_obj_t *device_list_rows();

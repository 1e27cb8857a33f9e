// The SYSTEM sub-pages RECORD (recorder routing), INPUT and OUTPUT (channel
// mapping) and PHONES (headphone monitoring).
#pragma once

#include "screens/setup/routing_logic.h"
#include "toolkit/lvgl.h"

void record_routing_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
void input_mapping_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
void output_mapping_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);
void phones_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h);

// The two routing records (REC IN, REC OUT), set to the identity on the
// first visit of the run.
RoutingRecord *routing_record(int which);
// Back to before the first visit. For tests.
void routing_state_reset_for_tests(void);

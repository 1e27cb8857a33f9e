// Start-up of the processing editors: the processing screen's builder and
// the hook entries the INPUT screen, the value laws and the meters call.
#include "screens/processing/editors_install.h"

#include "model/hooks.h"
#include "screens/processing/dyn_math.h"
#include "screens/processing/dyn_page.h"
#include "screens/processing/eq_curve.h"
#include "screens/processing/eq_math.h"
#include "screens/processing/geq_panel.h"
#include "screens/processing/peq_page.h"
#include "screens/processing/rta.h"

namespace {

bool box_create(void *parent, int row, int x, int w)
{
    return geq_insert_box_create((lv_obj_t *)parent, row, x, w);
}

// The detail strip starts the channel's editors afresh.
void editors_reset(int row)
{
    eq_target.channel = row;
    eq_target.fx = -1;
    eq_target.bus_block = 0;
    peq_overlay_close_cb();
    dyn_knob_deselect();
    dyn_state_reset(row);
}

void knob_deselect(void)
{
    peq_overlay_close_cb();
    dyn_knob_deselect();
}

}  // namespace

void editors_install(void)
{
    peq_install();
    dyn_page_install();
    hooks.rta_source_select = rta_source_select;
    hooks.geq_insert_slot_of = geq_insert_slot_of;
    hooks.geq_insert_box_create = box_create;
    hooks.input_editors_reset = editors_reset;
    hooks.editor_knob_deselect = knob_deselect;
}

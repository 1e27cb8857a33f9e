// Start-up of the processing core: the metering hooks and the dynamics
// editor's target.
#include "screens/processing/processing_core.h"

#include "model/hooks.h"
#include "screens/processing/dyn_math.h"
#include "screens/processing/dyn_meter.h"

namespace {

// Connects gain-reduction metering and the dynamics editor to the rest of the program through the
// shared hooks table; the adapter here reads dyn_state at each call, so a caller gets the bus base
// and row current at that moment.
void editor_target(uint16_t *bus_base, int *row)
{
    *bus_base = dyn_state.bus_base;
    *row = dyn_state.row;
}

}  // namespace

void processing_core_install(void)
{
    hooks.dynamics_meter_on_param = dynamics_meter_on_param;
    hooks.dynamics_meter_reset = dynamics_meter_reset;
    hooks.dynamics_meter_ids = dynamics_meter_ids;
    hooks.dynamics_meter_poll = dynamics_meter_poll;
    hooks.dynamics_meter_demo_caps = dynamics_meter_demo_caps;
    hooks.dynamics_meter_gr_level = dynamics_meter_column_level;
    hooks.dyn_editor_target = editor_target;
}

// Start-up of the OUTPUT, EFFECT and DCA screens and the panel bridge.
#include "screens/mixing/output_install.h"

#include "screens/mixing/bus_screen.h"
#include "screens/mixing/dca_screen.h"
#include "screens/mixing/fx_screen.h"
#include "screens/mixing/panel_bridge.h"
#include "screens/screens.h"
#include "ui/screen_logic.h"

void output_install(void)
{
    panel_bridge_install();
    bus_screen_install();
    fx_screen_install();
    dca_screen_install();
    screen_builder_set(SCREEN_OUTPUT, bus_screen_build);
    screen_builder_set(SCREEN_EFFECT, fx_screen_build);
    screen_builder_set(SCREEN_DCA, dca_screen_build);
}

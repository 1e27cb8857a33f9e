// Start-up of the OUTPUT, EFFECT and DCA screens and the panel bridge.
#include "screens/mixing/output_install.h"

#include "screens/mixing/dca_screen.h"
#include "screens/mixing/panel_bridge.h"
#include "screens/screens.h"
#include "ui/screen_logic.h"

void output_install(void)
{
    panel_bridge_install();
    dca_screen_install();
    screen_builder_set(SCREEN_DCA, dca_screen_build);
}

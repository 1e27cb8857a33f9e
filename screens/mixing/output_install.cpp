// Start-up of the OUTPUT, EFFECT and DCA screens and the panel bridge.
#include "screens/mixing/output_install.h"

#include "screens/mixing/panel_bridge.h"

void output_install(void)
{
    panel_bridge_install();
}

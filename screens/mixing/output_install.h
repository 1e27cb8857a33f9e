// Start-up of the OUTPUT, EFFECT and DCA screens and the control-panel
// bridge: their builders and hook entries.
#pragma once

void output_install(void);

// The widget kit's share of the GUI start-up, in the form of the shell's
// start-up steps (shell_steps.gui_extras_init and gui_startup_finish).
#pragma once

// Image decoding (PNG, then the header cache in front of it), the stdio
// drive on 'A' (the archive drive registered after it takes precedence) and
// the FreeType cache of 10 faces, 10 sizes and 256 KB.
void ui_gui_extras_init(void);

// The saved language, the screen background (0x10414A through the remap)
// and the first screen.
void ui_gui_startup_finish(void);

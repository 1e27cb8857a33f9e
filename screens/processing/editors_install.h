// Start-up of the processing editors (kind 7 and the hooks they own).
#pragma once

void editors_install(void);

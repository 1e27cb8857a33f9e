// Start-up of the processing core: fills the hook entries of the
// gain-reduction metering and the dynamics editor's target.
#pragma once

void processing_core_install(void);

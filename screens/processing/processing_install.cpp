// Start-up of the processing screens: hook entries and builders.
#include "screens/screens.h"
#include "screens/processing/processing_core.h"
#include "screens/processing/editors_install.h"

void processing_install(void)
{
    processing_core_install();
    editors_install();
}

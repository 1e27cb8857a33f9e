// Start-up of the processing screens: hook entries and builders.
#include "screens/screens.h"

void processing_install(void)
{
}

// Start-up of the setup screens: hook entries and builders.
#include "screens/screens.h"

void setup_install(void)
{
}

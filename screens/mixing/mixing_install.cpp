// Start-up of the mixing screens: hook entries and builders.
#include "screens/screens.h"

void mixing_install(void)
{
}

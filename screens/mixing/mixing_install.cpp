// Start-up of the mixing screens: hook entries and builders.
#include "screens/screens.h"

#include "screens/mixing/banks.h"

void mixing_install(void)
{
    strips_install();
}

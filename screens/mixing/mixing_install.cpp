// Start-up of the mixing screens: hook entries and builders.
#include "screens/screens.h"
#include "screens/mixing/output_install.h"

void mixing_install(void)
{
    output_install();
}

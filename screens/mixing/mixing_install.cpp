// Start-up of the mixing screens: hook entries and builders.
#include "screens/screens.h"
#include "screens/mixing/output_install.h"

#include "screens/mixing/input_screen.h"

void mixing_install(void)
{
    output_install();
    input_install();
}

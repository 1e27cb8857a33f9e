// Start-up of the mixing screens: hook entries and builders.
#include "screens/screens.h"

#include "screens/mixing/banks.h"
#include "screens/mixing/input_screen.h"
#include "screens/mixing/output_install.h"

void mixing_install(void)
{
    strips_install();
    input_install();
    output_install();
}

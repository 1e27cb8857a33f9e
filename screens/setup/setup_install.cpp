// Start-up of the setup screens: hook entries and builders.
#include "screens/screens.h"
#include "screens/setup/media_page.h"

void setup_install(void)
{
    media_install();
}

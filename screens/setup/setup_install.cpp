// Start-up of the setup screens: hook entries and builders.
#include "screens/screens.h"
#include "screens/setup/media_page.h"
#include "screens/setup/setup_menu.h"

void setup_install(void)
{
    setup_pages_install();
    media_install();
}

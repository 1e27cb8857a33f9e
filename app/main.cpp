// Entry point: the shell owns the process.
#include "app/gui.h"
#include "app/shell.h"

int main()
{
    gui_steps_install();
    return shell_run();
}

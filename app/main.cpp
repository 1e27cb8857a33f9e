// Entry point: the shell owns the process.
#include "app/shell.h"

int main()
{
    return shell_run();
}

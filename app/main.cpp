// Entry point. The window and the main loop are not built yet; for now the
// program only reports what exists.
#include <cstdio>

int main()
{
    std::printf("korve: the console model is being built; the window comes later.\n");
    return 0;
}

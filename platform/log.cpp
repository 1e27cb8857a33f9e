#include "platform/log.h"

#include <cstdarg>
#include <cstdio>

namespace {
FILE *log_file;
}

bool log_open(const char *path)
{
    log_close();
    if (!path || !path[0]) return false;
    log_file = fopen(path, "w");
    return log_file != nullptr;
}

void log_close()
{
    if (log_file) fclose(log_file);
    log_file = nullptr;
}

bool log_is_open()
{
    return log_file != nullptr;
}

void log_line(const char *format, ...)
{
    if (!log_file) return;
    va_list ap;
    va_start(ap, format);
    vfprintf(log_file, format, ap);
    va_end(ap);
    fputc('\n', log_file);
    fflush(log_file);
}

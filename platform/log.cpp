/*
 * Writes formatted lines to one shared log file, and separately traces motor records to stderr
 * when the environment asks for it. Without an open log, log_line does nothing, so callers need no
 * check of their own.
 */
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
FILE *log_file;
}

bool log_open(const char *path)
{
    // The previous log is closed before path is looked at, so an empty path also ends logging.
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

bool panel_trace_enabled()
{
    static const bool on = getenv("ZV_T") != nullptr;
    return on;
}

void panel_trace_motor(unsigned target, int slot, unsigned value)
{
    if (panel_trace_enabled()) fprintf(stderr, "motor %u slot %d v %u\n", target, slot, value);
}

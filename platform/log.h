// The developer log: written only when a file was opened for it (ZV_L).
// Each line is printf-formatted, gets a newline and is flushed at once, so a
// crash or a kill loses nothing already logged.
#pragma once

// Opens (truncates) path as the log; false when it cannot be opened.
bool log_open(const char *path);
void log_close();
bool log_is_open();
void log_line(const char *format, ...) __attribute__((format(printf, 1, 2)));

// ZV_T (read once): the control-panel output is traced on the standard
// error stream, one line per motor-fader record sent.
bool panel_trace_enabled();
void panel_trace_motor(unsigned target, int slot, unsigned value);

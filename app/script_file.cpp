// Script files: reading and parsing lines.
#include "app/script_file.h"

#include <cstdio>
#include <cstring>

// ---- parsing ------------------------------------------------------------------

namespace {

// Only blanks after a one-letter command.
bool bare(const char *line, char letter)
{
    if (line[0] != letter) return false;
    for (const char *p = line + 1; *p; p++)
        if (*p != ' ' && *p != '\t') return false;
    return true;
}

}  // namespace

// Tries each form in turn and accepts it only when every number converts, so "t 10" returns 1
// instead of 2 and falls through to SCRIPT_NONE. A blank in a sscanf format also matches no blank
// at all, and text after the last number is ignored, so "e500" and "e 500 x" both wait 500 ms.
void script_parse(const char *line, ScriptCommand *out)
{
    // Also supplies the terminator for the "k" text: strncpy fills at most 599 bytes, and the last
    // one stays 0.
    std::memset(out, 0, sizeof(*out));
    int *v = out->v;
    if (std::sscanf(line, "e %d", &v[0]) == 1)
        out->op = SCRIPT_WAIT;
    else if (std::sscanf(line, "w %d", &v[0]) == 1)
        out->op = SCRIPT_WAIT_EDIT;
    else if (std::sscanf(line, "j %d %d", &v[0], &v[1]) == 2)
        out->op = SCRIPT_RESIZE;
    else if (std::sscanf(line, "t %d %d", &v[0], &v[1]) == 2)
        out->op = SCRIPT_TAP;
    else if (std::sscanf(line, "f %d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4)
        out->op = SCRIPT_FLICK;
    else if (std::sscanf(line, "r %d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4)
        out->op = SCRIPT_SLOW_DRAG;
    else if (std::sscanf(line, "q %d %d", &v[0], &v[1]) == 2)
        out->op = SCRIPT_CLICK;
    else if (std::sscanf(line, "a %d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4)
        out->op = SCRIPT_DRAG;
    else if (std::sscanf(line, "c %511[^\n]", out->text) == 1)
        out->op = SCRIPT_CAPTURE;
    else if (bare(line, 's'))
        out->op = SCRIPT_SHOW_FIELD;
    else if (line[0] == 'k' && line[1] == ' ') {
        // The text is everything after the one blank, as typed.
        std::strncpy(out->text, line + 2, SCRIPT_LINE_MAX);
        out->op = out->text[0] ? SCRIPT_TYPE : SCRIPT_NONE;
    } else if (bare(line, 'n'))
        out->op = SCRIPT_ENTER;
    else if (bare(line, 'x'))
        out->op = SCRIPT_ESCAPE;
    if (out->op == SCRIPT_NONE) std::memset(out, 0, sizeof(*out));  // no half-read values
}

// ---- reading ------------------------------------------------------------------

bool script_read_line(FILE *file, char *buffer)
{
    for (;;) {
        int c = std::getc(file);
        // Only an end of file before any byte ends the script. A last line without a newline is
        // still returned, and the next call comes here.
        if (c == EOF) return false;
        size_t n = 0;
        bool cut = false, too_long = false;
        while (c != EOF && c != '\n') {
            // Bytes after a CR are read but not stored, up to the LF, so a lone CR does not start
            // a new line.
            if (c == '\r') cut = true;
            if (!cut) {
                // Byte 599 still fits; the 600th marks the line as too long, which keeps the
                // buffer's last place for the terminator.
                if (n < (size_t)SCRIPT_LINE_MAX)
                    buffer[n++] = (char)c;
                else
                    too_long = true;
            }
            c = std::getc(file);
        }
        buffer[n] = '\0';
        // A line that does not fit is dropped whole: its tail must not run
        // as a command of its own.
        if (!too_long) return true;
    }
}

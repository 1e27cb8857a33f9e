// Script files of the developer automation: reading lines and parsing them
// into commands. No window, toolkit or host service is needed here, so the
// parser is tested and fuzzed alone; automation.h runs the commands.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int SCRIPT_LINE_MAX = 599;   // bytes of one line, without its end
constexpr int SCRIPT_PATH_MAX = 511;   // bytes of a "c" path

// One parsed script line.
enum ScriptOp {
    SCRIPT_NONE = 0,  // ignored
    SCRIPT_WAIT,
    SCRIPT_RESIZE,
    SCRIPT_TAP,
    SCRIPT_FLICK,
    SCRIPT_SLOW_DRAG,
    SCRIPT_CLICK,
    SCRIPT_DRAG,
    SCRIPT_CAPTURE,
    SCRIPT_SHOW_FIELD,
    SCRIPT_TYPE,
    SCRIPT_ENTER,
    SCRIPT_ESCAPE,
    SCRIPT_WAIT_EDIT,  // "w MS": until the text box shows, at most MS
};
// One past the last command: keep it with the list above.
constexpr int SCRIPT_OP_COUNT = SCRIPT_WAIT_EDIT + 1;

struct ScriptCommand {
    ScriptOp op;
    int v[4];
    char text[SCRIPT_LINE_MAX + 1];  // "c" path or "k" text
};

void script_parse(const char *line, ScriptCommand *out);

// Reads the next line into buffer (SCRIPT_LINE_MAX + 1 bytes), cut at the
// first CR or LF. Lines longer than SCRIPT_LINE_MAX are skipped whole. False
// at the end of the file.
bool script_read_line(FILE *file, char *buffer);

// Script files of the automation on arbitrary bytes: every line read stays
// within its buffer and parses into one known command or nothing.
#include "app/script_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    FILE *f = fmemopen((void *)data, size, "rb");
    if (!f) return 0;
    char line[SCRIPT_LINE_MAX + 1];
    while (script_read_line(f, line)) {
        if (strnlen(line, sizeof line) == sizeof line) abort();
        ScriptCommand cmd;
        script_parse(line, &cmd);
        if (cmd.op < SCRIPT_NONE || cmd.op >= SCRIPT_OP_COUNT) abort();
        if (strnlen(cmd.text, sizeof cmd.text) == sizeof cmd.text) abort();
    }
    fclose(f);
    return 0;
}

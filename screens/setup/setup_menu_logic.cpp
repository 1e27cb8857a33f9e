// The setup menu's item list.
#include "screens/setup/setup_menu_logic.h"

#include <string.h>

// Turns the model's newline-separated names into table rows: one function picks the text to walk,
// the other matches it name by name against the titles.
const char *setup_menu_list(const char *model_list)
{
    if (model_list && model_list[0]) return model_list;
    return "SYSTEM\nSCENE\nCOPY\nMUTE GROUP\nPHANTOM GROUP\nSIGNAL\nGEQ INSERT\nSOLO MODE";
}

int setup_menu_items(const char *list, const char *const *titles, int count, int lamp_row, bool has_lamp,
                     int *rows, int max)
{
    int n = 0;
    const char *p = list ? list : "";
    while (*p && n < max) {
        const char *end = strchr(p, '\n');
        size_t len = end ? (size_t)(end - p) : strlen(p);
        for (int r = 0; r < count; r++) {
            // The lengths must agree before the bytes are compared, so a name never matches a
            // longer title; an unknown name adds nothing.
            if (strlen(titles[r]) != len || memcmp(titles[r], p, len) != 0) continue;
            if (r != lamp_row || has_lamp) rows[n++] = r;
            break;
        }
        if (!end) break;
        p = end + 1;
    }
    return n;
}

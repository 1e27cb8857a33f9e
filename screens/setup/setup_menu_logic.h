// The setup menu's item list: which table rows the model offers, in the
// model's order. No toolkit.
#pragma once

// Walks the newline-separated list and matches each name, by exact length and
// bytes, against the titles (count of them) in table order; a match adds its
// row. lamp_row is added only with has_lamp. At most max rows; returns how
// many. A null list counts as empty.
int setup_menu_items(const char *list, const char *const *titles, int count, int lamp_row, bool has_lamp,
                     int *rows, int max);

// The list the menu walks: the model's, or the usual one when the model
// gives none (null or empty).
const char *setup_menu_list(const char *model_list);

// The selected index after a rebuild: 0 when it is not below the count.
static inline int setup_menu_index_clamp(int index, int count) { return index >= 0 && index < count ? index : 0; }

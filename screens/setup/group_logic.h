// The mute and phantom group tables: the source list, the member cells
// edited through a local copy, the masters and RESET. No toolkit; every
// value goes through the store.
#pragma once

#include <stdint.h>

#include "model/model.h"
#include "ui/ui_palette.h"

enum {
    GROUP_MODE_MUTE = 0,
    GROUP_MODE_PHANTOM = 1,
    SOURCE_LIST_MAX = 64,
    GROUPS_MAX = 8,
    GROUP_MASK_WORDS_MAX = 4,
    SOURCE_NAME_BUF = 34,
};

// One row of the group grid.
struct SourceListEntry {
    char name[SOURCE_NAME_BUF];
    uint8_t member;    // name slot: inputs, FX returns, AUX buses, MAIN L, MAIN R
    uint8_t partner;   // the member itself for a single source
    uint8_t channels;  // 1 single, 2 pair
    uint8_t kind;      // 0 input, 1 pair / FX / extra, 2 AUX, 3 MAIN
    uint8_t row_group; // 0 input channels, non-zero the rest
    uint8_t spare;
    uint8_t state[8];
};

struct GroupEditor {
    int mode;
    int count;
    int mask_words;
    SourceListEntry entries[SOURCE_LIST_MAX];
    uint16_t local[GROUPS_MAX][GROUP_MASK_WORDS_MAX];
    bool edited;
};

// The editor of the group page being shown.
GroupEditor *group_editor(void);

// The group description of a mode; its group count (0 means 4, at most 8).
const GroupMapDesc *group_desc(int mode);
int group_count_of(int mode);

// Clears the editor and sets the mode.
void group_editor_reset(int mode);
// Appends one entry (ignored when the list is full); partner -1 = single.
void add_source_entry(const char *name, int member, int partner, int kind, int row_group);
// Fills the list for the current mode.
void source_list_build(void);
// Two consecutive input rows r (even) and r + 1 whose channels are linked
// become one pair row named "%.15s/%.15s".
void source_list_merge_links(void);

// Grid callbacks.
int group_cell_get(int row, int group);
void group_cell_set(int row, int group, int on);
// Writes the edited words that differ from the store; true when there was an edit.
bool group_map_commit(void);
ColorRgb group_row_color(int row, int column);

// The master of group g switched: members follow (held, or released when
// no other active group holds them).
void group_master_toggle(int group);
// Every active master off (members released as above), then every mask 0.
void group_reset_apply(void);

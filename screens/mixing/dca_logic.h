// The DCA screen's data side: the member rows of its grid, the working copy
// that the grid edits and the commit that writes back only changed words,
// and the layout sums of its DCA buttons and fader columns.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum {
    DCA_ROWS_MAX = 72,
    DCA_MAX = 8,         // DCAs the grid edits
    DCA_WORDS_MAX = 4,   // member words 4..7 of a block
    DCA_SLOT_LIMIT = 64, // slots at or above are never written
    DCA_NAME_MAX = 34,   // 33 characters and the terminator
};

enum DcaRowSource { DCA_ROW_INPUT = 0, DCA_ROW_FX = 1, DCA_ROW_AUX = 2 };

struct DcaMemberRow {
    char name[DCA_NAME_MAX];
    int slot1, slot2;  // NameSlots; slot2 only for kind 2
    int kind;          // 1 one slot, 2 a pair of slots
    int source;        // DcaRowSource
    int index;         // channel row, FX return or AUX bus
};

// Display name of an object (StripFamily, index) into dst.
typedef void (*DcaNameFn)(int family, int index, char *dst, size_t size);

// Fills rows in the grid's order: the listed input rows (not "DIGI"; a linked
// pair as one row on its even row), the FX returns, the DIGI pair, the AUX
// buses; at most cap (and 72). Returns the count.
int dca_member_rows_build(DcaMemberRow *rows, int cap, DcaNameFn name);

// Member words per DCA of this model (words 4 .. min(stride, 8) - 1).
int dca_member_words(void);
// Id of member word w of DCA d, 0 when there is none.
uint16_t dca_member_word_id(int d, int w);

// The grid's working copy.
struct DcaWorkingCopy {
    uint16_t words[DCA_MAX][DCA_WORDS_MAX];
    bool valid;
};

// Live membership of row in DCA d.
bool dca_member_live(const DcaMemberRow *row, int d);
// A cell edit: the first since the last commit copies every DCA's live
// words; the row's slots (its pair, the linked partner of an AUX bus) are
// set or cleared in DCA d. Columns above 7 are ignored.
void dca_member_edit(DcaWorkingCopy *c, const DcaMemberRow *row, int d, bool on);
// Writes every word of the copy that differs from the live one (param_set),
// then drops the copy.
void dca_members_commit_copy(DcaWorkingCopy *c);

// Grid row colour (ColorRgb).
uint32_t dca_member_row_color(const DcaMemberRow *row);

// DCA button m of count: x and width in design units.
void dca_button_geometry(int m, int count, int32_t *x, int32_t *w);
// FADERS view column m of count: x and width (the spare units go one each
// to the last columns).
void dca_fader_column(int m, int count, int32_t *x, int32_t *w);

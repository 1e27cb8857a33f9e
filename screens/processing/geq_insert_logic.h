// GEQ INSERT page decisions and write lists, without the toolkit.
//
// The two insert words (A at base, B at base + 1) and the page's request
// decide everything: what APPLY and RECOVER do, which confirmation text is
// shown, whether a confirmed request went stale, and the list of writes a
// commit sends (flattening at once, the new assignment postponed).
#pragma once

#include <cstdint>

enum {
    GEQ_INSERT_WRITE_MAX = 19,
    GEQ_INSERT_BYPASS_BIT = 0x100,
    GEQ_INSERT_STEREO_BIT = 0x200,
    GEQ_INSERT_PENDING_MS = 150,
    GEQ_INSERT_NOTICE_MS = 2000,
};

// The block as the page sees it.
struct GeqInsertWords {
    uint16_t base;    // id of insert A's word
    uint16_t a, b;    // the two insert words
    int limit;        // channel bytes 1..limit count as assigned
};

// A channel byte (channel + 1) when assigned, else 0.
int geq_insert_channel_of(uint16_t word, int limit);
// A and B assigned and B's stereo bit set.
bool geq_insert_stereo(const GeqInsertWords &w);

struct InsertWrite {
    uint16_t id;
    uint16_t value;
    uint8_t postponed;
};
struct InsertWriteList {
    InsertWrite w[GEQ_INSERT_WRITE_MAX];
    int count;
};

// The request of APPLY, RECOVER and the dialog: insert 0 (A) or 1 (B),
// channel + 1 (0 none), a pair on A, a clear.
struct InsertRequest {
    int insert;
    int channel;
    bool pair;
    bool clear;
};

// The commit's write list, in list order. Ids outside the block empty it.
void geq_insert_commit_list(const GeqInsertWords &w, const InsertRequest &r, InsertWriteList *out);
// The immediate writes in the order they go out: ascending id, equal ids in
// list order. Returns how many were written to out.
int geq_insert_immediate_sorted(const InsertWriteList &l, InsertWrite *out);
// True when every id is base .. base + 16 or base + 18.
bool geq_insert_list_valid(const InsertWriteList &l, uint16_t base);
bool geq_insert_list_has_postponed(const InsertWriteList &l);

// What APPLY or RECOVER does.
enum InsertActionKind { INSERT_NOTICE, INSERT_DIALOG, INSERT_COMMIT };
enum InsertNoticeColor { INSERT_WHITE, INSERT_RED, INSERT_GREEN };
struct InsertAction {
    InsertActionKind kind;
    const char *notice;       // INSERT_NOTICE
    InsertNoticeColor color;
    InsertRequest request;    // INSERT_DIALOG and INSERT_COMMIT
};

// APPLY of insert k with the chosen option (channel + 1, 0 NONE; pair only
// counts on A). link_off: A and B in stereo mode while A's row no longer
// starts a pair; updating: postponed writes still wait.
InsertAction geq_insert_apply_decide(const GeqInsertWords &w, int k, int chosen, bool pair, bool link_off,
                                     bool updating);
InsertAction geq_insert_recover_decide(const GeqInsertWords &w, int k, bool updating);

// True when a confirmed request no longer fits the block.
bool geq_insert_request_stale(const GeqInsertWords &w, const InsertRequest &r);

// Title word ("INSERT A", "INSERT B", "INSERT A+B") and text of the dialog.
struct InsertDialogText {
    const char *title;
    const char *text;
};
InsertDialogText geq_insert_dialog_text(const GeqInsertWords &w, const InsertRequest &r);

extern const char GEQ_INSERT_MSG_UPDATING[];
extern const char GEQ_INSERT_MSG_NO_CHANGE[];
extern const char GEQ_INSERT_MSG_USED[];
extern const char GEQ_INSERT_MSG_STALE[];
extern const char GEQ_INSERT_MSG_APPLIED[];
extern const char GEQ_INSERT_MSG_CLEARED[];

// The drop-down's options: "NONE" first, then one per eligible row. A code
// is channel + 1 with bit 7 for a pair. Every eligible row is listed (no
// text cap): names of any length keep their channel selectable.
enum { GEQ_INSERT_OPTIONS_MAX = 40 };
struct InsertOptionRow {
    int row;        // channel row
    bool pair;      // the row starts a pair (listed once, joined name)
};
// Rows for insert k (0 A, 1 B). eligible(row): the row may be listed;
// starts_pair(row): the row is the first of a stereo pair. Returns the
// count written to out (at most GEQ_INSERT_OPTIONS_MAX - 1).
int geq_insert_option_rows(int k, int row_count, bool (*eligible)(int row), bool (*starts_pair)(int row),
                           InsertOptionRow *out);

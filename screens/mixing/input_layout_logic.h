// The INPUT screen's decisions without the toolkit: where its rows, grids
// and strips go, which record track belongs to a channel, what a tap or a
// group click writes, which words a stereo partner mirrors, how the sends
// on faders are grouped, and the value texts of its tiles.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct ModelDescriptor;

// One cell of an even split: n cells with gaps in a total length, the
// remainder going one unit each to the last cells.
struct SplitCell {
    int32_t x, w;
};
// Cell i of n (n >= 1) from start; n < 1 gives {start, 0}.
SplitCell even_split(int32_t start, int32_t total, int n, int32_t gap, int i);

// ---- Channel selector ----------------------------------------------------

// Leading rows 0, 1, 2 ... without a fixed partner that a page lists.
int selector_leading_rows(const ModelDescriptor *m);

struct SelectorLayout {
    int rows;       // rows per column (at least 1)
    int32_t gap;    // between rows
    int32_t base_h; // A / rows; the last `taller` rows are one more
    int taller;
};
SelectorLayout selector_layout(int rows_per_column);
// Rows per column of a selector listing k channel rows.
int selector_rows_for(int k);
// Design box of list entry e.
struct SelectorCell {
    int32_t x, y, w, h;
};
SelectorCell selector_cell(const SelectorLayout *l, int e);

// ---- Group grid of the settings column ----------------------------------

struct GridCell {
    int32_t x, y, w;
};
// Button i of n (1..8) starting at design y start.
GridCell group_grid_cell(int n, int i, int32_t start_y);

// The bits a group click sets or clears for a row: its own, a linked
// neighbour's in the same mask word, the fixed partner's in the same word.
uint16_t group_click_bits(int row, bool has_link_word, uint16_t link_word, int partner);
// The value a click writes: the bits cleared when the row's own bit is set,
// else set.
uint16_t group_click_value(uint16_t value, int row, uint16_t bits);

// ---- Record routing ------------------------------------------------------

// The first of n tracks whose routing word (read through get from base + i)
// names row + 1; -1 when none, when base or n is 0.
int record_track_of(uint16_t base, int n, int row, uint16_t (*get)(uint16_t id));

// ---- Sends ---------------------------------------------------------------

// Send tap: bit 15 set = PRE, clear = POS; the level and bit 14 stay.
static inline uint16_t send_tap_post(uint16_t v) { return (uint16_t)(v & 0x7FFF); }
static inline uint16_t send_tap_pre(uint16_t v) { return (uint16_t)(v | 0x8000); }
// ButtonLooks of the POS and PRE buttons for a send value.
static inline int send_pos_look(uint16_t v) { return (v & 0x8000) ? 0 : 4; }
static inline int send_pre_look(uint16_t v) { return (v & 0x8000) ? 3 : 0; }

enum { SENDS_MAX_STRIPS = 40, SENDS_SELECTABLE = 24 };

// What one strip of the channel sends page is.
enum SendStripKind { SEND_AUX = 0, SEND_FX = 1, SEND_MAIN = 2 };
struct SendStripPlace {
    int kind;     // SendStripKind
    int index;    // AUX b, FX f, or main side 0 / 1
    int32_t x, w; // design units
};
// The strips of the page left to right for the model's counts; returns the
// count (at most cap). An empty group is left out.
int sends_page_layout(int aux_count, int fx_count, SendStripPlace *out, int cap);

// ---- SENDS ON FADERS -----------------------------------------------------

enum { SOF_MAX_ROWS = 40, SOF_MAX_GROUPS = 8, SOF_MAX_ENTRIES = 18 };
enum SendsGroupKind { SOF_CHANNELS = 0, SOF_STEREO = 1, SOF_AUX = 2 };

struct SendsGroup {
    char label[12];
    uint8_t kind;
    uint8_t first;
    uint8_t count;
};

struct SofPlan {
    int rows[SOF_MAX_ROWS];  // L, possibly reordered before D
    int row_count;           // |L|
    int digi;                // D
    int columns;             // G
    int channel_rows;        // m
    SendsGroup groups[SOF_MAX_GROUPS];
    int group_count;
};
void sof_plan(const ModelDescriptor *m, SofPlan *out);

// Design x and width of slot p of the entry row: S slots for N entries.
int sof_slot_count(int group_kind, int entries, int columns);
SplitCell sof_slot(int slots, int p);

// ---- Stereo partner mirror ------------------------------------------------

struct MirrorEntry {
    uint16_t id, partner;
    int mode;  // 0 copy, 1 reset after, 2 reset before
};
enum { MIRROR_PLAN_MAX = 96 };
// The entries a row with a fixed partner adds, in order; 0 when the row has none.
int partner_mirror_plan(const ModelDescriptor *m, int row, MirrorEntry *out, int cap);

// ---- Value texts -----------------------------------------------------------

void gain_value_text(uint16_t v, char *buf, size_t size);      // "%u"
void delay_value_text(uint16_t v, char *buf, size_t size);     // "%u.%ums" in tenths
void delay_distance_text(uint16_t v, char *buf, size_t size);  // "%u.%02u m" at 343 m/s

// ---- Header ----------------------------------------------------------------

struct InputHeaderGeometry {
    int32_t page_x[4], page_w[4];  // channel page buttons (page 4 only with 4 or more pages)
    int32_t name_x, name_w;
    int32_t left_x, left_arrow_x, right_x, right_arrow_x;
    int32_t aux_x, aux_w, dca_x, dca_w, main_x, main_w;
};
InputHeaderGeometry input_header_geometry(int channel_pages);

// Width in pixels of line l (0..15) of a header arrow.
int header_arrow_line_w(int l);
// Bar k of n of a header page button (design x).
int32_t header_bar_x(int32_t x, int32_t width, int k, int n);
// Height in pixels of a mini level bar for a level word, given the track's
// pixel height: the low 14 bits up to 1300.
int32_t header_bar_height(uint16_t value, int32_t track_px);

// Dynamics editor rules without the toolkit: the knob tables, the value
// laws and texts of every value type, the allowed-value lists, the graph
// handles, RESET lists, flags-word writes and the sidechain rules.
#pragma once

#include <cstddef>
#include <cstdint>

struct DynKnobDesc {
    const char *name;
    int16_t offset;       // channel block word (section 0) or from ch_proc (section 1)
    uint8_t section;
    uint8_t spare;
    uint16_t min, max;    // in the word's unit, or the ratio index range
    int32_t type;         // DynValueType 0..11
    uint8_t no_drag;
    uint8_t spare2;
    uint16_t column, row;
    uint16_t flags_word;  // edits a field of the flags word
};

enum { DYN_RATIO_COUNT = 40, DYN_LIST_MAX = 64, DYN_TEXT_MAX = 24 };

extern const DynKnobDesc dyn_comp_knobs[6];       // the sixth (CEILING) only on a limiter bus
extern const DynKnobDesc dyn_gate_knobs_plain[4]; // consoles without capabilities
extern const DynKnobDesc dyn_gate_knobs_caps[4];
extern const uint16_t DynRatioTable[DYN_RATIO_COUNT];

// What a law depends on beyond the descriptor.
struct DynLawCtx {
    bool bus;        // a bus page
    bool caps;       // the edited side's capability byte is non-zero
    int type6_min;   // the model's lowest compressor attack
};

// The allowed values of a type (1, 6, 7, 8, 10) up to max; 0 for other types.
int dyn_allowed_list(int type, uint16_t max, uint16_t *out);

// Position 0..1 of a stored value.
float dyn_value_to_pos(const DynKnobDesc &k, uint16_t v, const DynLawCtx &c);
// Value of a position; stored is the word now (kept for a knob that cannot
// be dragged, and the other fields of the flags word for CEILING).
uint16_t dyn_pos_to_value(const DynKnobDesc &k, float p, uint16_t stored, const DynLawCtx &c);
// Tile text of a value, finished ("-40 dB", "10 ms", "1.5 s", "Infinity").
void dyn_value_text(int type, uint16_t v, char *buf, size_t n);
// The finish alone (in place, within 23 characters).
void dyn_text_finish(char *buf, size_t n);

// Graph handles (design units, X0 = -42): the words a drag writes.
enum { DYN_GRAPH_X0 = -42, DYN_RATIO_INFINITE = 6000 };
uint16_t dyn_gate_threshold_at(double x);
uint16_t dyn_comp_threshold_at(double x);
// R handle at y with T's centre (tx, ty): a pointer level with or below T
// draws a flat line, the infinite ratio.
uint16_t dyn_comp_ratio_at(double y, double tx, double ty);

// Flags word after DETECTOR (0x40) or LIMITER (0x80) toggles: bits 14 and
// 15 cleared, the rest kept.
uint16_t dyn_flags_toggle(uint16_t flags, uint16_t bit);

struct DynWrite {
    uint16_t id;
    uint16_t value;
};
enum { DYN_RESET_MAX = 8 };
// RESET of a page. e = the channel block's first word (channel pages) or d
// = the bus block's (bus). flags = the flags word now. Returns the count.
int dyn_reset_gate(uint16_t e, bool caps, uint16_t flags, DynWrite *out);
int dyn_reset_comp_channel(uint16_t e, uint16_t flags, DynWrite *out);
int dyn_reset_comp_bus(uint16_t d, DynWrite *out);

// Word 8193 offers the sidechain choice.
bool dyn_sidechain_offered(uint16_t w);
// The sidechain word of a row's gate (type 1) or compressor (2).
uint16_t dyn_sidechain_word(uint16_t row_base, int type);
// Source rows of the popup from the model's page table: input rows, the
// second row of a fixed pair standing for its partner, each once (at most
// 63). partner: the model's fixed partner table (-1 none). Returns count.
int dyn_sidechain_rows(int *out, int capacity);

// Writes the sidechain source v of a row's gate or compressor, and the same
// to its partner (the fixed stereo partner, else the linked channel) when
// the partner's differs. Through param_set.
void dyn_sidechain_source_write(int row, int type, uint16_t v);
// The name a sidechain source row shows: "CH%d" past the 26 named rows (a
// source value from the console can point beyond them); else the stored
// name, or the row's label, or its fixed partner's, or "CH%d".
void dyn_sidechain_source_name(int row, char *dst, size_t n);

// EQ maths: which EQ block is edited, how its words read, the magnitude
// response in dB, the frequency law and texts, the column laws of the graphs
// and the response cache. No toolkit here: the curves (eq_curve.h) draw on
// top of it, and tests and benchmarks use it alone.
//
// The edited EQ is module state (`eq_target`). The response helpers that name
// another EQ set it for the moment of their work and always put it back.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "model/param.h"

/* ---- the edited EQ ------------------------------------------------------- */

// The target is the bus when bus_block is non-zero, else the FX return when
// fx >= 0, else the input channel row.
struct EqTarget {
    uint16_t bus_block;  // first word of an output bus block, 0 = no bus
    int32_t fx;          // FX return index, -1 = none
    int32_t channel;     // input channel row
};

extern EqTarget eq_target;

// A signed code naming one EQ for strips and thumbnails: n >= 0 channel row n;
// -1 none; -2 - b output bus b (b < 256 a bus index, AUX 1..8 = 0..7; 256 main
// L, other values main R); -100 - f (so -100 and below) FX return f. Codes
// -100 and below are always FX.
typedef int32_t EqTargetCode;

enum {
    EQ_CODE_NONE = -1,
    EQ_CODE_FX_FIRST = -100,
    EQ_BUS_MAIN_L = 256,   // bus "index" of the main L block in a code
    EQ_MAX_BANDS = 7,
    EQ_MAX_SECTIONS = 9,   // HP, LP and up to 7 bands
};

// Code helpers: -2 - b for bus b, -100 - f for FX f.
static inline EqTargetCode eq_code_bus(int b) { return -2 - b; }
static inline EqTargetCode eq_code_fx(int f) { return -100 - f; }

// Band type words.
enum EqBandType { EQ_BAND_H_SHELF = 5, EQ_BAND_L_SHELF = 6, EQ_BAND_BELL = 7 };

// Word offsets relative to the EQ base id B.
enum {
    EQ_OFS_ON = -6,
    EQ_OFS_RESERVED = -5,
    EQ_OFS_HP_SLOPE = -4,
    EQ_OFS_HP_FREQ = -3,
    EQ_OFS_LP_SLOPE = -2,
    EQ_OFS_LP_FREQ = -1,
};

// The EQ base of the current target (bus block + 21, FX, or channel).
uint16_t eq_base_id(void);
// The same rule with the bus ignored (FX when fx >= 0, else the channel).
uint16_t eq_base_id_strip(void);
// Bands of the current target: 7 on a bus, 5 for channels and FX returns here.
int eq_band_count(void);

// The id of an FX return's EQ on word, and whether an index has an EQ block
// (unsigned compare against the model's fx_eq_limit).
uint16_t eq_fx_on_id(int f);
bool eq_fx_index_valid(int f);

// Block of bus b as named in a code: b < 256 param_bus_base(b), 256 main L,
// any other value main R.
uint16_t eq_bus_block_of(int b);

/* ---- responses ----------------------------------------------------------- */

// One band, computed from its four words (never stored).
struct EqBandParams {
    int32_t type;
    int32_t enabled;      // 0: 0 dB gain, or frequency or Q not above 0
    float a;              // 10^(dB / 40)
    float q;
    float fb;             // band frequency, Hz
    float sqrt_a_over_q;
    float inv_fb;
    float a_over_q;
    float inv_q_a;        // 1 / (Q x A)
};

// From raw words (type, frequency word, gain word, Q word).
void eq_band_params_from_words(uint16_t type, uint16_t freq, uint16_t gain, uint16_t q, EqBandParams *out);
// Band i of the current target.
void eq_band_params(int band, EqBandParams *out);

// dB of one band at f Hz (0 for a disabled band).
float band_response_db(const EqBandParams *b, float f);
// dB of the HP (low_pass false) or LP filter given its slope code and
// frequency word, at f Hz. Switched-off filters give exactly 0.
float filter_response_db(uint16_t slope_code, uint16_t freq_word, bool low_pass, float f);
// Off tests of the filter frequency words.
bool eq_hp_is_off(uint16_t freq_word);
bool eq_lp_is_off(uint16_t freq_word);

// Whole EQ of the current target at f Hz: HP + LP + every band.
float eq_response_db(float f);
// The same for a named EQ; each saves, sets and restores eq_target.
float eq_response_db_channel(int row, float f);
float eq_response_db_fx(int fx, float f);         // 0 dB when fx has no EQ block
float eq_response_db_block(uint16_t bus_block, float f);
float eq_response_db_bus(int b, float f);         // b as in eq_bus_block_of
// By code: none gives 0.
float eq_response_db_code(EqTargetCode code, float f);

// log10 by a polynomial on the float's mantissa; -38 for x <= 0 and NaN.
float fast_log10(float x);

/* ---- frequency law and texts --------------------------------------------- */

// Knob or slider position 0..1000 to a frequency word (tenths below 100 Hz).
uint16_t frequency_law(int pos);

// Text of a frequency word into a 24-byte buffer: "25.5Hz", "150Hz", "2kHz",
// "2.5kHz", "10.2kHz".
void format_frequency(char *buf, uint16_t word);

// Text of an EQ value button by value type (0 band frequency, 1 HP, 2 LP,
// 3 gain, 4 Q; EqValueType of ui/editor_law.h) into buf (at least 24 bytes):
// "OFF" for a switched-off filter, "1.5 kHz", "+0.5 dB", "Q 0.70". Returns the
// value bar's position 0..1 (freq_to_pos_by_mode); the EQ editor sets the bar
// to full width x that, rounded.
float eq_value_text(char *buf, size_t size, int type, uint16_t word);

/* ---- subscriptions ------------------------------------------------------- */

// param_subscribe on every word of one EQ (target set and restored):
// channel HP..last band (24 ids here); FX on word..last band (26), nothing
// when the index has no EQ; bus block HP..band 7 (32). Return the count.
int eq_subscribe_channel(int row, ParamChangeFn cb, void *ctx);
int eq_subscribe_fx(int fx, ParamChangeFn cb, void *ctx);
int eq_subscribe_bus_block(uint16_t bus_block, ParamChangeFn cb, void *ctx);
int eq_subscribe_bus(int b, ParamChangeFn cb, void *ctx);
// By code (-1: nothing).
int eq_subscribe_code(EqTargetCode code, ParamChangeFn cb, void *ctx);
// The same, keeping up to cap handles in out (for a widget that ends its own
// subscriptions when it is deleted before the screen); returns how many.
int eq_subscribe_code_keep(EqTargetCode code, ParamChangeFn cb, void *ctx, ParamSubHandle *out, int cap);

/* ---- graph geometry and column laws -------------------------------------- */

// Design units of the 1600 x 1000 space.
struct EqGraphGeometry {
    int16_t width, height;                           // graph object
    int16_t frame_left, frame_right, frame_top, frame_bottom;
    int16_t zero_db_y;
    int16_t curve_left, curve_right, curve_top, curve_bottom;
    float px_per_db;
    float law_offset;
    float law_scale;
    // The bus strip graph's values (bus geometry only).
    int16_t strip_bottom, strip_zero_db_y;
    float strip_px_per_db;
};

// The constant geometry of the channel and FX pages (object at 196, 68).
extern const EqGraphGeometry eq_main_geometry;
enum { EQ_GRAPH_X = 196, EQ_GRAPH_Y = 68 };
// The bus geometry for layout width w (957 narrow, 1096 wide).
void eq_graph_geometry_bus(int w, bool wide, EqGraphGeometry *out);
// The bus pages' geometry, set when a bus becomes the target.
extern EqGraphGeometry eq_bus_geometry;
void eq_bus_geometry_set(int w, bool wide);
// The geometry the big graph uses now: bus when a bus is the target.
const EqGraphGeometry *eq_graph_geometry(void);

// Column law: design x to Hz.
typedef float (*EqFreqLaw)(int design_x);
float eq_graph_freq_law(int x);   // current geometry (bus or main)
float eq_strip_freq_law(int x);   // 20 Hz at x 15, 53.7 units per decade
// Inverse for positions: scale x log10(f) + offset, rounded to nearest.
int eq_graph_x_of_freq(const EqGraphGeometry *g, float f);
// A screen column to design x, rounded to nearest.
int eq_column_to_design(int column, int canvas_w);

/* ---- response cache ------------------------------------------------------ */

enum { EQ_CACHE_COLUMNS = 1536, EQ_CACHE_SLOTS = 2 };
enum { EQ_SLOT_GRAPH = 1, EQ_SLOT_STRIP = 2 };

// One graph's cache: sections 0 HP, 1 LP, 2.. bands; dB per column.
struct ResponseCache {
    int32_t valid;
    int32_t canvas_w, channel, fx, bus_block, band_count, first_column, column_count;
    int32_t section_count;
    EqFreqLaw law;
    uint16_t words[EQ_MAX_SECTIONS][4];   // 0xFFFF forces a recompute
    float db[EQ_MAX_SECTIONS][EQ_CACHE_COLUMNS];
    float freq[EQ_CACHE_COLUMNS];
};

// Slot 1 (big graph) or 2 (strip graph).
ResponseCache *eq_cache_slot(int slot);
// Brings a cache up to date for the current target over pixel columns
// first..last on a canvas canvas_w wide; false (and invalid) when the range
// exceeds 1536 columns or the sections 9.
bool eq_cache_update(ResponseCache *c, int canvas_w, int first, int last, EqFreqLaw law);
// The whole curve of column index i (0 = first column) and one section's.
float eq_cache_total(const ResponseCache *c, int i);
// Counters for tests and benchmarks: sections recomputed, columns evaluated.
extern uint32_t eq_cache_sections_computed;
extern uint32_t eq_cache_columns_computed;

// Section of a handle's tab index (0 HP -> 0, the LP tab -> 1, band tab n ->
// n + 1); -1 for none or a section the target lacks. The LP tab is 8 on bus
// pages, else 6 (or eq_variant + 1 above 5).
int eq_lp_tab(void);
int eq_tab_to_section(int tab);

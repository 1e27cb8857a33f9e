// Dynamics maths: the edited channel or bus, the static transfer curves of
// the gate and the compressor, the compressor's breakpoints, the handle and
// ceiling-marker positions of the dynamics page graph and its redraw choice.
// No toolkit here.
#pragma once

#include <stdint.h>

/* ---- the edited strip ---------------------------------------------------- */

// What the dynamics page and the previews read. Object pointers are opaque
// here (lv_obj_t * in dyn_curve.cpp) and forgotten on their object's DELETE.
struct DynEditState {
    int row;               // edited channel row (the gate words are always its)
    uint16_t bus_base;     // edited bus block, 0 = a channel
    int page_type;         // 1 gate, 2 compressor, 0 none (previews only)
    void *graph;           // the page graph object
    void *handles[2];      // T (0) and R (1)
    int16_t handle_x[2], handle_y[2];  // handle centres, design units
    uint32_t signature;    // curve inputs of the last refresh
    int16_t last_tx;       // T handle x of the last refresh, -1 none
    void *previews[2];     // input preview objects (gate, compressor)
    void *bus_preview;     // bus detail strip preview
    void *attached[2];     // attached INPUT / OUTPUT screen objects (gate, compressor)
    // Left for the dynamics editor: its knob table and count, cleared here.
    const void *knob_table;
    int knob_count;
};

extern DynEditState dyn_state;

// Forgets the page (no bus, no knob table, no graph or handles) and sets the
// edited row. Preview objects stay known until their DELETE, so a page built
// beside them still redraws them.
void dyn_state_reset(int row);
// The edited bus block (0 = the row's channel).
void dyn_state_set_bus(uint16_t bus_base);

// Ids of the edited strip's words (dyn_param_addr with the state).
uint16_t dyn_gate_threshold_id(void);
uint16_t dyn_gate_mode_id(void);
uint16_t dyn_comp_threshold_id(void);
uint16_t dyn_comp_ratio_id(void);
uint16_t dyn_comp_gain_id(void);
uint16_t dyn_comp_mode_id(void);
uint16_t dyn_flags_id(void);

/* ---- curves -------------------------------------------------------------- */

// A compressor curve from its words: T = -(t & 0x7FFF) / 10 dB, R = r / 100
// (at least 1), M = (m - 1200) / 10 dB.
struct DynComp {
    float t, r, m;
};
void dyn_comp_from_words(uint16_t threshold, uint16_t ratio, uint16_t gain, DynComp *out);
float dyn_comp_eval(const DynComp *c, float x);
// Output dB at input x of a gate whose threshold word is g (above 80 as 80).
float dyn_gate_eval(uint16_t g, float x);

// The edited strip's curves, read from the store.
float dyn_comp_curve(float x);
float dyn_gate_curve(float x);

// The inputs (dB) of the compressor drawing's breakpoints on axes -80 ..
// range - 80: -80, T, K (the input at which the curve reaches the top, by 30
// bisections, only when the curve at the top lies above it), the top; those
// outside the axes dropped, T replaced by K when K lies left of it. Returns
// the count (at most 4).
int dyn_comp_breakpoints(const DynComp *c, int range, float *inputs);

/* ---- the page graph ------------------------------------------------------ */

enum { DYN_X0 = -42 };

// Handle centres (design) for the gate page (threshold word g) and the
// compressor page (T and R). Compressor handles are not clamped to the frame.
void dyn_gate_handle_pos(uint16_t g, int *x, int *y);
void dyn_comp_handle_pos(const DynComp *c, int *tx, int *ty, int *rx, int *ry);

// Ceiling marker y (design) or -1: only on a bus whose output capability has
// 0x20 with the limiter on (flags 0x80); from the ceiling bits 8..12.
int dyn_limiter_marker_y_for(bool bus, uint8_t caps_out, uint16_t flags);
int dyn_limiter_marker_y(void);

// The curve inputs that need a full redraw: the gate page's mode word; the
// compressor's gain, mode, threshold and marker.
uint32_t dyn_gate_signature(uint16_t mode);
uint32_t dyn_comp_signature(uint16_t gain, uint16_t mode, uint16_t threshold, int marker_y);
// What a refresh invalidates: -1 the whole graph (no previous T x, or the
// signature changed), else the design x from which the graph is redrawn
// (min(old, new T x) - 6).
int dyn_invalidate_from(int old_tx, uint32_t old_sig, int new_tx, uint32_t new_sig);

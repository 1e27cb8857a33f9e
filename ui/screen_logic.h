// The screen manager's decisions as pure functions: how a requested
// (kind, row) resolves, what the switch closes, which builder runs with
// which row, and where each navigation arrow of the detail headers leads.
#pragma once

#include <stdint.h>

// Screen kinds.
enum ScreenKind {
    SCREEN_FADER_BANK = 0,
    SCREEN_AUX_BANK = 1,
    SCREEN_DCA_BANK = 2,
    SCREEN_FADER_PAGE = 3,
    SCREEN_MEDIA = 4,
    SCREEN_SYSTEM = 5,
    SCREEN_INPUT = 6,
    SCREEN_PROCESSING = 7,
    SCREEN_OUTPUT = 8,
    SCREEN_FIRST_BANK = 9,   // fader bank of bank row 0
    SCREEN_FIRST_BANK2 = 10, // the same through the bank's own first-page builder
    SCREEN_EFFECT = 11,
    SCREEN_DCA = 12,
    SCREEN_KIND_COUNT = 13,
};

enum { OUTPUT_ROW_MAIN_L = 256, OUTPUT_ROW_MAIN_R = 257 };

// Kinds outside the table show what kind 9 shows (the fader bank of bank
// row 0 with the header), so they are stored as 9 and every per-kind table
// stays in range.
int screen_kind_normalise(int kind);

// Detail screens carry their own header; all others get the tab bar.
bool screen_kind_is_detail(int kind);

// Navigation state the resolution reads.
struct ScreenNavState {
    int kind;           // current (normalised)
    int row;            // current
    int saved_top_row;  // last row of a top-level kind
};

// The outcome of one screen_show request.
struct ScreenPlan {
    int kind;            // resolved and normalised: the new current kind
    int row;             // the new current row
    int builder_row;     // the row the builder gets
    bool header;         // build the navigation header
    bool abort_text;     // the kind changes: abort the open text entry
    bool close_dialogs;  // kind or row change: close the two dialogs
};

// Resolves (kind, row) against the state and the page kinds (page_kinds[i]
// for the page-table rows), and updates the saved top-level row in st.
ScreenPlan screen_resolve(ScreenNavState *st, int kind, int row, const int32_t *page_kinds, int page_count);

// What a navigation callback asks for. show false: nothing happens.
struct NavAction {
    bool show;
    int kind, row;
    int select_row;     // selected_channel_set argument, -1 none
    bool arrow_flag;    // header_arrow_flag := 1 before the show
    bool keep_subview;  // the OUTPUT screen keeps its sub-view
    int dca_select;     // the DCA screen's selected DCA, -1 none (arrival flag set around the show)
};

// Facts of the model the ring reads.
struct NavModel {
    bool has_fx;  // FX engine base, FX count and FX stride all non-zero
    int fx_count, dca_count, aux_count;
    int row_count;
    int digi_row;  // first channel row labelled "DIGI", or the input count
    bool mono_main;
};

// The ring from the model descriptor.
NavModel nav_model_current(void);

// The steps of the ring. stepped is chan_step_listed's answer for the target
// row (a row, -1 below row 0, -2 past the last row).
NavAction nav_strip_step(const NavModel *m, int stepped);
NavAction nav_input_header_step(const NavModel *m, int editor_page, int stepped);
NavAction nav_output_header(const NavModel *m, int code);
NavAction nav_fx_header(const NavModel *m, int n);
NavAction nav_dca_header(const NavModel *m, int n);

// Screen resolution and the navigation ring.
#include "ui/screen_logic.h"

#include <string.h>

#include "model/model.h"

namespace {

// Decides which screen a request or a header arrow leads to, without touching any widget.
// screen_resolve turns a requested kind and row into a plan and is the one function here that
// writes navigation state. The nav functions map an arrow's code and a NavModel to a NavAction,
// which the caller carries out. Actions start from none(), whose -1 fields keep row 0 and DCA 0
// usable as real selections.
NavAction none()
{
    NavAction a = {};
    a.select_row = -1;
    a.dca_select = -1;
    return a;
}

NavAction show(int kind, int row)
{
    NavAction a = none();
    a.show = true;
    a.kind = kind;
    a.row = row;
    return a;
}

// Shows and selects the same row; the range is not checked here.
NavAction open_input(int row)
{
    NavAction a = show(SCREEN_INPUT, row);
    a.select_row = row;
    return a;
}

}  // namespace

int screen_kind_normalise(int kind)
{
    if (kind < 0 || kind >= SCREEN_KIND_COUNT) return SCREEN_FIRST_BANK;
    return kind;
}

bool screen_kind_is_detail(int kind)
{
    return kind == SCREEN_INPUT || kind == SCREEN_PROCESSING || kind == SCREEN_OUTPUT || kind == SCREEN_EFFECT ||
           kind == SCREEN_DCA;
}

ScreenPlan screen_resolve(ScreenNavState *st, int kind, int row, const int32_t *page_kinds, int page_count)
{
    ScreenPlan p = {};
    if (!screen_kind_is_detail(kind)) {
        // A negative row means "where we were": top-level kinds return to the saved top row,
        // detail kinds to the current row.
        if (row < 0) row = st->saved_top_row;
        // Kind 0 with a row is a page-table lookup: row 2 takes the kind in page_kinds[2], while a
        // row past the table stays kind 0.
        if (kind == SCREEN_FADER_BANK && row >= 0) kind = row < page_count ? (int)page_kinds[row] : 0;
        st->saved_top_row = row;
        p.header = true;
    } else if (row < 0) {
        row = st->row;
    }
    kind = screen_kind_normalise(kind);
    // A page-table kind can itself be a detail kind; the header follows the
    // kind that is built.
    p.header = !screen_kind_is_detail(kind);
    p.kind = kind;
    p.row = row;
    // Both comparisons need the old state, so st is overwritten only after them.
    p.abort_text = kind != st->kind;
    p.close_dialogs = kind != st->kind || row != st->row;
    bool row_ignored = kind == SCREEN_FIRST_BANK || kind == SCREEN_FIRST_BANK2;
    // These two kinds build bank row 0 whatever was asked, yet p.row and the state keep the
    // requested row.
    p.builder_row = row_ignored ? 0 : row;
    st->kind = kind;
    st->row = row;
    return p;
}

NavModel nav_model_current(void)
{
    const ModelDescriptor *d = model_desc;
    NavModel m;
    m.has_fx = d->fx_engine_base != 0 && d->fx_count != 0 && d->fx_stride != 0;
    m.fx_count = d->fx_count;
    m.dca_count = d->dca_count;
    m.aux_count = d->aux_count;
    m.row_count = d->row_count;
    m.mono_main = d->mono_main != 0;
    // Fallback when no label matches; a null label table or null entries are tolerated, and the
    // first match wins.
    m.digi_row = d->input_count;
    for (int r = 0; r < d->row_count && d->row_labels; r++)
        if (d->row_labels[r] && strcmp(d->row_labels[r], "DIGI") == 0) {
            m.digi_row = r;
            break;
        }
    return m;
}

// Leaving the channel list downwards reaches the main output, upwards the first effect, or output
// row 0 without effects. Other rows outside the model do nothing.
NavAction nav_strip_step(const NavModel *m, int stepped)
{
    if (stepped == -1) return show(SCREEN_OUTPUT, m->mono_main ? OUTPUT_ROW_MAIN_L : OUTPUT_ROW_MAIN_R);
    if (stepped == -2) {
        if (!m->has_fx) return show(SCREEN_OUTPUT, 0);
        NavAction a = show(SCREEN_EFFECT, 0);
        a.arrow_flag = true;
        return a;
    }
    if (stepped >= 0 && stepped < m->row_count) return open_input(stepped);
    return none();
}

NavAction nav_input_header_step(const NavModel *m, int editor_page, int stepped)
{
    // A negative page means no editor is open. Otherwise the same page opens for the new channel,
    // page 3 with row 5 giving 773, and the ends of the list do nothing.
    if (editor_page < 0) return nav_strip_step(m, stepped);
    if (stepped < 0 || stepped >= m->row_count) return none();
    NavAction a = show(SCREEN_PROCESSING, (editor_page << 8) | stepped);
    a.select_row = stepped;
    return a;
}

NavAction nav_output_header(const NavModel *m, int code)
{
    if (code >= 0) {
        NavAction a = show(SCREEN_OUTPUT, code);
        a.keep_subview = true;
        return a;
    }
    // -1000 is the first DCA and -1001 the last; both must be caught before the channel decoding
    // at the end.
    if (code == -1000 || code == -1001) {
        NavAction a = show(SCREEN_DCA, code == -1000 ? 0 : m->dca_count - 1);
        a.arrow_flag = true;
        return a;
    }
    if (code == -1) {
        if (!m->has_fx) return none();
        NavAction a = show(SCREEN_EFFECT, m->fx_count - 1);
        a.arrow_flag = true;
        return a;
    }
    // The remaining negative codes are channels: -2 is row 0, -7 is row 5.
    return open_input(-2 - code);
}

// Before the first effect lies the DIGI channel row, after the last one output row 0.
NavAction nav_fx_header(const NavModel *m, int n)
{
    if (n < 0) return open_input(m->digi_row);
    if (n >= m->fx_count) return show(SCREEN_OUTPUT, 0);
    NavAction a = show(SCREEN_EFFECT, n);
    a.arrow_flag = true;
    return a;
}

// Before the first DCA lies the last AUX, after the last one the left main. Setting dca_select
// makes the caller signal the arrival around the show.
NavAction nav_dca_header(const NavModel *m, int n)
{
    if (n < 0) return show(SCREEN_OUTPUT, m->aux_count - 1);
    if (n >= m->dca_count) return show(SCREEN_OUTPUT, OUTPUT_ROW_MAIN_L);
    NavAction a = show(SCREEN_DCA, n);
    a.dca_select = n;
    return a;
}

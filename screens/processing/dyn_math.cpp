// Dynamics maths: edited strip, curves, breakpoints, handles and redraw choice.
#include "screens/processing/dyn_math.h"

#include <math.h>
#include <string.h>

#include "model/model.h"
#include "model/param.h"
#include "screens/processing/dyn_meter.h"

// Keeps the one strip being edited and computes its curves, handle positions and redraw extent.
// dyn_state is shared by the dynamics page and the previews, and the id functions turn its row and
// bus base into parameter ids. Words read through those ids become a DynComp, which dyn_comp_eval,
// the breakpoints and the handle positions all work from. dyn_state_reset clears the bus base, so
// dyn_state_set_bus has to come after it when a bus is edited.
DynEditState dyn_state;

void dyn_state_reset(int row)
{
    // The previews of the screen being built stay known: a dynamics page
    // built beside them resets the state too, and they must still follow its
    // knobs. Each is forgotten by its own DELETE.
    void *previews[2] = {dyn_state.previews[0], dyn_state.previews[1]};
    void *bus_preview = dyn_state.bus_preview;
    void *attached[2] = {dyn_state.attached[0], dyn_state.attached[1]};
    // Wipes the preview and attached pointers too, which is why they are copied out first and put
    // back below.
    memset(&dyn_state, 0, sizeof dyn_state);
    dyn_state.row = row;
    // Zero could be a real handle position; -1 makes dyn_invalidate_from ask for a full redraw.
    dyn_state.last_tx = -1;
    dyn_state.previews[0] = previews[0];
    dyn_state.previews[1] = previews[1];
    dyn_state.bus_preview = bus_preview;
    dyn_state.attached[0] = attached[0];
    dyn_state.attached[1] = attached[1];
}

void dyn_state_set_bus(uint16_t bus_base) { dyn_state.bus_base = bus_base; }

uint16_t dyn_gate_threshold_id(void)
{
    return dyn_param_addr(CH_GATE_THRESHOLD, false, false, dyn_state.bus_base, dyn_state.row);
}
uint16_t dyn_gate_mode_id(void) { return dyn_param_addr(CH_GATE_ON, false, false, dyn_state.bus_base, dyn_state.row); }
// Compressor offsets count from the channel's processing word (ch_proc).
uint16_t dyn_comp_threshold_id(void) { return dyn_param_addr(-9, true, false, dyn_state.bus_base, dyn_state.row); }
// The offsets -12, -9 and -7 repeat those of RATIO, THRESHOLD and GAIN in dyn_comp_knobs and must
// change with them.
uint16_t dyn_comp_ratio_id(void) { return dyn_param_addr(-12, true, false, dyn_state.bus_base, dyn_state.row); }
uint16_t dyn_comp_gain_id(void) { return dyn_param_addr(-7, true, false, dyn_state.bus_base, dyn_state.row); }
uint16_t dyn_comp_mode_id(void) { return dyn_mode_param_addr(dyn_state.bus_base, dyn_state.row, false); }
uint16_t dyn_flags_id(void) { return dyn_param_addr(0, true, true, dyn_state.bus_base, dyn_state.row); }

/* ---- curves -------------------------------------------------------------- */

void dyn_comp_from_words(uint16_t threshold, uint16_t ratio, uint16_t gain, DynComp *out)
{
    out->t = -(float)(threshold & 0x7FFF) / 10.0f;
    float r = (float)ratio / 100.0f;
    // Raising small ratios to 1 protects the division in dyn_comp_eval, even for a word of 0.
    out->r = r < 1.0f ? 1.0f : r;
    out->m = ((float)gain - 1200.0f) / 10.0f;
}

float dyn_comp_eval(const DynComp *c, float x)
{
    // With t = -40, r = 4 and m = 5, an input of -20 gives -40 + 20 / 4 + 5 = -30.
    return (x <= c->t ? x : c->t + (x - c->t) / c->r) + c->m;
}

float dyn_gate_eval(uint16_t g, float x)
{
    float limit = (float)(g > 80 ? 80 : g);
    // The comparison is strict: with g = 40 an input of -40 passes, and anything lower drops to
    // -80.
    return x < -limit ? -80.0f : x;
}

float dyn_comp_curve(float x)
{
    DynComp c;
    dyn_comp_from_words(param_get(dyn_comp_threshold_id()), param_get(dyn_comp_ratio_id()),
                        param_get(dyn_comp_gain_id()), &c);
    return dyn_comp_eval(&c, x);
}

float dyn_gate_curve(float x) { return dyn_gate_eval(param_get(dyn_gate_threshold_id()), x); }

int dyn_comp_breakpoints(const DynComp *c, int range, float *inputs)
{
    float top = (float)(range - 80);
    float cand[4];
    int n = 0;
    cand[n++] = -80.0f;
    float t = c->t;
    // Make-up gain can push the curve out of the top. As r is at least 1 the curve does not fall,
    // so bisection closes in on the crossing K. With T = -20, M = 30 and top 0, K is -30 and the
    // result is -80, -30, 0.
    if (dyn_comp_eval(c, top) > top) {
        float lo = -80.0f, hi = top;
        for (int i = 0; i < 30; i++) {
            float mid = (lo + hi) * 0.5f;
            if (dyn_comp_eval(c, mid) <= top)
                lo = mid;
            else
                hi = mid;
        }
        // The curve leaves the frame before the threshold: a flat top from K.
        if (lo < t) t = lo;
        cand[n++] = t;
        cand[n++] = lo;
    } else {
        cand[n++] = t;
    }
    cand[n++] = top;
    int kept = 0;
    for (int i = 0; i < n; i++) {
        float v = cand[i];
        if (v < -80.0f || v > top) continue;
        // Drops repeats, such as T and K when K has replaced T, and keeps the inputs strictly
        // ascending.
        if (kept > 0 && !(v > inputs[kept - 1])) continue;
        inputs[kept++] = v;
    }
    return kept;
}

/* ---- the page graph ------------------------------------------------------ */

void dyn_gate_handle_pos(uint16_t g, int *x, int *y)
{
    // For g = 40 the handle sits 155 units right of and above the lower left corner;
    // dyn_gate_threshold_at turns x back into the word.
    int gv = g > 80 ? 80 : g;
    *x = DYN_X0 + 466 + (80 - gv) * 310 / 80;
    *y = 532 - (*x - (DYN_X0 + 466));
}

void dyn_comp_handle_pos(const DynComp *c, int *tx, int *ty, int *rx, int *ry)
{
    *tx = DYN_X0 + 456 + (int)lroundf(302.0f * (c->t + 80.0f) / 80.0f);
    *ty = 521 - (int)lroundf(302.0f * (dyn_comp_eval(c, c->t) + 80.0f) / 80.0f);
    *rx = DYN_X0 + 758;
    *ry = 521 - (int)lroundf(302.0f * (dyn_comp_eval(c, 0.0f) + 80.0f) / 80.0f);
}

int dyn_limiter_marker_y_for(bool bus, uint8_t caps_out, uint16_t flags)
{
    if (!bus || !(caps_out & DYN_CAP_LIMITER) || !(flags & 0x80)) return -1;
    int c = (flags >> 8) & 0x1F;
    // Half dB steps on 302 units per 80 dB, measured down from y = 219, the 0 dB line: field 16 is
    // 8 dB, 30 units, so y = 249.
    return (int)((float)c * 0.5f * 302.0f / 80.0f + 0.5f) + 219;
}

int dyn_limiter_marker_y(void)
{
    if (!dyn_state.bus_base) return -1;
    return dyn_limiter_marker_y_for(true, dynamics_caps_get(1), param_get(dyn_flags_id()));
}

namespace {

// FNV-1a over the four bytes of v, lowest first; h carries the hash from one word to the next.
uint32_t mix(uint32_t h, uint32_t v)
{
    for (int i = 0; i < 4; i++) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 16777619u;
    }
    return h;
}

}  // namespace

uint32_t dyn_gate_signature(uint16_t mode) { return mix(2166136261u, mode); }

// The ratio is left out because it bends the curve only right of T, which the partial redraw
// covers.
uint32_t dyn_comp_signature(uint16_t gain, uint16_t mode, uint16_t threshold, int marker_y)
{
    uint32_t h = mix(2166136261u, gain);
    h = mix(h, mode);
    h = mix(h, threshold);
    return mix(h, (uint32_t)marker_y);
}

int dyn_invalidate_from(int old_tx, uint32_t old_sig, int new_tx, uint32_t new_sig)
{
    if (old_tx < 0 || old_sig != new_sig) return -1;
    // Starts left of both T positions with a margin of 6: moving from 300 to 320 redraws from 294.
    return (old_tx < new_tx ? old_tx : new_tx) - 6;
}

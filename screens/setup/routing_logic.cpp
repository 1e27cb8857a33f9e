// Record routing, channel mapping and headphone taps.
#include "screens/setup/routing_logic.h"

#include "model/model.h"
#include "model/param.h"

// Builds the list of recordable input rows, edits a table of one source per track, and turns track
// sources and headphone taps into parameter words. In routing_value, a source below n is a
// position in the rows array passed in, not a row number. The duplicate check and the cell colour
// both rest on routing_track_shared, so they agree on what counts as shared.
int record_sources_list(int *out, int max)
{
    const ModelDescriptor *m = model_desc;
    int n = 0;
    for (int r = 0; r < m->input_count && r < m->row_count && n < max; r++)
        if ((!m->row_partner || m->row_partner[r] < 0) && page_lists_input(r)) out[n++] = r;
    return n;
}

void routing_identity(RoutingRecord *r, int sources)
{
    r->source_count = sources;
    for (int t = 0; t < ROUTING_TRACKS_MAX; t++) r->source[t] = (int8_t)(t < sources ? t : -1);
}

void routing_set(RoutingRecord *r, int track, int source)
{
    if (track < 0 || track >= ROUTING_TRACKS_MAX) return;
    if (r->source[track] < 0)
        for (int t = 0; t < ROUTING_TRACKS_MAX; t++)
            if (t != track && r->source[t] == source) r->source[t] = -1;
    r->source[track] = (int8_t)source;
}

bool routing_track_shared(const RoutingRecord *r, int tracks, int track)
{
    // Tracks without a source never count as sharing, however many there are.
    if (r->source[track] < 0) return false;
    for (int t = 0; t < tracks; t++)
        if (t != track && r->source[t] == r->source[track]) return true;
    return false;
}

bool routing_has_duplicates(const RoutingRecord *r, int tracks)
{
    for (int t = 0; t < tracks; t++)
        if (routing_track_shared(r, tracks, t)) return true;
    return false;
}

ColorRgb routing_cell_color(const RoutingRecord *r, int tracks, int track)
{
    // Tested first, so a shared track shows the duplicate colour even on its own source.
    if (routing_track_shared(r, tracks, track)) return 0xE5484D;
    return r->source[track] == track ? 0x03B1E7 : 0xF2B53A;
}

uint16_t routing_value(int source, const int *rows, int n, int first_extra)
{
    if (source < 0) return 0;
    if (source < n) return (uint16_t)(rows[source] + 1);
    // With n = 8, source 8 gives first_extra and source 9 gives first_extra + 1.
    return (uint16_t)(source - n + first_extra);
}

int mapping_choice(uint16_t v, int count) { return v >= 1 && v <= count ? v - 1 : -1; }

void phones_source_apply(const PhonesSourceEntry *e, bool pre)
{
    uint16_t v = pre ? 0x8000 : 0;
    for (int i = 0; i < e->slots; i++) {
        const PhonesTapSlot &s = e->slot[i];
        // Side 2 clears the left word, side 1 the right.
        param_set(s.left, s.side == 2 ? 0 : v);
        param_set(s.right, s.side == 1 ? 0 : v);
    }
}

uint16_t phones_tap_word(const PhonesSourceEntry *e)
{
    return param_get(e->slot[0].side == 2 ? e->slot[0].right : e->slot[0].left);
}

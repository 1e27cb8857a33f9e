// GEQ INSERT page decisions and write lists.
#include "screens/processing/geq_insert_logic.h"

// Turns the two insert words and a page request into a decision and, once that is accepted, into
// an ordered list of parameter writes. The deciders return a notice, a dialog or a direct commit.
// The request they carry feeds the dialog text, the stale check and the commit list in turn. The
// words can change while a dialog is open, so the stale check belongs before the commit list is
// built. No state is kept here: each call works from the words it is given.
const char GEQ_INSERT_MSG_UPDATING[] = "INSERT STILL UPDATING, TRY AGAIN";
const char GEQ_INSERT_MSG_NO_CHANGE[] = "NO CHANGE";
const char GEQ_INSERT_MSG_USED[] = "CHANNEL ALREADY USED BY THE OTHER INSERT";
const char GEQ_INSERT_MSG_STALE[] = "CHANNEL PAIR CHANGED, TRY AGAIN";
const char GEQ_INSERT_MSG_APPLIED[] = "GEQ INSERT APPLIED";
const char GEQ_INSERT_MSG_CLEARED[] = "GEQ INSERT CLEARED";

// Flag bits above the low byte are ignored. With limit 32, 0x0205 gives 5, while 0x0021 (33) gives
// 0 and so counts as unassigned.
int geq_insert_channel_of(uint16_t word, int limit)
{
    int c = word & 0xFF;
    return (c >= 1 && c <= limit) ? c : 0;
}

bool geq_insert_stereo(const GeqInsertWords &w)
{
    return geq_insert_channel_of(w.a, w.limit) && geq_insert_channel_of(w.b, w.limit) &&
           (w.b & GEQ_INSERT_STEREO_BIT);
}

/* ---------------------------------------------------------------- commit */

namespace {

// A full list drops further writes silently. The longest commits fit exactly: 16 band writes plus
// 3 insert words make 19.
void put(InsertWriteList *l, uint16_t id, uint16_t value, bool postponed)
{
    if (l->count >= GEQ_INSERT_WRITE_MAX) return;
    l->w[l->count++] = InsertWrite{id, value, (uint8_t)(postponed ? 1 : 0)};
}

// Insert A's bands are base + 2 .. base + 9; B's base + 10 .. base + 16 and
// base + 18 (base + 17 belongs to something else).
void bands_flat(InsertWriteList *l, uint16_t base, int insert)
{
    if (insert == 0) {
        for (int i = 2; i <= 9; i++) put(l, (uint16_t)(base + i), 0, false);
    } else {
        for (int i = 10; i <= 16; i++) put(l, (uint16_t)(base + i), 0, false);
        put(l, (uint16_t)(base + 18), 0, false);
    }
}

}  // namespace

// Bands are flattened at once, while a new assignment is postponed, so the old channel stays in
// place meanwhile. One id can therefore appear twice, first immediate and then postponed.
void geq_insert_commit_list(const GeqInsertWords &w, const InsertRequest &r, InsertWriteList *out)
{
    out->count = 0;
    const uint16_t A = w.base, B = (uint16_t)(w.base + 1);
    const int a = geq_insert_channel_of(w.a, w.limit), b = geq_insert_channel_of(w.b, w.limit);
    const bool stereo = geq_insert_stereo(w);
    const uint16_t c = (uint16_t)(r.channel & 0xFF);

    if (r.clear) {
        // Clearing A of a stereo pair releases B too, since B's stereo bit has no meaning without
        // A.
        if (r.insert == 0 && stereo) {
            put(out, B, 0, false);
            put(out, A, 0, false);
            bands_flat(out, w.base, 0);
            bands_flat(out, w.base, 1);
        } else if (r.insert == 0) {
            put(out, A, 0, false);
            bands_flat(out, w.base, 0);
        } else {
            put(out, B, 0, false);
            bands_flat(out, w.base, 1);
        }
    } else if (r.insert == 0 && r.pair) {
        // Channels count from 1, so a pair starting at the limit would need limit + 1. The list
        // stays empty.
        if (r.channel >= w.limit) return;  // the pair's second row would not exist
        bands_flat(out, w.base, 0);
        // B moves to the pair's right channel: its bands are flattened too,
        // as the confirmation promises ("both are reset").
        if (b) bands_flat(out, w.base, 1);
        // Rewrites the current channel without its flag bits, ahead of the postponed change.
        put(out, A, (uint16_t)a, false);
        put(out, A, c, true);
        put(out, B, (uint16_t)((c + 1) | GEQ_INSERT_STEREO_BIT), true);
    } else if (r.insert == 1) {
        const int a_byte = w.a & 0xFF;
        // A needs a reset when its byte exceeds the limit, when only flag bits are set (0x0100),
        // or when it is 0 while B is unassigned too. A valid A is left untouched.
        const bool a_bad = (a_byte != 0 && a_byte > w.limit) || (a_byte == 0 && w.a != 0) || (w.a == 0 && !b);
        if (a_bad) {
            put(out, A, 0, false);
            bands_flat(out, w.base, 0);
        }
        bands_flat(out, w.base, 1);
        // The immediate write keeps the stereo bit but drops bypass. The postponed one carries the
        // bare channel, which ends any pairing.
        put(out, B, (uint16_t)(b | (w.b & GEQ_INSERT_STEREO_BIT)), false);
        put(out, B, c, true);
    } else if (stereo) {
        // A single channel on A breaks up the pair, so B is cleared and both band sets are
        // flattened.
        put(out, B, 0, false);
        bands_flat(out, w.base, 0);
        put(out, A, (uint16_t)a, false);
        bands_flat(out, w.base, 1);
        // B is either a valid mono insert or wholly empty beside an assigned A, so its word and
        // bands stay as they are.
        put(out, A, c, true);
    } else if ((b && !(w.b & GEQ_INSERT_STEREO_BIT)) || (w.b == 0 && a)) {
        bands_flat(out, w.base, 0);
        put(out, A, (uint16_t)a, false);
        // B claims stereo but A has no channel. B keeps its channel and bypass bit and loses the
        // stereo bit.
        put(out, A, c, true);
    } else if (b && (w.b & GEQ_INSERT_STEREO_BIT) && !a) {
        bands_flat(out, w.base, 1);
        bands_flat(out, w.base, 0);
        put(out, A, 0, false);
        put(out, B, (uint16_t)(b | (w.b & GEQ_INSERT_BYPASS_BIT)), true);
        put(out, A, c, true);
    } else {
        // What remains is a B word without a valid channel, or both inserts empty. Both are reset
        // before A is assigned.
        put(out, B, 0, false);
        bands_flat(out, w.base, 1);
        bands_flat(out, w.base, 0);
        put(out, A, (uint16_t)a, false);
        put(out, A, c, true);
    }
    if (!geq_insert_list_valid(*out, w.base)) out->count = 0;
}

// Ids wrap at 16 bits, so a base too near 65535 gives a negative offset and is rejected as well.
bool geq_insert_list_valid(const InsertWriteList &l, uint16_t base)
{
    for (int i = 0; i < l.count; i++) {
        int off = (int)l.w[i].id - (int)base;
        if (off < 0 || off > 18 || off == 17) return false;
    }
    return true;
}

bool geq_insert_list_has_postponed(const InsertWriteList &l)
{
    for (int i = 0; i < l.count; i++)
        if (l.w[i].postponed) return true;
    return false;
}

// The caller's array needs room for every immediate write, up to GEQ_INSERT_WRITE_MAX. Postponed
// entries are left out, though their ids still widen the scanned range.
int geq_insert_immediate_sorted(const InsertWriteList &l, InsertWrite *out)
{
    int n = 0;
    // Ids span 19 values: a pass per id keeps equal ids in list order.
    uint32_t lo = 0xFFFF, hi = 0;
    for (int i = 0; i < l.count; i++) {
        if (l.w[i].id < lo) lo = l.w[i].id;
        if (l.w[i].id > hi) hi = l.w[i].id;
    }
    for (uint32_t id = lo; id <= hi && l.count; id++)
        for (int i = 0; i < l.count; i++)
            if (!l.w[i].postponed && l.w[i].id == id) out[n++] = l.w[i];
    return n;
}

/* ---------------------------------------------------------------- decisions */

namespace {

InsertAction notice(const char *text, InsertNoticeColor color)
{
    InsertAction a{};
    a.kind = INSERT_NOTICE;
    a.notice = text;
    a.color = color;
    return a;
}

InsertAction with(InsertActionKind kind, int insert, int channel, bool pair, bool clear)
{
    InsertAction a{};
    a.kind = kind;
    a.request = InsertRequest{insert, channel, pair, clear};
    return a;
}

}  // namespace

// The order of the tests matters: pending writes block everything, then a broken link is handled
// before the chosen option is looked at.
InsertAction geq_insert_apply_decide(const GeqInsertWords &w, int k, int f, bool p, bool link_off, bool updating)
{
    if (updating) return notice(GEQ_INSERT_MSG_UPDATING, INSERT_RED);
    const int a = geq_insert_channel_of(w.a, w.limit), b = geq_insert_channel_of(w.b, w.limit);
    // Requests A's present channel without a pair. As the words are still stereo, the commit then
    // clears B and keeps A on that channel.
    if (k == 0 && link_off) return with(INSERT_DIALOG, 0, a, false, false);
    if (k != 0) p = false;
    const int cur = k == 0 ? a : b, oth = k == 0 ? b : a;
    const bool stereo = geq_insert_stereo(w);
    if (f == 0) return cur ? with(INSERT_DIALOG, k, 0, false, true) : notice(GEQ_INSERT_MSG_NO_CHANGE, INSERT_WHITE);
    if (k == 0 && stereo) {
        // Choosing the same first channel without the pair is a real change, from stereo to mono,
        // and goes on to the dialog.
        if (p && f == a) return notice(GEQ_INSERT_MSG_NO_CHANGE, INSERT_WHITE);
        return with(INSERT_DIALOG, 0, f, p, false);
    }
    if (!p && f == cur) return notice(GEQ_INSERT_MSG_NO_CHANGE, INSERT_WHITE);
    if (!p && f == oth && !stereo) return notice(GEQ_INSERT_MSG_USED, INSERT_RED);
    // Confirmation is needed only when an assigned insert would be overwritten, including B when a
    // pair takes it. Otherwise the commit goes ahead directly.
    if (cur || (p && b)) return with(INSERT_DIALOG, k, f, p, false);
    return with(INSERT_COMMIT, k, f, p, false);
}

InsertAction geq_insert_recover_decide(const GeqInsertWords &w, int k, bool updating)
{
    if (updating) return notice(GEQ_INSERT_MSG_UPDATING, INSERT_RED);
    int cur = geq_insert_channel_of(k == 0 ? w.a : w.b, w.limit);
    if (cur) return with(INSERT_DIALOG, k, 0, false, true);
    return notice(GEQ_INSERT_MSG_NO_CHANGE, INSERT_WHITE);
}

// A clear is stale once its insert is empty, and a single channel once either insert holds it.
// Splitting a stereo A is exempt, because it may keep A's own channel.
bool geq_insert_request_stale(const GeqInsertWords &w, const InsertRequest &r)
{
    const int a = geq_insert_channel_of(w.a, w.limit), b = geq_insert_channel_of(w.b, w.limit);
    const bool stereo = geq_insert_stereo(w);
    if (r.clear) return (r.insert == 0 ? a : b) == 0;
    if (!r.pair) {
        if (r.insert == 0 && stereo) return false;
        return r.channel == a || r.channel == b;
    }
    return r.insert == 0 && stereo && r.channel == a;
}

InsertDialogText geq_insert_dialog_text(const GeqInsertWords &w, const InsertRequest &r)
{
    static const char CLEAR_ONE[] = "The insert will be cleared and all 15 bands set to 0 dB.";
    static const char CHANGE_ONE[] = "Changing the channel resets all 15 bands to 0 dB.";
    static const char CLEAR_BOTH[] = "Both inserts will be cleared and all 15 bands set to 0 dB.";
    static const char CHANGE_BOTH[] = "A stereo pair uses both inserts. Both are reset and all 15 bands set to 0 dB.";
    if (r.insert != 0) return {"INSERT B", r.clear ? CLEAR_ONE : CHANGE_ONE};
    // The current words count as well as the request: a single channel on a stereo A also resets
    // B.
    if (r.pair || geq_insert_stereo(w)) return {"INSERT A+B", r.clear ? CLEAR_BOTH : CHANGE_BOTH};
    return {"INSERT A", r.clear ? CLEAR_ONE : CHANGE_ONE};
}

int geq_insert_option_rows(int k, int row_count, bool (*eligible)(int row), bool (*starts_pair)(int row),
                           InsertOptionRow *out)
{
    int n = 0;
    // Stops one short of the maximum to leave room for the "NONE" entry.
    for (int j = 0; j < row_count && n < GEQ_INSERT_OPTIONS_MAX - 1; j++) {
        if (!eligible(j)) continue;
        // With rows 0 and 1 paired and row 2 mono, all eligible, A lists 0 as a pair and 2, while
        // B lists only 2.
        if (j > 0 && starts_pair(j - 1)) continue;  // the pair's right channel
        bool pair = starts_pair(j);
        if (pair && k != 0) continue;               // a pair always takes both inserts
        out[n++] = InsertOptionRow{j, pair};
    }
    return n;
}

// Level-meter arithmetic.
#include "ui/meter_law.h"

#include <math.h>

#include "model/param.h"

// Turns raw meter words into dB, dB into bar heights, and successive levels into falling bars with
// held peaks. meter_source_read gathers the current model's tables and meter_source_level picks
// the word and byte for a source code; meter_ballistics_update then yields the pixels to change.
// The dyn functions do the like for the dynamics columns, and the poll functions pace requests.
// Running state lives in structs owned by the caller, who also passes the time in milliseconds.
const int8_t meter_scale_db[METER_SCALE_POINTS] = {-60, -30, -20, -10, -7, -4, -2, 0, 2, 4, 7, 10, 14};
// Listed from the top of the scale down, opposite to meter_scale_db; the bottom point, -60, has no
// label.
const char *const meter_scale_labels[12] = {"14", "10", "7", "4", "2", "0", "-2", "-4", "-7", "-10", "-20", "-30"};

namespace {

const int8_t dyn_points[12] = {-30, -20, -10, -7, -4, -2, 0, 2, 4, 7, 10, 14};

// A word carries two signed dB bytes: 0xF6EC is -10 in the high byte and -20 in the low one.
int byte_of(uint16_t word, bool high) { return (int)(int8_t)(high ? (word >> 8) : (word & 0xFF)); }

int table_row_level(const MeterSourceEnv *env, int row)
{
    // A row outside the table reads as 0, whereas a row without a word reads as silence.
    if (row < 0 || row >= env->row_count) return 0;
    uint16_t word = env->rows[row].word;
    if (word == 0) return METER_SILENCE_DB;
    return byte_of(env->get(word), env->rows[row].byte_sel != 0);
}

}  // namespace

float level_db_to_position(float db)
{
    if (db <= -60.0f) return 0.0f;
    if (db >= 14.0f) return 1000.0f;
    for (int i = 1; i < METER_SCALE_POINTS; i++) {
        float lo = meter_scale_db[i - 1], hi = meter_scale_db[i];
        // Each of the 12 segments takes an equal share of 1000, however many dB it spans. -15 dB
        // lies halfway through the third segment: 2.5 * 1000 / 12 is about 208.
        if (db < hi) return ((db - lo) / (hi - lo) + (float)(i - 1)) * 1000.0f / 12.0f;
    }
    return 1000.0f;
}

void meter_ballistics_init(MeterBallistics *b)
{
    b->bar_db = METER_SILENCE_DB;
    b->peak_db = METER_SILENCE_DB;
    b->last_update_ms = 0;
    b->peak_ms = 0;
    b->clip = false;
    // -1 matches no real height, so the first update always reports the cover.
    b->drawn_px = -1;
    b->line_state = 0;
}

MeterFrame meter_ballistics_update(MeterBallistics *b, float L, uint32_t now, int32_t height)
{
    MeterFrame f = {-1, -1, 0};
    float dt = 0.0f;
    if (b->last_update_ms != 0) {
        dt = (float)(now - b->last_update_ms) / 1000.0f;
        // The cap limits the fall after a long pause to 10 dB.
        if (dt > 0.5f) dt = 0.5f;
    }
    // 0 marks a meter not yet updated, so a time of 0 is stored as 1.
    b->last_update_ms = now != 0 ? now : 1;

    if (L >= b->bar_db) {
        b->bar_db = L;
    } else {
        float fall = b->bar_db - 20.0f * dt;
        b->bar_db = L > fall ? L : fall;
    }

    // An equal level also restarts the hold. The clip mark is decided anew with each peak and
    // otherwise lasts until the falling peak meets the bar.
    if (L >= b->peak_db) {
        b->peak_db = L;
        b->peak_ms = now;
        b->clip = L >= METER_CLIP_DB;
    } else if (now - b->peak_ms > METER_HOLD_MS) {
        b->peak_db -= 20.0f * dt;
        if (b->peak_db < b->bar_db) {
            b->peak_db = b->bar_db;
            b->clip = false;
        }
    }

    float bar_px = level_db_to_position(b->bar_db) * (float)height / 1000.0f;
    int32_t bar_r = (int32_t)lroundf(bar_px);
    int32_t p = (int32_t)lroundf(level_db_to_position(b->peak_db) * (float)height / 1000.0f);
    // The line is placed only if it stands clear of the bar by more than a pixel; otherwise peak_y
    // stays -1.
    if (p > 1 && bar_r + 1 < p) {
        f.peak_y = height - p;
        uint8_t want = b->clip ? 2 : 1;
        if (want != b->line_state) {
            b->line_state = want;
            f.peak_color = want;
        }
    }
    if (bar_r != b->drawn_px || b->drawn_px < 0) {
        b->drawn_px = (int16_t)bar_r;
        // The cover hides the part above the level: height 200 with a bar of 120 gives 80.
        f.cover_h = height - bar_r;
    }
    return f;
}

int meter_source_level(const MeterSourceEnv *env, int32_t code)
{
    if (code < 0) return table_row_level(env, env->row_count);  // a row that does not exist
    if (code < 1000) {
        if (env->meter_first_id == 0) return table_row_level(env, code);
        // Two meters share a word: code 5 is the high byte of the word at meter_first_id + 2.
        return byte_of(env->get((uint16_t)(env->meter_first_id + code / 2)), (code & 1) != 0);
    }
    if (code < 2000) {
        int row = code - 1000;
        int level = table_row_level(env, row);
        int n = env->row_count;
        int bus = -1;
        // The aux rows sit just before the last two rows. With 20 rows and 6 aux, rows 12 to 17
        // are buses 0 to 5, and rows 18 and 19 are buses 8 and 9.
        if (row >= n - 2 - env->aux_count && row < n - 2)
            bus = row - (n - 2 - env->aux_count);
        else if (row >= n - 2 && row < n)
            bus = 8 + (row - (n - 2));
        if (bus >= 0 && env->bus_level_id) {
            int fader = env->get(env->bus_level_id(bus));
            if (fader == 0) return METER_SILENCE_DB;
            // The fader counts tenths of a dB around 1200, so 1100 lowers the level by 10; 0 means
            // silence.
            level += (fader - 1200) / 10;
        }
        return level;
    }
    if (code <= 0xFFFF) return table_row_level(env, code - 2000);
    // Codes from 0x10000 up hold a parameter id and a byte choice: 0x10247 is the high byte of id
    // 0x123.
    return byte_of(env->get((uint16_t)((code >> 1) - 0x8000)), (code & 1) != 0);
}

int meter_source_read(int32_t code)
{
    const ModelDescriptor *m = model_desc;
    // Built on each call, so a change of model_desc takes effect with the next read.
    MeterSourceEnv env = {m->meter_first_id, m->meter_labels, m->meter_label_count, m->aux_count,
                          [](int bus) { return (uint16_t)(param_bus_base(bus) + model_desc->bus_level); },
                          param_get};
    return meter_source_level(&env, code);
}

int meter_group_stride(void) { return meter_group_stride_for(model_desc->model_variant); }

bool meter_poll_due(MeterPoll *p, int count, uint16_t first_id, bool window_visible, uint32_t now)
{
    if (count <= 0 || !window_visible) return false;
    // An unanswered request blocks others only until the retry time is over. Returning true also
    // records the request as sent, so the caller must then send it.
    if (p->in_flight && now - p->sent_ms < METER_POLL_RETRY_MS) return false;
    p->in_flight = true;
    p->sent_ms = now;
    p->first_id = first_id;
    return true;
}

void meter_poll_reply(MeterPoll *p, uint16_t first_id)
{
    // A reply with another first id leaves the pending request open.
    if (p->in_flight && p->first_id == first_id) p->in_flight = false;
}

float dyn_level_height(float L)
{
    if (L <= (float)METER_SILENCE_DB) return 0.0f;
    if (L <= -31.0f) return 29.0f;
    if (L >= 14.0f) return 348.0f;
    float h = 29.0f;
    for (int i = 1; i < 12; i++) {
        if (L < dyn_points[i]) {
            // Each segment is 29 units high: -5 dB is two thirds of the way from -7 to -4, so
            // (0.667 + 4) * 29 is about 135.
            h = ((L - dyn_points[i - 1]) / (float)(dyn_points[i] - dyn_points[i - 1]) + (float)i) * 29.0f;
            break;
        }
    }
    if (L < -10.0f) h -= 1.0f;
    // The floor of the scale holds up to its first segment (-30 dB is 29).
    if (h < 29.0f) h = 29.0f;
    return h > DYN_COLUMN_UNITS ? (float)DYN_COLUMN_UNITS : h;
}

float dyn_level_column_update(DynLevelColumn *c, float h, uint32_t now)
{
    if (h >= c->shown) {
        c->shown = h;
        c->hold = h;
        c->hold_ms = now;
        return c->shown;
    }
    // The fall is counted from the last rise in whole 50 ms steps, so the call rate does not
    // matter: after 120 ms it is 2 * 17.45 units.
    float fallen = c->hold - (float)((now - c->hold_ms) / 50) * 17.45f;
    c->shown = fallen > h ? fallen : h;
    return c->shown;
}

float dyn_gr_height(float db)
{
    // Written as a negation so that NaN also gives 0.
    if (!(db > 0.0f)) return 0.0f;
    if (db > 30.0f) db = 30.0f;
    return (float)lroundf(db * (float)DYN_COLUMN_UNITS / 30.0f);
}

float dyn_gr_column_update(DynGrColumn *c, float h, uint32_t now)
{
    float dt = c->last_ms != 0 ? (float)(now - c->last_ms) / 1000.0f : 0.0f;
    c->last_ms = now != 0 ? now : 1;
    if (h < c->shown) {
        // Rises show at once and falls are limited by time: 20 ms allows about 4.65 units, and a
        // pause counts as half a second at most.
        float fallen = c->shown - (dt < 0.5f ? dt : 0.5f) * 232.67f;
        c->shown = fallen > h ? fallen : h;
    } else {
        c->shown = h;
    }
    return c->shown;
}

float dyn_gr_from_levels(uint16_t comp_gain, int level_in, int level_out)
{
    if (level_in < -99) return 0.0f;
    // Make-up gain plus the drop from input to output: a gain word of 1260 with -10 in and -16 out
    // gives 6 + 6 = 12 dB.
    int db = ((int)comp_gain - 1200) / 10 + (level_in - level_out);
    return db > 0 ? (float)db : 0.0f;
}

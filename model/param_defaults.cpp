// The defaults table that seeds the parameter store.
//
// This is this implementation's factory state of the console: what demo mode
// shows and what the store holds until the console's read-out replaces it.
// A handful of rows are fixed values the console is known to start with
// (ids 0..14 and 41..65 zero, the first gate words of every channel row,
// main L at 0 dB, FX return 1 with its EQ, the GEQ-insert words). Everything
// else is one pattern per block kind (channel row, bus, FX return) repeated
// over the blocks, with every strip at unity, sounding, centred, unsoloed and
// its EQ flat. The table is built at compile time; its ids run 0..14, then
// 2..14 twice more, then 41..2862 and 2899..3017, in that order.
#include "model/model.h"

namespace {

// Channel row (62 words).
constexpr uint16_t chan_pattern[] = {
    0, 0,                       // 0, 48 V off
    1, 80, 128, 3, 2, 0,        // gate: on word, -80 dB, word 4, attack, decay, hold
    0, 0, 1, 100, 1200,         // gain, phase, mute (1 = sounding), pan centre, level 0 dB
    1200, 1200, 1200, 1200,     // AUX 1..8 sends, POST, 0 dB (the inputs' sends
    1200, 1200, 1200, 1200,     // are pulled down at start-up; the DIGI pair's stay)
    1, 1,                       // MAIN L, MAIN R assigned
    0x8000, 0x8000,             // SOLO words off (bit 15 kept)
    1200, 1200, 0,              // FX 1..2 sends, word 27
    0,                          // delay
    0, 100, 100, 1000, 0, 0, 1200,  // compressor: off, 1:1, 10 ms, 100 ms, 0 dB, flags, 0 dB
    1, 1, 20, 0x8000, 21, 20600,    // EQ on, reserved, HP 24 dB off, LP 24 dB off
    7, 0x8320, 500, 100,        // five flat bands
    7, 400, 500, 100,
    7, 2500, 500, 100,
    7, 12000, 500, 100,
    7, 20000, 500, 100,
};

// Bus block, AUX and main (109 words).
constexpr uint16_t bus_head[] = {
    1200, 0, 1, 0, 0, 0,            // level 0 dB, -, mute (sounding), flags, -, -
    0, 100, 100, 1000, 0, 1200,     // compressor: off, 1:1, 10 ms, 100 ms, 0 dB, 0 dB
    0x8000, 0x8000,                 // SOLO words off
    0,                              // GEQ off
    1, 1, 20, 0x8000, 21, 20600,    // EQ header
};
constexpr uint16_t bus_peq_freqs[7] = {0x8320, 200, 500, 1000, 2500, 6300, 12000};
constexpr uint16_t geq_band_freqs[15] = {0x80FA, 0x8190, 0x8276, 100, 163, 250, 400, 630,
                                         1000, 1600, 2500, 4000, 6300, 10000, 12000};

// FX return (45 words); FX return 1's words 0..39 are the console's own.
constexpr uint16_t fx_pattern[] = {
    0, 1,                                       // level, mute (sounding)
    1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200,  // AUX 1..8 sends
    1200, 1200,                                 // MAIN L, MAIN R
    0x8000, 0x8000,                             // SOLO words off
    1, 1, 20, 0x8000, 21, 20600,                // EQ header
    7, 0x8320, 500, 100,
    7, 400, 500, 100,
    7, 2500, 500, 100,
    7, 12000, 500, 100,
    7, 20000, 500, 100,
    0, 0, 0, 0, 0,                              // effect-engine words
};

static_assert(sizeof chan_pattern / 2 == 62, "one word per channel-row word");
static_assert(sizeof bus_head / 2 == BUS_EQ_BANDS, "bus words up to the EQ bands");
static_assert(sizeof fx_pattern / 2 == 45, "one word per FX-return word");

struct DefaultsTable {
    ParamDefault rows[PARAM_DEFAULT_COUNT];
    int n;

    constexpr void put(int id, uint16_t value)
    {
        rows[n].id = (uint16_t)id;
        rows[n].value = value;
        n++;
    }
};

constexpr uint16_t bus_word(int w)
{
    if (w < 21)
        return bus_head[w];
    if (w < BUS_GEQ_BANDS) {
        int band = (w - BUS_EQ_BANDS) / 4, field = (w - BUS_EQ_BANDS) % 4;
        return field == 0 ? 7 : field == 1 ? bus_peq_freqs[band] : field == 2 ? 500 : 100;
    }
    int band = (w - BUS_GEQ_BANDS) / 4, field = (w - BUS_GEQ_BANDS) % 4;
    return field == 0 ? 7 : field == 1 ? geq_band_freqs[band] : field == 2 ? 500 : 100;
}

// Ids 2766..2862: headphones, signal generator, record routing.
constexpr uint16_t misc_word(int id)
{
    if (id == 2767)
        return 1200;                    // headphone level 0 dB
    if (id >= 2769 && id <= 2782) {     // signal generator: off, white noise, 1 kHz, -20 dB
        const uint16_t gen[4] = {0, 1, 1000, 1000};
        return id - 2769 < 4 ? gen[id - 2769] : 0;
    }
    if (id >= 2783 && id <= 2814)       // track i records and plays channel i + 1
        return (uint16_t)((id - 2783) % 16 + 1);
    if (id >= 2815 && id <= 2846)       // record and play levels 0 dB
        return 1200;
    if (id >= 2847 && id <= 2862)       // channels hear their live input
        return 1;
    return 0;
}

constexpr uint16_t block_word(int id)
{
    if (id < 64)
        return 0;
    if (id < 1676)
        return chan_pattern[(id - 64) % 62];
    if (id < 2766)
        return bus_word((id - 1676) % 109);
    if (id < 2899)
        return misc_word(id);
    if (id < 2989)
        return fx_pattern[(id - 2899) % 45];
    if (id >= 2990 && id <= 2997)       // GEQ-insert words as the console starts
        return (id - 2990) % 2 ? 480 : 360;
    return 0;
}

constexpr DefaultsTable build_defaults()
{
    DefaultsTable t{};
    for (int id = 0; id <= 14; id++)
        t.put(id, 0);
    for (int pass = 0; pass < 2; pass++)
        for (int id = 2; id <= 14; id++)
            t.put(id, 0);
    for (int id = 41; id <= 2862; id++)
        t.put(id, block_word(id));
    for (int id = 2899; id <= 3017; id++)
        t.put(id, block_word(id));
    return t;
}

constexpr DefaultsTable defaults = build_defaults();
static_assert(defaults.n == PARAM_DEFAULT_COUNT, "defaults table size");
static_assert(defaults.rows[2548].id == 2548 && defaults.rows[2548].value == 1200, "main L level");

}  // namespace

const ParamDefault (&param_defaults)[PARAM_DEFAULT_COUNT] = defaults.rows;

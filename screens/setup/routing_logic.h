// Record routing, channel mapping and headphone taps, without the toolkit.
#pragma once

#include <stdint.h>

#include "ui/ui_palette.h"

enum { ROUTING_TRACKS_MAX = 32, ROUTING_REC_IN = 0, ROUTING_REC_OUT = 1, PHONES_ENTRIES_MAX = 64 };

// Which source feeds each recorder track.
struct RoutingRecord {
    int32_t source_count;               // grid columns
    int8_t source[ROUTING_TRACKS_MAX];  // -1 = none
};

// The input rows below the input count with no fixed partner that some
// page lists, in row order, at most max; returns how many.
int record_sources_list(int *out, int max);

// Track t takes source t while there is one, else none.
void routing_identity(RoutingRecord *r, int sources);
// A track that had no source takes it away from every other track; a track
// that had one keeps the others as they are (a duplicate).
void routing_set(RoutingRecord *r, int track, int source);
bool routing_track_shared(const RoutingRecord *r, int tracks, int track);
bool routing_has_duplicates(const RoutingRecord *r, int tracks);
ColorRgb routing_cell_color(const RoutingRecord *r, int tracks, int track);
// The word a track's source is written as: 0 none, the listed row + 1, or
// the extra codes from first_extra (L, R) past the listed channels.
uint16_t routing_value(int source, const int *rows, int n, int first_extra);

// A mapping word as a grid choice: v - 1 for 1..count, else none (-1).
int mapping_choice(uint16_t v, int count);

// One headphone source: its tap words and which side of a pair it is.
struct PhonesTapSlot {
    uint16_t left, right;
    int32_t side;  // 0 both words, 1 the left source of a pair, 2 the right
};
struct PhonesSourceEntry {
    const char *name;
    PhonesTapSlot slot[2];
    int32_t slots;
};

// Writes PRE (bit 15) or POST (0) into the entry's tap words.
void phones_source_apply(const PhonesSourceEntry *e, bool pre);
// The word whose bit 15 shows the entry's tap.
uint16_t phones_tap_word(const PhonesSourceEntry *e);

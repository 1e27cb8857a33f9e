// The OUTPUT screen's arithmetic and write plans, without the toolkit: the
// bus rows and the ring of detail screens, the DELAY texts, the bus link and
// the AUX pair link, the ids of the right column and of the sends section,
// and the arrival rules of the builder.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum { BUS_ROW_MAIN_L = 256, BUS_ROW_MAIN_R = 257 };

// Ring codes of bus_neighbour_row besides bus rows.
enum {
    BUS_RING_INPUT = -2,    // INPUT screen, row 0
    BUS_RING_FX_LAST = -1,  // EFFECT screen of the last FX return
    BUS_RING_DCA_FIRST = -1000,
    BUS_RING_DCA_LAST = -1001,
};

// Rows 0..7 are AUX 1-8, 256 and 257 the main sides; anything else AUX 1.
int bus_row_clamp(int row);
bool bus_row_is_main(int row);
// The bus index of param_bus_base (AUX b, 8 main L, 9 main R).
int bus_row_index(int row);
uint16_t bus_row_base(int row);
// The NameSlot of the bus.
int bus_row_name_slot(int row);
// The row of the neighbouring detail screen (direction +1 / -1).
int bus_neighbour_row(int row, int d);

// DELAY texts (value in tenths of a millisecond): "%u.%ums", the distance
// sound travels "%u.%02u m", and the detail strip's "%u.%umS".
void bus_delay_text(char *buf, size_t size, uint16_t value);
void bus_delay_distance_text(char *buf, size_t size, uint16_t value);
void bus_strip_delay_text(char *buf, size_t size, uint16_t value);

// The bus link mask word id (0 without a link word).
uint16_t bus_link_word_id(void);
// Whether the row's bus is linked in a bus link word value.
bool bus_is_linked_in(int row, uint16_t link_word);
// ... in the store now.
bool bus_is_linked(int row);
// "AUX%d&%d" of the row's pair.
void bus_link_caption(char *buf, size_t size, int row);
// The partner AUX exists and the model has a link word (LINK acts then).
bool bus_link_available(int row);

// The AUX pair link of AUX row a, as the LINK button runs it: unlink clears
// the pair bit; link copies the even bus's sends and whole block onto the
// odd bus, re-sends the bus's DCA and group member words, sets the bit;
// then, either way, the send pans of the pair. Every write through param_set.
void bus_link_toggle_apply(int a);

// Right column toggles: cell index of n in design units (c = ceil(n / 2)
// columns over 148 units, the last columns one unit wider). False when n is 0.
bool bus_toggle_cell(int index, int n, int32_t y0, int32_t *x, int32_t *y, int32_t *w);
// The member word (and bit) of the bus's slot in DCA d or mute group g; 0
// when the slot falls outside the words.
uint16_t bus_dca_toggle_param(int slot, int d, int *bit);
uint16_t bus_mute_toggle_param(int slot, int g, int *bit);
// Mute groups the right column shows (the model's count, 0 meaning 4, at most 8).
int bus_mute_group_count(void);

// Sends section: the send of a source strip (input row or FX return) to the
// bus of row; 0 when it has none.
uint16_t bus_send_param(int row, uint16_t strip);
// The send pan of input row t to the row's AUX pair when the pair is linked
// and the model has send pans; 0 otherwise.
uint16_t bus_send_pan_param(int row, int t);
// Strip i of n: x and width (at least mini columns wide).
void bus_send_strip_geometry(int i, int n, int mini, int32_t *x, int32_t *w);
// The send word with PRE (bit 15) set or cleared, level and bit 14 kept.
static inline uint16_t bus_send_with_pre(uint16_t v, bool pre)
{
    return pre ? (uint16_t)(v | 0x8000) : (uint16_t)(v & 0x7FFF);
}

// Level text of a bound word: the flags are not part of the level.
void bus_level_text(char *buf, size_t size, uint16_t value);

// The view flags the builder keeps between builds.
struct BusArrival {
    int subview;        // -1 none, 0 PEQ, 1 dynamics, 2 GEQ
    bool keep_view;     // one of the screen's own re-shows
    bool keep_subview;  // a header arrow
    uint16_t edit_send_id;
};
// Applies one build's arrival rules; true when the RTA source is sent
// (a fresh arrival), false when it is only set locally.
bool bus_arrive(BusArrival *a);

// The RTA source code of the bus (0 when buses have none).
int bus_rta_source(int row);

// The MODE word after a choice (0 AUX, 1 GROUP): bits 14-15 cleared.
static inline uint16_t bus_mode_value(uint16_t old, int choice)
{
    return (uint16_t)((old & 0x1FFF) | ((choice & 1) << 13));
}

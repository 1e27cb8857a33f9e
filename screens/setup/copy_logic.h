// What a COPY does: which channels a side offers, the word-by-word copy of
// a channel or bus block onto the targets, and the group memberships that go
// with it. No toolkit; everything goes through the store.
#pragma once

#include <stdint.h>

enum { COPY_PENDING_MAX = 128, COPY_TARGETS_MAX = 32, COPY_SIDE_INPUTS = 0, COPY_SIDE_OUTPUTS = 1 };

// Group-mask words to write at the end of a copy, each once.
struct CopyPending {
    int count;
    uint16_t id[COPY_PENDING_MAX];
    uint16_t value[COPY_PENDING_MAX];
};

// Channels offered on a side: outputs min(AUX count, 32); inputs one more
// than the highest listed single input row (at most 32, 0 when none).
int copy_channel_count(int side);

// Gives the target member the source member's bit in every mute group,
// phantom group and DCA mask (pending values first, then the store). A full
// list takes no new entries.
void copy_group_bits(CopyPending *p, int target_bit, int source_bit);

// Copies channel (or bus) source onto every flagged target but the source
// itself: a linked input target keeps its PAN and MAIN L/R, the partner of
// a linked source is left alone, the memberships follow. Returns false when
// there was nothing to do (no channels, no target, only the source).
bool copy_execute(int side, int source, const bool *targets, int count);

// The name slot (group member) of a side's channel.
int copy_member_of(int side, int channel);

// Splitting a received datagram into its frames.
#pragma once

#include <cstddef>
#include <cstdint>

// Receives one valid frame of a datagram: its first byte and its size N.
typedef void (*WalkFrameFn)(void *ctx, const uint8_t *frame, size_t size);

// Walks the frames of a datagram while more than 4 bytes remain: stops at a
// byte that is not the marker or at a frame that claims more bytes than are
// left; skips an invalid frame whole (bad CRC, or shorter than 5 bytes, which
// leaves no room for kind and CRC); hands every valid frame to `fn` in order.
// Returns the number of frames handed over.
int walk_datagram(const uint8_t *bytes, size_t length, WalkFrameFn fn, void *ctx);

// Splitting a received datagram into its frames.
//
// A datagram holds one or more frames: 0x80, a length byte L (frame size N =
// L + 2), the kind, the payload (N - 5 bytes) and a CRC-16/MODBUS over the
// bytes before it, high byte first. A frame shorter than 5 bytes has no room
// for its kind and CRC and is never valid.
#pragma once

#include <cstdint>

constexpr uint8_t DESK_MARKER = 0x80;
constexpr int DESK_FRAME_MIN = 5;

// CRC-16/MODBUS of n bytes.
uint16_t walk_crc16(const uint8_t *bytes, int n);

// True when the n bytes are one whole frame: n >= 5, the marker, the length
// byte says n and the CRC matches.
bool walk_frame_valid(const uint8_t *bytes, int n);

// Receives one valid frame of a datagram: its first byte and its size N.
typedef void (*WalkFrameFn)(void *ctx, const uint8_t *frame, int size);

// Walks the frames of a datagram while more than 4 bytes remain: stops at a
// byte that is not the marker or at a frame that claims more bytes than are
// left; skips an invalid frame whole (bad CRC, or N < 5); hands every valid
// frame to `fn` in order. Returns the number of frames handed over.
int walk_datagram(const uint8_t *bytes, int length, WalkFrameFn fn, void *ctx);

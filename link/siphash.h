// SipHash-2-4 for the keyed suffix and the link-key derivation.
#pragma once

#include <cstddef>
#include <cstdint>

enum { SIPHASH_INPUT_MAX = 1100 };  // longest concatenated input (4 + 1024 frame bytes fit)

// The published SipHash-2-4 of first || second under the 128-bit key whose
// bytes are k0 then k1, each least significant byte first. The result is
// the 64-bit value; on the wire it goes least significant byte first.
// Inputs longer than SIPHASH_INPUT_MAX in total give 0.
uint64_t siphash24(uint64_t k0, uint64_t k1,
                   const uint8_t *first, size_t first_length,
                   const uint8_t *second, size_t second_length);

// Little-endian 64-bit load and store, the byte order of SipHash keys and tags.
uint64_t load_le64(const uint8_t *p);
void store_le64(uint8_t *p, uint64_t v);

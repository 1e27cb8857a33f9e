// A plain SipHash-2-4, written from the algorithm's description, so that
// tests check the transmitter's tags against something that shares no code
// with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Hashes a byte vector into one 64-bit tag: four state words start from the two key halves, each
// whole eight-byte block is mixed in with two rounds, and a closing word goes through the same
// step before four finishing rounds. Here b must stay within 1..63, because shifting a 64-bit
// value by 64 is undefined.
inline uint64_t ref_rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

inline void ref_sipround(uint64_t v[4])
{
    v[0] += v[1]; v[1] = ref_rotl(v[1], 13); v[1] ^= v[0]; v[0] = ref_rotl(v[0], 32);
    v[2] += v[3]; v[3] = ref_rotl(v[3], 16); v[3] ^= v[2];
    v[0] += v[3]; v[3] = ref_rotl(v[3], 21); v[3] ^= v[0];
    v[2] += v[1]; v[1] = ref_rotl(v[1], 17); v[1] ^= v[2]; v[2] = ref_rotl(v[2], 32);
}

inline uint64_t ref_siphash24(uint64_t k0, uint64_t k1, const std::vector<uint8_t> &m)
{
    uint64_t v[4] = {k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL,
                     k0 ^ 0x6c7967656e657261ULL, k1 ^ 0x7465646279746573ULL};
    size_t n = m.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = 0;
        for (int j = 7; j >= 0; j--)
            w = (w << 8) | m[i + j];
        v[3] ^= w;
        ref_sipround(v);
        ref_sipround(v);
        v[0] ^= w;
    }
    // The closing word is used even when no bytes are left over. For n = 45 the loop takes 40
    // bytes, the last five fill the low bytes, and 45 sits in the top one.
    uint64_t last = (uint64_t)(n & 0xFF) << 56;
    for (size_t j = 0; i + j < n; j++)
        last |= (uint64_t)m[i + j] << (8 * j);
    v[3] ^= last;
    ref_sipround(v);
    ref_sipround(v);
    v[0] ^= last;
    v[2] ^= 0xFF;
    for (int r = 0; r < 4; r++)
        ref_sipround(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}

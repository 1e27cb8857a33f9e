/*
 * Computes a 64-bit SipHash tag over two byte ranges by joining them on the stack and handing them
 * to libsodium; the little-endian helpers turn the key halves into bytes and the output bytes into
 * a number.
 */
#include "link/siphash.h"

#include <cstring>

#include <sodium.h>

uint64_t load_le64(const uint8_t *p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; i--)
        v = (v << 8) | p[i];
    return v;
}

void store_le64(uint8_t *p, uint64_t v)
{
    for (int i = 0; i < 8; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

uint64_t siphash24(uint64_t k0, uint64_t k1,
                   const uint8_t *first, size_t first_length,
                   const uint8_t *second, size_t second_length)
{
    static_assert(crypto_shorthash_siphash24_KEYBYTES == 16, "SipHash key size");
    static_assert(crypto_shorthash_siphash24_BYTES == 8, "SipHash output size");
    // The subtraction cannot wrap, because the first test has already bounded first_length: with
    // 1000 bytes first, a second part of 101 exceeds the remaining 100 and gives 0.
    if (first_length > SIPHASH_INPUT_MAX || second_length > SIPHASH_INPUT_MAX - first_length)
        return 0;

    // The library hashes one contiguous buffer.
    uint8_t input[SIPHASH_INPUT_MAX];
    if (first_length)
        std::memcpy(input, first, first_length);
    if (second_length)
        std::memcpy(input + first_length, second, second_length);

    uint8_t key[16];
    store_le64(key, k0);
    store_le64(key + 8, k1);
    uint8_t out[8];
    crypto_shorthash_siphash24(out, input, first_length + second_length, key);
    sodium_memzero(key, sizeof key);
    return load_le64(out);
}

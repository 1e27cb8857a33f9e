/*
 * Answers the two handshake messages of the console and installs the link keys. The challenge
 * handler keeps A and B in the state shared here, signs them and sends the answer; the
 * confirmation handler sends a proof and mixes the kept A and B with the new nonce into two keys.
 * The challenge therefore has to be handled before its confirmation. Secrets are read from the key
 * file for each message and wiped after use, so only A, B and the nonce stay in this state between
 * messages.
 */
#include "link/auth.h"

#include <sodium.h>

#include <cstring>

#include "link/frame.h"
#include "link/link.h"
#include "link/netaddr.h"
#include "link/siphash.h"
#include "model/hooks.h"

namespace {

// What the last challenge and confirmation left behind.
struct AuthState {
    uint8_t a[16];      // A and B of the last challenge answered
    uint8_t b[16];
    uint8_t nonce[8];   // nonce of the last derivation
};

AuthState auth;

// The CRC covers everything before its own two bytes and is stored high byte first. In the 71-byte
// answer it covers bytes 0 to 68 and fills 69 and 70, so the rest of the frame must be complete
// before the call.
void put_crc(uint8_t *frame, int n)
{
    uint16_t crc = crc16_modbus(frame, size_t(n - 2));
    frame[n - 2] = uint8_t(crc >> 8);
    frame[n - 1] = uint8_t(crc);
}

// a < L after reduction of the 32-byte little-endian number.
void scalar_reduce32(uint8_t out[32], const uint8_t in[32])
{
    // The library reduces 64-byte numbers only. In little-endian order a zero upper half leaves
    // the value unchanged.
    uint8_t wide[64] = {0};
    std::memcpy(wide, in, 32);
    crypto_core_ed25519_scalar_reduce(out, wide);
    sodium_memzero(wide, sizeof wide);
}

}  // namespace

// With the link unkeyed, the next confirmation derives keys even if its nonce equals the wiped,
// all-zero one.
void auth_forget()
{
    sodium_memzero(&auth, sizeof auth);
    link_keys_clear();
}

int auth_sign_expanded(uint8_t sig[64], const uint8_t *m, size_t n, const uint8_t scalar[32],
                       const uint8_t prefix[32], const uint8_t public_key[32])
{
    // sodium_init returns 1 when the library is already set up, so repeated calls are fine and
    // only a negative result is a failure.
    if (sodium_init() < 0)
        return -1;
    crypto_hash_sha512_state st;
    uint8_t h[64];
    uint8_t r[32];
    uint8_t k[32];
    uint8_t a[32];
    uint8_t ka[32];
    int result = 0;

    // r comes from the prefix and the message, not from a random source, so the same message gives
    // the same signature.
    crypto_hash_sha512_init(&st);
    crypto_hash_sha512_update(&st, prefix, 32);
    crypto_hash_sha512_update(&st, m, n);
    crypto_hash_sha512_final(&st, h);
    crypto_core_ed25519_scalar_reduce(r, h);
    // r = 0 would make R the identity, which the library refuses; a real
    // prefix never hashes to a multiple of L.
    if (crypto_scalarmult_ed25519_base_noclamp(sig, r) != 0)
        result = -1;

    if (result == 0) {
        crypto_hash_sha512_init(&st);
        // R must already be in the first half of sig here, because the second hash covers it.
        crypto_hash_sha512_update(&st, sig, 32);
        crypto_hash_sha512_update(&st, public_key, 32);
        crypto_hash_sha512_update(&st, m, n);
        crypto_hash_sha512_final(&st, h);
        crypto_core_ed25519_scalar_reduce(k, h);
        // A clamped Ed25519 scalar has bit 254 set and so exceeds L, which is about 2^252.
        // Reducing it does not change S, which is itself taken mod L.
        scalar_reduce32(a, scalar);
        crypto_core_ed25519_scalar_mul(ka, k, a);
        crypto_core_ed25519_scalar_add(sig + 32, r, ka);
    } else {
        sodium_memzero(sig, 64);
    }

    // Both outcomes pass through these wipes. Anyone holding r and the finished signature could
    // solve S = r + k * a for the private scalar.
    sodium_memzero(&st, sizeof st);
    sodium_memzero(h, sizeof h);
    sodium_memzero(r, sizeof r);
    sodium_memzero(k, sizeof k);
    sodium_memzero(a, sizeof a);
    sodium_memzero(ka, sizeof ka);
    return result;
}

bool auth_is_challenge(const uint8_t *frame, size_t n)
{
    // The length is tested first, so a short frame is rejected before bytes 2 and 3 are read.
    return n == AUTH_CHALLENGE_BYTES && frame[2] == MSG_AUTH_CHALLENGE && frame[3] == 2;
}

bool auth_is_confirmation(const uint8_t *frame, size_t n)
{
    return n == AUTH_CONFIRM_BYTES && frame[2] == MSG_KEY_CONFIRM && frame[3] == 2;
}

// Reads the challenge up to byte 37 without a length check, so the caller must have passed it
// through auth_is_challenge. The signature takes bytes 5 to 68 of the answer.
int auth_answer_build(const uint8_t *challenge, const LinkKeyMaterial *km, uint8_t out[AUTH_ANSWER_BYTES])
{
    uint8_t m[AUTH_MESSAGE_BYTES];
    std::memcpy(m, km->context, 12);
    std::memcpy(m + 12, challenge + 6, 16);
    std::memcpy(m + 28, challenge + 22, 16);
    m[44] = 3;
    out[0] = LINK_MARKER;
    // The length byte leaves out the marker and itself: 71 - 2 = 69.
    out[1] = AUTH_ANSWER_BYTES - 2;
    out[2] = MSG_AUTH_ANSWER;
    out[3] = 2;
    out[4] = 3;
    int result = auth_sign_expanded(out + 5, m, sizeof m, km->signing_scalar, km->signing_prefix,
                                    km->public_key);
    sodium_memzero(m, sizeof m);
    // The CRC is written after a failed signature too, so only the result tells whether the answer
    // may be sent.
    put_crc(out, AUTH_ANSWER_BYTES);
    return result;
}

void auth_proof_compute(const uint8_t nonce[8], const uint8_t input[16], const uint8_t proof_key[16],
                        uint8_t out[8])
{
    uint8_t m[24];
    std::memcpy(m, nonce, 8);
    std::memcpy(m + 8, input, 16);
    crypto_shorthash_siphash24(out, m, sizeof m, proof_key);
    sodium_memzero(m, sizeof m);
}

uint64_t auth_link_key(int t, const uint8_t a[16], const uint8_t b[16], const uint8_t nonce[8],
                       const uint8_t derivation_key[16])
{
    uint8_t m[41];
    uint8_t tag[8];
    // The leading t is the only difference between the inputs of the two link keys, and it makes
    // them come out different.
    m[0] = uint8_t(t);
    std::memcpy(m + 1, a, 16);
    std::memcpy(m + 17, b, 16);
    std::memcpy(m + 33, nonce, 8);
    crypto_shorthash_siphash24(tag, m, sizeof m, derivation_key);
    uint64_t key = load_le64(tag);
    sodium_memzero(m, sizeof m);
    sodium_memzero(tag, sizeof tag);
    return key;
}

int auth_on_challenge(const uint8_t *frame, size_t n)
{
    if (!auth_is_challenge(frame, n))
        return -1;
    // A and B are replaced before the key file is read, so they stay replaced even if no answer
    // goes out.
    std::memcpy(auth.a, frame + 6, 16);
    std::memcpy(auth.b, frame + 22, 16);
    LinkKeyMaterial km;
    if (keyfile_load(&km) != KEYFILE_OK)
        return -2;
    uint8_t answer[AUTH_ANSWER_BYTES];
    int result = auth_answer_build(frame, &km, answer);
    // Wiped before the result is looked at, so the failure path leaves no keys behind either.
    keyfile_wipe(&km);
    if (result != 0) {
        sodium_memzero(answer, sizeof answer);
        hooks.log_line("the challenge could not be signed");
        return -2;
    }
    link_send_raw(link_console_ipv4(), link_console_port(), answer, AUTH_ANSWER_BYTES);
    sodium_memzero(answer, sizeof answer);
    hooks.log_line("@k1");
    return 0;
}

int auth_on_confirmation(const uint8_t *frame, size_t n)
{
    if (!auth_is_confirmation(frame, n))
        return -1;
    // After four head bytes come the nonce (4 to 11), the proof input (12 to 27) and the CRC.
    const uint8_t *nonce = frame + 4;
    const uint8_t *input = frame + 12;
    LinkKeyMaterial km;
    if (keyfile_load(&km) != KEYFILE_OK)
        return -2;
    uint8_t proof[AUTH_PROOF_BYTES];
    proof[0] = LINK_MARKER;
    proof[1] = AUTH_PROOF_BYTES - 2;
    proof[2] = MSG_KEY_CONFIRM;
    proof[3] = 2;
    auth_proof_compute(nonce, input, km.proof_key, proof + 4);
    put_crc(proof, AUTH_PROOF_BYTES);
    link_send_raw(link_console_ipv4(), link_console_port(), proof, AUTH_PROOF_BYTES);
    sodium_memzero(proof, sizeof proof);

    // A repeated confirmation gets its proof again but leaves the keys alone; setting them anew
    // would restart the sequence in the middle of a running link.
    if (!link_is_keyed() || std::memcmp(auth.nonce, nonce, 8) != 0) {
        uint64_t k0 = auth_link_key(1, auth.a, auth.b, nonce, km.derivation_key);
        uint64_t k1 = auth_link_key(2, auth.a, auth.b, nonce, km.derivation_key);
        link_keys_set(k0, k1);
        sodium_memzero(&k0, sizeof k0);
        sodium_memzero(&k1, sizeof k1);
        std::memcpy(auth.nonce, nonce, 8);
    }
    keyfile_wipe(&km);
    return 0;
}

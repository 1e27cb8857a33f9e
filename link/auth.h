// Answering the console's authentication and keying the link.
//
// After the hello the console sends a challenge {A, B}; the answer is an
// Ed25519 signature (RFC 8032, signed from the expanded key of the key file)
// of context || A || B || 3. The console then sends a key confirmation {nonce,
// proof input}; the answer is an 8-byte proof, and the two link keys that tag
// every later frame are derived from A, B and the nonce.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/keyfile.h"

enum {
    AUTH_CHALLENGE_BYTES = 40,
    AUTH_ANSWER_BYTES = 71,
    AUTH_CONFIRM_BYTES = 30,
    AUTH_PROOF_BYTES = 14,
    AUTH_MESSAGE_BYTES = 45,  // context 12, A 16, B 16, one byte 3
};

// Forgets A, B and the last nonce and unkeys the link (keys wiped).
void auth_forget();

// Ed25519 signature of m from an expanded key: R = r*B with r = SHA-512(prefix
// || m) mod L, S = r + SHA-512(R || public || m) * scalar mod L. Returns 0, or
// -1 when the crypto library fails. Every intermediate value is wiped.
int auth_sign_expanded(uint8_t sig[64], const uint8_t *m, size_t n, const uint8_t scalar[32],
                       const uint8_t prefix[32], const uint8_t public_key[32]);

// True for a challenge the system answers: 40 bytes, kind 161, byte 3 = 2.
bool auth_is_challenge(const uint8_t *frame, size_t n);
// True for a key confirmation the system answers: 30 bytes, kind 167, byte 3 = 2.
bool auth_is_confirmation(const uint8_t *frame, size_t n);

// Builds the 71-byte answer to a well-formed challenge. Returns 0 or -1.
int auth_answer_build(const uint8_t *challenge, const LinkKeyMaterial *km, uint8_t out[AUTH_ANSWER_BYTES]);

// The 8-byte proof: SipHash-2-4 under the proof key of nonce || proof input,
// least significant byte first.
void auth_proof_compute(const uint8_t nonce[8], const uint8_t input[16], const uint8_t proof_key[16],
                        uint8_t out[8]);

// Link key t (t = 1 or 2): SipHash-2-4 under the derivation key of t || A || B
// || nonce (41 bytes), as a 64-bit word.
uint64_t auth_link_key(int t, const uint8_t a[16], const uint8_t b[16], const uint8_t nonce[8],
                       const uint8_t derivation_key[16]);

// Handles a received challenge: keeps A and B, reads the key file, sends the
// answer to the console and logs "@k1". Returns 0 when answered; -1 for a
// challenge of the wrong shape, -2 when the key file fails (logged).
int auth_on_challenge(const uint8_t *frame, size_t n);

// Handles a received key confirmation: sends the proof and, when the link is
// not keyed yet or the nonce is new, derives the link keys (the sequence
// starts again). Returns 0 when answered; -1 for the wrong shape, -2 when the
// key file fails (logged).
int auth_on_confirmation(const uint8_t *frame, size_t n);

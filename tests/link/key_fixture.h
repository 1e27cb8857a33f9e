// A throw-away key pair and key file for the link tests.
#pragma once

#include <sodium.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "link/keyfile.h"

namespace {

// Two lower-case digits per byte without separators, so 32 bytes give 64 characters.
std::string hex(const uint8_t *b, size_t n)
{
    std::string s;
    char t[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(t, sizeof t, "%02x", b[i]);
        s += t;
    }
    return s;
}

// RFC 8032 expansion of a seed: scalar = clamp(SHA-512(seed)[0..31]), prefix = [32..63].
void expand(const uint8_t seed[32], uint8_t scalar[32], uint8_t prefix[32])
{
    uint8_t h[64];
    crypto_hash_sha512(h, seed, 32);
    // The clamp: the low three bits are cleared, making the scalar a multiple of 8, then bit 255
    // is cleared and bit 254 set.
    h[0] &= 248;
    h[31] &= 127;
    h[31] |= 64;
    std::memcpy(scalar, h, 32);
    std::memcpy(prefix, h + 32, 32);
}

// A fresh key pair plus made-up context and SipHash keys, in both forms.
struct TestKeys {
    uint8_t seed[32], pk[64], sk[64];
    LinkKeyMaterial km;
    std::string text;
};

TestKeys make_keys()
{
    TestKeys k{};
    crypto_sign_keypair(k.pk, k.sk);
    // In libsodium the first 32 bytes of the secret key are the seed, so the scalar and prefix
    // expanded from it belong to the public key copied below.
    std::memcpy(k.seed, k.sk, 32);
    expand(k.seed, k.km.signing_scalar, k.km.signing_prefix);
    std::memcpy(k.km.public_key, k.pk, 32);
    randombytes_buf(k.km.context, 12);
    randombytes_buf(k.km.derivation_key, 16);
    randombytes_buf(k.km.proof_key, 16);
    // The text mixes a comment line, spaces around an equals sign, a CRLF ending, a blank line and
    // a last line without a newline. Keep these forms when editing, so a reader of the file meets
    // each of them.
    k.text = "# test key, made for this run only\n";
    k.text += "signing_scalar=" + hex(k.km.signing_scalar, 32) + "\n";
    k.text += "signing_prefix = " + hex(k.km.signing_prefix, 32) + "\r\n";
    k.text += "public_key=" + hex(k.km.public_key, 32) + "\n\n";
    k.text += "context=" + hex(k.km.context, 12) + "\n";
    k.text += "derivation_key=" + hex(k.km.derivation_key, 16) + "\n";
    k.text += "proof_key=" + hex(k.km.proof_key, 16);
    return k;
}

std::string write_temp(const std::string &text)
{
    // A writable array, because mkstemp replaces the X characters in place; the returned path is
    // the final name. The file stays on disk after the return.
    char path[] = "/tmp/korve_keyXXXXXX";
    int fd = mkstemp(path);
    // The stream takes over the descriptor, so fclose closes both.
    FILE *f = fdopen(fd, "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}


}  // namespace

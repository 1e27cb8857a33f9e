// korve-keygen: writes a fresh link key file.
//
//   korve-keygen [--force] FILE
//
// The file holds one `name=hex` line per piece of key material, the format the
// program and the simulated console both read. Every value comes from the
// system's random source; nothing is printed but the file's name. The file is
// created with mode 0600 and an existing file is left alone unless --force is
// given.

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t KEYGEN_SEED_LEN = 32;
constexpr size_t KEYGEN_CONTEXT_LEN = 12;
constexpr size_t KEYGEN_SIPKEY_LEN = 16;

// All secret material in one record, so one wipe clears it on every path.
struct KeyMaterial {
    unsigned char seed[KEYGEN_SEED_LEN];
    unsigned char digest[crypto_hash_sha512_BYTES];  // scalar (low), prefix (high)
    unsigned char pub[crypto_core_ed25519_BYTES];
    unsigned char check_pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char check_sk[crypto_sign_SECRETKEYBYTES];
    unsigned char context[KEYGEN_CONTEXT_LEN];
    unsigned char derivation[KEYGEN_SIPKEY_LEN];
    unsigned char proof[KEYGEN_SIPKEY_LEN];
    char text[1024];
};

void append_hex(char *dst, size_t cap, const char *name, const unsigned char *bytes, size_t n)
{
    size_t used = strlen(dst);
    int w = snprintf(dst + used, cap - used, "%s=", name);
    if (w < 0) return;
    used += (size_t)w;
    for (size_t i = 0; i < n && used + 3 < cap; i++) {
        snprintf(dst + used, cap - used, "%02x", bytes[i]);
        used += 2;
    }
    if (used + 2 < cap) {
        dst[used++] = '\n';
        dst[used] = '\0';
    }
}

// Builds the expanded Ed25519 key from a random seed as RFC 8032 does
// (SHA-512 of the seed, the low half clamped), and checks the public key
// against libsodium's own key-pair derivation so a broken build cannot write
// a key pair whose halves disagree. Returns 0 on success.
int make_keys(KeyMaterial *k)
{
    randombytes_buf(k->seed, sizeof k->seed);
    crypto_hash_sha512(k->digest, k->seed, sizeof k->seed);
    k->digest[0] &= 248;
    k->digest[31] &= 127;
    k->digest[31] |= 64;
    if (crypto_scalarmult_ed25519_base_noclamp(k->pub, k->digest) != 0) return -1;
    if (crypto_sign_seed_keypair(k->check_pk, k->check_sk, k->seed) != 0) return -1;
    if (sodium_memcmp(k->pub, k->check_pk, sizeof k->pub) != 0) return -1;
    randombytes_buf(k->context, sizeof k->context);
    randombytes_buf(k->derivation, sizeof k->derivation);
    randombytes_buf(k->proof, sizeof k->proof);
    return 0;
}

int usage()
{
    fprintf(stderr, "usage: korve-keygen [--force] FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    bool force = false;
    const char *path = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--force") == 0) force = true;
        else if (argv[i][0] == '-' && argv[i][1] != '\0') return usage();
        else if (!path) path = argv[i];
        else return usage();
    }
    if (!path) return usage();
    if (sodium_init() < 0) {
        fprintf(stderr, "korve-keygen: libsodium failed to start\n");
        return 1;
    }

    KeyMaterial *k = (KeyMaterial *)sodium_malloc(sizeof(KeyMaterial));
    if (!k) {
        fprintf(stderr, "korve-keygen: out of memory\n");
        return 1;
    }
    memset(k, 0, sizeof *k);
    int rc = 1;
    int fd = -1;
    if (make_keys(k) != 0) {
        fprintf(stderr, "korve-keygen: key derivation self-check failed\n");
        goto done;
    }
    snprintf(k->text, sizeof k->text,
             "# korve link key file: keep it private, give it to the program and the console only\n");
    append_hex(k->text, sizeof k->text, "signing_scalar", k->digest, 32);
    append_hex(k->text, sizeof k->text, "signing_prefix", k->digest + 32, 32);
    append_hex(k->text, sizeof k->text, "public_key", k->pub, sizeof k->pub);
    append_hex(k->text, sizeof k->text, "context", k->context, sizeof k->context);
    append_hex(k->text, sizeof k->text, "derivation_key", k->derivation, sizeof k->derivation);
    append_hex(k->text, sizeof k->text, "proof_key", k->proof, sizeof k->proof);

    fd = open(path, O_WRONLY | O_CREAT | (force ? O_TRUNC : O_EXCL), 0600);
    if (fd < 0) {
        fprintf(stderr, "korve-keygen: cannot create %s: %s%s\n", path, strerror(errno),
                errno == EEXIST ? " (use --force to replace it)" : "");
        goto done;
    }
    if (force) fchmod(fd, 0600);
    {
        size_t len = strlen(k->text);
        size_t off = 0;
        while (off < len) {
            ssize_t w = write(fd, k->text + off, len - off);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                fprintf(stderr, "korve-keygen: cannot write %s: %s\n", path, strerror(errno));
                goto done;
            }
            off += (size_t)w;
        }
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        fd = -1;
        fprintf(stderr, "korve-keygen: cannot finish %s: %s\n", path, strerror(errno));
        goto done;
    }
    fd = -1;
    printf("wrote %s\n", path);
    rc = 0;

done:
    if (fd >= 0) close(fd);
    sodium_free(k);  // wipes before freeing
    return rc;
}

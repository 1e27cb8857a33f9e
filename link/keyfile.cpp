/*
 * Reads the link's secret values from a text file and accepts them only as a complete, matching
 * set. keyfile_load() brings the file into a stack buffer and passes it to keyfile_parse(), which
 * finds each name in key_fields and writes the decoded bytes straight to that field's offset.
 * After the last line the parser checks that no name is missing and that the public key fits the
 * scalar. On failure the output is left wiped, and the text buffer is wiped as soon as it has been
 * parsed.
 */
#include "link/keyfile.h"

#include <sodium.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/hooks.h"

namespace {

constexpr size_t KEYFILE_MAX_BYTES = 4096;

// One row per value: size counts bytes, so the file holds twice as many hex digits. A row's
// position also indexes seen[], and a struct field without a row would stay zero unnoticed.
struct KeyField {
    const char *name;
    size_t offset;
    size_t size;
};

const KeyField key_fields[] = {
    {"signing_scalar", offsetof(LinkKeyMaterial, signing_scalar), 32},
    {"signing_prefix", offsetof(LinkKeyMaterial, signing_prefix), 32},
    {"public_key", offsetof(LinkKeyMaterial, public_key), 32},
    {"context", offsetof(LinkKeyMaterial, context), 12},
    {"derivation_key", offsetof(LinkKeyMaterial, derivation_key), 16},
    {"proof_key", offsetof(LinkKeyMaterial, proof_key), 16},
};
constexpr int KEY_FIELD_COUNT = int(sizeof key_fields / sizeof key_fields[0]);

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void say(char *why, size_t cap, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
void say(char *why, size_t cap, const char *fmt, ...)
{
    if (!why || cap == 0)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(why, cap, fmt, ap);
    va_end(ap);
}

// The secret scalar must give the listed public key, or the console would
// reject every answer for a reason nobody could see.
bool public_key_matches(const LinkKeyMaterial *km)
{
    // The reduce function takes 64 bytes, so the little-endian scalar fills the low half and the
    // rest stays zero.
    uint8_t wide[64] = {0};
    uint8_t reduced[32];
    uint8_t point[32];
    std::memcpy(wide, km->signing_scalar, 32);
    crypto_core_ed25519_scalar_reduce(reduced, wide);
    // No clamping, because it would change bits of the scalar and give another point. The call
    // fails for a zero scalar, which ends the test before the comparison.
    bool ok = crypto_scalarmult_ed25519_base_noclamp(point, reduced) == 0 &&
              sodium_memcmp(point, km->public_key, 32) == 0;
    // wide and reduced held the secret; a plain memset just before the return could be optimised
    // away, sodium_memzero() is not.
    sodium_memzero(wide, sizeof wide);
    sodium_memzero(reduced, sizeof reduced);
    sodium_memzero(point, sizeof point);
    return ok;
}

}  // namespace

void keyfile_wipe(LinkKeyMaterial *km)
{
    sodium_memzero(km, sizeof *km);
}

int keyfile_parse(const char *text, size_t length, LinkKeyMaterial *out, char *why, size_t why_cap)
{
    keyfile_wipe(out);
    bool seen[KEY_FIELD_COUNT] = {};
    uint8_t *base = reinterpret_cast<uint8_t *>(out);
    size_t pos = 0;
    int line = 0;
    int result = KEYFILE_OK;
    while (pos < length && result == KEYFILE_OK) {
        ++line;
        size_t end = pos;
        while (end < length && text[end] != '\n')
            ++end;
        // The line is text[a..b) once trimmed; a carriage return counts as blank, so files with
        // CRLF line ends parse too.
        size_t a = pos, b = end;
        // Moved on here, before any continue, or a skipped line would be read for ever.
        pos = end + 1;
        while (a < b && is_blank(text[a])) ++a;
        while (b > a && is_blank(text[b - 1])) --b;
        if (a == b || text[a] == '#')
            continue;
        size_t eq = a;
        while (eq < b && text[eq] != '=')
            ++eq;
        if (eq == b) {
            say(why, why_cap, "line %d is not name=hex", line);
            result = KEYFILE_ERR_FORMAT;
            break;
        }
        size_t name_end = eq;
        while (name_end > a && is_blank(text[name_end - 1])) --name_end;
        size_t v = eq + 1;
        while (v < b && is_blank(text[v])) ++v;
        int field = -1;
        for (int f = 0; f < KEY_FIELD_COUNT; ++f) {
            size_t n = std::strlen(key_fields[f].name);
            // Equal length is required first, so "public" does not match public_key and the
            // comparison stays inside the line.
            if (n == name_end - a && std::memcmp(text + a, key_fields[f].name, n) == 0)
                field = f;
        }
        if (field < 0) {
            say(why, why_cap, "line %d has an unknown name", line);
            result = KEYFILE_ERR_FORMAT;
            break;
        }
        const KeyField &kf = key_fields[field];
        if (seen[field]) {
            say(why, why_cap, "line %d repeats %s", line, kf.name);
            result = KEYFILE_ERR_FORMAT;
            break;
        }
        seen[field] = true;
        // An exact match, 64 digits for a 32-byte value, keeps the digit loop below inside the
        // line.
        if (b - v != kf.size * 2) {
            say(why, why_cap, "line %d: %s must be %zu bytes of hex", line, kf.name, kf.size);
            result = KEYFILE_ERR_LENGTH;
            break;
        }
        for (size_t i = 0; i < kf.size; ++i) {
            int hi = hex_digit(text[v + 2 * i]);
            int lo = hex_digit(text[v + 2 * i + 1]);
            if (hi < 0 || lo < 0) {
                say(why, why_cap, "line %d: %s is not hex", line, kf.name);
                // The break leaves only the digit loop; the outer while stops because result has
                // changed.
                result = KEYFILE_ERR_FORMAT;
                break;
            }
            base[kf.offset + i] = uint8_t(hi << 4 | lo);
        }
    }
    for (int f = 0; f < KEY_FIELD_COUNT && result == KEYFILE_OK; ++f) {
        if (!seen[f]) {
            say(why, why_cap, "%s is missing", key_fields[f].name);
            result = KEYFILE_ERR_MISSING;
        }
    }
    if (result == KEYFILE_OK && !public_key_matches(out)) {
        say(why, why_cap, "public_key does not belong to signing_scalar");
        result = KEYFILE_ERR_MISMATCH;
    }
    if (result != KEYFILE_OK)
        keyfile_wipe(out);
    return result;
}

const char *keyfile_path()
{
    const char *path = std::getenv("ZV_K");
    return path && *path ? path : "link.key";
}

int keyfile_load(LinkKeyMaterial *out)
{
    keyfile_wipe(out);
    // sodium_init() returns 1 when the library is already running, so only a negative result is a
    // failure.
    if (sodium_init() < 0) {
        hooks.log_line("key file %s: the crypto library did not start", keyfile_path());
        return KEYFILE_ERR_OPEN;
    }
    const char *path = keyfile_path();
    std::FILE *f = std::fopen(path, "rb");
    if (!f) {
        hooks.log_line("key file %s: cannot be read; the console's challenge is not answered", path);
        return KEYFILE_ERR_OPEN;
    }
    // The extra byte reveals an oversized file: 4096 bytes read are accepted, 4097 mean it is too
    // long.
    char text[KEYFILE_MAX_BYTES + 1];
    size_t length = std::fread(text, 1, sizeof text, f);
    bool read_failed = std::ferror(f) != 0;
    std::fclose(f);
    int result;
    char why[96] = "";
    if (read_failed) {
        std::snprintf(why, sizeof why, "read error");
        result = KEYFILE_ERR_OPEN;
    } else if (length > KEYFILE_MAX_BYTES) {
        std::snprintf(why, sizeof why, "longer than %zu bytes", KEYFILE_MAX_BYTES);
        result = KEYFILE_ERR_FORMAT;
    } else {
        result = keyfile_parse(text, length, out, why, sizeof why);
    }
    // Done on success and failure alike, since the text holds the secrets in hex.
    sodium_memzero(text, sizeof text);
    if (result != KEYFILE_OK)
        hooks.log_line("key file %s: %s; the console's challenge is not answered", path, why);
    return result;
}

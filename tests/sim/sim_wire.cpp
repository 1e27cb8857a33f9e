/*
 * Builds and checks CRC-protected frames, moves big-endian integers in and out of byte buffers,
 * and loads key material from a text file. Building lays down header and payload and then appends
 * their CRC; checking recomputes it over the same span, so the two must agree on what it covers.
 * The key loader passes each line through a field table and the hex decoder, and copies out only
 * the fields the table marks as kept.
 */
#include "tests/sim/sim_wire.h"

#include <sodium.h>

#include <cctype>
#include <cstdio>
#include <cstring>

uint16_t sim_crc16(const uint8_t *bytes, size_t n)
{
    // Table-driven; 0xA001 is 0x8005 reflected.
    static uint16_t table[256];
    static bool ready = false;
    if (!ready) {
        for (unsigned i = 0; i < 256; i++) {
            uint16_t c = (uint16_t)i;
            // Eight shifts reduce one byte value. Entry 0x80 reaches 1 after seven of them, and
            // the eighth turns it into 0xA001.
            for (int b = 0; b < 8; b++) c = (c & 1) ? (uint16_t)((c >> 1) ^ 0xA001) : (uint16_t)(c >> 1);
            table[i] = c;
        }
        ready = true;
    }
    // With n = 0 this start value is also the result.
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; i++) crc = (uint16_t)((crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF]);
    return crc;
}

size_t sim_frame_build(uint8_t *out, uint8_t kind, const uint8_t *payload, size_t n)
{
    // The limit is 252 payload bytes: that gives a 257-byte frame, whose length byte is 255, the
    // largest value it can hold.
    if (n > SIM_FRAME_MAX - SIM_FRAME_MIN) return 0;
    size_t size = n + SIM_FRAME_MIN;
    out[0] = SIM_MARKER;
    out[1] = (uint8_t)(size - 2);
    out[2] = kind;
    // An empty payload may come with a null pointer, so memcpy is skipped then.
    if (n) memcpy(out + 3, payload, n);
    // The CRC covers marker, length, kind and payload, so all of them must be in place before this
    // call.
    uint16_t crc = sim_crc16(out, size - 2);
    out[size - 2] = (uint8_t)(crc >> 8);
    out[size - 1] = (uint8_t)(crc & 0xFF);
    return size;
}

int sim_frame_check(const uint8_t *bytes, size_t n, size_t *size)
{
    // This must come first: the next tests read bytes[0] and bytes[1].
    if (n < SIM_FRAME_MIN) return SIM_FRAME_SHORT;
    if (bytes[0] != SIM_MARKER) return SIM_FRAME_MARKER;
    size_t len = (size_t)bytes[1] + 2;
    if (len < SIM_FRAME_MIN) return SIM_FRAME_TINY;
    // Bytes beyond len are accepted, so a caller can step through several frames in one buffer by
    // the returned size.
    if (len > n) return SIM_FRAME_TRUNCATED;
    uint16_t crc = sim_crc16(bytes, len - 2);
    if (bytes[len - 2] != (crc >> 8) || bytes[len - 1] != (crc & 0xFF)) return SIM_FRAME_CRC;
    *size = len;
    return SIM_FRAME_OK;
}

uint16_t sim_get16(const uint8_t *p) { return (uint16_t)((p[0] << 8) | p[1]); }

uint32_t sim_get32(const uint8_t *p)
{
    // The casts come before the shifts because a top byte of 0x80 or more shifted by 24 would
    // overflow a signed int.
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

void sim_put16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}

void sim_put32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

static int hex_nibble(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int sim_hex_decode(const char *hex, uint8_t *out, size_t cap)
{
    size_t len = strlen(hex);
    if (len % 2 != 0 || len / 2 > cap) return -1;
    for (size_t i = 0; i < len / 2; i++) {
        int hi = hex_nibble(hex[2 * i]);
        int lo = hex_nibble(hex[2 * i + 1]);
        // A bad digit fails the whole text, though out may already hold the bytes decoded before
        // it.
        if (hi < 0 || lo < 0) return -1;
        out[i] = (uint8_t)((hi << 4) | lo);
    }
    return (int)(len / 2);
}

namespace {

struct KeyField {
    const char *name;
    size_t len;
    size_t offset;  // into SimKeys, or SIZE_MAX for pieces only checked
};

// The largest size_t value, which no real member offset can equal.
constexpr size_t NOT_KEPT = (size_t)-1;

const KeyField key_fields[] = {
    {"signing_scalar", 32, NOT_KEPT},
    {"signing_prefix", 32, NOT_KEPT},
    {"public_key", 32, offsetof(SimKeys, public_key)},
    {"context", 12, offsetof(SimKeys, context)},
    {"derivation_key", 16, offsetof(SimKeys, derivation_key)},
    {"proof_key", 16, offsetof(SimKeys, proof_key)},
};
constexpr size_t KEY_FIELD_COUNT = sizeof key_fields / sizeof key_fields[0];

}  // namespace

int sim_keys_load(const char *path, SimKeys *keys, char *err, size_t errcap)
{
    FILE *f = fopen(path, "r");
    if (!f) {
        snprintf(err, errcap, "key file %s cannot be opened", path);
        return -1;
    }
    char line[512];
    uint8_t bytes[64];
    bool seen[KEY_FIELD_COUNT] = {};
    int lineno = 0;
    int rc = 0;
    while (rc == 0 && fgets(line, sizeof line, f)) {
        lineno++;
        size_t len = strlen(line);
        // A full buffer without a newline means fgets may have split the line, and the remainder
        // would be parsed as a line of its own.
        if (len == sizeof line - 1 && line[len - 1] != '\n') {
            snprintf(err, errcap, "key file %s: line %d is too long", path, lineno);
            rc = -1;
            break;
        }
        while (len > 0 && isspace((unsigned char)line[len - 1])) line[--len] = '\0';
        char *p = line;
        while (*p && isspace((unsigned char)*p)) p++;
        if (*p == '\0' || *p == '#') continue;
        char *eq = strchr(p, '=');
        if (!eq) {
            snprintf(err, errcap, "key file %s: line %d is not name=hex", path, lineno);
            rc = -1;
            break;
        }
        *eq = '\0';
        size_t f_i = 0;
        while (f_i < KEY_FIELD_COUNT && strcmp(key_fields[f_i].name, p) != 0) f_i++;
        if (f_i == KEY_FIELD_COUNT) {
            snprintf(err, errcap, "key file %s: line %d has an unknown name", path, lineno);
            rc = -1;
        } else if (seen[f_i]) {
            snprintf(err, errcap, "key file %s: %s is given twice", path, key_fields[f_i].name);
            rc = -1;
        } else if (sim_hex_decode(eq + 1, bytes, sizeof bytes) != (int)key_fields[f_i].len) {
            // One length test covers every bad value: -1 for wrong digits or overlong text, 0 for
            // an empty value, or another byte count.
            snprintf(err, errcap, "key file %s: %s must be %zu bytes of hex", path,
                     key_fields[f_i].name, key_fields[f_i].len);
            rc = -1;
        } else {
            seen[f_i] = true;
            if (key_fields[f_i].offset != NOT_KEPT)
                memcpy((uint8_t *)keys + key_fields[f_i].offset, bytes, key_fields[f_i].len);
        }
    }
    // Runs on the error paths too, since the loop ends by break or rc and does not return. Unlike
    // a plain memset, sodium_memzero is not optimised away.
    sodium_memzero(line, sizeof line);
    sodium_memzero(bytes, sizeof bytes);
    fclose(f);
    for (size_t i = 0; rc == 0 && i < KEY_FIELD_COUNT; i++) {
        if (!seen[i]) {
            snprintf(err, errcap, "key file %s: %s is missing", path, key_fields[i].name);
            rc = -1;
        }
    }
    // A failure after some fields were copied must not leave a half-filled struct.
    if (rc != 0) sodium_memzero(keys, sizeof *keys);
    return rc;
}

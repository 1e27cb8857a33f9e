// Scene files: one line of compact JSON, scrambled byte by byte with a
// 128-byte table, plus the repair of values from files without the marker.
//
// No toolkit, no link state, no screen: the transfers hand records in and
// out, tests and the fuzz target call it alone. The scramble only obscures
// the file; it protects nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/model.h"

enum {
    SCENE_NAME_BYTES = 33,      // 32 bytes of text and a NUL
    SCENE_TEXTS_MAX = 64,
    SCENE_TEXT_BYTES = 32,      // 31 bytes of text and a NUL
    SCENE_SCRAMBLE_BYTES = 128,
    SCENE_JSON_DEPTH_MAX = 32,
    SCENE_FILE_CODE = 0xE001,   // the "code" of every scene file
};

// Results of scene_file_read and scene_file_write.
enum {
    SCENE_FILE_OK = 0,
    SCENE_FILE_NOT_JSON = -1,    // not one JSON value once unscrambled
    SCENE_FILE_WRONG_DEVICE = -2,// code or type names another device
    SCENE_FILE_BAD = -3,         // structure or check word
    SCENE_FILE_TOO_SMALL = -4,   // writer: the buffer cannot hold the file
};

// The one scene of a transfer, shared by export and import.
struct SceneRecord {
    uint8_t scene;                               // 1..12
    char name[SCENE_NAME_BYTES];
    char texts[SCENE_TEXTS_MAX][SCENE_TEXT_BYTES];
    int32_t text_count;                          // entries in use, at most 64
    uint16_t *values;                            // value_count words, word i = id i
    int32_t value_count;
    uint8_t marker;                              // the file carried "tavir_kp":1
};

// The table every installation of this system scrambles with, so that their
// files can be exchanged.
extern const uint8_t scene_scramble_table[SCENE_SCRAMBLE_BYTES];

// Writes rec as a scene file for device_code into buf (capacity bytes),
// scrambled with table (128 bytes; null writes it plain). Returns the length
// (no NUL added), or SCENE_FILE_TOO_SMALL when it does not fit.
int scene_file_write(uint8_t *buf, size_t capacity, const SceneRecord *rec, uint8_t device_code,
                     const uint8_t *table);

// Unscrambles buf in place (table null: plain) and reads it into rec.
// Returns SCENE_FILE_OK or a negative result; anything but OK leaves rec
// untouched. An accepted file replaces the whole record: texts and value
// words it does not carry become empty and 0. rec->text_count,
// rec->value_count and rec->values must be set by the caller.
int scene_file_read(uint8_t *buf, size_t length, SceneRecord *rec, uint8_t device_code, const uint8_t *table);

// Repairs values[0..count-1] with t (nothing when t is null or not enabled).
// Returns the number of words changed.
int scene_values_sanitize(uint16_t *values, int32_t count, const SceneSanitizeTable *t);
// A Q outside 3..10000 becomes 10, a frequency outside 500..50000 becomes
// 500. Returns the words changed (0..2); indexes at or past count are left.
int scene_freq_q_sanitize(uint16_t *values, int32_t count, int32_t q_index, int32_t freq_index);

// ---- JSON pieces (exposed for the tests) ------------------------------

// A read position in a text {pos, end, error}.
struct JsonCursor {
    const uint8_t *pos;
    const uint8_t *end;
    bool error;
};

// Skips blanks (tab, LF, CR, space) and consumes ch: 1; else stops before
// the other character: 0.
int json_expect_char(JsonCursor *c, uint8_t ch);
// Skips one value at depth (0 for the top); false on any fault or a depth
// above 32.
bool json_skip_value(JsonCursor *c, int depth);
// Reads a string (the cursor before its opening quote, after blanks): at
// most cap - 1 decoded bytes into out with a NUL (out may be null), and the
// raw body between the quotes when raw/raw_len are given. False on a fault.
bool json_read_string(JsonCursor *c, char *out, size_t cap, const uint8_t **raw, size_t *raw_len);
// Optional minus, digits (accumulated unsigned, then signed), a fraction or
// exponent skipped. False when there is no digit.
bool json_read_int(JsonCursor *c, int32_t *out);
// "0x" or "0X" optional, then hex digits up to the first other character.
uint32_t json_hex_value(const char *text);
// Exactly four hex digits to 0..65535, -1 when any is not one.
int32_t hex4_parse(const uint8_t *p);

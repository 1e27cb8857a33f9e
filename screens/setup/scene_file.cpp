// Scene files: writer, reader, JSON cursor, check words and value repair.
//
// Divisions: the scramble table; JSON reading (cursor, skip, strings,
// numbers, hex); the writer; the reader; sanitising.
//
// The reader is a small cursor of its own rather than a general JSON
// library: console texts may hold bytes that are not UTF-8 and \u escapes of
// lone surrogates, and files carrying them must still load.
#include "screens/setup/scene_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "link/frame.h"

// ---------------------------------------------------------------- scramble

// Chosen once for this system; every installation must keep the same bytes
// or it can no longer read the files others wrote.
const uint8_t scene_scramble_table[SCENE_SCRAMBLE_BYTES] = {
    0x46, 0xFE, 0x4C, 0xEB, 0x9A, 0x34, 0xE1, 0xF2, 0x48, 0xF9, 0x25, 0x70,
    0x28, 0xD0, 0x1A, 0xBF, 0x84, 0x38, 0xD2, 0x06, 0x75, 0x45, 0x4C, 0x61,
    0xDF, 0x3E, 0x34, 0xB8, 0x57, 0xB4, 0x83, 0x8E, 0xD7, 0x05, 0x94, 0xB8,
    0xF2, 0x06, 0xA5, 0x4B, 0xF7, 0xAA, 0x7D, 0x2C, 0xCB, 0xCF, 0x56, 0x9A,
    0xE2, 0x6A, 0x17, 0x3C, 0xAA, 0x03, 0xED, 0x03, 0xAF, 0xEF, 0x08, 0x73,
    0xB7, 0x0C, 0x68, 0xD5, 0x31, 0xFB, 0x7F, 0x19, 0xBC, 0x99, 0x8C, 0xF3,
    0x15, 0xEA, 0xD0, 0xD2, 0x36, 0xE6, 0x97, 0xCC, 0xAC, 0x48, 0x27, 0xD8,
    0xBA, 0x38, 0x8B, 0x54, 0xE6, 0x10, 0x62, 0x7F, 0x6E, 0xFC, 0x4C, 0xC6,
    0x40, 0x4B, 0xD4, 0x31, 0xA3, 0x6B, 0x6E, 0xD7, 0x19, 0xEF, 0x30, 0xE0,
    0x5C, 0xAD, 0x03, 0x61, 0x41, 0xF2, 0x0B, 0x72, 0xB8, 0x54, 0x05, 0xEE,
    0xB4, 0x8E, 0x3E, 0x0D, 0x4B, 0x3E, 0x55, 0x3C,
};

// XOR with the repeating table undoes itself, so the writer and the reader share this one routine.
// It works in place, and a null table leaves the text plain.
static void scramble(uint8_t *buf, size_t length, const uint8_t *table)
{
    if (!table)
        return;
    for (size_t i = 0; i < length; i++)
        buf[i] ^= table[i % SCENE_SCRAMBLE_BYTES];
}

// ---------------------------------------------------------------- JSON reading

static bool is_blank(uint8_t b)
{
    return b == '\t' || b == '\n' || b == '\r' || b == ' ';
}

static void skip_blanks(JsonCursor *c)
{
    while (c->pos < c->end && is_blank(*c->pos))
        c->pos++;
}

static int hex_digit(uint8_t b)
{
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return -1;
}

// Returns false so that a caller can set the error and leave in one statement. The flag stays set,
// as no routine here clears it.
static bool fail(JsonCursor *c)
{
    c->error = true;
    return false;
}

// A mismatch is an answer and not an error: the flag stays clear, so callers can probe for an
// optional bracket or comma. The blanks before it are used up either way.
int json_expect_char(JsonCursor *c, uint8_t ch)
{
    skip_blanks(c);
    if (c->pos < c->end && *c->pos == ch) {
        c->pos++;
        return 1;
    }
    return 0;
}

// Peeks the next character after blanks; 0 at the end.
static uint8_t peek(JsonCursor *c)
{
    skip_blanks(c);
    return c->pos < c->end ? *c->pos : 0;
}

static bool literal(JsonCursor *c, const char *word)
{
    size_t n = strlen(word);
    // The length is compared first so that memcmp never reads past the end of the text.
    if (size_t(c->end - c->pos) < n || memcmp(c->pos, word, n) != 0)
        return fail(c);
    c->pos += n;
    return true;
}

// Checks the syntax of one value while stepping over it, calling itself for each nested value. The
// depth limit bounds the recursion, so callers deeper in the file pass the level they are at.
// After success the cursor stands just behind the value.
bool json_skip_value(JsonCursor *c, int depth)
{
    skip_blanks(c);
    if (depth > SCENE_JSON_DEPTH_MAX || c->pos >= c->end)
        return fail(c);
    uint8_t b = *c->pos;
    if (b == '{' || b == '[') {
        uint8_t close = b == '{' ? '}' : ']';
        c->pos++;
        // An empty container has to be caught here, because the loop below demands a member. For
        // the same reason a comma before the closing bracket, as in [1,], is refused.
        if (json_expect_char(c, close))
            return true;
        for (;;) {
            if (b == '{') {
                if (peek(c) != '"' || !json_read_string(c, nullptr, 0, nullptr, nullptr))
                    return fail(c);
                if (!json_expect_char(c, ':'))
                    return fail(c);
            }
            if (!json_skip_value(c, depth + 1))
                return false;
            if (json_expect_char(c, close))
                return true;
            if (!json_expect_char(c, ','))
                return fail(c);
        }
    }
    if (b == '"')
        return json_read_string(c, nullptr, 0, nullptr, nullptr);
    if (b == 't') return literal(c, "true");
    if (b == 'f') return literal(c, "false");
    if (b == 'n') return literal(c, "null");
    // Whatever is left must be a number, and the number reader refuses any other character.
    int32_t ignored;
    return json_read_int(c, &ignored);
}

// Appends one decoded byte while room is left (cap - 1 bytes, then a NUL).
static void put_byte(char *out, size_t cap, size_t *n, uint8_t b)
{
    if (out && *n + 1 < cap)
        out[*n] = char(b);
    (*n)++;
}

// Decodes into out, cut to cap - 1 bytes and closed with a NUL; a text that is too long is still
// accepted. A null out only moves the cursor. raw and raw_len give the undecoded span between the
// quotes, which points into the caller's buffer and lives no longer than it.
bool json_read_string(JsonCursor *c, char *out, size_t cap, const uint8_t **raw, size_t *raw_len)
{
    skip_blanks(c);
    if (c->pos >= c->end || *c->pos != '"')
        return fail(c);
    c->pos++;
    const uint8_t *start = c->pos;
    size_t n = 0;
    // An escaped quote cannot end the loop, because the byte after a backslash is taken inside the
    // body.
    while (c->pos < c->end && *c->pos != '"') {
        uint8_t b = *c->pos++;
        if (b != '\\') {
            put_byte(out, cap, &n, b);
            continue;
        }
        if (c->pos >= c->end)
            return fail(c);
        b = *c->pos++;
        switch (b) {
        case 'b': put_byte(out, cap, &n, '\b'); break;
        case 'f': put_byte(out, cap, &n, '\f'); break;
        case 'n': put_byte(out, cap, &n, '\n'); break;
        case 'r': put_byte(out, cap, &n, '\r'); break;
        case 't': put_byte(out, cap, &n, '\t'); break;
        case 'u': {
            // hex4_parse reads up to four bytes without knowing the end, so the room is checked
            // here.
            if (c->end - c->pos < 4)
                return fail(c);
            int32_t cp = hex4_parse(c->pos);
            if (cp < 0)
                return fail(c);
            c->pos += 4;
            // No surrogate pairs: each escape stands alone, as the console's
            // own files write them.
            if (cp < 0x80) {
                put_byte(out, cap, &n, uint8_t(cp));
            } else if (cp < 0x800) {
                put_byte(out, cap, &n, uint8_t(0xC0 | cp >> 6));
                put_byte(out, cap, &n, uint8_t(0x80 | (cp & 0x3F)));
            } else {
                put_byte(out, cap, &n, uint8_t(0xE0 | cp >> 12));
                put_byte(out, cap, &n, uint8_t(0x80 | (cp >> 6 & 0x3F)));
                put_byte(out, cap, &n, uint8_t(0x80 | (cp & 0x3F)));
            }
            break;
        }
        // Quote, backslash and slash stand for themselves, and so does any unknown escape letter.
        default: put_byte(out, cap, &n, b); break;
        }
    }
    if (c->pos >= c->end)
        return fail(c);
    if (raw) *raw = start;
    if (raw_len) *raw_len = size_t(c->pos - start);
    c->pos++;
    // n counts the dropped bytes too. With cap 4, a text of 2 bytes gets its NUL at index 2, and
    // one of 6 bytes at index 3.
    if (out && cap > 0)
        out[n + 1 < cap ? n : cap - 1] = 0;
    return true;
}

// Yields only the digits before a point or exponent: 12.7 gives 12 and 1e3 gives 1. The rest is
// still consumed, so that the cursor ends behind the whole number. The sum is unsigned because its
// overflow is defined.
bool json_read_int(JsonCursor *c, int32_t *out)
{
    skip_blanks(c);
    bool minus = c->pos < c->end && *c->pos == '-';
    if (minus)
        c->pos++;
    if (c->pos >= c->end || *c->pos < '0' || *c->pos > '9')
        return fail(c);
    uint32_t v = 0;
    while (c->pos < c->end && *c->pos >= '0' && *c->pos <= '9')
        v = v * 10u + uint32_t(*c->pos++ - '0');
    if (c->pos < c->end && *c->pos == '.') {
        c->pos++;
        while (c->pos < c->end && *c->pos >= '0' && *c->pos <= '9')
            c->pos++;
    }
    if (c->pos < c->end && (*c->pos == 'e' || *c->pos == 'E')) {
        c->pos++;
        if (c->pos < c->end && (*c->pos == '+' || *c->pos == '-'))
            c->pos++;
        while (c->pos < c->end && *c->pos >= '0' && *c->pos <= '9')
            c->pos++;
    }
    // Negating the unsigned value also covers -2147483648, whose positive form does not fit an
    // int32_t.
    if (minus)
        v = 0u - v;
    *out = int32_t(v);
    return true;
}

// Reads hex digits up to the first other character and reports no error, so an empty text gives 0.
// The text must end in a NUL.
uint32_t json_hex_value(const char *text)
{
    // Without this step the x would stop the loop right after the leading 0, and every prefixed
    // text would read as 0.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    uint32_t v = 0;
    for (int d; (d = hex_digit(uint8_t(*text))) >= 0; text++)
        v = v << 4 | uint32_t(d);
    return v;
}

// Takes exactly four digits in either case, "00A5" giving 165. Results lie in 0..65535, which
// leaves -1 free to mean a bad digit.
int32_t hex4_parse(const uint8_t *p)
{
    int32_t v = 0;
    for (int i = 0; i < 4; i++) {
        int d = hex_digit(p[i]);
        if (d < 0)
            return -1;
        v = v << 4 | d;
    }
    return v;
}

// ---------------------------------------------------------------- writer

struct JsonWriter {
    uint8_t *buf;
    // Bytes asked for so far. Once this exceeds capacity, the buffer no longer holds the whole
    // text.
    size_t length;
    size_t capacity;
};

// A piece is stored only when it fits whole; the length grows regardless,
// so an overflow is seen once at the checks.
static void put(JsonWriter *w, const void *bytes, size_t n)
{
    // After one piece fails to fit, length is already above capacity, so no shorter piece behind
    // it can be stored and leave a gap in the text.
    if (w->length + n <= w->capacity)
        memcpy(w->buf + w->length, bytes, n);
    w->length += n;
}

static void put_str(JsonWriter *w, const char *s)
{
    put(w, s, strlen(s));
}

// A quoted string of text up to its first NUL (at most max bytes).
static void json_escape(JsonWriter *w, const char *text, size_t max)
{
    put(w, "\"", 1);
    // The bound lets a fixed-size field be full to its last byte with no NUL.
    size_t n = strnlen(text, max);
    for (size_t i = 0; i < n; i++) {
        uint8_t b = uint8_t(text[i]);
        char esc[8];
        switch (b) {
        case '\b': put(w, "\\b", 2); break;
        case '\t': put(w, "\\t", 2); break;
        case '\n': put(w, "\\n", 2); break;
        case '\f': put(w, "\\f", 2); break;
        case '\r': put(w, "\\r", 2); break;
        case '"': put(w, "\\\"", 2); break;
        case '\\': put(w, "\\\\", 2); break;
        default:
            if (b < 0x20) {
                snprintf(esc, sizeof esc, "\\u%04x", b);
                put(w, esc, 6);
            } else {
                put(w, &b, 1);
            }
        }
    }
    put(w, "\"", 1);
}

static uint16_t crc_text(const void *bytes, size_t n)
{
    return crc16_modbus(static_cast<const uint8_t *>(bytes), n);
}

// The header strings and their check word.
static uint16_t header_magic(const char *code, const char *type)
{
    // The check word covers the spelling and not the numbers: "0x1f" and "0x1F" differ. The joined
    // text must stay below 48 bytes, because snprintf returns the length it wanted; the reader
    // limits it before calling.
    char both[48];
    int n = snprintf(both, sizeof both, "%s%s", code, type);
    return crc_text(both, size_t(n));
}

// Builds the plain text in buf, then scrambles it there and returns its length, with no NUL added.
// On SCENE_FILE_TOO_SMALL, buf is left with a partial, unscrambled text.
int scene_file_write(uint8_t *buf, size_t capacity, const SceneRecord *rec, uint8_t device_code,
                     const uint8_t *table)
{
    JsonWriter w = {buf, 0, capacity};
    char code[8], type[8], piece[64];
    snprintf(code, sizeof code, "0x%04X", unsigned(SCENE_FILE_CODE));
    snprintf(type, sizeof type, "0x%02X", unsigned(device_code));

    put_str(&w, "{\"code\":");
    json_escape(&w, code, sizeof code);
    put_str(&w, ",\"type\":");
    json_escape(&w, type, sizeof type);
    snprintf(piece, sizeof piece, ",\"magic\":%u,\"scenes\":[{\"num\":%u,\"name\":", unsigned(header_magic(code, type)),
             unsigned(rec->scene));
    put_str(&w, piece);
    json_escape(&w, rec->name, sizeof rec->name);
    put_str(&w, ",\"text\":[");
    int32_t texts = rec->text_count < SCENE_TEXTS_MAX ? rec->text_count : SCENE_TEXTS_MAX;
    for (int32_t i = 0; i < texts; i++) {
        if (i > 0)
            put(&w, ",", 1);
        json_escape(&w, rec->texts[i], SCENE_TEXT_BYTES);
    }
    put_str(&w, "],\"data\":\"");

    // The data check word runs over the groups as they are written.
    size_t data_start = w.length;
    uint16_t crc = 0xFFFF;
    for (int32_t i = 0; rec->values && i < rec->value_count; i++) {
        char group[9];
        // Four digits of index and four of value: 300 at index 2 becomes "0002012C". The ninth
        // byte holds the NUL and is not written out.
        snprintf(group, sizeof group, "%04X%04X", unsigned(i & 0xFFFF), unsigned(rec->values[i]));
        put(&w, group, 8);
    }
    // This must come before the check word, which reads back every byte up to length and would
    // otherwise run past the buffer.
    if (w.length > capacity)
        return SCENE_FILE_TOO_SMALL;
    crc = crc_text(buf + data_start, w.length - data_start);

    // The marker key is left out when the marker is clear; the reader takes its absence as 0.
    snprintf(piece, sizeof piece, "\",\"magic\":%u}]%s}", unsigned(crc), rec->marker ? ",\"tavir_kp\":1" : "");
    put_str(&w, piece);
    if (w.length > capacity)
        return SCENE_FILE_TOO_SMALL;
    // Scrambling comes last because both check words are taken over plain text.
    scramble(buf, w.length, table);
    return int(w.length);
}

// ---------------------------------------------------------------- reader

static bool starts_number(uint8_t b)
{
    return (b >= '0' && b <= '9') || b == '-';
}

// A number value, or -1 for any other value (skipped).
static bool read_magic(JsonCursor *c, int32_t *out)
{
    // -1 can never equal a 16-bit check word, so a magic that is not a number passes as syntax but
    // fails the later comparison.
    if (starts_number(peek(c)))
        return json_read_int(c, out);
    *out = -1;
    return json_skip_value(c, 1);
}

// Reads a member key and its colon.
static bool read_key(JsonCursor *c, char *key, size_t cap)
{
    // A key too long for the buffer is cut, not refused. It still cannot match by accident, as the
    // cut form has cap - 1 = 15 characters and the longest known key has 8.
    return peek(c) == '"' && json_read_string(c, key, cap, nullptr, nullptr) && json_expect_char(c, ':');
}

// What the scene object carries, collected before the record is touched.
struct SceneParts {
    bool have_num;
    uint8_t num;
    bool have_name;
    char name[SCENE_NAME_BYTES];
    bool have_texts;
    // Counts all elements in the file, including those that were not stored.
    int32_t text_elements;
    char texts[SCENE_TEXTS_MAX][SCENE_TEXT_BYTES];
    // Points into the file buffer, at the characters between the quotes; it is neither a copy nor
    // NUL-terminated.
    const uint8_t *data;
    size_t data_len;
    int32_t magic;
};

static bool read_texts(JsonCursor *c, SceneParts *s, int32_t text_count)
{
    // A repeated text key starts from empty texts, so nothing of the earlier array remains.
    memset(s->texts, 0, sizeof s->texts);
    s->text_elements = 0;
    c->pos++;  // the opening bracket
    if (json_expect_char(c, ']'))
        return true;
    for (;;) {
        int32_t i = s->text_elements++;
        bool kept = i < text_count && i < SCENE_TEXTS_MAX;
        // Surplus elements and those that are not strings are stepped over. One inside the range
        // still uses up its index, so the texts after it keep their places.
        if (kept && peek(c) == '"') {
            if (!json_read_string(c, s->texts[i], SCENE_TEXT_BYTES, nullptr, nullptr))
                return false;
        } else if (!json_skip_value(c, 4)) {
            return false;
        }
        if (json_expect_char(c, ']'))
            return true;
        if (!json_expect_char(c, ','))
            return fail(c);
    }
}

// Fills the parts from one scene object, with its members in any order. A missing or empty object
// is SCENE_FILE_BAD, while broken syntax inside it is SCENE_FILE_NOT_JSON. Whether the needed
// members were there is left to the caller.
static int read_scene(JsonCursor *c, SceneParts *s, int32_t text_count)
{
    if (!json_expect_char(c, '{') || json_expect_char(c, '}'))
        return SCENE_FILE_BAD;
    for (;;) {
        char key[16];
        if (!read_key(c, key, sizeof key))
            return SCENE_FILE_NOT_JSON;
        uint8_t b = peek(c);
        bool ok;
        if (strcmp(key, "num") == 0 && starts_number(b)) {
            int32_t v;
            ok = json_read_int(c, &v);
            s->have_num = true;
            s->num = uint8_t(v);
        } else if (strcmp(key, "name") == 0) {
            // Assigned rather than only set, so a later name of the wrong type cancels an earlier
            // good one.
            s->have_name = b == '"';
            ok = s->have_name ? json_read_string(c, s->name, sizeof s->name, nullptr, nullptr)
                              : json_skip_value(c, 3);
        } else if (strcmp(key, "text") == 0) {
            s->have_texts = b == '[';
            ok = s->have_texts ? read_texts(c, s, text_count) : json_skip_value(c, 3);
        } else if (strcmp(key, "data") == 0) {
            // Cleared first, so that a data value that is not a string leaves null and the caller
            // rejects the file.
            s->data = nullptr;
            ok = b == '"' ? json_read_string(c, nullptr, 0, &s->data, &s->data_len) : json_skip_value(c, 3);
        } else if (strcmp(key, "magic") == 0) {
            ok = read_magic(c, &s->magic);
        } else {
            ok = json_skip_value(c, 3);
        }
        if (!ok)
            return SCENE_FILE_NOT_JSON;
        if (json_expect_char(c, '}'))
            return SCENE_FILE_OK;
        if (!json_expect_char(c, ','))
            return SCENE_FILE_NOT_JSON;
    }
}

// Unscrambles buf in place, so its contents change even when the file is refused. One pass checks
// the syntax, a second collects the header, and then the first scene is read. rec supplies
// text_count and value_count as limits and is written only after the last check.
int scene_file_read(uint8_t *buf, size_t length, SceneRecord *rec, uint8_t device_code, const uint8_t *table)
{
    scramble(buf, length, table);
    JsonCursor c = {buf, buf + length, false};
    if (!json_skip_value(&c, 0))
        return SCENE_FILE_NOT_JSON;

    // The top object: members in any order, the last of a key wins.
    c.pos = buf;
    if (!json_expect_char(&c, '{') || json_expect_char(&c, '}'))
        return SCENE_FILE_BAD;
    char code[24] = "", type[24] = "";
    bool have_code = false, have_type = false, have_magic = false, have_scenes = false;
    const uint8_t *scenes = nullptr;
    int32_t magic = -1;
    bool marker = false;
    for (;;) {
        char key[16];
        if (!read_key(&c, key, sizeof key))
            return SCENE_FILE_NOT_JSON;
        uint8_t b = peek(&c);
        bool ok;
        if (strcmp(key, "code") == 0 || strcmp(key, "type") == 0) {
            char *dest = key[0] == 'c' ? code : type;
            (key[0] == 'c' ? have_code : have_type) = true;
            dest[0] = 0;
            ok = b == '"' ? json_read_string(&c, dest, 24, nullptr, nullptr) : json_skip_value(&c, 1);
        } else if (strcmp(key, "magic") == 0) {
            have_magic = true;
            ok = read_magic(&c, &magic);
        } else if (strcmp(key, "scenes") == 0) {
            have_scenes = true;
            // Only the position is kept, since the array may stand before the header members that
            // must be checked first.
            scenes = b == '[' ? c.pos : nullptr;
            ok = json_skip_value(&c, 1);
        } else if (strcmp(key, "tavir_kp") == 0 && b >= '0' && b <= '9') {
            int32_t v;
            ok = json_read_int(&c, &v);
            marker = v == 1;
        } else {
            ok = json_skip_value(&c, 1);
        }
        if (!ok)
            return SCENE_FILE_NOT_JSON;
        if (json_expect_char(&c, '}'))
            break;
        if (!json_expect_char(&c, ','))
            return SCENE_FILE_NOT_JSON;
    }

    if (!have_code || !have_type || !have_magic || !have_scenes)
        return SCENE_FILE_BAD;
    // Compared as numbers, so "0x1" and "0x01" name the same type. This runs before the check
    // word, so a file for another device gets its own result code.
    if ((json_hex_value(code) & 0xFFFF) != SCENE_FILE_CODE || (json_hex_value(type) & 0xFF) != device_code)
        return SCENE_FILE_WRONG_DEVICE;
    // The length limit keeps the joined strings well inside the buffer of header_magic. The
    // writer's own pair takes 6 + 4 = 10 characters.
    if (!scenes || strlen(code) + strlen(type) > 15 || header_magic(code, type) != magic)
        return SCENE_FILE_BAD;

    // Only the first scene counts.
    SceneParts s;
    memset(&s, 0, sizeof s);
    s.magic = -1;
    // scenes points at the opening bracket, so the first element starts one byte further on. An
    // empty array shows its closing bracket there, and read_scene answers SCENE_FILE_BAD.
    c.pos = scenes + 1;
    int32_t text_count = rec->text_count < SCENE_TEXTS_MAX ? rec->text_count : SCENE_TEXTS_MAX;
    int r = read_scene(&c, &s, text_count);
    if (r != SCENE_FILE_OK)
        return r;
    if (!s.have_name || !s.have_texts || !s.data || s.magic < 0)
        return SCENE_FILE_BAD;
    if (crc_text(s.data, s.data_len) != s.magic)
        return SCENE_FILE_BAD;  // an empty data string needs 65535, the CRC of nothing

    // Every check passed: the file replaces the whole record, so nothing of
    // an earlier transfer can ride along into another slot.
    memset(rec->texts, 0, sizeof rec->texts);
    // With room for 4 texts and 3 in the file, 3 are copied and the fourth stays empty.
    int32_t copy = text_count < s.text_elements ? text_count : s.text_elements;
    memcpy(rec->texts, s.texts, size_t(copy) * SCENE_TEXT_BYTES);
    // Indexes that the data does not name end up as 0.
    if (rec->values && rec->value_count > 0)
        memset(rec->values, 0, size_t(rec->value_count) * sizeof rec->values[0]);
    // Groups may come in any order, and the last one for an index wins. A group with a bad digit
    // or an index outside the record is passed over alone, and a tail shorter than 8 characters is
    // ignored.
    for (size_t g = 0; rec->values && g + 8 <= s.data_len; g += 8) {
        int32_t index = hex4_parse(s.data + g), value = hex4_parse(s.data + g + 4);
        if (index >= 0 && value >= 0 && index < rec->value_count)
            rec->values[index] = uint16_t(value);
    }
    // Without a number in the file, the record keeps the scene it had.
    if (s.have_num)
        rec->scene = s.num;
    memcpy(rec->name, s.name, sizeof rec->name);
    rec->marker = marker ? 1 : 0;
    return SCENE_FILE_OK;
}

// ---------------------------------------------------------------- sanitising

// Writes values[i] := v when i is inside and v differs; counts the change.
static int set_word(uint16_t *values, int32_t count, int64_t i, uint32_t v)
{
    // An index outside the array is ignored and counts as no change, so callers can pass computed
    // positions directly.
    if (i < 0 || i >= count || values[i] == uint16_t(v))
        return 0;
    values[i] = uint16_t(v);
    return 1;
}

static uint32_t get_word(const uint16_t *values, int32_t count, int64_t i)
{
    // A position outside the array reads as 0.
    return i >= 0 && i < count ? values[i] : 0;
}

// A value outside its range gets the default and not the nearest limit: a q of 20000 becomes 10,
// and a frequency of 60000 becomes 500. The limits themselves are valid. Each index is tested on
// its own, so one outside the array does not stop the other from being repaired.
int scene_freq_q_sanitize(uint16_t *values, int32_t count, int32_t q_index, int32_t freq_index)
{
    int changes = 0;
    if (q_index >= 0 && q_index < count) {
        uint32_t q = values[q_index];
        if (q < 3 || q > 10000)
            changes += set_word(values, count, q_index, 10);
    }
    if (freq_index >= 0 && freq_index < count) {
        uint32_t f = values[freq_index];
        if (f < 500 || f > 50000)
            changes += set_word(values, count, freq_index, 500);
    }
    return changes;
}

// The nearest whole decibel of a level ratio 2..127: how many of the
// half-decibel thresholds floor(1000 x 10^((j + 0.5) / 20)) lie below it.
static uint32_t level_db(uint32_t level)
{
    static uint32_t thresholds[42];
    // The table is filled on first use. Its first entry is 1059, so zero there means it is still
    // empty.
    if (thresholds[0] == 0)
        for (int j = 0; j < 42; j++)
            thresholds[j] = uint32_t(std::floor(1000.0 * std::pow(10.0, (j + 0.5) / 20.0)));
    uint32_t n = 0;
    // Level 2 is compared as 2000: the sixth threshold, 1883, lies below it and the seventh, 2113,
    // does not, which gives 6.
    for (int j = 0; j < 42; j++)
        if (thresholds[j] < level * 1000u)
            n++;
    return n;
}

// Repairs the words in place and returns how many changed. It converts as well as limits, so it
// must run just once on a set of values: a level of 2 becomes 6, and a second run would make that
// 16.
int scene_values_sanitize(uint16_t *values, int32_t count, const SceneSanitizeTable *t)
{
    if (!values || !t || !t->enabled)
        return 0;
    int changes = 0;
    for (int64_t r = 0; r < t->chan_count; r++) {
        int64_t b = int64_t(t->chan_base) + int64_t(t->chan_stride) * r;
        // A channel is handled only when its whole stride fits the array. The 64-bit positions
        // keep the sums from overflowing.
        if (b + t->chan_stride > count)
            break;
        int64_t ai = b + t->factor_offset, bi = b + t->product_offset, li = b + t->level_offset;
        uint32_t a = get_word(values, count, ai), p = get_word(values, count, bi);
        if (t->mode == 2) {
            // Divides by ten with rounding, 1234 becoming 123; a value outside 500..50000 becomes
            // 50.
            changes += set_word(values, count, bi, p >= 500 && p <= 50000 ? (p + 5) / 10 : 50);
            if (a > 200)
                changes += set_word(values, count, ai, 3);
        } else {
            // The product needs a usable factor, so one outside 3..200 counts as 3. Factor 1 with
            // value 1 gives 3, which is then raised to 5.
            uint32_t a2 = a >= 3 && a <= 200 ? a : 3;
            uint32_t prod = a2 * p;  // at most 200 x 65535: fits 32 bits
            changes += set_word(values, count, bi, prod < 5 ? 5 : prod > 5000 ? 5000 : prod);
            // Mode 0 stores the repaired factor. The other modes replace only a factor above 200,
            // so 0 to 2 stay stored although the product was formed with 3.
            if (t->mode == 0)
                changes += set_word(values, count, ai, a2);
            else if (a > 200)
                changes += set_word(values, count, ai, 3);
        }
        uint32_t l = get_word(values, count, li);
        // Levels 0 and 1 become 0, 10 becomes 20, and anything above 127 becomes 81.
        changes += set_word(values, count, li, l <= 1 ? 0 : l > 127 ? 81 : level_db(l));

        // d is the flag word of the channel's filter; its q and frequency lie three and two words
        // before it.
        int64_t d = int64_t(t->filter_base) + t->filter_flag_offset + int64_t(t->filter_stride) * r;
        if (d - 2 < count)
            changes += scene_freq_q_sanitize(values, count, int32_t(d - 3), int32_t(d - 2));
        // Keeps only the top two bits, so 0xC123 becomes 0xC000.
        changes += set_word(values, count, d, get_word(values, count, d) & 0xC000);
    }
    for (int64_t k = 0; k < t->bus_count; k++) {
        // For a bus the q and frequency follow the flag word, five and six words on. If the sixth
        // is past the end, the pair is skipped, but the flag word is still masked.
        int64_t e = int64_t(t->bus_base) + t->bus_flag_offset + int64_t(t->bus_stride) * k;
        if (e + 6 < count)
            changes += scene_freq_q_sanitize(values, count, int32_t(e + 5), int32_t(e + 6));
        changes += set_word(values, count, e, get_word(values, count, e) & 0xC000);
    }
    return changes;
}

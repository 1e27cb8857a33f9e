// The scene file reader on any text. The input is taken as the plain text of a
// file and scrambled with the system's table first, so that mutations act
// on the JSON rather than on the scramble; the reader then undoes it.
//
// Besides sanitizer reports, it stops on two broken promises: a refused
// file changed the record, or an accepted record does not survive being
// written and read back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screens/setup/scene_file.h"

namespace {

// A short value table: every accepted input is written and read back, and
// with the model's 3630 words that round trip (not the read under test)
// took nearly all the time. Groups past the end are still met and dropped.
enum { VALUES = 64, TEXTS = 60 };

uint16_t values_a[VALUES], values_b[VALUES];
SceneRecord rec_a, rec_b;

void record_init(SceneRecord *r, uint16_t *values)
{
    memset(r, 0, sizeof *r);
    r->values = values;
    r->value_count = VALUES;
    r->text_count = TEXTS;
}

bool same_text(const char *a, const char *b, size_t size)
{
    return strncmp(a, b, size) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> buf(data, data + size);
    for (size_t i = 0; i < size; i++)
        buf[i] ^= scene_scramble_table[i % SCENE_SCRAMBLE_BYTES];

    record_init(&rec_a, values_a);
    for (int i = 0; i < VALUES; i++)
        values_a[i] = uint16_t(i * 31 + 5);
    strcpy(rec_a.name, "untouched");
    SceneRecord before = rec_a;
    static uint16_t values_before[VALUES];
    memcpy(values_before, values_a, sizeof values_a);

    int r = scene_file_read(buf.data(), buf.size(), &rec_a, 0x36, scene_scramble_table);
    if (r != SCENE_FILE_OK) {
        if (memcmp(&before, &rec_a, sizeof rec_a) != 0 || memcmp(values_before, values_a, sizeof values_a) != 0)
            abort();
        return 0;
    }

    static uint8_t out[VALUES * 8 + TEXTS * 226 + 512];
    int n = scene_file_write(out, sizeof out, &rec_a, 0x36, scene_scramble_table);
    if (n <= 0)
        abort();
    record_init(&rec_b, values_b);
    if (scene_file_read(out, size_t(n), &rec_b, 0x36, scene_scramble_table) != SCENE_FILE_OK)
        abort();
    if (!same_text(rec_a.name, rec_b.name, SCENE_NAME_BYTES) || rec_a.scene != rec_b.scene ||
        rec_a.marker != rec_b.marker || memcmp(values_a, values_b, sizeof values_a) != 0)
        abort();
    for (int i = 0; i < TEXTS; i++)
        if (!same_text(rec_a.texts[i], rec_b.texts[i], SCENE_TEXT_BYTES))
            abort();
    return 0;
}

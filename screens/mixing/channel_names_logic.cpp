// Name slots, default and display names, and the colour word of a slot.
// No toolkit here: the name table and the model are all it reads.
#include "screens/mixing/channel_names.h"

#include <stdio.h>
#include <string.h>

#include "link/names.h"
#include "model/model.h"

namespace {

// A source_aux_count of 0 means the same number as aux_count. The result sets how many slots lie
// between the FX returns and the main sides, so it shifts the main and DCA slots.
int source_aux(const ModelDescriptor *m) { return m->source_aux_count ? m->source_aux_count : m->aux_count; }

// Returns null for a row out of range, a model without labels and an empty label alike; callers
// then build the "CH%d" default.
const char *row_label(int row)
{
    const ModelDescriptor *m = model_desc;
    if (row < 0 || row >= m->row_count || !m->row_labels) return nullptr;
    const char *l = m->row_labels[row];
    return l && l[0] ? l : nullptr;
}

// snprintf's would-be length, never negative.
int put(char *dst, size_t size, const char *fmt, const char *s, int n)
{
    // fmt must take a string when s is given and an integer otherwise.
    int len = s ? snprintf(dst, size, fmt, s) : snprintf(dst, size, fmt, n);
    return len < 0 ? 0 : len;
}

}  // namespace

const ColorRgb channel_color_table[CHANNEL_COLOR_COUNT] = {
    0x4175C5, 0x5218F6, 0x00D2D5, 0x839931, 0x00C252, 0x00A5FF,
    0xA414F6, 0xEED641, 0xF60041, 0xFF5D62, 0xFF0CF6, 0xC56129,
};

// Slots run in the order channels, FX returns, AUX, two main sides, DCAs. With 24 rows, 4 FX
// returns and 8 AUX slots, FX 0 is slot 24, AUX 0 is 28, main left is 36 and DCA 0 is 38.
NameSlot name_slot_of_channel(int row) { return row; }
NameSlot name_slot_of_fx(int fx) { return model_desc->row_count + fx; }
NameSlot name_slot_of_aux(int bus) { return model_desc->row_count + model_desc->fx_count + bus; }
NameSlot name_slot_of_main(int side)
{
    const ModelDescriptor *m = model_desc;
    return m->row_count + m->fx_count + source_aux(m) + side;
}
NameSlot name_slot_of_dca(int dca)
{
    const ModelDescriptor *m = model_desc;
    // The 2 covers both main sides, and is added for a mono model as well.
    return m->row_count + m->fx_count + source_aux(m) + 2 + dca;
}

// Tested from the highest base down, because each test has no upper limit: 203 fails the AUX test
// and becomes FX index 3. Values below 100 pass through as channel rows.
NameSlot name_slot_of_row(int v)
{
    if (v >= ROW_SPACE_AUX) return name_slot_of_aux(v - ROW_SPACE_AUX);
    if (v >= ROW_SPACE_FX) return name_slot_of_fx(v - ROW_SPACE_FX);
    if (v >= ROW_SPACE_MAIN) return name_slot_of_main(v - ROW_SPACE_MAIN);
    return name_slot_of_channel(v);
}

uint16_t channel_color_param(NameSlot slot)
{
    const ModelDescriptor *m = model_desc;
    // The first colour word lies 66 ids below rta_color_id. At 66 or less the subtraction would
    // give 0 or wrap, so the model counts as having no colour words. With rta_color_id = 500, slot
    // 3 has word 437.
    if (m->rta_color_id <= 66) return 0;
    return (uint16_t)(m->rta_color_id - 66 + slot);
}

ColorRgb channel_color_rgb(int value)
{
    return value >= 1 && value <= CHANNEL_COLOR_COUNT ? channel_color_table[value - 1] : 0;
}

// One byte out of range rejects the whole stored name, not just that character. A stored name is
// copied by its length and terminated here: "VOCALS" into 5 bytes gives "VOCA" and returns 4. The
// default path returns the full length of def, even when less of it fits.
int stored_name_or_default(NameSlot slot, const char *def, char *dst, size_t size)
{
    if (!dst || size == 0) return 0;
    int len = 0;
    const char *text = get_channel_name(slot, &len);
    bool usable = text && len > 0;
    for (int i = 0; usable && i < len; i++) {
        // Plain char may be signed; without the cast, bytes from 128 up would compare as negative
        // and be rejected.
        unsigned char c = (unsigned char)text[i];
        if (c < 32 || c > 254) usable = false;
    }
    if (usable) {
        size_t n = (size_t)len < size - 1 ? (size_t)len : size - 1;
        memcpy(dst, text, n);
        dst[n] = '\0';
        return (int)n;
    }
    return put(dst, size, "%s", def ? def : "", 0);
}

// dst must hold 16 bytes, as no size is passed; a longer label is cut to 15 characters.
void channel_default_name(char *dst, int row)
{
    const char *l = row_label(row);
    if (l) snprintf(dst, 16, "%s", l);
    else snprintf(dst, 16, "CH%d", row + 1);
}

int channel_display_name(int row, char *dst, size_t size)
{
    // Holds a label of up to 23 characters, more than channel_default_name keeps, so the display
    // name is cut later by the caller's size.
    char def[24];
    const char *l = row_label(row);
    if (l) snprintf(def, sizeof def, "%s", l);
    else snprintf(def, sizeof def, "CH%d", row + 1);
    return stored_name_or_default(name_slot_of_channel(row), def, dst, size);
}

int fx_display_name(int fx, char *dst, size_t size)
{
    char def[16];
    snprintf(def, sizeof def, "FX%d", fx + 1);
    return stored_name_or_default(name_slot_of_fx(fx), def, dst, size);
}

int aux_display_name(int bus, char *dst, size_t size)
{
    char def[16];
    snprintf(def, sizeof def, "AUX%d", bus + 1);
    return stored_name_or_default(name_slot_of_aux(bus), def, dst, size);
}

int main_display_name(int side, char *dst, size_t size)
{
    // On a mono model both sides default to "MAIN".
    const char *def = model_desc->mono_main ? "MAIN" : side == 0 ? "LEFT" : "RIGHT";
    return stored_name_or_default(name_slot_of_main(side), def, dst, size);
}

int dca_display_name(int dca, char *dst, size_t size)
{
    char def[16];
    snprintf(def, sizeof def, "DCA%d", dca + 1);
    return stored_name_or_default(name_slot_of_dca(dca), def, dst, size);
}

int row_space_display_name(int v, char *dst, size_t size)
{
    if (v >= ROW_SPACE_AUX) return aux_display_name(v - ROW_SPACE_AUX, dst, size);
    if (v >= ROW_SPACE_FX) return fx_display_name(v - ROW_SPACE_FX, dst, size);
    if (v >= ROW_SPACE_MAIN) return main_display_name(v - ROW_SPACE_MAIN, dst, size);
    return channel_display_name(v, dst, size);
}

// Undoes the slot functions by testing the ranges in slot order. With 24 rows, 4 FX returns and 8
// AUX buses, slot 30 gives "AUX3", 37 gives "RIGHT" and 38 gives "DCA1".
void name_slot_default(NameSlot slot, char *dst, size_t size)
{
    const ModelDescriptor *m = model_desc;
    int aux = source_aux(m);
    if (slot < m->row_count) {
        // Goes through a local buffer because channel_default_name may write 16 bytes whatever
        // size is.
        char d[16];
        channel_default_name(d, slot);
        snprintf(dst, size, "%s", d);
    } else if (slot < m->row_count + m->fx_count) {
        snprintf(dst, size, "FX%d", slot - m->row_count + 1);
    } else if (slot < m->row_count + m->fx_count + m->aux_count) {
        snprintf(dst, size, "AUX%d", slot - m->row_count - m->fx_count + 1);
    } else if (slot >= m->row_count + m->fx_count + aux && slot < m->row_count + m->fx_count + aux + 2) {
        int side = slot - m->row_count - m->fx_count - aux;
        snprintf(dst, size, "%s", m->mono_main ? "MAIN" : side == 0 ? "LEFT" : "RIGHT");
    } else {
        snprintf(dst, size, "DCA%d", slot - m->row_count - m->fx_count - aux - 2 + 1);
    }
}

int channel_pair_display_name(char *dst, size_t size, int row, int pair)
{
    if (row_label(row) || pair == 0) return channel_display_name(row, dst, size);
    char a[34], b[34], def[16];
    snprintf(def, sizeof def, "CH%d", row + 1);
    stored_name_or_default(name_slot_of_channel(row), def, a, sizeof a);
    // The second default is a bare number, so the prefix is not repeated. With row 0 stored as
    // "KICK" and row 1 unnamed the result is "KICK/2".
    snprintf(def, sizeof def, "%d", row + 2);
    stored_name_or_default(name_slot_of_channel(row + 1), def, b, sizeof b);
    int len = snprintf(dst, size, "%s/%s", a, b);
    return len < 0 ? 0 : len;
}

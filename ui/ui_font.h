// Fonts by size index: the one embedded UI face at ten pixel sizes, each
// built once on first use.
#pragma once

#include <stddef.h>

#include "toolkit/lvgl.h"

// Index 0..9 into the pixel sizes 10, 12, 14, 16, 20, 8, 24, 30, 22, 32 (the
// order is not sorted: 8 px is index 5, 22 px index 8).
typedef int FontSizeIndex;
#define FONT_SIZE_COUNT 10

// The archive name of the UI face.
#define UI_FACE_NAME "./font/ui-regular.ttf"

// Pixel size of an index; 0 outside 0..9.
int font_px_size(FontSizeIndex index);

// Where the face's bytes come from: the embedded archive (tests put their
// own here). Answers false when the face is not there.
struct FontFaceOps {
    bool (*find)(const char *name, const void **data, size_t *size);
};
extern FontFaceOps font_face_ops;

// The font of an index, loaded on first use. Never NULL: a size that cannot
// be built, and any index outside 0..9, gives the built-in 14-pixel font
// (a failed size is tried again on its next use). The face is only ever
// opened from its memory image, never from disk.
const lv_font_t *font_for_size(FontSizeIndex index);

// The largest of 16, 14, 12 and 10 px, not above start, at which the
// translated text fits width pixels (10 px even when it does not fit). Start
// values outside 0..3 come back unchanged.
FontSizeIndex font_fit_size(const char *text, lv_coord_t width, FontSizeIndex start);

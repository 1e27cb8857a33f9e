// The canvas saved as a 16-bit BMP file (developer captures, ZV_C and the
// script's "c"): a 66-byte header (file header, 40-byte info header with a
// negative height for top-down rows, 16 bits per pixel, bit-field masks
// 0xF800 / 0x07E0 / 0x001F) and the RGB565 pixels as they are in memory.
// Each row is padded to a multiple of 4 bytes, as every BMP reader expects;
// for even widths that is no padding at all.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int CAPTURE_HEADER_SIZE = 66;

// Bytes of one stored row of width w.
inline size_t capture_row_bytes(int w) { return ((size_t)w * 2 + 3) & ~(size_t)3; }
// Size of the whole file for a w x h canvas.
inline size_t capture_file_size(int w, int h) { return CAPTURE_HEADER_SIZE + capture_row_bytes(w) * (size_t)h; }

// The 66 header bytes for a w x h canvas.
void capture_bmp_header(uint8_t out[CAPTURE_HEADER_SIZE], int w, int h);

// Writes w x h pixels (rows top-down, no padding) as a BMP to path. 0, or
// -1 when the file cannot be created (nothing is written) or not written
// whole.
int capture_bmp_write(const char *path, const uint16_t *pixels, int w, int h);

// The shell's canvas (its frame buffer) to path; 0 or -1 as above.
int capture_write_bmp(const char *path);

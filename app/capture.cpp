/*
 * Writes RGB565 pixels as a BMP file, building the header byte by byte and then converting and
 * writing one padded row at a time. capture_write_bmp feeds it the shell's current frame, which is
 * saved as it stands, without a redraw.
 */
#include "app/capture.h"

#include "platform/canvas.h"

#include <cstdio>
#include <cstring>

namespace {

// Stores the low byte first whatever the host's byte order, as BMP requires: 0xF800 becomes 00 F8.
void put16(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

void put32(uint8_t *p, uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

}  // namespace

void capture_bmp_header(uint8_t out[CAPTURE_HEADER_SIZE], int w, int h)
{
    std::memset(out, 0, CAPTURE_HEADER_SIZE);
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, (uint32_t)capture_file_size(w, h));
    put32(out + 10, CAPTURE_HEADER_SIZE);
    put32(out + 14, 40);
    put32(out + 18, (uint32_t)w);
    // A height of 480 is stored as 0xFFFFFE20, the two's complement of -480.
    put32(out + 22, (uint32_t)-h);  // negative: rows from the top
    put16(out + 26, 1);
    put16(out + 28, 16);
    put32(out + 30, 3);  // bit fields
    // image size, resolutions and colour counts stay 0
    put32(out + 54, 0xF800);
    put32(out + 58, 0x07E0);
    put32(out + 62, 0x001F);
}

int capture_bmp_write(const char *path, const uint16_t *pixels, int w, int h)
{
    if (!path || !path[0] || !pixels || w < 1 || h < 1) return -1;
    FILE *f = std::fopen(path, "wb");
    if (!f) return -1;
    uint8_t header[CAPTURE_HEADER_SIZE];
    capture_bmp_header(header, w, h);
    bool ok = std::fwrite(header, 1, sizeof(header), f) == sizeof(header);
    size_t row = capture_row_bytes(w);
    uint8_t line[CANVAS_MAX_W * 2 + 4];
    if (row > sizeof(line)) ok = false;
    for (int y = 0; ok && y < h; y++) {
        const uint16_t *src = pixels + (size_t)y * w;
        for (int x = 0; x < w; x++) put16(line + 2 * x, src[x]);
        // A width of 3 fills 6 bytes of an 8-byte row; the other 2 are zeroed here.
        std::memset(line + (size_t)w * 2, 0, row - (size_t)w * 2);
        ok = std::fwrite(line, 1, row, f) == row;
    }
    // Closing flushes the last buffered bytes, so a full disk may show up only here.
    if (std::fclose(f) != 0) ok = false;
    return ok ? 0 : -1;
}

int capture_write_bmp(const char *path)
{
    return capture_bmp_write(path, shell_canvas.frame, shell_canvas.w, shell_canvas.h);
}

// korve-bmp2png: turns the program's canvas captures into PNG files for
// people to look at, and reads single pixels of them for tests.
//
//   korve-bmp2png IN.bmp OUT.png
//   korve-bmp2png --pixel IN.bmp X Y [X Y ...]   prints "X Y RRGGBB" per point
//
// It reads any uncompressed or bit-field BMP of 16, 24 or 32 bits per pixel,
// top-down or bottom-up, with rows padded to 4 bytes as the format demands,
// so it also checks that the captures follow the format.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Carries the decoded picture from read_bmp to write_png or to the pixel lookup in main. Row
// order, padding and bit masks of the BMP are resolved by the time it is filled, so a reader needs
// only (y * w + x) * 3 to find a pixel.
struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // w x h x 3, rows top-down
};

// Starts at the last byte so that the first ends up lowest: bytes 36 10 give 0x1036. At most four
// bytes fit the result, and the caller has to know that they exist.
uint32_t le(const uint8_t *p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--) v = v << 8 | p[i];
    return v;
}

// The mask's value scaled to 0..255.
uint8_t channel(uint32_t pixel, uint32_t mask)
{
    // An empty mask has no set bit for the loop below to stop at.
    if (!mask) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) shift++;
    // The shifted mask is also the channel's largest value. For 0x7C00 the shift is 10 and the
    // maximum 31, so a stored 31 becomes 255 and 16 becomes 16 * 255 / 31 = 131.
    uint32_t max = mask >> shift;
    return (uint8_t)(((pixel & mask) >> shift) * 255 / max);
}

// On failure the reason goes into why and img stays as it was; img is filled only after the last
// check has passed.
bool read_bmp(const char *path, Image *img, char *why, size_t why_size)
{
    FILE *f = std::fopen(path, "rb");
    if (!f) {
        std::snprintf(why, why_size, "cannot open");
        return false;
    }
    std::vector<uint8_t> d;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) d.insert(d.end(), buf, buf + n);
    std::fclose(f);
    // 54 bytes are the 14-byte file header plus the smallest info header of 40, which covers the
    // fixed offsets read next.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') {
        std::snprintf(why, why_size, "not a BMP file");
        return false;
    }
    uint32_t file_size = le(&d[2], 4), offset = le(&d[10], 4), info = le(&d[14], 4);
    int32_t w = (int32_t)le(&d[18], 4), h = (int32_t)le(&d[22], 4);
    int bpp = (int)le(&d[28], 2);
    uint32_t comp = le(&d[30], 4);
    // The match is exact, so a file with extra bytes at its end is refused as well as a truncated
    // one.
    if (file_size != d.size()) {
        std::snprintf(why, why_size, "file size field %u, file has %zu bytes", file_size, d.size());
        return false;
    }
    // A negative height is legal and means top-down rows. The limits also make negating it
    // possible and keep the size products below small.
    if (info < 40 || w <= 0 || h == 0 || w > 16384 || h > 16384 || h < -16384) {
        std::snprintf(why, why_size, "bad info header");
        return false;
    }
    uint32_t rm, gm, bm;
    if (comp == 3) {
        if (d.size() < 14 + info + (info == 40 ? 12 : 0)) {
            std::snprintf(why, why_size, "masks missing");
            return false;
        }
        const uint8_t *m = &d[54];
        rm = le(m, 4);
        gm = le(m + 4, 4);
        bm = le(m + 8, 4);
    } else if (comp == 0) {
        // Without stored masks, 16-bit pixels are 5-5-5. In the wider formats the bytes lie blue,
        // green, red, which le turns into 0xRRGGBB; a fourth byte is ignored.
        rm = bpp == 16 ? 0x7C00 : 0xFF0000;
        gm = bpp == 16 ? 0x03E0 : 0x00FF00;
        bm = bpp == 16 ? 0x001F : 0x0000FF;
    } else {
        std::snprintf(why, why_size, "compression %u not read", comp);
        return false;
    }
    if (bpp != 16 && bpp != 24 && bpp != 32) {
        std::snprintf(why, why_size, "%d bits per pixel not read", bpp);
        return false;
    }
    bool top_down = h < 0;
    int rows = top_down ? -h : h;
    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words
    // or 16 bytes, one of them padding.
    size_t stride = ((size_t)w * bpp + 31) / 32 * 4;
    // The offset is compared first because the subtraction is unsigned and would wrap if it lay
    // past the end.
    if (offset > d.size() || d.size() - offset < stride * rows) {
        std::snprintf(why, why_size, "pixel data short: %zu rows of %zu bytes do not fit", (size_t)rows, stride);
        return false;
    }
    img->w = w;
    img->h = rows;
    img->rgb.assign((size_t)w * rows * 3, 0);
    int bytes = bpp / 8;
    for (int y = 0; y < rows; y++) {
        // Bottom-up files store the last row first: with 3 rows, output row 0 comes from stored
        // row 2.
        const uint8_t *src = &d[offset + stride * (size_t)(top_down ? y : rows - 1 - y)];
        uint8_t *dst = &img->rgb[(size_t)y * w * 3];
        for (int x = 0; x < w; x++) {
            uint32_t p = le(src + x * bytes, bytes);
            dst[3 * x] = channel(p, rm);
            dst[3 * x + 1] = channel(p, gm);
            dst[3 * x + 2] = channel(p, bm);
        }
    }
    return true;
}

bool write_png(const char *path, const Image &img)
{
    FILE *f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null when either creation failed, so one test covers both.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    // With no error handler given, libpng jumps back here when a later call fails. The
    // half-written file is removed so that it can't pass for a result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)img.w, (png_uint_32)img.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.h; y++) png_write_row(png, &img.rgb[(size_t)y * img.w * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write.
    return std::fclose(f) == 0;
}

int usage()
{
    std::fprintf(stderr, "usage: korve-bmp2png IN.bmp OUT.png\n       korve-bmp2png --pixel IN.bmp X Y [X Y ...]\n");
    return 2;
}

}  // namespace

// Exits with 0 on success, 1 when reading, writing or a point fails, and 2 for a bad command line.
// An unpaired coordinate misses the first branch and ends in usage.
int main(int argc, char **argv)
{
    char why[160];
    Image img;
    if (argc >= 5 && std::strcmp(argv[1], "--pixel") == 0 && (argc - 3) % 2 == 0) {
        if (!read_bmp(argv[2], &img, why, sizeof(why))) {
            std::fprintf(stderr, "korve-bmp2png: %s: %s\n", argv[2], why);
            return 1;
        }
        for (int i = 3; i + 1 < argc; i += 2) {
            int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
            // Checked point by point, so points ahead of a bad one have already been printed.
            if (x < 0 || y < 0 || x >= img.w || y >= img.h) {
                std::fprintf(stderr, "korve-bmp2png: %d %d is outside %dx%d\n", x, y, img.w, img.h);
                return 1;
            }
            const uint8_t *p = &img.rgb[((size_t)y * img.w + x) * 3];
            std::printf("%d %d %02X%02X%02X\n", x, y, p[0], p[1], p[2]);
        }
        return 0;
    }
    if (argc != 3) return usage();
    if (!read_bmp(argv[1], &img, why, sizeof(why))) {
        std::fprintf(stderr, "korve-bmp2png: %s: %s\n", argv[1], why);
        return 1;
    }
    if (!write_png(argv[2], img)) {
        std::fprintf(stderr, "korve-bmp2png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

// The PNG decoder: PNG files ("L:....png" through the drive drivers) and PNG
// streams in memory (an lv_img_dsc_t whose data starts with the PNG
// signature), decoded with libpng to TRUE_COLOR_ALPHA.
//
// Images come from outside (archives, files on disk), so every failure of
// libpng lands in its error handler and the image is refused, never read
// past. Header fields hold 11 bits, so sides above 2047 are refused too.
#include "toolkit/lv_img_decoder.h"
#include "toolkit/lv_fs.h"

#include <png.h>
#include <setjmp.h>
#include <string.h>

namespace {

constexpr uint32_t PNG_SIDE_MAX = 2047;
constexpr uint32_t PNG_FILE_MAX = 64u << 20;  // larger files are not images we draw
constexpr size_t PNG_SIG_LEN = 8;
constexpr size_t PNG_IHDR_END = 33;  // signature, IHDR length, type, 13 data bytes, CRC

const uint8_t PNG_SIG[PNG_SIG_LEN] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t be32(const uint8_t *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Reads the size from the IHDR chunk, which must come first.
bool header_from_bytes(const uint8_t *p, size_t len, lv_img_header_t *header)
{
    if (len < PNG_IHDR_END) return false;
    if (memcmp(p, PNG_SIG, PNG_SIG_LEN) != 0) return false;
    if (be32(p + 8) != 13 || memcmp(p + 12, "IHDR", 4) != 0) return false;
    uint32_t w = be32(p + 16), h = be32(p + 20);
    if (w == 0 || h == 0 || w > PNG_SIDE_MAX || h > PNG_SIDE_MAX) return false;
    memset(header, 0, sizeof(*header));
    header->cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    header->w = w;
    header->h = h;
    return true;
}

bool is_png_path(const char *path)
{
    const char *ext = lv_fs_get_ext(path);
    return (ext[0] == 'p' || ext[0] == 'P') && (ext[1] == 'n' || ext[1] == 'N') && (ext[2] == 'g' || ext[2] == 'G') &&
           ext[3] == 0;
}

// A memory image of a variable source that is a PNG stream.
const lv_img_dsc_t *png_variable(const void *src)
{
    if (lv_img_src_get_type(src) != LV_IMG_SRC_VARIABLE) return nullptr;
    const lv_img_dsc_t *img = (const lv_img_dsc_t *)src;
    if (!img->data || img->data_size < PNG_IHDR_END || memcmp(img->data, PNG_SIG, PNG_SIG_LEN) != 0) return nullptr;
    return img;
}

lv_res_t pngdec_info(lv_img_decoder_t *, const void *src, lv_img_header_t *header)
{
    lv_img_src_t type = lv_img_src_get_type(src);
    if (type == LV_IMG_SRC_FILE) {
        const char *path = (const char *)src;
        if (!is_png_path(path)) return LV_RES_INV;
        lv_fs_file_t f;
        if (lv_fs_open(&f, path, LV_FS_MODE_RD) != LV_FS_RES_OK) return LV_RES_INV;
        uint8_t head[PNG_IHDR_END];
        uint32_t got = 0;
        lv_fs_res_t r = lv_fs_read(&f, head, sizeof head, &got);
        lv_fs_close(&f);
        if (r != LV_FS_RES_OK) return LV_RES_INV;
        return header_from_bytes(head, got, header) ? LV_RES_OK : LV_RES_INV;
    }
    const lv_img_dsc_t *img = png_variable(src);
    if (!img) return LV_RES_INV;
    return header_from_bytes(img->data, img->data_size, header) ? LV_RES_OK : LV_RES_INV;
}

// The whole file in memory; NULL when it cannot be read.
uint8_t *read_file(const char *path, uint32_t *size)
{
    lv_fs_file_t f;
    if (lv_fs_open(&f, path, LV_FS_MODE_RD) != LV_FS_RES_OK) return nullptr;
    uint32_t len = 0;
    uint8_t *buf = nullptr;
    if (lv_fs_seek(&f, 0, LV_FS_SEEK_END) == LV_FS_RES_OK && lv_fs_tell(&f, &len) == LV_FS_RES_OK &&
        len >= PNG_IHDR_END && len <= PNG_FILE_MAX && lv_fs_seek(&f, 0, LV_FS_SEEK_SET) == LV_FS_RES_OK) {
        buf = (uint8_t *)lv_mem_alloc(len);
        uint32_t got = 0;
        if (buf && (lv_fs_read(&f, buf, len, &got) != LV_FS_RES_OK || got != len)) {
            lv_mem_free(buf);
            buf = nullptr;
        }
    }
    lv_fs_close(&f);
    *size = len;
    return buf;
}

struct PngStream {
    const uint8_t *data;
    size_t size;
    size_t pos;
};

void stream_read(png_structp png, png_bytep out, size_t len)
{
    PngStream *s = (PngStream *)png_get_io_ptr(png);
    if (len > s->size - s->pos) png_error(png, "truncated");
    memcpy(out, s->data + s->pos, len);
    s->pos += len;
}

void pngdec_warning(png_structp, png_const_charp) {}

void pngdec_fail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Everything the decode touches across setjmp lives here, so nothing needs
// to be volatile and nothing with a destructor is skipped by the jump.
struct Decode {
    PngStream stream;
    png_structp png;
    png_infop info;
    uint8_t *rgba;
    png_bytep *rows;
    uint32_t w, h;
};

bool decode_rgba(Decode *d)
{
    if (setjmp(png_jmpbuf(d->png))) return false;
    png_set_read_fn(d->png, &d->stream, stream_read);
    png_set_user_limits(d->png, PNG_SIDE_MAX, PNG_SIDE_MAX);
    png_read_info(d->png, d->info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0, interlace = 0;
    png_get_IHDR(d->png, d->info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
    if (w == 0 || h == 0 || w > PNG_SIDE_MAX || h > PNG_SIDE_MAX) return false;

    // Every colour type to 8-bit RGBA.
    if (depth == 16) png_set_strip_16(d->png);
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d->png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(d->png);
    if (png_get_valid(d->png, d->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(d->png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d->png);
    png_set_filler(d->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(d->png);
    png_read_update_info(d->png, d->info);
    if (png_get_rowbytes(d->png, d->info) != (size_t)w * 4) return false;

    d->w = w;
    d->h = h;
    d->rgba = (uint8_t *)lv_mem_alloc((size_t)w * h * 4);
    d->rows = (png_bytep *)lv_mem_alloc(sizeof(png_bytep) * h);
    if (!d->rgba || !d->rows) return false;
    for (uint32_t y = 0; y < h; y++) d->rows[y] = d->rgba + (size_t)y * w * 4;
    png_read_image(d->png, d->rows);
    return true;
}

lv_res_t pngdec_open(lv_img_decoder_t *, lv_img_decoder_dsc_t *dsc)
{
    uint8_t *file = nullptr;
    Decode d{};
    if (dsc->src_type == LV_IMG_SRC_FILE) {
        const char *path = (const char *)dsc->src;
        if (!is_png_path(path)) return LV_RES_INV;
        uint32_t size = 0;
        file = read_file(path, &size);
        if (!file) return LV_RES_INV;
        d.stream = PngStream{file, size, 0};
    } else {
        const lv_img_dsc_t *img = png_variable(dsc->src);
        if (!img) return LV_RES_INV;
        d.stream = PngStream{img->data, img->data_size, 0};
    }

    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngdec_fail, pngdec_warning);
    if (d.png) d.info = png_create_info_struct(d.png);
    bool ok = d.png && d.info && decode_rgba(&d);
    if (d.png) png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
    lv_mem_free(d.rows);
    lv_mem_free(file);

    uint8_t *out = nullptr;
    if (ok) out = (uint8_t *)lv_mem_alloc((size_t)d.w * d.h * LV_IMG_PX_SIZE_ALPHA_BYTE);
    if (!out) {
        lv_mem_free(d.rgba);
        dsc->error_msg = "PNG decode failed";
        return LV_RES_INV;
    }
    // RGB565 little-endian, then alpha.
    size_t n = (size_t)d.w * d.h;
    for (size_t i = 0; i < n; i++) {
        const uint8_t *p = d.rgba + i * 4;
        lv_color_t c = lv_color_make(p[0], p[1], p[2]);
        out[i * 3 + 0] = (uint8_t)(c.full & 0xFF);
        out[i * 3 + 1] = (uint8_t)(c.full >> 8);
        out[i * 3 + 2] = p[3];
    }
    lv_mem_free(d.rgba);
    memset(&dsc->header, 0, sizeof(dsc->header));
    dsc->header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    dsc->header.w = d.w;
    dsc->header.h = d.h;
    dsc->img_data = out;
    return LV_RES_OK;
}

void pngdec_close(lv_img_decoder_t *, lv_img_decoder_dsc_t *dsc)
{
    lv_mem_free((void *)dsc->img_data);
    dsc->img_data = nullptr;
}

}  // namespace

void lv_png_init(void)
{
    lv_img_decoder_t *d = lv_img_decoder_create();
    lv_img_decoder_set_info_cb(d, pngdec_info);
    lv_img_decoder_set_open_cb(d, pngdec_open);
    lv_img_decoder_set_close_cb(d, pngdec_close);
}

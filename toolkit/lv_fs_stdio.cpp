// The stdio file-system driver on letter 'A': "A:dir/file" opens dir/file
// relative to the working directory (an absolute path stays absolute).
#include "toolkit/lv_fs.h"

#include <stdio.h>

namespace {

lv_fs_drv_t stdio_drv;

void *stdio_open(lv_fs_drv_t *, const char *path, lv_fs_mode_t mode)
{
    const char *flags = nullptr;
    if (mode == LV_FS_MODE_WR)
        flags = "wb";
    else if (mode == LV_FS_MODE_RD)
        flags = "rb";
    else if (mode == (LV_FS_MODE_WR | LV_FS_MODE_RD))
        flags = "rb+";
    if (!flags) return nullptr;
    return fopen(path, flags);
}

lv_fs_res_t stdio_close(lv_fs_drv_t *, void *file_p)
{
    return fclose((FILE *)file_p) == 0 ? LV_FS_RES_OK : LV_FS_RES_FS_ERR;
}

lv_fs_res_t stdio_read(lv_fs_drv_t *, void *file_p, void *buf, uint32_t btr, uint32_t *br)
{
    FILE *f = (FILE *)file_p;
    *br = (uint32_t)fread(buf, 1, btr, f);
    // A short read at the end of the file is not an error.
    return ferror(f) ? LV_FS_RES_FS_ERR : LV_FS_RES_OK;
}

lv_fs_res_t stdio_write(lv_fs_drv_t *, void *file_p, const void *buf, uint32_t btw, uint32_t *bw)
{
    FILE *f = (FILE *)file_p;
    *bw = (uint32_t)fwrite(buf, 1, btw, f);
    return *bw == btw ? LV_FS_RES_OK : LV_FS_RES_FS_ERR;
}

lv_fs_res_t stdio_seek(lv_fs_drv_t *, void *file_p, uint32_t pos, lv_fs_whence_t whence)
{
    int w = whence == LV_FS_SEEK_END ? SEEK_END : whence == LV_FS_SEEK_CUR ? SEEK_CUR : SEEK_SET;
    return fseek((FILE *)file_p, (long)pos, w) == 0 ? LV_FS_RES_OK : LV_FS_RES_FS_ERR;
}

lv_fs_res_t stdio_tell(lv_fs_drv_t *, void *file_p, uint32_t *pos_p)
{
    long p = ftell((FILE *)file_p);
    if (p < 0) return LV_FS_RES_FS_ERR;
    *pos_p = (uint32_t)p;
    return LV_FS_RES_OK;
}

}  // namespace

void lv_fs_stdio_init(void)
{
    // Registering the same record twice would only take another slot.
    if (lv_fs_get_drv('A') == &stdio_drv) return;
    lv_fs_drv_init(&stdio_drv);
    stdio_drv.letter = 'A';
    stdio_drv.open_cb = stdio_open;
    stdio_drv.close_cb = stdio_close;
    stdio_drv.read_cb = stdio_read;
    stdio_drv.write_cb = stdio_write;
    stdio_drv.seek_cb = stdio_seek;
    stdio_drv.tell_cb = stdio_tell;
    lv_fs_drv_register(&stdio_drv);
}

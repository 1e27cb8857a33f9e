// The drive registry and the calls that go through it.
#include "toolkit/lv_fs.h"

#include <string.h>

namespace {

// Few drives ever exist; a small table searched newest first gives "the later
// registration wins" without removing anything.
constexpr int FS_DRV_MAX = 16;
// Slots 0 to fs_driver_count - 1 are in use, oldest first. The table borrows the records and frees
// none of them.
lv_fs_drv_t *fs_drivers[FS_DRV_MAX];
int fs_driver_count;

}  // namespace

void lv_fs_drv_init(lv_fs_drv_t *drv)
{
    memset(drv, 0, sizeof(*drv));
}

void lv_fs_drv_register(lv_fs_drv_t *drv)
{
    if (!drv) return;
    if (fs_driver_count == FS_DRV_MAX) {
        // Full: drop the oldest, which a newer one may already shadow.
        memmove(fs_drivers, fs_drivers + 1, sizeof(fs_drivers[0]) * (FS_DRV_MAX - 1));
        // The count falls to 15, so the store below lands in the last slot, just vacated by the
        // shift.
        fs_driver_count--;
    }
    fs_drivers[fs_driver_count++] = drv;
}

lv_fs_drv_t *lv_fs_get_drv(char letter)
{
    for (int i = fs_driver_count - 1; i >= 0; i--)
        if (fs_drivers[i]->letter == letter) return fs_drivers[i];
    return nullptr;
}

bool lv_fs_is_ready(char letter)
{
    lv_fs_drv_t *drv = lv_fs_get_drv(letter);
    if (!drv) return false;
    // A driver without a ready_cb counts as ready.
    return drv->ready_cb ? drv->ready_cb(drv) : true;
}

lv_fs_res_t lv_fs_open(lv_fs_file_t *file_p, const char *path, lv_fs_mode_t mode)
{
    // Cleared before any check, so a failed open leaves a record that the other calls reject with
    // LV_FS_RES_INV_PARAM.
    file_p->file_d = nullptr;
    file_p->drv = nullptr;
    if (!path || !path[0] || path[1] != ':') return LV_FS_RES_INV_PARAM;
    lv_fs_drv_t *drv = lv_fs_get_drv(path[0]);
    if (!drv) return LV_FS_RES_NOT_EX;
    if (drv->ready_cb && !drv->ready_cb(drv)) return LV_FS_RES_HW_ERR;
    if (!drv->open_cb) return LV_FS_RES_NOT_IMP;
    // The driver gets the path without its prefix: "A:dir/f" arrives as "dir/f".
    void *fd = drv->open_cb(drv, path + 2, mode);
    // Both null and -1 count as a failed open.
    if (!fd || fd == (void *)-1) return LV_FS_RES_UNKNOWN;
    file_p->file_d = fd;
    file_p->drv = drv;
    return LV_FS_RES_OK;
}

lv_fs_res_t lv_fs_close(lv_fs_file_t *file_p)
{
    if (!file_p->drv) return LV_FS_RES_INV_PARAM;
    // The record is cleared below whatever the driver answers, so a failed close can't be retried
    // through it.
    lv_fs_res_t r = file_p->drv->close_cb ? file_p->drv->close_cb(file_p->drv, file_p->file_d) : LV_FS_RES_NOT_IMP;
    file_p->file_d = nullptr;
    file_p->drv = nullptr;
    return r;
}

lv_fs_res_t lv_fs_read(lv_fs_file_t *file_p, void *buf, uint32_t btr, uint32_t *br)
{
    if (br) *br = 0;
    if (!file_p->drv) return LV_FS_RES_INV_PARAM;
    if (!file_p->drv->read_cb) return LV_FS_RES_NOT_IMP;
    // br is optional, but the driver always gets a real counter to fill. Its count is passed on
    // even when it reports an error.
    uint32_t got = 0;
    lv_fs_res_t r = file_p->drv->read_cb(file_p->drv, file_p->file_d, buf, btr, &got);
    if (br) *br = got;
    return r;
}

lv_fs_res_t lv_fs_write(lv_fs_file_t *file_p, const void *buf, uint32_t btw, uint32_t *bw)
{
    if (bw) *bw = 0;
    if (!file_p->drv) return LV_FS_RES_INV_PARAM;
    if (!file_p->drv->write_cb) return LV_FS_RES_NOT_IMP;
    uint32_t put = 0;
    lv_fs_res_t r = file_p->drv->write_cb(file_p->drv, file_p->file_d, buf, btw, &put);
    if (bw) *bw = put;
    return r;
}

lv_fs_res_t lv_fs_seek(lv_fs_file_t *file_p, uint32_t pos, lv_fs_whence_t whence)
{
    if (!file_p->drv) return LV_FS_RES_INV_PARAM;
    if (!file_p->drv->seek_cb) return LV_FS_RES_NOT_IMP;
    return file_p->drv->seek_cb(file_p->drv, file_p->file_d, pos, whence);
}

lv_fs_res_t lv_fs_tell(lv_fs_file_t *file_p, uint32_t *pos)
{
    *pos = 0;
    // Unlike the counts of read and write, pos must not be null.
    if (!file_p->drv) return LV_FS_RES_INV_PARAM;
    if (!file_p->drv->tell_cb) return LV_FS_RES_NOT_IMP;
    return file_p->drv->tell_cb(file_p->drv, file_p->file_d, pos);
}

const char *lv_fs_get_ext(const char *fn)
{
    const char *dot = strrchr(fn, '.');
    // A dot before a separator belongs to a directory: "A:v1.2/file" gives "", while "a.tar.gz"
    // gives "gz". The result points into fn.
    if (!dot || strchr(dot, '/') || strchr(dot, '\\')) return "";
    return dot + 1;
}

void _lv_fs_reset(void)
{
    // Slots keep their old pointers, but lookups stop at the count. Files already open still hold
    // their driver.
    fs_driver_count = 0;
}

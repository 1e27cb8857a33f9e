/*
 * Indexes a packed DRV1 archive in memory, looks files up by name and serves them as a read-only
 * toolkit drive. archive_index walks the bytes once and builds a table whose names and data point
 * into the archive itself, so nothing is copied. archive_find scans that table, and the drive's
 * open callback uses it to give each opened file its own small cursor over the shared bytes. The
 * index must be filled before archive_drive_register is called, and both it and the archive bytes
 * must stay in place while the drive is in use.
 */
#include "platform/archive.h"

#include "toolkit/lv_fs.h"

#include <cstdlib>
#include <cstring>

Archive shell_archive;

namespace {

uint16_t rd16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t rd32(const uint8_t *p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }

}  // namespace

int archive_index(const uint8_t *data, size_t size, Archive *out)
{
    *out = Archive{};
    if (!data || size < 8 || memcmp(data, "DRV1", 4) != 0) return 0;
    uint32_t declared = rd32(data + 4);
    // The count comes from the file: never ask for more slots than the
    // smallest entries (6 bytes each) could fill.
    size_t cap = (size - 8) / 6;
    // An entry with an empty name and no data still takes 2 + 4 bytes, so the cap bounds the
    // allocation whatever count is declared.
    size_t slots = declared < cap ? declared : cap;
    if (slots == 0) return 0;
    ArchiveEntry *table = (ArchiveEntry *)calloc(slots, sizeof(ArchiveEntry));
    if (!table) return 0;
    size_t pos = 8;
    int n = 0;
    while ((size_t)n < slots) {
        // pos never exceeds size here, because each entry's data is checked against the end before
        // pos moves on; the unsigned subtractions therefore cannot wrap. For an 18-byte archive
        // holding "a" with 3 data bytes: pos 8, len 1, data size read at 11, dpos 15, and 18 - 15
        // = 3 just fits.
        if (size - pos < 2) break;
        uint16_t len = rd16(data + pos);
        if (size - pos - 2 < (size_t)len + 4) break;
        uint32_t dsize = rd32(data + pos + 2 + len);
        size_t dpos = pos + 2 + len + 4;
        if (size - dpos < dsize) break;
        table[n].name = (const char *)(data + pos + 2);
        table[n].name_len = len;
        table[n].data = data + dpos;
        table[n].size = dsize;
        n++;
        pos = dpos + dsize;
    }
    if (n == 0) {
        free(table);
        return 0;
    }
    // Published only once complete, so an early return leaves out empty rather than half filled.
    out->entries = table;
    out->count = n;
    return n;
}

void archive_free(Archive *a)
{
    // Releases the table alone; the archive bytes belong to whoever supplied them. Clearing the
    // struct makes a second call harmless.
    free((void *)a->entries);
    *a = Archive{};
}

const uint8_t *archive_find(const Archive *a, const char *name, uint32_t *size)
{
    if (!a || !name) return nullptr;
    if (name[0] == '.' && name[1] == '/') name += 2;
    size_t len = strlen(name);
    for (int i = 0; i < a->count; i++) {
        const ArchiveEntry *e = &a->entries[i];
        // Lengths are compared first because stored names have no NUL. With duplicate names the
        // first entry wins, and an empty file still returns a non-null pointer with size 0.
        if (e->name_len == len && memcmp(e->name, name, len) == 0) {
            if (size) *size = e->size;
            return e->data;
        }
    }
    return nullptr;
}

// ---- drive A ----------------------------------------------------------------

namespace {

struct ArchiveFile {
    const uint8_t *data;
    uint32_t size;
    uint32_t pos;
};

lv_fs_drv_t archive_drv;

void *archive_fs_open(lv_fs_drv_t *drv, const char *path, lv_fs_mode_t mode)
{
    // Exact comparison, so a combined read and write mode is refused too.
    if (mode != LV_FS_MODE_RD) return nullptr;
    uint32_t size = 0;
    const uint8_t *data = archive_find((const Archive *)drv->user_data, path, &size);
    if (!data) return nullptr;
    ArchiveFile *f = (ArchiveFile *)malloc(sizeof(ArchiveFile));
    if (!f) return nullptr;
    *f = ArchiveFile{data, size, 0};
    return f;
}

lv_fs_res_t archive_fs_close(lv_fs_drv_t *, void *file)
{
    free(file);
    return LV_FS_RES_OK;
}

lv_fs_res_t archive_fs_read(lv_fs_drv_t *, void *file, void *buf, uint32_t wanted, uint32_t *read)
{
    ArchiveFile *f = (ArchiveFile *)file;
    uint32_t left = f->size - f->pos;
    // Clamping to what is left makes a read at the end succeed with 0 bytes, which is how the
    // caller sees end of file.
    uint32_t n = wanted < left ? wanted : left;
    if (n) memcpy(buf, f->data + f->pos, n);
    f->pos += n;
    if (read) *read = n;
    return LV_FS_RES_OK;
}

lv_fs_res_t archive_fs_seek(lv_fs_drv_t *, void *file, uint32_t offset, lv_fs_whence_t whence)
{
    ArchiveFile *f = (ArchiveFile *)file;
    uint32_t base = whence == LV_FS_SEEK_CUR ? f->pos : whence == LV_FS_SEEK_END ? f->size : 0;
    // Wrapping lets a negative step work: from position 10, an offset of 0xFFFFFFFC (-4) gives 6.
    uint32_t to = base + offset;  // 32-bit unsigned, as callers pass it; never past the end
    f->pos = to > f->size ? f->size : to;
    return LV_FS_RES_OK;
}

lv_fs_res_t archive_fs_tell(lv_fs_drv_t *, void *file, uint32_t *pos)
{
    *pos = ((ArchiveFile *)file)->pos;
    return LV_FS_RES_OK;
}

}  // namespace

void archive_drive_register(const Archive *a)
{
    if (!a || a->count < 1) return;
    // Init resets the driver, so it has to come before the fields are set. The toolkit keeps the
    // pointer it is given, which is why archive_drv is static and not a local.
    lv_fs_drv_init(&archive_drv);
    archive_drv.letter = 'A';
    archive_drv.open_cb = archive_fs_open;
    archive_drv.close_cb = archive_fs_close;
    archive_drv.read_cb = archive_fs_read;
    archive_drv.seek_cb = archive_fs_seek;
    archive_drv.tell_cb = archive_fs_tell;
    archive_drv.user_data = (void *)a;
    lv_fs_drv_register(&archive_drv);
}

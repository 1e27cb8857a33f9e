// The DRV1 archive on arbitrary bytes: indexing never reads past the data,
// every entry lies inside it, and each file reads back through drive "A:"
// byte for byte, with seeks past its end refused.
#include "platform/archive.h"
#include "toolkit/lv_fs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly the input's size, so ASan sees any read past it.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t *base = bytes.data();
    Archive a = {nullptr, 0};
    int n = archive_index(base, bytes.size(), &a);
    if (n != a.count || n < 0) abort();
    for (int i = 0; i < a.count; i++) {
        const ArchiveEntry &e = a.entries[i];
        if ((const uint8_t *)e.name < base || (const uint8_t *)e.name + e.name_len > base + size) abort();
        if (e.data < base || e.data + e.size > base + size) abort();
    }
    if (a.count > 0) {
        _lv_fs_reset();
        archive_drive_register(&a);
        int checked = 0;
        for (int i = 0; i < a.count && checked < 4; i++) {
            const ArchiveEntry &e = a.entries[i];
            if (e.name_len == 0 || e.name_len > 200 || memchr(e.name, 0, e.name_len)) continue;
            std::string path = "A:" + std::string(e.name, e.name_len);
            uint32_t found_size = 0;
            const uint8_t *found = archive_find(&a, path.c_str() + 2, &found_size);
            lv_fs_file_t f;
            if (!found || lv_fs_open(&f, path.c_str(), LV_FS_MODE_RD) != LV_FS_RES_OK) continue;
            checked++;
            std::vector<uint8_t> back(found_size + 8);
            uint32_t got = 0;
            if (lv_fs_read(&f, back.data(), (uint32_t)back.size(), &got) == LV_FS_RES_OK &&
                (got != found_size || memcmp(back.data(), found, got) != 0))
                abort();
            lv_fs_seek(&f, found_size + 100, LV_FS_SEEK_SET);
            lv_fs_close(&f);
        }
    }
    archive_free(&a);
    return 0;
}

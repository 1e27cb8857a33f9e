// The embedded archive: the UI face and the PNG images, packed at build time
// in the DRV1 format and served read-only as toolkit drive "A:".
//
// DRV1 (little-endian): "DRV1", u32 count, then count entries of
// {u16 name length L, L bytes of name ("/" separators, no NUL), u32 size S,
// S bytes of data}.
#pragma once

#include <cstddef>
#include <cstdint>

struct ArchiveEntry {
    const char *name;       // points into the archive, not NUL-terminated
    uint16_t name_len;
    const uint8_t *data;    // points into the archive
    uint32_t size;
};

struct Archive {
    const ArchiveEntry *entries;
    int count;
};

// The archive of this run (filled by archive_index_main).
extern Archive shell_archive;

// Indexes data (size bytes), which must outlive the index. Stops at the
// declared count, when fewer than 2 bytes remain, or at the first entry whose
// fields or data would run past the end. Returns the number of entries read
// (0 for a missing archive, another magic or under 8 bytes). The table is
// allocated once and not freed when out is shell_archive.
int archive_index(const uint8_t *data, size_t size, Archive *out);
void archive_free(Archive *a);

// The data of name (a leading "./" ignored; exact bytes, case-sensitive), or
// null. size may be null.
const uint8_t *archive_find(const Archive *a, const char *name, uint32_t *size);

// Registers drive 'A' over a (when it holds at least one file). Registered
// after the toolkit's stdio driver on the same letter, it serves every "A:"
// path. Only reading is offered.
void archive_drive_register(const Archive *a);

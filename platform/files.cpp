/*
 * Opens and saves whole files through replaceable dialog functions, and keeps a short text in
 * lang.txt. Opening and saving both build a filter, ask file_dialogs for a path and then use plain
 * stdio; the result of an open goes to a callback, which runs exactly once before file_open_read
 * returns. The lang_file functions find the path through platform_exe_dir and pass it to the
 * variants that take a path.
 */
#include "platform/files.h"

#include "platform/sys.h"
#include "platform/utf8.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int no_open_dialog(const char *, char *, int) { return 0; }
int no_save_dialog(const char *, const char *, char *, int) { return 0; }

}  // namespace

FileDialogOps file_dialogs = {no_open_dialog, no_save_dialog};

void file_dialogs_reset()
{
    file_dialogs = FileDialogOps{no_open_dialog, no_save_dialog};
}

size_t file_filter_build(const char *extension, char *filter, size_t size)
{
    const char *ext = extension;
    size_t len = ext ? strlen(ext) : 0;
    if (len == 0 || !utf8_valid(ext, len) || utf8_count(ext, len) > (size_t)FILE_FILTER_EXT_MAX) {
        ext = ".*";
        len = 2;
    }
    // For ".scn" len is 4, so each "*.scn" with its NUL takes 6 bytes and the whole filter 13.
    size_t need = 2 * (len + 2) + 1;  // "*ext\0" twice, then the last NUL
    if (!filter || size < need) return 0;
    char *p = filter;
    for (int i = 0; i < 2; i++) {
        *p++ = '*';
        memcpy(p, ext, len);
        p += len;
        *p++ = 0;
    }
    *p = 0;
    return need;
}

bool file_pattern_any_case(const char *pattern, char *out, size_t size)
{
    size_t n = 0;
    for (const char *p = pattern; *p; p++) {
        char c = *p;
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Room for the longest piece, four characters such as "[sS]", plus the NUL that strlen
        // needs. Bytes of multi-byte characters are not ASCII letters and pass through unchanged.
        char piece[5] = {c, 0, 0, 0, 0};
        if (letter) {
            char lower = (char)(c | 0x20);
            piece[0] = '[', piece[1] = lower, piece[2] = (char)(lower - 32), piece[3] = ']';
        } else if (c == '[') {
            piece[0] = '[', piece[1] = '[', piece[2] = ']';
        }
        size_t len = strlen(piece);
        // Using >= keeps one byte free for the final NUL.
        if (n + len >= size) return false;
        memcpy(out + n, piece, len);
        n += len;
    }
    if (n >= size) return false;
    out[n] = 0;
    return true;
}

int file_open_read(const char *extension, FileReadCallback callback, void *context)
{
    // Sized for the worst case, 31 characters of 4 bytes each: 2 * (124 + 2) + 1 = 253. The filter
    // therefore fits, and the result of file_filter_build needs no check.
    char filter[2 * (4 * FILE_FILTER_EXT_MAX + 2) + 1];
    char path[FILE_PATH_MAX];
    file_filter_build(extension, filter, sizeof(filter));
    int chosen = file_dialogs.open(filter, path, sizeof(path));
    if (chosen == 0) {
        callback(nullptr, 0, context);
        return 0;
    }
    FILE *f = chosen > 0 ? fopen(path, "rb") : nullptr;
    uint8_t *data = nullptr;
    long size = -1;
    if (f && fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    // size is still -1 if seeking or ftell failed, and testing size >= 1 first keeps that from
    // turning into a huge unsigned value.
    if (f && size >= 1 && (unsigned long)size <= FILE_READ_MAX && fseek(f, 0, SEEK_SET) == 0) {
        data = (uint8_t *)malloc((size_t)size);
        // A short read discards everything, so the callback never gets part of a file.
        if (data && fread(data, 1, (size_t)size, f) != (size_t)size) {
            free(data);
            data = nullptr;
        }
    }
    if (f) fclose(f);
    if (!data) {
        callback(nullptr, 0, context);
        return -1;
    }
    // The buffer is freed right after this call, so the callback must copy whatever it wants to
    // keep.
    callback(data, (size_t)size, context);
    free(data);
    return 0;
}

int file_save_as(const char *file_name, const uint8_t *data, size_t length)
{
    if (!file_name || !utf8_valid(file_name, strlen(file_name))) return -1;
    if (!data && length) return -1;
    char filter[2 * (4 * FILE_FILTER_EXT_MAX + 2) + 1];
    char path[FILE_PATH_MAX];
    // The last dot counts: "scene.v2.scn" filters on ".scn". A name without a dot passes null,
    // which gives ".*".
    file_filter_build(strrchr(file_name, '.'), filter, sizeof(filter));
    if (file_dialogs.save(file_name, filter, path, sizeof(path)) != 1) return -1;
    FILE *f = fopen(path, "wb");
    if (!f) return -1;
    bool ok = length == 0 || fwrite(data, 1, length, f) == length;
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its result matters because buffered bytes may only reach the disk here.
    ok = fclose(f) == 0 && ok;
    return ok ? 0 : -1;
}

void lang_file_path(char *buf, size_t size)
{
    char dir[FILE_PATH_MAX];
    int n = platform_exe_dir(dir, sizeof(dir));
    // A root folder already ends in "/", so no second one is added. A path that does not fit falls
    // back to the bare name below instead of being used cut short.
    int w = n > 0 ? snprintf(buf, size, "%s%slang.txt", dir, dir[n - 1] == '/' ? "" : "/") : -1;
    if (w < 0 || (size_t)w >= size) snprintf(buf, size, "lang.txt");
}

bool lang_file_write_at(const char *path, const char *text)
{
    FILE *f = fopen(path, "w");
    if (!f) return false;
    bool ok = fputs(text, f) >= 0 && fputc('\n', f) != EOF;
    return fclose(f) == 0 && ok;
}

bool lang_file_read_at(const char *path, char *buffer, size_t size)
{
    if (!buffer || size < 1) return false;
    buffer[0] = 0;
    FILE *f = fopen(path, "r");
    if (!f) return false;
    // fgets takes an int, hence the clamp. A one-byte buffer has room for the NUL alone and gives
    // an empty result.
    if (size < 2 || !fgets(buffer, (int)(size > 0x7FFFFFFF ? 0x7FFFFFFF : size), f)) buffer[0] = 0;
    fclose(f);
    buffer[strcspn(buffer, "\r\n \t")] = 0;
    return buffer[0] != 0;
}

bool lang_file_write(const char *text)
{
    char path[FILE_PATH_MAX];
    lang_file_path(path, sizeof(path));
    return lang_file_write_at(path, text ? text : "");
}

bool lang_file_read(char *buffer, size_t size)
{
    char path[FILE_PATH_MAX];
    lang_file_path(path, sizeof(path));
    return lang_file_read_at(path, buffer, size);
}

// Whole-file open and save through the system's file dialogs, and the
// language file beside the executable.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t FILE_READ_MAX = 64u * 1024u * 1024u - 1u;  // largest file file_open_read takes
constexpr int FILE_PATH_MAX = 4096;
constexpr int FILE_FILTER_EXT_MAX = 31;  // characters of an extension kept in a filter

// The dialogs themselves, behind a seam: the window installs the native ones,
// tests install their own answers. Each returns 1 with a path written into
// path (size bytes), 0 when the user cancelled, -1 when no dialog could be
// shown.
struct FileDialogOps {
    int (*open)(const char *pattern, char *path, int size);
    int (*save)(const char *preset_name, const char *pattern, char *path, int size);
};

extern FileDialogOps file_dialogs;

// Back to the stand-ins that answer "cancelled" (no window yet).
void file_dialogs_reset();

// The dialog filter for extension (".scn"): "*.scn", NUL, "*.scn", NUL, NUL
// (description equal to the pattern). A missing or empty extension, one that
// is not valid UTF-8 or one over 31 characters gives ".*". Returns the bytes
// written including the last NUL, or 0 when filter (size bytes) is too small.
size_t file_filter_build(const char *extension, char *filter, size_t size);

// The dialog's glob for pattern ("*.scn" -> "*.[sS][cC][nN]"): letters match
// in either case, as on the case-blind file systems the dialogs were made
// for, so "SCENE.SCN" from a memory stick is listed too; a '[' is matched as
// itself. False when out (size bytes) is too small.
bool file_pattern_any_case(const char *pattern, char *out, size_t size);

// Called with the file's bytes, or with (nullptr, 0) when nothing was read.
typedef void (*FileReadCallback)(const uint8_t *data, size_t size, void *context);

// Asks for an existing file (filtered by extension) and reads it whole.
// Cancel: callback(nothing) and 0. A file of 1 byte up to FILE_READ_MAX read
// whole: callback(data) (freed afterwards) and 0. Any failure:
// callback(nothing) and -1.
int file_open_read(const char *extension, FileReadCallback callback, void *context);

// Asks where to save, with file_name preset and its extension as the filter
// (the dialog asks before overwriting), and writes the bytes unchanged.
// 0 only when every byte was written and the file closed cleanly; -1 for a
// missing name or one that is not UTF-8, a cancel or any failure.
int file_save_as(const char *file_name, const uint8_t *data, size_t length);

// lang.txt in the executable's folder ("lang.txt" when that is unknown).
void lang_file_path(char *buf, size_t size);
// Replaces the file with text and a newline; false when it cannot be written.
bool lang_file_write(const char *text);
// The first line (at most size - 1 bytes) cut at the first CR, LF or blank;
// true when something is left.
bool lang_file_read(char *buffer, size_t size);
// The same two on a given path.
bool lang_file_write_at(const char *path, const char *text);
bool lang_file_read_at(const char *path, char *buffer, size_t size);

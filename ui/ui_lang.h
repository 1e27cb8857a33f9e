// Languages and translation. Every caption is an English key translated when
// its widget is created, so a language change rebuilds the current screen.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct TranslationPair {
    const char *en;  // the key; a table is sorted by strcmp of these
    const char *text;
};

struct LanguageRecord {
    const char *code;          // "en", "pt"
    const char *display_name;  // as shown on the LANGUAGE page
    const TranslationPair *pairs;
    uint32_t pair_count;
};

#define LANG_EN 0
#define LANG_PT 1

// The two languages, indexed by LANG_EN and LANG_PT.
extern const LanguageRecord lang_records[2];

// The current language's translation of an English key, or the key itself.
// Only an exact, case-sensitive match of the whole text translates.
const char *lang_translate(const char *text);

int lang_current(void);
// 1 selects Portuguese; any other value English.
void lang_set_current(int index);
int lang_count(void);
const char *lang_code(int index);          // "" out of range
const char *lang_display_name(int index);  // "" out of range
// 0 for exactly "en", 1 for exactly "pt", -1 for anything else (also NULL).
int lang_from_code(const char *code);

// The language file lang.txt beside the executable, read and written by the
// shell's helpers (tests put their own here). read: the first line cut at
// CR, LF or blank, true when something is left. write: the text plus a
// newline, false when it cannot be written.
struct LangFileOps {
    bool (*read)(char *buf, size_t size);
    bool (*write)(const char *text);
};
extern LangFileOps lang_file_ops;

// The language change: sets it, remembers it in lang.txt (a failed write is
// not reported) and shows the current screen again in the new language.
void lang_select(int index);

// The start-up choice: the saved code, when there is one; an unknown code or
// no file leaves English.
void lang_load_saved(void);

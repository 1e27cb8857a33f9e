/*
 * Checks file dialog filters, opening and saving through a dialog, the language file, and cutting
 * UTF-8 text. The dialogs are replaced by two functions that answer from globals and record what
 * they were asked, so a test sets the answer and path before it calls file_open_read or
 * file_save_as and looks at the recorded pattern afterwards. The files themselves are real ones in
 * the temporary folder.
 */
#include "platform/files.h"

#include "platform/sys.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The process id keeps test runs at the same time apart. The same name gives the same path again
// within one process.
std::string temp_path(const char *name)
{
    const char *dir = getenv("TMPDIR");
    return std::string(dir && dir[0] ? dir : "/tmp") + "/korve-files-" + std::to_string(getpid()) + "-" + name;
}

// The assertion returns from this helper only: the calling test goes on even when the file could
// not be opened.
void write_file(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string filter_of(const char *ext)
{
    char buf[256];
    size_t n = file_filter_build(ext, buf, sizeof(buf));
    // Built from the returned length, because the filter holds NULs that a plain C string would
    // stop at.
    return std::string(buf, n);
}

TEST(Files, FilterPairs)
{
    using namespace std::string_literals;
    // A label and a pattern, each with its NUL, then one more NUL to end the list: 6 + 6 + 1 = 13
    // bytes. The s suffix keeps the inner NULs in the expected text.
    EXPECT_EQ(filter_of(".scn"), "*.scn\0*.scn\0\0"s);
    EXPECT_EQ(filter_of(".cen\xC3\xA1"), "*.cen\xC3\xA1\0*.cen\xC3\xA1\0\0"s);
    EXPECT_EQ(filter_of(nullptr), "*.*\0*.*\0\0"s);
    EXPECT_EQ(filter_of(""), "*.*\0*.*\0\0"s);
    // C3 needs a continuation byte and "(" is not one. Invalid text falls back to all files, just
    // like a null or empty extension.
    EXPECT_EQ(filter_of(".\xC3("), "*.*\0*.*\0\0"s);
    // 31 bytes is the longest extension kept; 32 falls back to all files.
    EXPECT_EQ(filter_of(std::string(31, 'a').c_str()), "*"s + std::string(31, 'a') + "\0*"s + std::string(31, 'a') + "\0\0"s);
    EXPECT_EQ(filter_of(std::string(32, 'a').c_str()), "*.*\0*.*\0\0"s);
    char tiny[8];
    // The 13 bytes do not fit in 8, so the result is 0 instead of a shortened list.
    EXPECT_EQ(file_filter_build(".scn", tiny, sizeof(tiny)), 0u);

    // What the dialog lists: letters in either case, '[' as itself.
    struct Glob {
        // Each ASCII letter becomes a 4-byte set, while other bytes, such as those of "á", pass
        // through. "[" would open a set in a glob, so it is wrapped as "[[]".
        const char *pattern, *glob;
    } globs[] = {
        {"*.scn", "*.[sS][cC][nN]"},
        {"*.Cen\xC3\xA1", "*.[cC][eE][nN]\xC3\xA1"},
        {"*.*", "*.*"},
        {"*.v2[1]", "*.[vV]2[[]1]"},
    };
    for (const Glob &g : globs) {
        char out[64];
        ASSERT_TRUE(file_pattern_any_case(g.pattern, out, sizeof(out))) << g.pattern;
        EXPECT_STREQ(out, g.glob) << g.pattern;
    }
    char exact[15];  // "*.[sS][cC][nN]" and its NUL
    EXPECT_TRUE(file_pattern_any_case("*.scn", exact, sizeof(exact)));
    // The glob takes 2 + 3 * 4 = 14 bytes plus the NUL. One byte less fails.
    EXPECT_FALSE(file_pattern_any_case("*.scn", exact, sizeof(exact) - 1));
}

// The dialogs answer from here.
int dialog_answer;
// The path goes in from the test; the pattern and preset come back from the code under test.
std::string dialog_path, dialog_pattern, dialog_preset;

// Answers 1 for a chosen file, 0 for cancel and -1 for no dialog. The path buffer is written only
// for 1.
int test_open(const char *pattern, char *path, int size)
{
    dialog_pattern = pattern;
    if (dialog_answer == 1) snprintf(path, size, "%s", dialog_path.c_str());
    return dialog_answer;
}

int test_save(const char *preset, const char *pattern, char *path, int size)
{
    dialog_preset = preset;
    dialog_pattern = pattern;
    if (dialog_answer == 1) snprintf(path, size, "%s", dialog_path.c_str());
    return dialog_answer;
}

// calls exposes a missing or repeated callback, and had_data tells a null pointer from data that
// was delivered.
struct ReadResult {
    int calls = 0;
    std::string data;
    bool had_data = false;
};

void on_read(const uint8_t *data, size_t size, void *ctx)
{
    ReadResult *r = (ReadResult *)ctx;
    r->calls++;
    r->had_data = data != nullptr;
    if (data) r->data.assign((const char *)data, size);
}

class FilesDialog : public ::testing::Test {
protected:
    void SetUp() override { file_dialogs = FileDialogOps{test_open, test_save}; }
    // Runs even after a failed assertion, so the replaced dialogs do not leak into later tests.
    void TearDown() override { file_dialogs_reset(); }
};

TEST_F(FilesDialog, OpenRead)
{
    std::string full = temp_path("full.scn"), empty = temp_path("empty.scn");
    // The length is explicit because the content has a NUL inside: 7 bytes of text, the NUL and
    // 0xFF make 9.
    write_file(full, std::string("{\"a\":1}\0\xff", 9));
    write_file(empty, "");
    struct Case {
        const char *name;
        int answer;
        std::string path;
        // Cancel gives 0 and failure -1, both with null data. An empty file counts as a failure.
        int result;
        bool data;
    } cases[] = {
        {"cancel", 0, "", 0, false},
        {"a whole file", 1, full, 0, true},
        {"an empty file", 1, empty, -1, false},
        {"a missing file", 1, temp_path("missing.scn"), -1, false},
        {"a folder", 1, "/", -1, false},
        {"no dialog", -1, "", -1, false},
    };
    for (const Case &c : cases) {
        dialog_answer = c.answer;
        dialog_path = c.path;
        ReadResult r;
        EXPECT_EQ(file_open_read(".scn", on_read, &r), c.result) << c.name;
        // The callback runs exactly once per call, on cancel and failure too, so its owner gets an
        // answer in each case.
        EXPECT_EQ(r.calls, 1) << c.name;
        EXPECT_EQ(r.had_data, c.data) << c.name;
        if (c.data) {
            EXPECT_EQ(r.data, std::string("{\"a\":1}\0\xff", 9)) << c.name;
        }
    }
    EXPECT_EQ(dialog_pattern, "*.scn");
    remove(full.c_str());
    remove(empty.c_str());
}

TEST_F(FilesDialog, SaveAs)
{
    std::string out = temp_path("out.scn");
    // A NUL, a newline and a non-ASCII byte would expose any handling of the data as text.
    const uint8_t bytes[] = {'x', 0, '\n', 0xff};
    dialog_answer = 1;
    dialog_path = out;
    EXPECT_EQ(file_save_as("scene.scn", bytes, sizeof(bytes)), 0);
    EXPECT_EQ(dialog_preset, "scene.scn");
    // The pattern comes from the extension of the suggested name; "scene" below has none and gets
    // "*.*".
    EXPECT_EQ(dialog_pattern, "*.scn");
    FILE *f = fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Larger than the 4 bytes written, so extra bytes in the file would show in the count.
    uint8_t back[8];
    EXPECT_EQ(fread(back, 1, sizeof(back), f), sizeof(bytes));
    fclose(f);
    EXPECT_EQ(memcmp(back, bytes, sizeof(bytes)), 0);

    EXPECT_EQ(file_save_as(nullptr, bytes, 1), -1);
    EXPECT_EQ(file_save_as("bad\xC3.scn", bytes, 1), -1);
    dialog_answer = 0;
    // Cancelling a save gives -1, unlike cancelling an open, which gives 0.
    EXPECT_EQ(file_save_as("scene.scn", bytes, 1), -1);
    dialog_answer = 1;
    dialog_path = "/nonexistent-folder/x.scn";
    EXPECT_EQ(file_save_as("scene", bytes, 1), -1);
    EXPECT_EQ(dialog_pattern, "*.*");
    dialog_path = "/";  // a folder cannot be written as a file
    EXPECT_EQ(file_save_as("scene.scn", bytes, sizeof(bytes)), -1);
    remove(out.c_str());
}

TEST(Files, LangFileRead)
{
    std::string path = temp_path("lang.txt");
    struct Case {
        const char *name;
        const char *content;  // nullptr: no file
        // The size passed to the reader, not that of buf. With 4, "portugues" leaves 3 letters and
        // the NUL.
        size_t size;
        bool ok;
        const char *text;
    } cases[] = {
        {"plain", "pt\n", 8, true, "pt"},
        {"blank and more", "pt more text\n", 8, true, "pt"},
        {"CR LF", "pt\r\n", 8, true, "pt"},
        {"no newline", "en", 8, true, "en"},
        {"second line ignored", "\nen\n", 8, false, ""},
        {"empty file", "", 8, false, ""},
        {"leading blank", " pt\n", 8, false, ""},
        {"cut to size - 1", "portugues\n", 4, true, "por"},
        {"no file", nullptr, 8, false, ""},
    };
    for (const Case &c : cases) {
        // Clears the file of the previous row; otherwise the "no file" row would find one.
        remove(path.c_str());
        if (c.content) write_file(path, c.content);
        // Starts with text so that a failed read has to empty the buffer to pass.
        char buf[16] = "junk";
        EXPECT_EQ(lang_file_read_at(path.c_str(), buf, c.size), c.ok) << c.name;
        EXPECT_STREQ(buf, c.text) << c.name;
    }
    ASSERT_TRUE(lang_file_write_at(path.c_str(), "pt"));
    char buf[8];
    EXPECT_TRUE(lang_file_read_at(path.c_str(), buf, sizeof(buf)));
    EXPECT_STREQ(buf, "pt");
    remove(path.c_str());
}

TEST(Files, LangFileSitsBesideTheExecutable)
{
    char dir[FILE_PATH_MAX];
    ASSERT_GT(platform_exe_dir(dir, sizeof(dir)), 0);
    char path[260];
    lang_file_path(path, sizeof(path));
    // A slash is added only when the folder does not already end in one, as "/" does.
    std::string want = std::string(dir) + (dir[strlen(dir) - 1] == '/' ? "" : "/") + "lang.txt";
    EXPECT_EQ(std::string(path), want);
    // 9 bytes hold exactly "lang.txt" and its NUL.
    char small[9];  // the folder does not fit: the bare name, in the current directory
    lang_file_path(small, sizeof(small));
    EXPECT_STREQ(small, "lang.txt");
}

TEST(Files, Utf8CutKeepsCharactersWhole)
{
    struct Case {
        const char *text;
        // The size includes the NUL: 4 leaves 3 bytes, enough for "a" and the 2-byte "ç". A 4-byte
        // character needs a size of 5.
        size_t size;
        const char *expect;
    } cases[] = {
        {"abc", 8, "abc"},
        {"abc", 3, "ab"},
        {"a\xC3\xA7\xC3\xA3o", 4, "a\xC3\xA7"},     // "ação": the 2nd char would be split
        {"a\xC3\xA7\xC3\xA3o", 3, "a"},
        {"\xE2\x88\x9E!", 3, ""},                    // "∞" needs 3 bytes
        {"\xE2\x88\x9E!", 4, "\xE2\x88\x9E"},
        {"\xF0\x9F\x8E\x9A", 4, ""},
    };
    for (const Case &c : cases) {
        char buf[16];
        utf8_copy(buf, c.size, c.text);
        EXPECT_STREQ(buf, c.expect) << c.text << " in " << c.size;
    }
    // The first N characters: a stray byte counts as one character, so a
    // run of continuation bytes can never make one character longer than 4.
    struct Prefix {
        std::string text;
        // bytes is the length of the first chars characters: "∞" and a 4-byte character give 3 + 4
        // = 7. Asking for more than there are gives the whole length, and a lead byte without its
        // continuation counts as one character.
        size_t chars, bytes;
    } prefixes[] = {
        {"abc", 2, 2},
        {"a\xC3\xA7\xC3\xA3o", 2, 3},
        {"\xE2\x88\x9E\xF0\x9F\x8E\x9A!", 2, 7},
        {"abc", 9, 3},
        {"a" + std::string(2000, '\x80'), 256, 256},
        {std::string("\xC3") + "a", 1, 1},
    };
    for (const Prefix &p : prefixes)
        EXPECT_EQ(utf8_prefix_chars(p.text.data(), p.text.size(), p.chars), p.bytes) << p.text.size() << " bytes";
    EXPECT_TRUE(utf8_valid("\xC3\x8A", 2));
    EXPECT_FALSE(utf8_valid("\xC0\xAF", 2));      // overlong "/"
    EXPECT_FALSE(utf8_valid("\xED\xA0\x80", 3));  // surrogate
    EXPECT_FALSE(utf8_valid("\xE2\x88", 2));      // cut short
}

}  // namespace

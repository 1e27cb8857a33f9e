// Scene files: the exact bytes the writer makes, what the reader takes and
// refuses (a refused file leaves the record as it was), and value repair.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "link/frame.h"
#include "screens/setup/scene_file.h"

namespace {

// A table of the tests' own: every byte differs, so a misplaced index shows.
struct TestTable {
    uint8_t b[SCENE_SCRAMBLE_BYTES];
    TestTable()
    {
        // The step of 7 is odd, so values repeat only after 256 entries.
        for (int i = 0; i < SCENE_SCRAMBLE_BYTES; i++)
            b[i] = uint8_t(i * 7 + 1);
    }
};
const TestTable table;

// Runs over the characters as they stand in the file, without a terminator or any decoding.
uint16_t crc(const std::string &s)
{
    return crc16_modbus(reinterpret_cast<const uint8_t *>(s.data()), s.size());
}

// XOR with the repeated table is its own inverse, so this one helper both builds input for the
// reader and gives the expected output of the writer.
std::vector<uint8_t> scrambled(const std::string &plain)
{
    std::vector<uint8_t> v(plain.begin(), plain.end());
    for (size_t i = 0; i < v.size(); i++)
        v[i] ^= table.b[i % SCENE_SCRAMBLE_BYTES];
    return v;
}

// A record over caller-owned values.
struct Rec {
    // r.values points into the vector below. Tests may assign new contents of the same length, but
    // a longer vector or a copied Rec would leave the record pointing at other storage.
    SceneRecord r;
    std::vector<uint16_t> values;
    Rec(int value_count, int text_count) : values(size_t(value_count))
    {
        // Clears padding as well, which snapshot() compares along with the fields.
        memset(&r, 0, sizeof r);
        r.values = values.data();
        r.value_count = value_count;
        r.text_count = text_count;
    }
    // Everything a read may change, for "unchanged" checks.
    std::string snapshot() const
    {
        std::string s(reinterpret_cast<const char *>(&r), sizeof r);
        s.append(reinterpret_cast<const char *>(values.data()), values.size() * 2);
        return s;
    }
};

// Scrambles the text with the tests' table before reading it. The default device 54 is 0x36, the
// type that file_text writes.
int read_plain(const std::string &plain, Rec *rec, uint8_t device = 54)
{
    std::vector<uint8_t> v = scrambled(plain);
    return scene_file_read(v.data(), v.size(), &rec->r, device, table.b);
}

// A file that passes every check, with the pieces a row may change.
std::string file_text(const std::string &data, const std::string &scene_extra = "",
                      const std::string &type = "0x36", int header_magic_delta = 0)
{
    // The header magic covers code and type joined as text, so a row with another type still has a
    // matching magic and fails on the device alone. scene_extra goes after the scene's own keys;
    // as a later key wins, a row can replace name, text, data or magic without a second template.
    std::string code = "0xE001";
    return "{\"code\":\"" + code + "\",\"type\":\"" + type + "\",\"magic\":" +
           std::to_string(crc(code + type) + header_magic_delta) + ",\"scenes\":[{\"num\":7,\"name\":\"N\"," +
           "\"text\":[\"t0\",\"t1\"],\"data\":\"" + data + "\",\"magic\":" + std::to_string(crc(data)) +
           scene_extra + "}]}";
}

TEST(SceneFile, CheckWordsAndTheExactBytesOfARoundTrip)
{
    // This is the published check value of CRC-16/MODBUS, which pins down polynomial, start value
    // and bit order. The next line fixes the header magic that later tests write as the literal
    // 15845.
    EXPECT_EQ(crc("123456789"), 0x4B37);
    EXPECT_EQ(crc("0xE0010x36"), 15845);

    Rec rec(4, 3);
    rec.r.scene = 3;
    strcpy(rec.r.name, "A\x01\xFF");  // a control byte and one that is not UTF-8
    strcpy(rec.r.texts[0], "a\tb");
    strcpy(rec.r.texts[1], "q\"");
    strcpy(rec.r.texts[2], "back\\");
    rec.values = {0x0001, 0xABCD, 0x0000, 0xFFFF};
    rec.r.marker = 1;

    // Each group is four hex digits of index and four of value, so 0001ABCD sets word 1 to 0xABCD.
    // The writer includes words that are zero.
    std::string data = "000000010001ABCD000200000003FFFF";
    // Control bytes are escaped while 0xFF goes out raw, and the marker key follows the scenes
    // array.
    std::string want = "{\"code\":\"0xE001\",\"type\":\"0x36\",\"magic\":15845,\"scenes\":[{\"num\":3,"
                       "\"name\":\"A\\u0001\xFF\",\"text\":[\"a\\tb\",\"q\\\"\",\"back\\\\\"],\"data\":\"" +
                       data + "\",\"magic\":" + std::to_string(crc(data)) + "}],\"tavir_kp\":1}";

    // The buffer has exactly the length of the text: the writer needs no room for a terminator,
    // and one byte less must give SCENE_FILE_TOO_SMALL. A null table leaves the text unscrambled.
    std::vector<uint8_t> buf(want.size());
    ASSERT_EQ(scene_file_write(buf.data(), buf.size(), &rec.r, 54, nullptr), int(want.size()));
    EXPECT_EQ(std::string(buf.begin(), buf.end()), want);
    EXPECT_EQ(scene_file_write(buf.data(), buf.size() - 1, &rec.r, 54, nullptr), SCENE_FILE_TOO_SMALL);

    ASSERT_EQ(scene_file_write(buf.data(), buf.size(), &rec.r, 54, table.b), int(want.size()));
    EXPECT_EQ(buf, scrambled(want));

    Rec back(4, 3);
    ASSERT_EQ(scene_file_read(buf.data(), buf.size(), &back.r, 54, table.b), SCENE_FILE_OK);
    EXPECT_EQ(back.r.scene, 3);
    EXPECT_STREQ(back.r.name, "A\x01\xFF");
    for (int i = 0; i < 3; i++)
        EXPECT_STREQ(back.r.texts[i], rec.r.texts[i]);
    EXPECT_EQ(back.values, rec.values);
    EXPECT_EQ(back.r.marker, 1);
}

// Compares the writer with an independent JSON library. The name is valid UTF-8 here, because
// dump() throws on bytes that are not.
TEST(SceneFile, WriterMatchesAnOrderedCompactDumpOfTheSameScene)
{
    Rec rec(3, 2);
    rec.r.scene = 12;
    strcpy(rec.r.name, "Praça\tnoite");
    strcpy(rec.r.texts[1], "\x1f/x");
    rec.values = {7, 0x8000, 42};

    std::vector<uint8_t> buf(512);
    int n = scene_file_write(buf.data(), buf.size(), &rec.r, 54, nullptr);
    ASSERT_GT(n, 0);
    std::string ours(buf.begin(), buf.begin() + n);

    // ordered_json keeps the order of insertion; the plain type sorts its keys and could not match
    // byte for byte. The record's marker is 0, so no marker key is expected.
    nlohmann::ordered_json scene;
    scene["num"] = 12;
    scene["name"] = rec.r.name;
    scene["text"] = {"", "\x1f/x"};
    scene["data"] = "00000007000180000002002A";
    scene["magic"] = crc("00000007000180000002002A");
    nlohmann::ordered_json top;
    top["code"] = "0xE001";
    top["type"] = "0x36";
    top["magic"] = 15845;
    top["scenes"] = {scene};
    EXPECT_EQ(ours, top.dump());
    EXPECT_EQ(nlohmann::json::parse(ours)["scenes"][0]["name"], "Praça\tnoite");
}

TEST(SceneFile, RefusedFilesLeaveTheRecordAsItWas)
{
    // The two strings sit on either side of the nesting limit. 33 arrays inside the top object are
    // refused as not JSON; 32 parse, and the file then fails for its missing header.
    std::string deep = "{\"x\":" + std::string(33, '[') + std::string(33, ']') + "}";
    std::string deep_ok = "{\"x\":" + std::string(32, '[') + std::string(32, ']') + "}";
    std::string good = file_text("00000005");
    // SCENE_FILE_NOT_JSON covers broken syntax wherever it stands, even a bad escape inside a
    // text. SCENE_FILE_BAD is for valid JSON with missing, mistyped or mismatched parts. The wrong
    // code row also has a wrong magic yet reports the device, so code and type are judged before
    // the magic.
    struct Row {
        const char *what;
        std::string text;
        int want;
    } rows[] = {
        {"not JSON", "{\"code\":", SCENE_FILE_NOT_JSON},
        {"trailing comma", "{\"code\":\"0xE001\",}", SCENE_FILE_NOT_JSON},
        {"nesting 33 below the top", deep, SCENE_FILE_NOT_JSON},
        {"nesting 32 parses, header missing", deep_ok, SCENE_FILE_BAD},
        {"top is an array", "[1]", SCENE_FILE_BAD},
        {"empty top object", " {} ", SCENE_FILE_BAD},
        {"type 0x37", file_text("00000005", "", "0x37"), SCENE_FILE_WRONG_DEVICE},
        {"header magic off by one", file_text("00000005", "", "0x36", 1), SCENE_FILE_BAD},
        {"data magic off", file_text("00000005", ",\"magic\":1"), SCENE_FILE_BAD},
        {"data magic not a number", file_text("00000005", ",\"magic\":\"1\""), SCENE_FILE_BAD},
        {"no name", file_text("00000005", ",\"name\":5"), SCENE_FILE_BAD},
        {"no texts", file_text("00000005", ",\"text\":{}"), SCENE_FILE_BAD},
        {"no data", file_text("00000005", ",\"data\":null"), SCENE_FILE_BAD},
        {"scenes not an array",
         "{\"code\":\"0xE001\",\"type\":\"0x36\",\"magic\":15845,\"scenes\":{\"num\":1}}", SCENE_FILE_BAD},
        {"scenes empty", "{\"code\":\"0xE001\",\"type\":\"0x36\",\"magic\":15845,\"scenes\":[]}", SCENE_FILE_BAD},
        {"magic missing", "{\"code\":\"0xE001\",\"type\":\"0x36\",\"scenes\":[]}", SCENE_FILE_BAD},
        {"wrong code", "{\"code\":\"0xE002\",\"type\":\"0x36\",\"magic\":1,\"scenes\":[]}",
         SCENE_FILE_WRONG_DEVICE},
        {"bad escape in a text", file_text("00000005", ",\"text\":[\"\\u12G4\"]"), SCENE_FILE_NOT_JSON},
    };
    for (const Row &row : rows) {
        Rec rec(4, 2);
        // The record starts with contents of its own, so a reader that stored fields before its
        // last check would show up in the snapshot.
        rec.values = {1, 2, 3, 4};
        strcpy(rec.r.name, "before");
        strcpy(rec.r.texts[0], "keep");
        rec.r.scene = 9;
        std::string before = rec.snapshot();
        EXPECT_EQ(read_plain(row.text, &rec), row.want) << row.what;
        EXPECT_EQ(rec.snapshot(), before) << row.what;
    }
    Rec rec(4, 2);
    EXPECT_EQ(read_plain(good, &rec), SCENE_FILE_OK);
    // The same file that was just accepted is refused for device 55, as its type 0x36 is 54.
    EXPECT_EQ(read_plain(good, &rec, 55), SCENE_FILE_WRONG_DEVICE);
    std::vector<uint8_t> plain(good.begin(), good.end());
    EXPECT_EQ(scene_file_read(plain.data(), plain.size(), &rec.r, 54, table.b), SCENE_FILE_NOT_JSON)
        << "a file read with another table is not JSON";
}

TEST(SceneFile, WhatTheReaderTakes)
{
    // Data is taken in groups of eight characters. In the first row 00010007 sets word 1 to 7 and
    // the ninth character is dropped, though the magic covers it. A group with a bad digit is
    // skipped whole and the next one keeps its place. Index 4 is one past the last of four words.
    struct Row {
        const char *what;
        std::string text;
        std::vector<uint16_t> values;
        // Null stands for the row whose name is too long: it is cut to 32 bytes, the raw 0xFE and
        // 31 x.
        const char *name;
        // An entry that is not a string becomes an empty text but keeps its place in the array, so
        // the ones after it do not shift.
        const char *text1;
    } rows[] = {
        {"nine data characters: one group", file_text("000100079"), {0, 7, 0, 0}, "N", "t1"},
        {"a group with Z is skipped", file_text("000Z0007000200AA"), {0, 0, 0xAA, 0}, "N", "t1"},
        {"index past the count dropped", file_text("00040001000300FF"), {0, 0, 0, 0xFF}, "N", "t1"},
        {"empty data with 65535", file_text("", ",\"magic\":65535"), {0, 0, 0, 0}, "N", "t1"},
        {"later key wins, escapes decode", file_text("", ",\"name\":\"\\u00e9\\ud800\\/\""), {0, 0, 0, 0},
         "\xC3\xA9\xED\xA0\x80/", "t1"},
        {"raw bytes kept, name cut at 32", file_text("", ",\"name\":\"\xFE" + std::string(40, 'x') + "\""),
         {0, 0, 0, 0}, nullptr, "t1"},
        {"text not a string is empty", file_text("", ",\"text\":[\"a\",{\"k\":[1]},\"c\"]"), {0, 0, 0, 0}, "N", ""},
        {"blanks between tokens", " {\"code\" :\t\"0xe001\" ,\n\"type\":\"36\",\"magic\":" +
             std::to_string(crc("0xe00136")) + ",\"scenes\":[ {\"name\":\"N\",\"text\":[],\"data\":\"\",\"magic\":65535.0e1} ]}",
         {0, 0, 0, 0}, "N", ""},
    };
    for (const Row &row : rows) {
        Rec rec(4, 2);
        // Words the file does not name must come out as 0, not 9, so the reader clears the values
        // before it fills them.
        rec.values = {9, 9, 9, 9};
        // The magic of empty data is 65535, the start value of the CRC. In the last row code and
        // type are 0xe001 and 36: letter case and the 0x prefix do not matter for the match, but
        // the magic is taken over the text as written. A lone surrogate escape is encoded in three
        // bytes instead of being refused.
        ASSERT_EQ(read_plain(row.text, &rec), SCENE_FILE_OK) << row.what;
        EXPECT_EQ(rec.values, row.values) << row.what;
        if (row.name)
            EXPECT_STREQ(rec.r.name, row.name) << row.what;
        else
            EXPECT_EQ(std::string(rec.r.name), "\xFE" + std::string(31, 'x')) << row.what;
        EXPECT_STREQ(rec.r.texts[1], row.text1) << row.what;
    }
}

// Reads two files into one record, as happens when scenes are loaded in turn. Values and texts
// that the second file lacks must not survive from the first.
TEST(SceneFile, AShortFileAfterAFullOneLeavesZerosAndEmptyTexts)
{
    Rec rec(4, 3);
    std::string full = "{\"code\":\"0xE001\",\"type\":\"0x36\",\"magic\":15845,\"scenes\":[{\"num\":1,\"name\":\"F\","
                       "\"text\":[\"a\",\"b\",\"c\"],\"data\":\"00000001000100020002000300030004\",\"magic\":" +
                       std::to_string(crc("00000001000100020002000300030004")) + "}]}";
    ASSERT_EQ(read_plain(full, &rec), SCENE_FILE_OK);
    EXPECT_EQ(rec.values, (std::vector<uint16_t>{1, 2, 3, 4}));
    std::string shorter = "{\"code\":\"0xE001\",\"type\":\"0x36\",\"magic\":15845,\"scenes\":[{\"name\":\"S\","
                          "\"text\":[\"x\"],\"data\":\"00010009\",\"magic\":" + std::to_string(crc("00010009")) + "}]}";
    ASSERT_EQ(read_plain(shorter, &rec), SCENE_FILE_OK);
    EXPECT_EQ(rec.values, (std::vector<uint16_t>{0, 9, 0, 0}));
    EXPECT_STREQ(rec.r.texts[0], "x");
    EXPECT_STREQ(rec.r.texts[1], "");
    EXPECT_STREQ(rec.r.texts[2], "");
    EXPECT_EQ(rec.r.scene, 1) << "no num: the scene number stays";
    EXPECT_EQ(rec.r.marker, 0);
}

TEST(SceneFile, Sanitise)
{
    // One channel block of 8 words at 0 (level 0, factor 1, product 2, filter
    // Q 4, frequency 5, flags 7) and one bus block at 8 (flags 8, Q 13, f 14).
    SceneSanitizeTable t = {1, 0, 0, 8, 1, 0, 1, 2, 0, 8, 7, 8, 7, 1, 0};
    // Levels 2 to 127 become 20 x log10 in whole dB, so 127 gives 42, while 128 gives 81. Mode 0
    // multiplies the product by the repaired factor and holds it within 5 to 5000: 10 x 30 is 300.
    // Mode 1 multiplies by 3 even when the factor is 2. Mode 2 divides by ten with rounding, so
    // 995 gives 100. A filter Q outside 3 to 10000 becomes 10, a frequency outside 500 to 50000
    // becomes 500.
    struct Row {
        const char *what;
        uint8_t mode;
        std::vector<std::pair<int, uint16_t>> in;   // words set before
        std::vector<std::pair<int, uint16_t>> out;  // words checked after
    } rows[] = {
        {"level 0", 0, {{0, 0}}, {{0, 0}}},
        {"level 1", 0, {{0, 1}}, {{0, 0}}},
        {"level 2 is 6 dB", 0, {{0, 2}}, {{0, 6}}},
        {"level 127 is 42 dB", 0, {{0, 127}}, {{0, 42}}},
        {"level 128", 0, {{0, 128}}, {{0, 81}}},
        {"mode 0: factor kept, product scaled", 0, {{1, 10}, {2, 30}}, {{1, 10}, {2, 300}}},
        {"mode 0: factor out of range, product capped", 0, {{1, 500}, {2, 60000}}, {{1, 3}, {2, 5000}}},
        {"mode 0: product floor", 0, {{1, 3}, {2, 1}}, {{1, 3}, {2, 5}}},
        {"mode 1: low factor stays", 1, {{1, 2}, {2, 100}}, {{1, 2}, {2, 300}}},
        {"mode 1: high factor to 3", 1, {{1, 201}, {2, 100}}, {{1, 3}, {2, 300}}},
        {"mode 2: product tenths", 2, {{1, 201}, {2, 995}}, {{1, 3}, {2, 100}}},
        {"mode 2: product out of range", 2, {{1, 150}, {2, 50001}}, {{1, 150}, {2, 50}}},
        {"filter Q and frequency low", 0, {{4, 2}, {5, 499}}, {{4, 10}, {5, 500}}},
        {"filter Q and frequency high", 0, {{4, 10001}, {5, 50001}}, {{4, 10}, {5, 500}}},
        {"filter in range", 0, {{4, 3}, {5, 50000}}, {{4, 3}, {5, 50000}}},
        {"flag bits 14 and 15 only", 0, {{7, 0xFFFF}, {8, 0x4001}}, {{7, 0xC000}, {8, 0x4000}}},
        {"bus Q and frequency", 0, {{13, 0}, {14, 60000}}, {{13, 10}, {14, 500}}},
    };
    for (const Row &row : rows) {
        // 1000 is in range for Q and frequency, so words a row does not set stay as they are. The
        // next line gives level, factor, product and flags starting values of their own.
        std::vector<uint16_t> v(16, 1000);
        v[1] = 3, v[2] = 100, v[0] = 0, v[7] = 0, v[8] = 0;
        for (auto &p : row.in)
            v[size_t(p.first)] = p.second;
        t.mode = row.mode;
        scene_values_sanitize(v.data(), int32_t(v.size()), &t);
        for (auto &p : row.out)
            EXPECT_EQ(v[size_t(p.first)], p.second) << row.what << " word " << p.first;
    }

    std::vector<uint16_t> v(16, 0xFFFF);
    t.enabled = 0;
    // The result is the number of words changed. The zero results here and below also matter for
    // the last check, which needs the words still at 0xFFFF.
    EXPECT_EQ(scene_values_sanitize(v.data(), 16, &t), 0);
    EXPECT_EQ(scene_values_sanitize(v.data(), 16, nullptr), 0);
    t.enabled = 1;
    t.mode = 0;
    // Seven words are one short of the channel block, and the bus block starts at 8.
    EXPECT_EQ(scene_values_sanitize(v.data(), 7, &t), 0) << "a block that does not fit is left";
    // 3 + 4 + 2 words: a word is counted once, however it is repaired.
    EXPECT_EQ(scene_values_sanitize(v.data(), 16, &t), 9) << "level, factor, product, two Q/f pairs, two flags";
}

TEST(SceneFile, MarkerDecidesWhetherTheFileIsRepaired)
{
    struct Row {
        const char *tail;
        uint8_t marker;
    } rows[] = {{",\"tavir_kp\":1", 1}, {",\"tavir_kp\":2", 0}, {"", 0}, {",\"tavir_kp\":1,\"tavir_kp\":0", 0}};
    for (const Row &row : rows) {
        std::string text = file_text("00000005");
        // Inserts in front of the last brace, which puts the key in the top object and not in the
        // scene.
        text.insert(text.size() - 1, row.tail);
        Rec rec(4, 2);
        ASSERT_EQ(read_plain(text, &rec), SCENE_FILE_OK) << row.tail;
        // Only the value 1 sets the marker. 2 or no key gives 0, and of two keys the later one
        // counts.
        EXPECT_EQ(rec.r.marker, row.marker) << row.tail;
    }
}

}  // namespace

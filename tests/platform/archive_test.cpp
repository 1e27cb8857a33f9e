/*
 * Builds small archive images in memory and checks what comes out of them at three levels: the
 * number of entries indexed, lookup by name, and reading through the toolkit's drive "A:". An
 * image is a 4-byte magic and a 32-bit count, then per entry a 16-bit name length, the name, a
 * 32-bit data length and the data. Drives are registered process-wide, so the tests that use them
 * reset the file system before registering.
 */
#include "platform/archive.h"

#include "toolkit/lv_fs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a DRV1 image: the magic (or another), a count, then the entries.
struct Fixture {
    std::vector<uint8_t> b;
    // The count is written as given and never checked against the entries added later, so a test
    // can make the header lie.
    explicit Fixture(uint32_t count, const char *magic = "DRV1")
    {
        b.insert(b.end(), magic, magic + 4);
        u32(count);
    }
    // Low byte first whatever the host: u32(1) appends 01 00 00 00.
    void u16(uint16_t v) { b.push_back((uint8_t)v), b.push_back((uint8_t)(v >> 8)); }
    void u32(uint32_t v) { u16((uint16_t)v), u16((uint16_t)(v >> 16)); }
    // Returns the fixture so calls chain. entry("a", "xy") appends 9 bytes: 2 + 1 + 4 + 2.
    Fixture &entry(const std::string &name, const std::string &data)
    {
        u16((uint16_t)name.size());
        b.insert(b.end(), name.begin(), name.end());
        u32((uint32_t)data.size());
        b.insert(b.end(), data.begin(), data.end());
        return *this;
    }
    // n must not exceed the image size, or the unsigned subtraction wraps. The "long-name" entry
    // takes 2 + 9 + 4 = 15 bytes, so cut(8) removes its size field and the last 4 letters of its
    // name.
    Fixture &cut(size_t n)
    {
        b.resize(b.size() - n);
        return *this;
    }
};

int indexed(const std::vector<uint8_t> &b)
{
    Archive a;
    int n = archive_index(b.data(), b.size(), &a);
    EXPECT_EQ(n, a.count);
    archive_free(&a);
    return n;
}

TEST(Archive, IndexesWhatIsReallyThere)
{
    struct Case {
        const char *name;
        std::vector<uint8_t> image;
        // Expected result: the whole entries from the front, at most the header's count. A cut
        // entry is dropped while those before it stay.
        int files;
    } cases[] = {
        {"two whole entries", Fixture(2).entry("a", "xy").entry("bb", "z").b, 2},
        {"count larger than the entries", Fixture(5).entry("a", "xy").entry("bb", "z").b, 2},
        {"count smaller than the entries", Fixture(1).entry("a", "xy").entry("bb", "z").b, 1},
        {"name cut short", Fixture(2).entry("a", "xy").entry("long-name", "").cut(8).b, 1},
        {"size field cut short", Fixture(2).entry("a", "xy").entry("b", "").cut(2).b, 1},
        {"data past the end", Fixture(2).entry("a", "xy").entry("b", "12345").cut(1).b, 1},
        {"one byte left over", [] { auto f = Fixture(3).entry("a", "x"); f.b.push_back(7); return f.b; }(), 1},
        {"empty entry is an entry", Fixture(1).entry("", "").b, 1},
        {"wrong magic", Fixture(1, "DRV2").entry("a", "x").b, 0},
        {"only the header", Fixture(1).b, 0},
        {"under 8 bytes", {'D', 'R', 'V', '1', 1, 0, 0}, 0},
        {"huge count, no entries", Fixture(0xFFFFFFFFu).b, 0},
        {"huge count, one entry", Fixture(0xFFFFFFFFu).entry("a", "x").b, 1},
    };
    for (const Case &c : cases) EXPECT_EQ(indexed(c.image), c.files) << c.name;
    Archive a;
    EXPECT_EQ(archive_index(nullptr, 0, &a), 0);
}

TEST(Archive, FindsExactNames)
{
    Fixture f(3);
    // The second name starts with the first, so a prefix comparison could confuse them.
    f.entry("res/logo.png", "LOGO").entry("res/logo.png.bak", "BAK").entry("font/ui-regular.ttf", "TTF");
    Archive a;
    ASSERT_EQ(archive_index(f.b.data(), f.b.size(), &a), 3);
    uint32_t size = 0;
    const uint8_t *p = archive_find(&a, "res/logo.png", &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(memcmp(p, "LOGO", 4), 0);
    EXPECT_EQ(archive_find(&a, "./res/logo.png", nullptr), p);
    // Apart from one leading "./", names match exactly. ".//res/logo.png" still has a "/" in front
    // once "./" is gone, so it misses.
    EXPECT_EQ(archive_find(&a, "RES/LOGO.PNG", nullptr), nullptr);
    EXPECT_EQ(archive_find(&a, "res/logo", nullptr), nullptr);
    EXPECT_EQ(archive_find(&a, "/res/logo.png", nullptr), nullptr);
    EXPECT_EQ(archive_find(&a, ".//res/logo.png", nullptr), nullptr);
    archive_free(&a);
}

TEST(Archive, DriveReadsSeeksAndTells)
{
    std::string data(100, 0);
    // Each byte equals its offset, so a value read back shows the position it came from.
    for (int i = 0; i < 100; i++) data[i] = (char)i;
    Fixture f(1);
    f.entry("res/logo.png", data);
    Archive a;
    ASSERT_EQ(archive_index(f.b.data(), f.b.size(), &a), 1);
    _lv_fs_reset();
    archive_drive_register(&a);

    lv_fs_file_t file;
    EXPECT_NE(lv_fs_open(&file, "A:res/missing.png", LV_FS_MODE_RD), LV_FS_RES_OK);
    EXPECT_NE(lv_fs_open(&file, "A:res/logo.png", LV_FS_MODE_WR), LV_FS_RES_OK);
    ASSERT_EQ(lv_fs_open(&file, "A:res/logo.png", LV_FS_MODE_RD), LV_FS_RES_OK);

    uint8_t buf[4096];
    uint32_t got = 0, pos = 0;
    ASSERT_EQ(lv_fs_seek(&file, 90, LV_FS_SEEK_SET), LV_FS_RES_OK);
    // Only 10 bytes remain after offset 90. A short read is still OK, and so is the next one with
    // 0 bytes: the end shows in got, not in the result.
    ASSERT_EQ(lv_fs_read(&file, buf, sizeof(buf), &got), LV_FS_RES_OK);
    EXPECT_EQ(got, 10u);
    EXPECT_EQ(buf[0], 90);
    EXPECT_EQ(buf[9], 99);
    ASSERT_EQ(lv_fs_read(&file, buf, sizeof(buf), &got), LV_FS_RES_OK);
    EXPECT_EQ(got, 0u);

    // 5 past the end would be 105; the position stops at 100.
    lv_fs_seek(&file, 5, LV_FS_SEEK_END);
    lv_fs_tell(&file, &pos);
    EXPECT_EQ(pos, 100u);
    lv_fs_seek(&file, 20, LV_FS_SEEK_SET);
    lv_fs_seek(&file, 30, LV_FS_SEEK_CUR);
    lv_fs_tell(&file, &pos);
    EXPECT_EQ(pos, 50u);
    lv_fs_read(&file, buf, 3, &got);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(buf[0], 50);
    EXPECT_EQ(lv_fs_close(&file), LV_FS_RES_OK);

    // The drive was given the archive's address, so it goes before the archive is freed.
    _lv_fs_reset();
    archive_free(&a);
}

TEST(Archive, EmptyArchiveRegistersNoDrive)
{
    _lv_fs_reset();
    Archive none{};
    archive_drive_register(&none);
    EXPECT_EQ(lv_fs_get_drv('A'), nullptr);
}

}  // namespace

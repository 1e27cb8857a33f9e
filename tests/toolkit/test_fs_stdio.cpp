// The stdio drive 'A' and the drive registry in front of it.
#include "toolkit/lvgl.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

class FsStdioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _lv_fs_reset();
        lv_fs_stdio_init();
        remove(NAME);
    }
    void TearDown() override
    {
        remove(NAME);
        _lv_fs_reset();
    }
    // One file per test, since ctest runs tests side by side in this folder.
    const std::string name_str =
        std::string("fs_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
    const std::string path_str = "A:" + name_str;
    const char *NAME = name_str.c_str();
    const char *PATH = path_str.c_str();
};

TEST_F(FsStdioTest, WriteThenReadSeekAndTell)
{
    lv_fs_file_t f;
    ASSERT_EQ(lv_fs_open(&f, PATH, LV_FS_MODE_WR), LV_FS_RES_OK);
    const char text[] = "0123456789abcdef";
    uint32_t n = 0;
    ASSERT_EQ(lv_fs_write(&f, text, 16, &n), LV_FS_RES_OK);
    EXPECT_EQ(n, 16u);
    ASSERT_EQ(lv_fs_close(&f), LV_FS_RES_OK);

    // The path is relative to the working directory.
    FILE *plain = fopen(NAME, "rb");
    ASSERT_NE(plain, nullptr);
    fclose(plain);

    ASSERT_EQ(lv_fs_open(&f, PATH, LV_FS_MODE_RD), LV_FS_RES_OK);
    char buf[32] = {};
    ASSERT_EQ(lv_fs_read(&f, buf, 4, &n), LV_FS_RES_OK);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(memcmp(buf, "0123", 4), 0);
    uint32_t pos = 99;
    ASSERT_EQ(lv_fs_tell(&f, &pos), LV_FS_RES_OK);
    EXPECT_EQ(pos, 4u);

    ASSERT_EQ(lv_fs_seek(&f, 10, LV_FS_SEEK_SET), LV_FS_RES_OK);
    ASSERT_EQ(lv_fs_read(&f, buf, 2, &n), LV_FS_RES_OK);
    EXPECT_EQ(memcmp(buf, "ab", 2), 0);
    ASSERT_EQ(lv_fs_seek(&f, 2, LV_FS_SEEK_CUR), LV_FS_RES_OK);
    ASSERT_EQ(lv_fs_read(&f, buf, 1, &n), LV_FS_RES_OK);
    EXPECT_EQ(buf[0], 'e');

    // At the end: tell gives the size, a read gives nothing and no error.
    ASSERT_EQ(lv_fs_seek(&f, 0, LV_FS_SEEK_END), LV_FS_RES_OK);
    ASSERT_EQ(lv_fs_tell(&f, &pos), LV_FS_RES_OK);
    EXPECT_EQ(pos, 16u);
    n = 77;
    EXPECT_EQ(lv_fs_read(&f, buf, 8, &n), LV_FS_RES_OK);
    EXPECT_EQ(n, 0u);
    // A read across the end stops there.
    ASSERT_EQ(lv_fs_seek(&f, 13, LV_FS_SEEK_SET), LV_FS_RES_OK);
    EXPECT_EQ(lv_fs_read(&f, buf, 8, &n), LV_FS_RES_OK);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(memcmp(buf, "def", 3), 0);
    EXPECT_EQ(lv_fs_close(&f), LV_FS_RES_OK);
}

TEST_F(FsStdioTest, ReadWriteModeUpdatesInPlace)
{
    lv_fs_file_t f;
    uint32_t n;
    ASSERT_EQ(lv_fs_open(&f, PATH, LV_FS_MODE_WR), LV_FS_RES_OK);
    lv_fs_write(&f, "abcdef", 6, &n);
    lv_fs_close(&f);
    ASSERT_EQ(lv_fs_open(&f, PATH, (lv_fs_mode_t)(LV_FS_MODE_WR | LV_FS_MODE_RD)), LV_FS_RES_OK);
    ASSERT_EQ(lv_fs_seek(&f, 2, LV_FS_SEEK_SET), LV_FS_RES_OK);
    ASSERT_EQ(lv_fs_write(&f, "XY", 2, &n), LV_FS_RES_OK);
    ASSERT_EQ(lv_fs_seek(&f, 0, LV_FS_SEEK_SET), LV_FS_RES_OK);
    char buf[8] = {};
    ASSERT_EQ(lv_fs_read(&f, buf, 8, &n), LV_FS_RES_OK);
    EXPECT_EQ(n, 6u);
    EXPECT_STREQ(buf, "abXYef");
    lv_fs_close(&f);
}

TEST_F(FsStdioTest, Failures)
{
    lv_fs_file_t f;
    EXPECT_NE(lv_fs_open(&f, "A:no/such/dir/file.png", LV_FS_MODE_RD), LV_FS_RES_OK);
    EXPECT_EQ(f.drv, nullptr);
    EXPECT_NE(lv_fs_open(&f, "Q:file", LV_FS_MODE_RD), LV_FS_RES_OK);  // no such drive
    EXPECT_NE(lv_fs_open(&f, NAME, LV_FS_MODE_RD), LV_FS_RES_OK);  // no letter
    // Calls on a file that is not open are refused, not crashed on.
    uint32_t n = 5, pos = 5;
    char buf[4];
    EXPECT_NE(lv_fs_read(&f, buf, 4, &n), LV_FS_RES_OK);
    EXPECT_EQ(n, 0u);
    EXPECT_NE(lv_fs_tell(&f, &pos), LV_FS_RES_OK);
    EXPECT_NE(lv_fs_close(&f), LV_FS_RES_OK);
}

// A later driver on the same letter wins; registering stdio again wins back.
TEST_F(FsStdioTest, LaterRegistrationWins)
{
    static int opens;
    opens = 0;
    lv_fs_drv_t other;
    lv_fs_drv_init(&other);
    other.letter = 'A';
    other.open_cb = [](lv_fs_drv_t *, const char *, lv_fs_mode_t) -> void * {
        opens++;
        return nullptr;
    };
    lv_fs_drv_register(&other);
    lv_fs_file_t f;
    EXPECT_NE(lv_fs_open(&f, PATH, LV_FS_MODE_WR), LV_FS_RES_OK);
    EXPECT_EQ(opens, 1);
    lv_fs_stdio_init();
    ASSERT_EQ(lv_fs_open(&f, PATH, LV_FS_MODE_WR), LV_FS_RES_OK);
    lv_fs_close(&f);
    EXPECT_EQ(opens, 1);
}

}  // namespace

// The text sub-protocol: reading values, building commands.
#include "link/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/link.h"
#include "model/hooks.h"

namespace {

// Checks how text_value_get reads KEY=value lines and how a TextCommand collects such lines and
// goes out as one frame. A command is used in a fixed order: text_command_init, then the adds,
// then the send. A refused add leaves the text as it was but marks the command failed, and sending
// it is then refused. The send test records the payload through a fake transport.
TEST(TextValueGet, Table)
{
    struct Case {
        std::string text;
        const char *key;
        size_t capacity;
        bool found;
        std::string value;
    };
    const std::string two = "DEVNAME=Desk\nFW_VER=1.2";
    const Case cases[] = {
        {two, "FW_VER", 32, true, "1.2"},           // last line, no newline
        {two, "DEVNAME", 32, true, "Desk"},
        {two, "FW", 32, false, ""},                 // the character after the key is not "="
        {two, "VER", 32, false, ""},                // keys start lines
        {"A=1\r\nB=2", "A", 32, true, "1\r"},       // a CR stays in the value
        {"A=\nB=2", "A", 32, true, ""},
        {"A\nA=5", "A", 32, true, "5"},             // a line as long as the key is skipped
        {"A=1\nA=2", "A", 32, true, "1"},           // the first match wins
        {"NAME=abcdef", "NAME", 4, true, "abc"},    // cut at capacity - 1
        {"NAME=abcdef", "NAME", 1, true, ""},
        {"NAME=abcdef", "NAME", 0, false, ""},      // capacity 0 writes nothing
        {"AB", "ABCDEF", 32, false, ""},            // key longer than the text
        {"", "A", 32, false, ""},
    };
    for (const Case &c : cases) {
        char dest[40];
        // The filler shows whether dest was touched: with capacity 0 even a terminator must not be
        // written.
        std::memset(dest, '#', sizeof dest);
        bool found = text_value_get(c.text.data(), c.text.size(), c.key, dest, c.capacity);
        EXPECT_EQ(found, c.found) << c.key << " in " << c.text;
        if (c.found) {
            EXPECT_EQ(std::string(dest), c.value) << c.key << " in " << c.text;
        } else if (c.capacity == 0) {
            EXPECT_EQ(dest[0], '#');
        }
    }
    // Only the given length is read: the key must not be found past it.
    const char buf[] = "A=1\nB=2";
    char dest[8];
    // Five bytes end right after the B, before its equals sign; six include the sign and give an
    // empty value.
    EXPECT_FALSE(text_value_get(buf, 5, "B", dest, sizeof dest));
    EXPECT_TRUE(text_value_get(buf, 6, "B", dest, sizeof dest));
    EXPECT_STREQ(dest, "");
}

std::vector<std::vector<uint8_t>> payloads;
// Stores the payload alone, without the three header bytes and two checksum bytes, so length must
// be at least five.
int fake_send(void *, uint32_t, uint16_t, const uint8_t *data, size_t length)
{
    payloads.emplace_back(data + 3, data + length - 2);
    return 0;
}

TEST(TextCommand, BuildsLinesAndRefusesLineBreaks)
{
    TextCommand cmd;
    text_command_init(&cmd);
    EXPECT_EQ(text_command_add_str(&cmd, "CMD", "FORCELOCK"), LINK_OK);
    EXPECT_EQ(text_command_add_str(&cmd, "LOCK", "ON"), LINK_OK);
    EXPECT_EQ(std::string(cmd.text, cmd.length), "CMD=FORCELOCK\nLOCK=ON");
    EXPECT_FALSE(cmd.failed);

    TextCommand query;
    text_command_init(&query);
    // A null value leaves the key with its equals sign, the form of a query. Newlines go between
    // lines, not after the last.
    for (const char *k : {"DEVNAME", "FW_VER", "FW_BUILD"})
        text_command_add_str(&query, k, nullptr);
    EXPECT_EQ(std::string(query.text, query.length), "DEVNAME=\nFW_VER=\nFW_BUILD=");

    struct Bad {
        const char *key;
        std::string value;
        int rc;
    };
    // The literal with the zero byte is split because \0 followed directly by 34 would be read as
    // one octal escape, and its length is given because a plain C string would end at the zero.
    const Bad bad[] = {
        {"DEVNAME", "Desk\nCMD=RESET", LINK_ERR_TEXT},
        {"DEVNAME", "Desk\rX", LINK_ERR_TEXT},
        {"PWD", std::string("12\0" "34", 5), LINK_ERR_TEXT},
        {"", "x", LINK_ERR_TEXT},
        {"A=B", "x", LINK_ERR_TEXT},
        {"K\n", "x", LINK_ERR_TEXT},
        {"DEVNAME", std::string(250, 'n'), LINK_ERR_LONG},
    };
    for (const Bad &b : bad) {
        TextCommand c;
        text_command_init(&c);
        text_command_add_str(&c, "CMD", "CHGPWD");
        EXPECT_EQ(text_command_add(&c, b.key, b.value.data(), b.value.size()), b.rc) << b.key;
        EXPECT_EQ(std::string(c.text, c.length), "CMD=CHGPWD") << b.key;
        EXPECT_TRUE(c.failed);
        // Sending reports LINK_ERR_TEXT whatever the add returned, also for the value that was too
        // long.
        EXPECT_EQ(text_command_send(&c, MSG_TEXT_COMMAND), LINK_ERR_TEXT);
    }

    // A full line that just fits.
    TextCommand full;
    text_command_init(&full);
    // K= and 248 characters fill the 250 bytes exactly. Another line, or even a single newline,
    // then has no room and fails the command.
    EXPECT_EQ(text_command_add(&full, "K", std::string(248, 'v').data(), 248), LINK_OK);
    EXPECT_EQ(full.length, 250u);
    EXPECT_EQ(text_command_add_str(&full, "K", ""), LINK_ERR_LONG);
    EXPECT_EQ(text_command_end_line(&full), LINK_ERR_LONG);
    EXPECT_TRUE(full.failed);
}

// Commands whose every line ends in a newline: the newline is written once,
// also when another line follows.
TEST(TextCommand, EndLine)
{
    TextCommand c;
    text_command_init(&c);
    text_command_add_str(&c, "WIFI_EN", "off");
    EXPECT_EQ(text_command_end_line(&c), LINK_OK);
    EXPECT_EQ(std::string(c.text, c.length), "WIFI_EN=off\n");
    text_command_add_str(&c, "ETH_IP", nullptr);
    text_command_end_line(&c);
    EXPECT_EQ(std::string(c.text, c.length), "WIFI_EN=off\nETH_IP=\n");
    EXPECT_FALSE(c.failed);
}

TEST(TextCommand, Send)
{
    link_reset();
    hooks_reset();
    static const LinkTransport t = {nullptr, fake_send};
    link_transport_set(&t);
    link_state_set(LINK_CONNECTED);
    payloads.clear();

    TextCommand cmd;
    text_command_init(&cmd);
    text_command_add_str(&cmd, "DEVNAME", "Stage left");
    // A kind refused by the send does not mark the command failed: the same command goes out on
    // the next call, as the only payload.
    EXPECT_EQ(text_command_send(&cmd, 59), LINK_ERR_KIND);
    EXPECT_EQ(text_command_send(&cmd, MSG_TEXT_COMMAND), LINK_OK);
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(std::string(payloads[0].begin(), payloads[0].end()), "DEVNAME=Stage left");
    link_reset();
}

}  // namespace

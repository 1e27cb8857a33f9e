// The connection state machine, connect, demo mode, the device rename and the
// start-up automation.
#include <gtest/gtest.h>

#include <string>

#include "key_fixture.h"
#include "link/auth.h"
#include "link/discovery.h"
#include "link/netaddr.h"
#include "link/session.h"
#include "link/upkeep.h"
#include "link_fixture.h"
#include "model/param.h"

namespace {

// Feeds hand-built datagrams to link_on_datagram and checks the outcome through the link state,
// the frames and log lines recorded by the fake host, and the stored parameters. SetUp returns the
// shared state (parameter store, device table, environment, sent list) to a known start, and tests
// with several scenarios call it again between them. CONSOLE is the peer being connected to, while
// datagrams from STRANGER must change nothing. Time is a plain argument, so timeouts and the clock
// wrap are tested without waiting.
const uint32_t CONSOLE = fx::ip(10, 0, 0, 9);
const uint32_t STRANGER = fx::ip(10, 0, 0, 10);
int closes;

class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        // sodium_init returns 1 when the library is already initialised, which is normal from the
        // second test on, so only a negative result is a failure.
        ASSERT_GE(sodium_init(), 0);
        fx::install_host();
        param_store_reset();
        upkeep_reset();
        session_reset();
        auth_forget();
        device_table_clear(&device_table);
        closes = 0;
        hooks.device_list_close = [] { ++closes; };
        keys = make_keys();
        key_path = write_temp(keys.text);
        setenv("ZV_K", key_path.c_str(), 1);
        unsetenv("ZV_B");
        unsetenv("ZV_P");
    }
    void TearDown() override
    {
        std::remove(key_path.c_str());
        unsetenv("ZV_K");
        param_store_reset();
        link_reset();
        hooks_reset();
    }
    void list(uint32_t ip, const char *name)
    {
        DeviceEntry &e = device_table.entries[device_table.count++];
        e.ip = ip;
        e.port = 8086;
        std::snprintf(e.name, sizeof e.name, "%s", name);
    }
    void rx(const fx::Bytes &d, uint32_t from = CONSOLE, uint32_t now = 100)
    {
        link_on_datagram(d.data(), d.size(), from, 8086, now);
    }
    std::vector<int> sent_kinds()
    {
        std::vector<int> k;
        // The kind is the third byte of a frame, after the marker and the length byte. A datagram
        // too short to have one shows up as -1 instead of being read past its end.
        for (const fx::Sent &s : fx::host().sent)
            k.push_back(s.bytes.size() > 2 ? s.bytes[2] : -1);
        return k;
    }
    fx::Bytes challenge()
    {
        fx::Bytes p = {2, 0, 1};
        p.insert(p.end(), 32, 0x5C);
        return fx::frame(161, p);
    }
    fx::Bytes confirmation()
    {
        fx::Bytes p = {2};
        p.insert(p.end(), 24, 0x33);
        return fx::frame(167, p);
    }
    TestKeys keys;
    std::string key_path;
};

}  // namespace

TEST_F(Session, ConnectChoosesTheSelectedOrTheOnlyConsole)
{
    struct Case {
        const char *what;
        int listed, selected;
        int want;  // entry connected to, -1: none
    } cases[] = {
        {"none listed", 0, -1, -1},
        {"three, none selected", 3, -1, -1},
        {"one listed", 1, -1, 0},
        {"three, second selected", 3, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty table, an empty sent list and closes at 0, since the counts
        // below are exact.
        SetUp();
        for (int i = 0; i < c.listed; ++i)
            list(fx::ip(10, 0, 0, 20 + i), "desk");
        device_table.selected = c.selected;
        on_connect_clicked();
        if (c.want < 0) {
            EXPECT_EQ(link_state(), LINK_SEARCHING);
            EXPECT_TRUE(fx::host().sent.empty());
            EXPECT_EQ(closes, 0);
            continue;
        }
        uint32_t ip = fx::ip(10, 0, 0, 20 + c.want);
        EXPECT_EQ(link_state(), LINK_CONNECTING);
        EXPECT_EQ(link_console_ipv4(), ip);
        ASSERT_EQ(fx::host().sent.size(), 1u);
        EXPECT_EQ(fx::host().sent[0].ip, ip);
        // Marker, a length byte of 5 that counts what follows it, kind 6, the id 0 and a two-byte
        // checksum: seven bytes, asking for parameter 0.
        EXPECT_EQ(fx::host().sent[0].bytes, (fx::Bytes{0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5}));
        EXPECT_EQ(closes, 1);
        char text[16];
        EXPECT_TRUE(fx::log_has(std::string("conectando em ") + link_ip_format(ip, text)));
    }
}

TEST_F(Session, LoopbackConsoleIsConnectedWithoutHandshake)
{
    list(LINK_LOOPBACK, "local");
    connect_to_device(0);
    EXPECT_EQ(link_state(), LINK_CONNECTED);
    EXPECT_TRUE(fx::host().sent.empty());
    EXPECT_TRUE(fx::log_has("conectando em 127.0.0.1"));
}

TEST_F(Session, HandshakeThroughEveryState)
{
    rx(fx::frame(0, {0, 0, 0, 54, 0, 'A'}), CONSOLE);
    ASSERT_EQ(device_table.count, 1);
    connect_to_device(0);
    fx::host().sent.clear();

    rx(fx::frame(164, {2, 7}));  // the reason is byte 4
    // In the six-byte frame, byte 4 is already the first checksum byte, so the reason is reported
    // as 0 instead of being read from there. Neither frame ends the attempt to connect.
    rx(fx::frame(164, {7}));     // 6 bytes: no reason
    EXPECT_TRUE(fx::log_has("mesa cheia (motivo 7)"));
    EXPECT_TRUE(fx::log_has("mesa cheia (motivo 0)"));
    EXPECT_EQ(link_state(), LINK_CONNECTING);

    rx(challenge(), STRANGER);
    EXPECT_TRUE(fx::host().sent.empty());
    rx(challenge());
    EXPECT_EQ(sent_kinds(), std::vector<int>{162});
    rx(fx::frame(161, {2, 0}));  // another shape: ignored, still connecting
    EXPECT_EQ(link_state(), LINK_CONNECTING);

    rx(fx::frame(163, {2}), CONSOLE, 500);
    EXPECT_EQ(link_state(), LINK_ACCEPTED);
    EXPECT_TRUE(fx::log_has("@k2"));
    // before + 1 differs from the stored value even at 65535, where it wraps to 0, so an unchanged
    // parameter proves the frame was dropped.
    uint16_t before = param_get(100);
    rx(fx::frame(3, fx::pairs({{100, uint16_t(before + 1)}})));
    EXPECT_EQ(param_get(100), before);  // dropped while waiting

    rx(confirmation());
    EXPECT_EQ(link_state(), LINK_CONNECTED);
    EXPECT_TRUE(link_is_keyed());
    EXPECT_TRUE(fx::log_has("@k3"));
    EXPECT_EQ(sent_kinds(), (std::vector<int>{162, 167}));

    // Once connected, a datagram may hold several frames. The two here count as one datagram, and
    // the one from STRANGER is not counted, which gives the 1 below.
    rx(fx::cat(fx::frame(3, fx::pairs({{100, 1}})), fx::frame(3, fx::pairs({{101, 2}}))));
    EXPECT_EQ(param_get(100), 1);
    EXPECT_EQ(param_get(101), 2);
    rx(fx::frame(3, fx::pairs({{100, 5}})), STRANGER);
    EXPECT_EQ(param_get(100), 1);
    EXPECT_EQ(link_datagram_count(), 1u);
}

TEST_F(Session, FirstOrdinaryFrameConnectsUnkeyed)
{
    list(CONSOLE, "desk");
    connect_to_device(0);
    auto two = fx::cat(fx::frame(6, fx::pairs({{0, 3}})), fx::frame(6, fx::pairs({{1, 3}})));
    rx(two);  // not one frame: dropped while connecting
    EXPECT_EQ(link_state(), LINK_CONNECTING);
    rx(fx::frame(6, fx::pairs({{0, 42}})));
    EXPECT_EQ(link_state(), LINK_CONNECTED);
    EXPECT_FALSE(link_is_keyed());
    EXPECT_TRUE(fx::log_has("@k0"));
    EXPECT_EQ(param_get(0), 42);
}

TEST_F(Session, ConfirmationWaitRunsOut)
{
    list(CONSOLE, "desk");
    connect_to_device(0);
    rx(fx::frame(163, {}), CONSOLE, 0xFFFFFF00u);  // the wait spans the clock wrap
    // 0xFFFFFF00 + 999 wraps to 743, which is below the start time. Only the unsigned difference,
    // 999 and then 1000, tells that the limit is reached on the second call.
    link_confirm_timeout(0xFFFFFF00u + 999);
    EXPECT_EQ(link_state(), LINK_ACCEPTED);
    link_confirm_timeout(0xFFFFFF00u + 1000);
    EXPECT_EQ(link_state(), LINK_CONNECTED);
    EXPECT_TRUE(fx::log_has("@x3"));
    EXPECT_FALSE(link_is_keyed());
}

TEST_F(Session, ConfirmationWithoutKeyFileIsNotTakenAsKeyed)
{
    list(CONSOLE, "desk");
    connect_to_device(0);
    rx(fx::frame(163, {}));
    // The path changes after the acceptance, so it is the arrival of the confirmation that needs
    // the file. Without the file the confirmation is not taken, and the session goes on waiting.
    setenv("ZV_K", "/tmp/korve_no_such_key", 1);
    rx(confirmation());
    EXPECT_EQ(link_state(), LINK_ACCEPTED);
    EXPECT_FALSE(fx::log_has("@k3"));
    EXPECT_TRUE(fx::log_has("/tmp/korve_no_such_key"));
}

TEST_F(Session, DemoMode)
{
    static int demo_caps;
    demo_caps = 0;
    hooks.dynamics_meter_demo_caps = [] { ++demo_caps; };
    enter_demo();
    EXPECT_EQ(link_state(), LINK_DEMO);
    EXPECT_EQ(param_get(PARAM_DEMO_MARKER), 255);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(demo_caps, 1);
    EXPECT_TRUE(fx::log_has("demo"));
    link_loop_pass(1000, nullptr, 0);
    EXPECT_FALSE(readout_complete());
    EXPECT_TRUE(fx::host().sent.empty());
    list(CONSOLE, "desk");
    connect_to_device(0);  // only from searching
    EXPECT_EQ(link_state(), LINK_DEMO);
}

TEST_F(Session, RenameKeepsLineBreaksOutOfTheCommand)
{
    link_state_set(LINK_CONNECTED);
    static int changed;
    changed = 0;
    hooks.device_name_changed = [] { ++changed; };
    device_rename("Front\r\nCMD=FACTORY");
    // The two break characters are removed, so the rest stays part of the name. A newline left in
    // would start a second line of the text command.
    EXPECT_STREQ(device_name_buffer(), "FrontCMD=FACTORY");
    ASSERT_EQ(fx::host().sent.size(), 1u);
    const fx::Bytes &f = fx::host().sent[0].bytes;
    EXPECT_EQ(f[2], 58);
    EXPECT_EQ(std::string(f.begin() + 3, f.end() - 2), "DEVNAME=FrontCMD=FACTORY");
    EXPECT_EQ(changed, 1);

    // 65 bytes in all. Cutting at 63 would keep 0xC3 without its second byte, so the cut moves
    // back to 62, before the letter.
    std::string longer(62, 'a');
    longer += "\xC3\xA9z";  // a two-byte letter across the 63-byte cut
    device_rename(longer.c_str());
    EXPECT_EQ(std::string(device_name_buffer()), std::string(62, 'a'));
}

TEST_F(Session, StartupAutomation)
{
    setenv("ZV_B", "127.0.0.2", 1);
    link_auto_start("connect", 500, 0);  // nothing listed, first second: quiet
    EXPECT_TRUE(fx::host().sent.empty());
    // The passes at 1003, 1008 and 1500 fall in second 1 and share one search; 2001 opens second 2
    // and makes the total 2.
    link_auto_start("connect", 1003, 0);
    link_auto_start("connect", 1008, 0);  // same second: once
    link_auto_start("connect", 1500, 0);
    link_auto_start("connect", 2001, 0);
    EXPECT_EQ(fx::host().sent.size(), 2u);

    list(CONSOLE, "desk");
    link_auto_start("connect", 2500, 0);
    EXPECT_EQ(link_state(), LINK_CONNECTING);
    EXPECT_EQ(link_console_ipv4(), CONSOLE);

    // A slow loop (no pass in the first 10 ms of any second) still searches
    // once a second.
    SetUp();
    // The steps of 27 ms reach seconds 1, 2 and 3 first at 1026, 2025 and 3024 ms after the start,
    // so a check for the first 10 ms would miss each of them. The last pass is at 3996, hence
    // three searches.
    for (uint32_t t = 0; t <= 4000; t += 27) link_auto_start("connect", 7000 + t, 7000);
    EXPECT_EQ(fx::host().sent.size(), 3u);

    SetUp();
    link_auto_start("demo", 0, 0);
    EXPECT_EQ(link_state(), LINK_DEMO);
    unsetenv("ZV_B");
}

TEST_F(Session, ReceivedTraceLeavesOutParameterValues)
{
    static bool trace;
    trace = true;
    hooks.trace_enabled = [] { return trace; };
    list(CONSOLE, "desk");
    connect_to_device(0);
    link_state_set(LINK_CONNECTED);
    auto block = fx::frame(37, fx::pairs({{5, 1}, {6, 2}}));
    rx(fx::frame(3, fx::pairs({{5, 1}})));
    rx(fx::frame(6, fx::pairs({{5, 1}})));
    rx(block);
    rx(fx::frame(57, {'A', '=', '1'}));
    trace = false;
    rx(fx::frame(57, {'B', '=', '2'}));
    std::vector<std::string> traced;
    for (const std::string &l : fx::host().log)
        if (l.rfind("r ", 0) == 0)
            traced.push_back(l);
    // The trace gives the kind in hexadecimal and the size of the datagram: 57 is 39, and three
    // payload bytes with five of framing make 8. Kinds 3 and 6 leave no line, but all five
    // datagrams are counted.
    EXPECT_EQ(traced, (std::vector<std::string>{"r 25 " + std::to_string(block.size()), "r 39 8"}));
    EXPECT_EQ(link_datagram_count(), 5u);
}

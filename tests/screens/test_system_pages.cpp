// The SYSTEM page: the address check, the reply keys, where kind-58 replies
// go, the exact commands of NETWORK, and rebuilds from inside a reply
// handler and a text-entry completion.
#include "tests/screens/setup_fixture.h"

#include "screens/setup/system_reply_logic.h"

using namespace setupfx;

TEST(Ipv4Text, Table)
{
    struct Case {
        const char *text;
        bool ok;
    } cases[] = {
        {"0.0.0.0", true},           {"255.255.255.255", true}, {"192.168.1.10", true},
        {"192.168.100.1001", false}, {"1.2.3.4abc", false},     {"1.2.3", false},
        {"1.2.3.256", false},        {"1.2.3.4.5", false},      {"", false},
        {"1..2.3", false},           {" 1.2.3.4", false},       {"1.2.3.4.", false},
        {"0001.2.3.4", false},       {"1.2.3.-4", false},
    };
    for (const Case &c : cases) EXPECT_EQ(ipv4_text_valid(c.text), c.ok) << c.text;
}

TEST(ReplyKeys, FlagsModesAndCuts)
{
    NetworkSettings n;
    memset(&n, 0, sizeof n);
    std::string t = "ETH_DHCP=OFF\nWIFI_STATE=UP\nWIFI_MODE=STA\nWIFI_EN=off\nAPIP=" + std::string(30, '9') +
                    "\nDOMAIN=" + std::string(50, 'd') + "\nETH_IP=10.0.0.2";
    EXPECT_TRUE(network_info_parse(t.data(), t.size(), &n));
    EXPECT_TRUE(n.lan_dhcp);       // only "off" exactly clears it
    EXPECT_FALSE(n.connected);     // only "up" exactly is connected
    EXPECT_FALSE(n.wifi_station);  // only "sta" exactly is station
    EXPECT_FALSE(n.wifi_enabled);
    EXPECT_EQ(std::string(n.apip), std::string(19, '9'));
    EXPECT_EQ(std::string(n.domain), std::string(39, 'd'));
    EXPECT_STREQ(n.lan_ip, "10.0.0.2");

    t = "WIFI_STATE=up\nWIFI_MODE=sta";
    EXPECT_TRUE(network_info_parse(t.data(), t.size(), &n));
    EXPECT_TRUE(n.connected);
    EXPECT_TRUE(n.wifi_station);
    t = "FW_VER=2.0";
    EXPECT_FALSE(network_info_parse(t.data(), t.size(), &n));
}

class SystemPages : public SetupTest {};

// Kind-58 replies without CMD: the device name up to its line end, and the
// settings toast only once NETWORK was opened, green unless RESULT says
// otherwise.
TEST_F(SystemPages, CommandRepliesRouting)
{
    struct Case {
        const char *text;
        const char *toast;  // after NETWORK was opened; null = none
    } cases[] = {
        {"RESULT=OK", "Configuration saved!\nTake effect after reboot!"},
        {"ETH_IP=1.2.3.4", "Configuration saved!\nTake effect after reboot!"},
        {"ETH_IP=1.2.3.4\nRESULT=FAIL", "Configuration failed!"},
        {"RESULT=", "Configuration failed!"},
        {"DEVNAME=x\nRESULT=OK", nullptr},
        {"DEVNAMEx", nullptr},
        {"CMD=FORCELOCK\nRESULT=OK", nullptr},
    };
    open_system(-1);
    for (const Case &c : cases) {
        reply(58, c.text);
        EXPECT_EQ(ui_toast_layer(), nullptr) << "before NETWORK: " << c.text;
    }
    EXPECT_STREQ(device_name_buffer(), "x");

    open_system(SYSTEM_SLOT_NETWORK);
    for (const Case &c : cases) {
        tk::advance(2100);
        system_reply_handlers_register();  // the toast test does not depend on a rebuild
        reply(58, c.text);
        if (!c.toast) {
            EXPECT_EQ(ui_toast_layer(), nullptr) << c.text;
            continue;
        }
        ASSERT_NE(ui_toast_layer(), nullptr) << c.text;
        EXPECT_NE(label(c.toast), nullptr) << c.text;
    }
}

TEST_F(SystemPages, NetworkQueriesOncePerOpening)
{
    open_system(SYSTEM_SLOT_NETWORK);
    std::vector<std::string> q = sent(57);
    ASSERT_EQ(q.size(), 4u);  // the menu's device query, then the three of NETWORK
    EXPECT_EQ(q[0], "DEVNAME=\nFW_VER=\nFW_BUILD=");
    EXPECT_EQ(q[1], "ETH_DHCP=\nETH_IP=\nETH_NETMASK=\nETH_GATEWAY=\nETH_DNS=\n");
    EXPECT_EQ(q[1].size(), 53u);
    EXPECT_EQ(q[2], "AP_SSID=\nAP_KEY=\nSTA_SSID=\nSTA_KEY=\nAPIP=\nDOMAIN=\n");
    EXPECT_EQ(q[3], "WIFI_MODE=\nWIFI_DHCP=\nWIFI_IP=\nWIFI_NETMASK=\nWIFI_GATEWAY=\nWIFI_DNS=\nWIFI_STATE=\nWIFI_EN=\n");

    // A reply redraws the page (from inside the handler); nothing is asked again.
    reply(57, "ETH_DHCP=off\nETH_IP=10.1.2.3\nWIFI_EN=on");
    EXPECT_NE(label("10.1.2.3"), nullptr);
    EXPECT_EQ(sent(57).size(), 4u);
    // Back to the tiles and in again: asked once more.
    tap_label(LV_SYMBOL_LEFT);
    tap_label("NETWORK");
    EXPECT_EQ(sent(57).size(), 7u);
}

// LAN APPLY after typing addresses: refused texts keep the field; the
// command is the exact lines, each ending in a newline.
TEST_F(SystemPages, LanApplyBytes)
{
    open_system(SYSTEM_SLOT_NETWORK);
    reply(57, "ETH_DHCP=off\nETH_IP=10.0.0.1\nETH_NETMASK=255.0.0.0\nETH_GATEWAY=10.0.0.254\nETH_DNS=8.8.8.8");
    lv_obj_t *ip = label("10.0.0.1");
    ASSERT_NE(ip, nullptr);
    const char *typed[] = {"192.168.100.1001", "1.2.3.4abc", "", "192.168.1.20"};
    for (const char *t : typed) {
        tap_label(label("192.168.1.20") ? "192.168.1.20" : "10.0.0.1");
        ASSERT_TRUE(text_entry_is_open());
        text_entry_complete(t);  // the completion rebuilds the page under the entry
        tk::advance(20);
    }
    EXPECT_EQ(label("10.0.0.1"), nullptr);
    EXPECT_NE(label("192.168.1.20"), nullptr);
    frames().clear();
    tap_nth("APPLY", 0);
    std::vector<std::string> c = sent(58);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], "ETH_DHCP=off\nETH_IP=192.168.1.20\nETH_NETMASK=255.0.0.0\nETH_GATEWAY=10.0.0.254\nETH_DNS=8.8.8.8\n");

    // DHCP on: all four fields read 0.0.0.0 and go out so.
    tap_label("Obtain an IP address automatically");
    EXPECT_EQ(labels("0.0.0.0").size(), 4u);
    frames().clear();
    tap_nth("APPLY", 0);
    ASSERT_EQ(sent(58).size(), 1u);
    EXPECT_EQ(sent(58)[0], "ETH_DHCP=on\nETH_IP=0.0.0.0\nETH_NETMASK=0.0.0.0\nETH_GATEWAY=0.0.0.0\nETH_DNS=0.0.0.0\n");
}

TEST_F(SystemPages, WirelessCommands)
{
    open_system(SYSTEM_SLOT_NETWORK);
    reply(57, "WIFI_EN=off\nWIFI_MODE=ap\nAP_SSID=stage\nAP_KEY=1234567");
    frames().clear();
    tap_label("OFF");  // the switch area
    ASSERT_EQ(sent(58).size(), 1u);
    EXPECT_EQ(sent(58)[0], "WIFI_EN=on\n");
    EXPECT_EQ(label("Wi-Fi is off"), nullptr);

    // A 7-character password: the red toast, nothing sent.
    frames().clear();
    tap_nth("APPLY", 1);
    EXPECT_TRUE(sent(58).empty());
    EXPECT_NE(label("Password must be at least 8 characters!"), nullptr);
    EXPECT_NE(label("*******"), nullptr);  // the secret row shows stars only
    EXPECT_EQ(label("1234567"), nullptr);

    tk::advance(2100);
    reply(57, "AP_KEY=12345678");
    tap_nth("APPLY", 1);
    ASSERT_EQ(sent(58).size(), 1u);
    EXPECT_EQ(sent(58)[0], "WIFI_MODE=ap\nAP_SSID=stage\nAP_KEY=12345678\n");

    // Station tab and the scan dialog: an empty kind 56, CONNECT sends nothing.
    tap_label("Station");
    frames().clear();
    tap_label("SCAN");
    ASSERT_EQ(sent(56).size(), 1u);
    EXPECT_EQ(sent(56)[0], "");
    EXPECT_NE(label("Searching..."), nullptr);
    tap_label("Refresh");
    EXPECT_EQ(sent(56).size(), 2u);
    frames().clear();
    tap_label("CONNECT");
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(label("Searching..."), nullptr);
    EXPECT_FALSE(network_scan_dialog_open());
}

// A DEVNAME reply while VERSION is open rebuilds the screen from inside the
// handler; the dispatcher stops its walk there.
TEST_F(SystemPages, VersionFollowsReplies)
{
    open_system(SYSTEM_SLOT_VERSION);
    reply(57, "DEVNAME=FOH left\nFW_VER=3.1.4\nFW_BUILD=77");
    EXPECT_NE(label("FOH left"), nullptr);
    EXPECT_NE(label("3.1.4"), nullptr);
    reply(58, "DEVNAME=Monitor\nRESULT=OK");
    EXPECT_NE(label("Monitor"), nullptr);
    EXPECT_EQ(label("Monitor\nRESULT=OK"), nullptr);

    // Renaming sends the command and shows the new name.
    frames().clear();
    tap_label("Monitor");
    ASSERT_TRUE(text_entry_is_open());
    text_entry_complete("Stage box");
    ASSERT_EQ(sent(58).size(), 1u);
    EXPECT_EQ(sent(58)[0], "DEVNAME=Stage box");
    EXPECT_NE(label("Stage box"), nullptr);
}

TEST_F(SystemPages, LanguageListsPortugueseFirst)
{
    open_system(SYSTEM_SLOT_LANGUAGE);
    lv_obj_t *pt = label("PORTUGU\xC3\x8AS"), *en = label("ENGLISH");
    ASSERT_NE(pt, nullptr);
    ASSERT_NE(en, nullptr);
    EXPECT_LT(ctl::centre_of(pt).y, ctl::centre_of(en).y);
}

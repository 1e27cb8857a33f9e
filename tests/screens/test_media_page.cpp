// The MEDIA page on a display: the tab bar of this model, the claim banner
// and its release after leaving, the watchdog's stopped look, the list's
// pages and rows driven by taps, and rebuilds racing screen switches.
#include "model/model.h"
#include "screens/screens.h"
#include "screens/setup/media_page.h"
#include "tests/screens/media_fixture.h"
#include "tests/ui/controls_fixture.h"
#include "ui/screen_manager.h"
#include "ui/ui_look.h"

using namespace mfx;

namespace {

lv_obj_t *find_label(lv_obj_t *obj, const char *text)
{
    if (lv_obj_check_type(obj, &lv_label_class) && strcmp(lv_label_get_text(obj), text) == 0) return obj;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); i++)
        if (lv_obj_t *f = find_label(lv_obj_get_child(obj, i), text)) return f;
    return nullptr;
}

const int MEDIA_ROW = 7;  // the MEDIA entry of the page table

class MediaPageTest : public ctl::Fixture {
protected:
    void SetUp() override
    {
        ctl::Fixture::SetUp();
        cap() = Capture{};
        drive() = nullptr;
        media_logic_reset();
        screens_install();
        media_send = test_send;
        media_note_sink = test_note;
    }
    void TearDown() override
    {
        drive() = nullptr;
        media_page_reset();
        ctl::Fixture::TearDown();
        media_logic_reset();
        media_view = MediaView{};
        media_clock = test_clock;
    }
    void status(const Bytes &p) { hooks.media_status_parse(p.data(), p.size()); }
    void open_page()
    {
        screen_show(MEDIA_SCREEN_KIND, MEDIA_ROW);
        tk::advance(20);
    }
    lv_obj_t *page() { return media_page_container(); }
};

TEST_F(MediaPageTest, FourTabsAndCoaxSendsTheOpticalCode)
{
    open_page();
    ASSERT_NE(page(), nullptr);
    lv_obj_t *coax = find_label(page(), "Coax");
    ASSERT_NE(coax, nullptr);
    EXPECT_EQ(find_label(page(), "Optical"), nullptr);
    lv_obj_t *bar = lv_obj_get_parent(lv_obj_get_parent(coax));
    lv_obj_update_layout(bar);
    EXPECT_EQ(lv_obj_get_width(bar), 696);
    EXPECT_EQ(lv_obj_get_x(bar), 800 - 348);

    cap().sent.clear();
    lv_point_t at = ctl::centre_of(lv_obj_get_parent(coax));
    ctl::tap(at.x, at.y);
    ASSERT_FALSE(cap().sent.empty());
    EXPECT_EQ(cap().sent.back(), (Bytes{0x03, 0x00, 0xC3}));
    tk::advance(20);
    EXPECT_NE(find_label(page(), "Coaxial input"), nullptr) << "the page rebuilt for the coaxial card";
}

TEST_F(MediaPageTest, ClaimBannerAndReleaseAfterLeaving)
{
    const uint16_t m = model_desc->media_claim_id;
    open_page();
    ASSERT_NE(media_claim_timer(), nullptr);
    tk::advance(20);
    EXPECT_EQ(param_get(m), 1) << "claimed at once on entry";
    for (int k = 1; k <= 4; k++) {
        param_set_local(uint16_t(m - k - 4), 0x8000);
        param_set_local(uint16_t(m - k), uint16_t(0x8000 | k));
    }
    tk::advance(1100);
    EXPECT_TRUE(media.claimed);
    EXPECT_NE(find_label(page(), "The multimedia player is currently being used by another client."), nullptr);
    EXPECT_EQ(cap().count_note("media: in use by another client"), 1);

    screen_show(0, 0);
    EXPECT_FALSE(media.page_open);
    tk::advance(1100);
    EXPECT_EQ(param_get(m), 0) << "released on the first run after leaving";
    EXPECT_EQ(media_claim_timer(), nullptr);
}

TEST_F(MediaPageTest, WatchdogShowsStopped)
{
    status(mfx::status(2, 2, 2, 3, 1));
    open_page();
    ASSERT_NE(media_status_timer(), nullptr);
    EXPECT_NE(find_label(page(), LV_SYMBOL_PAUSE), nullptr);
    cap().notes.clear();
    tk::advance(4100);
    EXPECT_NE(find_label(page(), LV_SYMBOL_PLAY), nullptr);
    EXPECT_EQ(find_label(page(), LV_SYMBOL_PAUSE), nullptr);
    EXPECT_EQ(cap().count_note("play device: none"), 1);
    tk::advance(2000);
    EXPECT_EQ(cap().count_note("play device: none"), 1);
    EXPECT_NE(find_label(page(), "No USB drive"), nullptr);
}

TEST_F(MediaPageTest, ListPagesRowsAndPlayingRow)
{
    Drive d;
    for (uint32_t i = 0; i < 20; i++) d.folders[0].push_back({true, 0x2000 + i, text("song " + std::to_string(i + 1))});
    drive() = &d;
    status(mfx::status(2, 2, 1, 20));
    open_page();
    status(mfx::status(2, 2, 1, 20));  // the automatic scan starts
    ASSERT_TRUE(media_scan_running());
    for (int i = 0; i < 100 && media_scan_running(); i++) {
        d.deliver(10);
        tk::advance(20);
    }
    ASSERT_EQ(usb.file_count, 20);
    tk::advance(600);
    ASSERT_NE(find_label(page(), "ROOT"), nullptr);
    ASSERT_EQ(media_list_rows(), 13);

    // Into the folder, a page down, a file: each tap's redraw deletes the
    // row or button that was tapped, so it runs later.
    ctl::tap(400, 221);
    tk::advance(20);
    EXPECT_NE(find_label(page(), "Page 1 / 2"), nullptr);
    ctl::tap(16 + 879 + 40, 121 + 875 - 54 + 22);  // page down
    tk::advance(20);
    EXPECT_NE(find_label(page(), "Page 2 / 2"), nullptr);
    EXPECT_EQ(usb.first_row, 7) << "the last page shows the last 13";
    cap().sent.clear();
    ctl::tap(400, 221 + 55 * 2);  // row 9: "song 10"
    tk::advance(20);
    ASSERT_EQ(cap().sent.size(), 1u);
    EXPECT_EQ(cap().sent[0], (Bytes{0x00, 0x00, 0xD1, 0x09, 0x20, 0xD2, 0x01, 0x00, 0xD0}));
    lv_obj_t *name = find_label(page(), "song 10");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(lv_obj_get_style_text_color(name, 0).full, ui_color(0x03B1E7).full) << "the playing row";
    EXPECT_NE(find_label(page(), "9"), nullptr) << "the row above keeps its number";
    EXPECT_EQ(find_label(page(), "10"), nullptr) << "the playing row shows the speaker instead";
}

TEST_F(MediaPageTest, PanelKeysOpenThePageAndPickTheSource)
{
    status(mfx::status(2, 2, 1));
    screen_show(0, 0);
    cap().sent.clear();
    media_panel_transport(4);  // Bluetooth
    EXPECT_EQ(screen_get_kind(), MEDIA_SCREEN_KIND);
    EXPECT_EQ(media.mode, MEDIA_MODE_BLUETOOTH);
    EXPECT_EQ(cap().sent.back(), (Bytes{0x00, 0x00, 0xC7}));
    tk::advance(20);
    EXPECT_NE(find_label(page(), "Disconnected"), nullptr);
    cap().sent.clear();
    media_panel_transport(2);  // play on the Bluetooth card
    EXPECT_EQ(cap().sent, (std::vector<Bytes>{{0x00, 0x00, 0xA2}}));
    media_panel_transport(5);  // the player
    EXPECT_EQ(media.mode, MEDIA_MODE_PLAYER);
    EXPECT_EQ(cap().sent.back(), (Bytes{0x00, 0x00, 0xA8}));
}

TEST_F(MediaPageTest, RebuildsRacingScreenSwitches)
{
    status(mfx::status(2, 2, 1));
    open_page();
    // A tab tap asks for a rebuild later; the screen goes before it runs.
    lv_obj_t *rec = find_label(page(), "Recorder");
    ASSERT_NE(rec, nullptr);
    lv_point_t at = ctl::centre_of(lv_obj_get_parent(rec));
    ctl::tap(at.x, at.y);
    screen_show(0, 0);
    tk::advance(50);
    EXPECT_EQ(page(), nullptr);
    // Statuses and track forms with the page gone, then the page again.
    status(mfx::status(2, 5, 5, 0, 0, 1, 2));
    status({0x80, 2, 2, 3, 0, 0, 0, 9, 0, 0, 0, 0});
    tk::advance(50);
    open_page();
    EXPECT_EQ(media.mode, MEDIA_MODE_RECORDER);
    EXPECT_NE(find_label(page(), "Recording"), nullptr);
    EXPECT_NE(find_label(page(), "01:02"), nullptr);
    // The recorder stops: the page rebuilds itself with "Ready".
    status(mfx::status(2, 5, 1));
    tk::advance(20);
    EXPECT_NE(find_label(page(), "Ready"), nullptr);
    EXPECT_NE(find_label(page(), "00:00"), nullptr);
}

TEST_F(MediaPageTest, ListRedrawsRacingScreenSwitchesAndADrivePull)
{
    Drive d;
    for (uint32_t i = 0; i < 30; i++) d.folders[0].push_back({true, 0x2000 + i, text("song " + std::to_string(i + 1))});
    drive() = &d;
    status(mfx::status(2, 2, 1, 30));
    open_page();
    status(mfx::status(2, 2, 1, 30));
    auto pump = [&](int ticks) {
        for (int i = 0; i < ticks; i++) {
            if (i % 25 == 0) status(mfx::status(2, 2, 1, 30));
            d.deliver(10);
            tk::advance(20);
        }
    };
    pump(10);
    ASSERT_TRUE(media_scan_running());
    // The folder tapped mid-scan, the screen gone before its redraw runs;
    // the scan goes on without the page.
    ctl::tap(400, 221);
    screen_show(0, 0);
    pump(20);
    open_page();
    pump(200);
    ASSERT_FALSE(media_scan_running());
    ASSERT_EQ(usb.file_count, 30);
    // A file tapped, then the screen switched and the drive pulled before
    // the redraw; back on the page the list is empty.
    ctl::tap(400, 221);
    tk::advance(20);
    ctl::tap(400, 276);
    screen_show(0, 0);
    status(mfx::status(0, 2, 1, 30));
    tk::advance(50);
    open_page();
    EXPECT_NE(find_label(page(), "No USB drive"), nullptr);
}
}  // namespace

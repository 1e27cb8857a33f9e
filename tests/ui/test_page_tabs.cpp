// The navigation header on a display: tab geometry with and without the
// logo, the connection icons' slots, and a navigation callback.
#include "controls_fixture.h"
#include "model/model.h"
#include "platform/archive.h"
#include "ui/page_tabs.h"

namespace {

// The tests reach the header through hooks and widget callbacks, and some of what they set up is
// static or registered for good, so the order of steps inside a test matters.
class PageTabs : public ctl::Fixture {};

// A one-file DRV1 archive holding res/logo.png (the bytes are never decoded).
std::vector<uint8_t> logo_archive()
{
    // The layout is the magic, a little-endian file count of 1, a 16-bit name length, the name, a
    // 32-bit data size of 4 and the data. The high byte of the name length is pushed as a plain 0,
    // so the name must stay under 256 characters.
    std::vector<uint8_t> a = {'D', 'R', 'V', '1', 1, 0, 0, 0};
    const char *name = "res/logo.png";
    uint16_t n = (uint16_t)strlen(name);
    a.push_back((uint8_t)n);
    a.push_back(0);
    a.insert(a.end(), name, name + n);
    a.insert(a.end(), {4, 0, 0, 0, 'P', 'N', 'G', '!'});
    return a;
}

TEST_F(PageTabs, TabGeometry)
{
    lv_obj_t *c = ui_make_box(scr, 0, 0, 1600, 1000);
    page_tab_bar_build(c, 2);
    // Without the logo the tabs are wider: (1600 - 8 - 96 - 36) / 9.
    lv_obj_t *t0 = lv_obj_get_child(c, 0), *t1 = lv_obj_get_child(c, 1);
    // 1460 / 9 rounds down to 162; with a 4 px gap the tabs repeat every 166 px.
    EXPECT_EQ(lv_obj_get_width(t0), 162);
    EXPECT_EQ(lv_obj_get_x(t1), 4 + 166);
    EXPECT_EQ(lv_obj_get_height(t0), 48);
    lv_obj_del(c);

    // The case without a logo has to come first, since nothing here takes the archive off the
    // drive again. With the logo found, the tabs shrink to 146 px and repeat every 150, so the
    // ninth starts at 1204.
    static std::vector<uint8_t> bytes = logo_archive();
    static Archive arc;
    ASSERT_EQ(archive_index(bytes.data(), bytes.size(), &arc), 1);
    archive_drive_register(&arc);
    c = ui_make_box(scr, 0, 0, 1600, 1000);
    page_tab_bar_build(c, 2);
    EXPECT_EQ(lv_obj_get_width(lv_obj_get_child(c, 0)), 146);
    EXPECT_EQ(lv_obj_get_x(lv_obj_get_child(c, 8)), 4 + 8 * 150);
    // The archive stays: the drive may outlive the test.
}

TEST_F(PageTabs, FourIconSlots)
{
    lv_obj_t *icons[6];
    for (auto &i : icons) {
        i = lv_img_create(scr);
        conn_icon_register(i);
    }
    EXPECT_EQ(conn_icon_count(), 4) << "a fifth icon gets its picture once, no slot";
    // Deleting an icon that holds a slot frees it. The count drops to 3 because the two icons that
    // came too late are not moved up; the next one registered takes the slot.
    lv_obj_del(icons[1]);
    EXPECT_EQ(conn_icon_count(), 3);
    lv_obj_t *later = lv_img_create(scr);
    conn_icon_register(later);
    EXPECT_EQ(conn_icon_count(), 4);
    tk::advance(400);  // the timer walks the slots (ASan)
    EXPECT_FALSE(conn_online());
    lv_obj_clean(scr);
    EXPECT_EQ(conn_icon_count(), 0);
}

std::vector<int> shown;
bool record(int kind, void *, int row)
{
    // Kind and row go into one flat list, so one screen build adds two entries.
    shown.push_back(kind);
    shown.push_back(row);
    return true;
}

TEST_F(PageTabs, ArrowsSetTheirFlags)
{
    hooks.screen_build = record;
    lv_obj_t *btn = lv_obj_create(scr);
    // The callback reads an integer from the user-data pointer. -1001 leads to the last DCA row
    // and sets the arrow flag, which is zeroed first so that the check proves the callback set it.
    lv_obj_add_event_cb(btn, output_header_nav_cb, LV_EVENT_CLICKED, (void *)(intptr_t)-1001);
    header_arrow_flag = 0;
    shown.clear();
    lv_event_send(btn, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(shown, (std::vector<int>{12, model_desc->dca_count - 1}));
    EXPECT_EQ(header_arrow_flag, 1);

    // Static, because a lambda without captures, which can convert to a function pointer, may
    // still use it. An "on" call adds 1 and an "off" call 10, so 11 means one of each.
    static int arrivals;
    arrivals = 0;
    hooks.dca_screen_arrive = [](int, bool on) { arrivals += on ? 1 : 10; };
    // This button lives in the screen container, so the callback runs while its own button is
    // being deleted and must not use it after that.
    lv_obj_t *b2 = lv_obj_create(screen_container());
    lv_obj_add_event_cb(b2, dca_header_nav_cb, LV_EVENT_CLICKED, (void *)(intptr_t)2);
    shown.clear();
    lv_event_send(b2, LV_EVENT_CLICKED, nullptr);  // deletes b2 with the screen
    EXPECT_EQ(shown, (std::vector<int>{12, 2}));
    EXPECT_EQ(arrivals, 11) << "arrival flag set before and cleared after";
}

}  // namespace

namespace {

TEST_F(PageTabs, CopyListSkipsTheRightChannelOfALinkedPair)
{
    hooks.copy_channel_count = [](int) { return 6; };
    const ModelDescriptor *m = model_desc;
    ASSERT_NE(m->link_mask_id, 0);
    // Bit 1 stands for the pair of 0-based channels 2 and 3, so of the six channels index 3, the
    // right one, drops out and five remain.
    param_set_local(m->link_mask_id, 0x0002);  // channels 2 and 3 linked
    int out[8];
    ASSERT_EQ(copy_channel_list(0, out), 5);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(copy_channel_list(1, out), 6) << "the output side is not filtered";
}

}  // namespace

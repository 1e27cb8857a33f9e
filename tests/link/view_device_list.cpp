// The device-list layer drawn on a 1600 x 1000 canvas: its rows, the
// highlight, and the three buttons. Writes device_list_*.png beside the test
// for a look.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "link/devlist/device_list_view.h"
#include "link/discovery.h"
#include "link/session.h"
#include "link_fixture.h"
#include "ui/ui_font.h"
#include "ui/ui_palette.h"

namespace {

// Draws the device list with LVGL into a memory canvas and checks it by pixels, object positions
// and simulated clicks. Consoles are added by feeding discovery replies, and the rows follow from
// that. The display is set up once for all tests, while the layer is built anew by SetUp and
// removed by TearDown. Drawing and deferred deletion happen when redraw() moves the clock and runs
// the timers, so it must be called before reading pixels.
const lv_coord_t W = 1600, H = 1000;
std::vector<uint16_t> frame(size_t(W) * H);
// 80 lines of pixels, less than the canvas, so a full refresh reaches flush in several strips.
std::vector<lv_color_t> draw_px(size_t(W) * 80);
lv_disp_draw_buf_t draw_buf;
lv_disp_drv_t disp_drv;
std::vector<uint8_t> face;
uint32_t clock_ms = 1000;

void flush(lv_disp_drv_t *drv, const lv_area_t *a, lv_color_t *px)
{
    for (lv_coord_t y = a->y1; y <= a->y2; y++)
        for (lv_coord_t x = a->x1; x <= a->x2; x++)
            frame[size_t(y) * W + x] = (px++)->full;
    // Without this call LVGL takes the buffer as still in use and waits.
    lv_disp_flush_ready(drv);
}

// Ignores the requested name and serves one face for all. The file is read on the first call; if
// it cannot be opened, the outputs stay unset and the result is false.
bool find_face(const char *, const void **data, size_t *size)
{
    if (face.empty()) {
        FILE *f = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "rb");
        if (!f)
            return false;
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            face.insert(face.end(), chunk, chunk + n);
        std::fclose(f);
    }
    *data = face.data();
    *size = face.size();
    return true;
}

void write_png(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(W) * 3);
    for (lv_coord_t y = 0; y < H; y++) {
        for (lv_coord_t x = 0; x < W; x++) {
            uint16_t p = frame[size_t(y) * W + x];
            // Scales 5, 6 and 5 bits to 8 so that full intensity gives 255; a red of 16 becomes 16
            // * 255 / 31 = 131.
            row[size_t(x) * 3] = uint8_t((p >> 11) * 255 / 31);
            row[size_t(x) * 3 + 1] = uint8_t(((p >> 5) & 63) * 255 / 63);
            row[size_t(x) * 3 + 2] = uint8_t((p & 31) * 255 / 31);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void redraw()
{
    // Four passes move the clock by 20 ms, which lets deferred work such as the layer's deletion
    // run. The forced refresh then repaints the whole top layer.
    for (int i = 0; i < 4; ++i) {
        clock_ms += 5;
        lv_timer_handler();
    }
    lv_obj_invalidate(lv_disp_get_layer_top(nullptr));
    lv_refr_now(nullptr);
}

uint16_t pixel(lv_coord_t x, lv_coord_t y) { return frame[size_t(y) * W + x]; }
// Converts an expected colour with the theme's remapping and to 16 bits, so it can be compared
// with a canvas pixel.
uint16_t themed(ColorRgb c) { return rgb565(palette_remap(c)); }

fx::Bytes reply(const std::string &name)
{
    fx::Bytes p = {0, 0, 0, 54, 0};
    p.insert(p.end(), name.begin(), name.end());
    return fx::frame(0, p);
}

class DeviceListView : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        lv_tick_set_cb([] { return clock_ms; });
        lv_init();
        lv_disp_draw_buf_init(&draw_buf, draw_px.data(), nullptr, uint32_t(draw_px.size()));
        // lv_disp_drv_init fills in defaults, so the fields are set after it and before
        // registration. LVGL keeps pointers to the driver and the buffer, which is why they live
        // at namespace scope.
        lv_disp_drv_init(&disp_drv);
        disp_drv.hor_res = W;
        disp_drv.ver_res = H;
        disp_drv.flush_cb = flush;
        disp_drv.draw_buf = &draw_buf;
        lv_disp_drv_register(&disp_drv);
        lv_freetype_init(10, 10, 262144);
        font_face_ops.find = find_face;
    }
    void SetUp() override
    {
        fx::install_host();
        session_reset();
        device_table_clear(&device_table);
        setenv("ZV_B", "10.0.0.255", 1);
        device_list_build();
    }
    void TearDown() override
    {
        // Connect and demo close the layer themselves, so there may be nothing left to delete.
        if (device_list_layer())
            lv_obj_del(device_list_layer());
        unsetenv("ZV_B");
        link_reset();
        hooks_reset();
    }
    void found(const char *name, uint32_t ip)
    {
        auto r = reply(name);
        discovery_reply_handle(&device_table, r.data(), r.size(), ip, 8086, 54);
    }
    // Centre of list row i on the canvas (the list at 21,104 inside the panel).
    lv_point_t row_centre(int i)
    {
        lv_obj_t *row = lv_obj_get_child(device_list_rows(), i);
        lv_area_t a;
        lv_obj_get_coords(row, &a);
        return {lv_coord_t((a.x1 + a.x2) / 2), lv_coord_t(a.y1 + 4)};
    }
};

}  // namespace

TEST_F(DeviceListView, RowsHighlightAndLook)
{
    redraw();
    write_png("device_list_empty.png");
    // The panel centred on the canvas, over the shaded screen.
    EXPECT_EQ(pixel(800, 300), themed(0x1E2126));
    // The 560 by 453 panel covers x 520 to 1079 and starts at y 274, so (800, 300) lies inside it
    // and (100, 100) outside.
    EXPECT_NE(pixel(100, 100), pixel(800, 300));

    found("FOH Desk", fx::ip(10, 0, 0, 5));
    found("Monitor World", fx::ip(10, 0, 0, 6));
    found("Studio B", fx::ip(10, 0, 0, 7));
    ASSERT_EQ(lv_obj_get_child_cnt(device_list_rows()), 3u);
    redraw();
    write_png("device_list_three.png");
    lv_point_t r0 = row_centre(0), r1 = row_centre(1);
    EXPECT_EQ(pixel(r0.x, r0.y), themed(0x03B1E7));  // the first console is selected
    EXPECT_EQ(pixel(r1.x, r1.y), themed(0x353A41));

    lv_event_send(lv_obj_get_child(device_list_rows(), 2), LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(device_table.selected, 2);
    redraw();
    lv_point_t r2 = row_centre(2);
    EXPECT_EQ(pixel(r0.x, r0.y), themed(0x353A41));
    EXPECT_EQ(pixel(r2.x, r2.y), themed(0x03B1E7));
}

TEST_F(DeviceListView, RefreshEmptiesAndSearchesAgain)
{
    found("A", fx::ip(10, 0, 0, 5));
    found("B", fx::ip(10, 0, 0, 6));
    // Drops any frames sent before the click, so that the single search counted below comes from
    // the button.
    fx::host().sent.clear();
    lv_obj_t *panel = lv_obj_get_child(device_list_layer(), 0);
    lv_obj_t *refresh = nullptr;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(panel); ++i) {
        lv_obj_t *c = lv_obj_get_child(panel, int32_t(i));
        // The button is recognised by its place in the panel; moving it in the layout makes the
        // assertion after the loop fail.
        if (lv_obj_get_x(c) == 409 && lv_obj_get_y(c) == 32)
            refresh = c;
    }
    ASSERT_NE(refresh, nullptr);
    lv_event_send(refresh, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(device_table.count, 0);
    EXPECT_EQ(device_table.selected, -1);
    EXPECT_EQ(lv_obj_get_child_cnt(device_list_rows()), 0u);
    ASSERT_EQ(fx::host().sent.size(), 1u);
    EXPECT_EQ(fx::host().sent[0].ip, fx::ip(10, 0, 0, 255));
}

TEST_F(DeviceListView, MoreConsolesThanFitScrollIntoView)
{
    const char *names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (int i = 0; i < 8; ++i)
        found(names[i], fx::ip(10, 0, 0, uint8_t(10 + i)));
    lv_obj_t *list = device_list_rows();
    lv_obj_t *last = lv_obj_get_child(list, 7);
    lv_area_t box, row;
    lv_obj_get_coords(list, &box);
    lv_obj_get_coords(last, &row);
    EXPECT_GT(row.y2, box.y2);  // the eighth row starts out of sight
    ASSERT_GT(lv_obj_get_scroll_bottom(list), 0);
    // Without animation the scroll takes effect at once, and the coordinates read next are final.
    lv_obj_scroll_to_view(last, LV_ANIM_OFF);
    lv_obj_get_coords(last, &row);
    EXPECT_LE(row.y2, box.y2);
    EXPECT_GE(row.y1, box.y1);
}

TEST_F(DeviceListView, ConnectAndDemoCloseTheLayer)
{
    struct Case {
        lv_coord_t x;  // the button's position in the panel
        int state;
    } cases[] = {{21, LINK_CONNECTING}, {285, LINK_DEMO}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        TearDown();
        SetUp();
        found("Only", fx::ip(10, 0, 0, 5));
        device_table.selected = -1;  // "Connect" falls back to the only console
        lv_obj_t *panel = lv_obj_get_child(device_list_layer(), 0);
        lv_obj_t *button = nullptr;
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(panel); ++i) {
            lv_obj_t *ch = lv_obj_get_child(panel, int32_t(i));
            if (lv_obj_get_x(ch) == c.x && lv_obj_get_y(ch) == 374)
                button = ch;
        }
        ASSERT_NE(button, nullptr);
        lv_event_send(button, LV_EVENT_CLICKED, nullptr);
        EXPECT_EQ(int(link_state()), c.state);
        // The pointer is cleared at once, but the object outlives the click, because its own
        // button is still handling the event.
        EXPECT_EQ(device_list_layer(), nullptr);
        redraw();  // the layer goes on the next timer pass
        EXPECT_EQ(lv_obj_get_child_cnt(lv_disp_get_layer_top(nullptr)), 0u);
    }
}

TEST_F(DeviceListView, ResizeStretchesTheLayerAndCentresThePanel)
{
    lv_disp_t *disp = lv_disp_get_default();
    disp_drv.hor_res = 900;
    disp_drv.ver_res = 1080;
    lv_disp_drv_update(disp, &disp_drv);
    device_list_fit();
    lv_obj_t *layer = device_list_layer();
    lv_obj_t *panel = lv_obj_get_child(layer, 0);
    lv_area_t a;
    lv_obj_get_coords(layer, &a);
    EXPECT_EQ(a.x2 - a.x1 + 1, 900);
    EXPECT_EQ(a.y2 - a.y1 + 1, 1080);
    lv_obj_get_coords(panel, &a);
    EXPECT_EQ(a.x1, 900 / 2 - 560 / 2);  // centred as the toolkit centres: half minus half
    // Each half is rounded down on its own: 540 - 226 = 314, where (1080 - 453) / 2 would give
    // 313.
    EXPECT_EQ(a.y1, 1080 / 2 - 453 / 2);
    // The display is shared by the suite, so later tests need the canvas size back.
    disp_drv.hor_res = W;
    disp_drv.ver_res = H;
    lv_disp_drv_update(disp, &disp_drv);
}

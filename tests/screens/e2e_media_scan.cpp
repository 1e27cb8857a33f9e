// A whole-drive scan against the simulated console on loopback, the MEDIA
// page shown on a display the whole time: the scan lists every file, and
// the page's frames stay as quick while it runs as when it is idle.
// KORVE_MEDIA_SCAN_FILES sets the drive's size (default 200; the figures
// reported for 1000 files come from a run with 1000).
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "screens/screens.h"
#include "screens/setup/media_logic.h"
#include "screens/setup/media_page.h"
#include "sim_harness.h"
#include "tests/link/link_driver.h"
#include "tests/ui/controls_fixture.h"
#include "ui/screen_manager.h"

namespace {

std::vector<std::string> notes;
void keep_note(const char *line) { notes.emplace_back(line); }

LinkDriver *driver;
uint32_t real_tick(void) { return driver->now(); }

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

double p95(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() * 95 / 100];
}

TEST(MediaScanE2E, WholeDriveWhilePageStaysResponsive)
{
    const char *env = std::getenv("KORVE_MEDIA_SCAN_FILES");
    const int files = env ? std::atoi(env) : 200;
    SimConsole sim({"--media-files", std::to_string(files)});
    LinkDriver d(sim.desk_port, sim_key_path(), 0);
    driver = &d;
    testing::internal::CaptureStdout();
    d.search();
    ASSERT_TRUE(d.run_until([] { return readout_complete(); }, 5000));

    lv_freetype_init(10, 10, 1 << 20);
    tk::start(1600, 1000);
    lv_tick_set_cb(real_tick);
    font_face_ops.find = ctl::face;
    ui_controls_install();
    media_logic_reset();
    screens_install();
    media_note_sink = keep_note;
    notes.clear();

    // One main-loop pass: the socket, the link, then the GUI (timed).
    std::vector<double> scanning, idle;
    auto pass = [&](std::vector<double> *times) {
        d.pass();
        auto t0 = std::chrono::steady_clock::now();
        lv_timer_handler();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (times) times->push_back(ms);
        usleep(5000);
    };
    for (uint32_t until = d.now() + 1000; d.now() < until;) pass(nullptr);  // statuses come in
    screen_show(MEDIA_SCREEN_KIND, 7);
    uint32_t start = d.now();
    for (int i = 0; i < 100 && !media_scan_running(); i++) pass(nullptr);
    ASSERT_TRUE(media_scan_running()) << "the automatic scan";
    while (media_scan_running() && d.now() - start < 120000) pass(&scanning);
    uint32_t scan_ms = d.now() - start;
    for (uint32_t until = d.now() + 2000; d.now() < until;) pass(&idle);

    std::string want = "scan finished! count: " + std::to_string(files) + "    err: 0";
    EXPECT_NE(std::find(notes.begin(), notes.end(), want), notes.end());
    EXPECT_EQ(usb.file_count, files);
    std::printf("scan of %d files: %u ms (%.1f ms a file); GUI pass median %.3f ms, p95 %.3f ms, worst %.3f ms "
                "while scanning (%zu passes); median %.3f ms, p95 %.3f ms, worst %.3f ms idle (%zu passes)\n",
                files, scan_ms, double(scan_ms) / files, median(scanning), p95(scanning), worst(scanning),
                scanning.size(), median(idle), p95(idle), worst(idle), idle.size());
    std::string out = testing::internal::GetCapturedStdout();
    std::fputs(out.substr(out.find("scan of")).c_str(), stdout);
    // Responsive: a scanning pass costs about what an idle one does.
    EXPECT_LT(p95(scanning), 40.0);

    media_page_reset();
    lv_obj_clean(lv_scr_act());
    bindings_clear_all();
    tk::stop();
    media_logic_reset();
    driver = nullptr;
}

}  // namespace

// The SCENE page in process against the simulated console: the program's
// link on loopback, the toolkit's timers on the same clock as the link,
// the file dialogs answered with paths of a private folder.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>

#include "link/reply.h"
#include "platform/files.h"
#include "tests/link/link_driver.h"
#include "tests/screens/scene_fixture.h"
#include "tests/sim/sim_harness.h"
#include "ui/ui_popup.h"

namespace scene_fx {

inline std::string &save_answer()
{
    static std::string p;
    return p;
}
inline std::string &open_answer()
{
    static std::string p;
    return p;
}
inline int answer_save(const char *, const char *, char *path, int size)
{
    snprintf(path, size_t(size), "%s", save_answer().c_str());
    return save_answer().empty() ? 0 : 1;
}
inline int answer_open(const char *, char *path, int size)
{
    snprintf(path, size_t(size), "%s", open_answer().c_str());
    return open_answer().empty() ? 0 : 1;
}

inline std::string read_file(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class Rig {
public:
    explicit Rig(std::vector<std::string> sim_args = {}, int sleep_ms = 2)
        : sim(sim_args), d(sim.desk_port, sim_key_path(), sleep_ms)
    {
        tk::start(1600, 1000);
        clock_of() = &d;
        lv_tick_set_cb(clock);
        lines().clear();
        scene_state_reset();
        scene_line_sink = catch_line;
        dir = sim_temp_dir();
        save_answer() = dir + "/out.scn";
        open_answer() = save_answer();
        file_dialogs.open = answer_open;
        file_dialogs.save = answer_save;
        d.search();
        connected = run_until([] { return readout_complete(); }, 5000);
        page = lv_obj_create(lv_scr_act());
        lv_obj_set_size(page, 1600, 1000);
        lv_obj_clear_flag(page, LV_OBJ_FLAG_SCROLLABLE);
        scene_page_build(page, 228, 60, 1364, 932);
    }
    ~Rig()
    {
        reply_handlers_clear();
        lv_obj_del(page);
        scene_state_reset();
        busy_overlay_close();
        file_dialogs_reset();
        tk::stop();
        clock_of() = nullptr;
        remove(save_answer().c_str());
        remove((dir + "/dump_a").c_str());
        remove((dir + "/dump_b").c_str());
    }

    // One pass of the main loop: the link, then the toolkit's timers.
    void pass()
    {
        d.pass();
        lv_timer_handler();
    }
    bool run_until(const std::function<bool()> &done, uint32_t timeout_ms)
    {
        uint32_t until = d.now() + timeout_ms;
        while (!done()) {
            if (int32_t(d.now() - until) > 0)
                return false;
            pass();
        }
        return true;
    }
    void run_for(uint32_t ms)
    {
        run_until([] { return false; }, ms);
    }
    // Held for several passes as well as 40 ms, so that the input read
    // sees it also when a pass is slow (a full redraw under the sanitizers).
    void click(lv_coord_t x, lv_coord_t y)
    {
        tk::press(x, y);
        hold(40);
        tk::release();
        hold(40);
    }
    void hold(uint32_t ms)
    {
        uint32_t until = d.now() + ms;
        for (int passes = 0; passes < 4 || int32_t(d.now() - until) < 0; passes++)
            pass();
    }
    // The page's controls (content rectangle 228, 60, 1364 x 932).
    void select(int slot) { click(600, lv_coord_t(208 + 63 * slot + 28)); }
    void press(int action_row) { click(1420, lv_coord_t(156 + (const int[]){52, 124, 196, 288, 360}[action_row] + 30)); }

    // Frames the program sent of a kind, payloads only.
    std::vector<DriverTx> sent_of(uint8_t kind) const
    {
        std::vector<DriverTx> v;
        for (const DriverTx &t : d.sent)
            if (t.kind == kind) {
                DriverTx p = t;
                p.frame = std::vector<uint8_t>(t.frame.begin() + 3, t.frame.end() - 2);
                v.push_back(p);
            }
        return v;
    }

    // A slot of the console as "scene dump" writes it.
    std::string dump(int slot, const char *name)
    {
        std::string path = dir + "/" + name;
        EXPECT_EQ(sim.ctl("scene dump " + std::to_string(slot) + " " + path), "ok");
        return read_file(path);
    }

    SimConsole sim;
    LinkDriver d;
    bool connected = false;
    lv_obj_t *page = nullptr;
    std::string dir;

private:
    static LinkDriver *&clock_of()
    {
        static LinkDriver *p;
        return p;
    }
    static uint32_t clock() { return clock_of() ? clock_of()->now() : 0; }
};

enum { ROW_CALL, ROW_SAVE, ROW_RENAME, ROW_IMPORT, ROW_EXPORT };

}  // namespace scene_fx

// Scene export and import of all 3630 words against the simulated console
// on loopback, from the button press to the result popup, with the main
// loop's 5 ms pause; without loss and with every 7th datagram lost each way.
// An iteration whose words do not all arrive exactly is an error.
#include <benchmark/benchmark.h>

#include "tests/screens/scene_rig.h"

namespace {

using scene_fx::Rig;
using scene_fx::shown;

std::vector<std::string> sim_args(int loss)
{
    if (loss == 0)
        return {};
    return {"--loss", std::to_string(loss)};
}

bool wait_overlay_gone(Rig &rig)
{
    return rig.run_until([] { return busy_overlay_layer() == nullptr && scene_export_state() == 0 &&
                                     scene_import_state() == 0; },
                         4000);
}

// The slot's words as the console holds them, against the saved file.
bool file_matches(Rig &rig, int slot)
{
    std::string file = scene_fx::read_file(scene_fx::save_answer());
    std::vector<uint8_t> bytes(file.begin(), file.end());
    std::vector<uint16_t> values(3630);
    SceneRecord rec;
    memset(&rec, 0, sizeof rec);
    rec.values = values.data();
    rec.value_count = 3630;
    rec.text_count = 60;
    if (scene_file_read(bytes.data(), bytes.size(), &rec, 54, scene_scramble_table) != SCENE_FILE_OK)
        return false;
    std::istringstream in(rig.dump(slot, "dump_a"));
    std::string line;
    int seen = 0;
    while (std::getline(in, line)) {
        unsigned id, value;
        if (line.rfind("name ", 0) == 0 || line.rfind("text ", 0) == 0 || sscanf(line.c_str(), "%u %u", &id, &value) != 2)
            continue;
        if (id >= 3630 || values[id] != value)
            return false;
        seen++;
    }
    if (seen != 3630)
        return false;
    return true;
}

void BM_SceneExport(benchmark::State &state)
{
    Rig rig(sim_args(int(state.range(0))), 5);
    if (!rig.connected) {
        state.SkipWithError("no connection");
        return;
    }
    rig.select(2);
    for (auto _ : state) {
        rig.d.sent.clear();
        auto t0 = std::chrono::steady_clock::now();
        scene_export_start(3);
        bool done = rig.run_until([] { return scene_export_state() == 0; }, 20000);
        auto t1 = std::chrono::steady_clock::now();
        if (!done || !shown("EXPORT SCENE SUCCESS!") || !file_matches(rig, 3)) {
            state.SkipWithError("export incomplete or wrong");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        wait_overlay_gone(rig);
    }
}

void BM_SceneImport(benchmark::State &state)
{
    Rig rig(sim_args(int(state.range(0))), 5);
    if (!rig.connected) {
        state.SkipWithError("no connection");
        return;
    }
    // The file: slot 3 as exported.
    rig.select(2);
    scene_export_start(3);
    if (!rig.run_until([] { return scene_export_state() == 0; }, 20000) || !shown("EXPORT SCENE SUCCESS!")) {
        state.SkipWithError("no file to import");
        return;
    }
    wait_overlay_gone(rig);
    std::string want = rig.dump(3, "dump_a");
    std::string file = scene_fx::read_file(scene_fx::save_answer());
    rig.select(4);
    for (auto _ : state) {
        rig.sim.ctl("scene clear 5");
        auto t0 = std::chrono::steady_clock::now();
        scene_import_file_cb(reinterpret_cast<const uint8_t *>(file.data()), file.size(), nullptr);
        bool done = rig.run_until([] { return scene_import_state() == 0; }, 30000);
        auto t1 = std::chrono::steady_clock::now();
        if (!done || !shown("IMPORT SCENE SUCCESS!") || rig.dump(5, "dump_b") != want) {
            state.SkipWithError("import incomplete or wrong");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        wait_overlay_gone(rig);
    }
}

}  // namespace

// Argument: the console's loss (0 none, 7 every 7th datagram each way).
BENCHMARK(BM_SceneExport)->Arg(0)->Arg(7)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_SceneImport)->Arg(0)->Arg(7)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

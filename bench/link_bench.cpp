// Connect to "read finished!" against the simulated console on loopback:
// from connect_to_device to the end of the read-out of every parameter
// (handshake, sync steps, 61 paced read requests), with the main loop's own
// pacing (socket drained, link pass, then a pause per pass).
#include <benchmark/benchmark.h>

#include "link_driver.h"
#include "sim_harness.h"

namespace {

void BM_ConnectToReadFinished(benchmark::State &state)
{
    const int sleep_ms = int(state.range(0));
    for (auto _ : state) {
        SimConsole sim;
        LinkDriver d(sim.desk_port, sim_key_path(), sleep_ms);
        d.auto_mode = nullptr;
        d.search();
        if (!d.run_until([] { return device_table.count > 0; }, 2000)) {
            state.SkipWithError("no discovery reply");
            break;
        }
        auto t0 = std::chrono::steady_clock::now();
        connect_to_device(0);
        testing::internal::CaptureStdout();
        bool done = d.run_until([] { return readout_complete(); }, 5000);
        auto t1 = std::chrono::steady_clock::now();
        testing::internal::GetCapturedStdout();
        if (!done || !link_is_keyed()) {
            state.SkipWithError("read-out did not finish keyed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

}  // namespace

// 5 ms: the main loop's idle pause; 1 ms: what the protocol itself costs.
BENCHMARK(BM_ConnectToReadFinished)->Arg(5)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();

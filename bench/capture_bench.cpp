// Writing a canvas capture (the script's "c", ZV_C): the default 1600 x
// 1000 canvas and an odd width whose rows need padding.
#include "app/capture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

void capture(benchmark::State &state)
{
    int w = (int)state.range(0), h = (int)state.range(1);
    std::vector<uint16_t> px((size_t)w * h);
    for (size_t i = 0; i < px.size(); i++) px[i] = (uint16_t)(i * 2654435761u >> 16);
    char path[] = "/tmp/korve_capture_bench_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    for (auto _ : state)
        if (capture_bmp_write(path, px.data(), w, h) != 0) state.SkipWithError("not written");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)capture_file_size(w, h));
    unlink(path);
}

}  // namespace

BENCHMARK(capture)->Args({1600, 1000})->Args({1601, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

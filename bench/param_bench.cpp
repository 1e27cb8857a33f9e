// The store's hot paths: a linked write, a change notification among the
// hundreds of subscriptions a screen makes, a screen switch, a keyed send.
#include <benchmark/benchmark.h>

#include "link/link.h"
#include "model/hooks.h"
#include "model/param.h"

namespace {

int frames;
int count_frame(uint8_t, const uint8_t *, size_t) { return ++frames, 0; }
void on_change(uint16_t, uint16_t, void *context) { ++*(int *)context; }
int drop_send(void *, uint32_t, uint16_t, const uint8_t *, size_t) { return 0; }

// 600 subscriptions over the ids of the first 8 channel rows, as a fader
// bank page makes.
void subscribe_page(int *calls)
{
    for (int i = 0; i < 600; i++)
        param_subscribe((uint16_t)(64 + (i * 7) % (8 * 62)), on_change, calls);
}

void BM_ParamSetLinkedPair(benchmark::State &state)
{
    param_store_reset();
    hooks_reset();
    hooks.link_send_frame = count_frame;
    param_set_local(3055, 1);
    param_set_local(3056, 1);
    int calls = 0;
    subscribe_page(&calls);
    uint16_t v = 0;
    for (auto _ : state)
        param_set(77, v++ & 0x3FF);  // four writes: both rows, both linked sends
    benchmark::DoNotOptimize(calls);
    param_store_reset();
    hooks_reset();
}
BENCHMARK(BM_ParamSetLinkedPair);

void BM_NotifyAmong600(benchmark::State &state)
{
    param_store_reset();
    int calls = 0;
    subscribe_page(&calls);
    uint16_t v = 0;
    for (auto _ : state)
        param_set_local(76, v++);
    benchmark::DoNotOptimize(calls);
    param_store_reset();
}
BENCHMARK(BM_NotifyAmong600);

void BM_ScreenSwitch600(benchmark::State &state)
{
    param_store_reset();
    int calls = 0;
    for (auto _ : state) {
        subscribe_page(&calls);
        bindings_clear_all();
    }
    param_store_reset();
}
BENCHMARK(BM_ScreenSwitch600);

void BM_KeyedParamWrite(benchmark::State &state)
{
    link_reset();
    static const LinkTransport t = {nullptr, drop_send};
    link_transport_set(&t);
    link_state_set(LINK_CONNECTED);
    link_keys_set(0x0123456789abcdefULL, 0xfedcba9876543210ULL);
    const uint8_t payload[4] = {0x00, 0x4C, 0x04, 0xB0};
    for (auto _ : state)
        benchmark::DoNotOptimize(link_send_message(3, payload, sizeof payload));
    link_reset();
}
BENCHMARK(BM_KeyedParamWrite);

}  // namespace

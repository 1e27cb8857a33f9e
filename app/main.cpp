// Entry point. The window and the main loop are not built yet; for now the
// program reports what exists and checks that it works.
#include <cstdio>

#include "link/frame.h"
#include "link/link.h"
#include "model/model.h"
#include "model/param.h"

namespace {

// The store seeds itself from the defaults; the start-up overrides follow.
bool store_check(void)
{
    const ModelDescriptor *m = model_desc;
    bool ok = true;
    for (const ParamDefault &d : param_defaults) {
        bool overridden = (d.id >= 2 && d.id <= 53) ||
                          (d.id >= m->chan_base && d.id < chan_block_base(m->input_count)) ||
                          d.id == 2560 || d.id == 2670;
        if (!overridden && param_get(d.id) != d.value)
            ok = false;
    }
    return ok && param_get(chan_block_base(0) + m->ch_level) == 0 && param_get(2) == 0x8080 &&
           param_get(m->bus_balance_base) == 100;
}

bool frame_check(void)
{
    static const uint8_t payload[2] = {0, 0};
    static const uint8_t want[7] = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};
    uint8_t f[LINK_FRAME_BUF];
    int n = link_frame_build(MSG_PARAM_READ, payload, 2, f, sizeof f);
    if (n != 7 || !check_frame(f, 7))
        return false;
    for (int i = 0; i < 7; i++)
        if (f[i] != want[i])
            return false;
    return true;
}

}  // namespace

int main()
{
    const ModelDescriptor *m = model_desc;
    link_hooks_install();

    std::printf("korve: console model %s: %u parameters, %u inputs, %u FX returns, %u AUX buses, %u DCAs, %u pages\n",
                m->model_name, m->param_count, m->input_count, m->fx_count, m->aux_count,
                m->dca_count, m->page_count);
    bool store_ok = store_check();
    std::printf("korve: parameter store seeded from %d defaults: %s\n", (int)PARAM_DEFAULT_COUNT,
                store_ok ? "ok" : "FAILED");
    bool frame_ok = frame_check();
    std::printf("korve: desk frames (CRC-16/MODBUS, keyed SipHash-2-4 suffix): %s\n",
                frame_ok ? "ok" : "FAILED");
    std::printf("korve: not built yet: window, network connection, screens; nothing is sent\n");
    return store_ok && frame_ok ? 0 : 1;
}

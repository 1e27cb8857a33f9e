// Datagrams from the network through link_on_datagram in every connection
// state, keyed or not: discovery, authentication, the walk, the dispatcher,
// the name tables, the reply registry and the store behind them.
//
// Input: byte 0 picks the state (low 3 bits, 0..4) and whether the link is
// keyed (bit 3) and whether frame CRCs are repaired before delivery (bit 4,
// so the mutations reach the dispatcher past the checksum); then datagrams, each a 2-byte
// big-endian length, a sender byte (bit 0: a stranger's address) and the
// bytes. Between datagrams the clock moves by 7 ms, so resends and timers run.
#include "link/auth.h"
#include "link/discovery.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/reply.h"
#include "link/session.h"
#include "link/upkeep.h"
#include "model/hooks.h"
#include "model/param.h"

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const uint32_t CONSOLE = 0x0A000009;  // 10.0.0.9
const uint32_t STRANGER = 0x0A00000A;
const uint16_t PORT = 8086;
size_t sent_bytes;

int discard_send(void *, uint32_t, uint16_t, const uint8_t *, size_t length)
{
    sent_bytes += length;
    if (length > 1500) abort();  // never a datagram past the link's limit
    return 0;
}

void quiet_log(const char *, ...) {}

const LinkTransport transport = {nullptr, discard_send};

void fresh_run(uint8_t mode)
{
    hooks_reset();
    link_reset();
    link_hooks_install();
    link_transport_set(&transport);
    hooks.log_line = quiet_log;
    param_store_reset();
    upkeep_reset();
    session_reset();
    auth_forget();
    device_table_clear(&device_table);
    reply_handlers_clear();
    int state = mode & 7;
    if (state > LINK_ACCEPTED) state = LINK_CONNECTED;
    if (state != LINK_SEARCHING) link_console_set(CONSOLE, PORT);
    link_state_set((LinkState)state);
    if (mode & 8) link_keys_set(0x0706050403020100ull, 0x0F0E0D0C0B0A0908ull);
}

// Gives every well-delimited frame (marker, length) of the datagram its
// correct CRC, high byte first.
void repair_crcs(uint8_t *d, size_t n)
{
    size_t off = 0;
    while (off + 5 <= n && d[off] == 0x80) {
        size_t frame = (size_t)d[off + 1] + 2;
        if (frame < 5 || off + frame > n) return;
        uint16_t c = crc16_modbus(d + off, frame - 2);
        d[off + frame - 2] = (uint8_t)(c >> 8);
        d[off + frame - 1] = (uint8_t)c;
        off += frame;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (sodium_init() < 0) abort();
    setenv("ZV_K", "/nonexistent/korve-fuzz.key", 1);  // no key material during fuzzing
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    fresh_run(data[0]);
    bool repair = (data[0] & 16) != 0;
    std::vector<uint8_t> dg;
    uint32_t now = 1000;
    size_t off = 1;
    while (off + 3 <= size) {
        size_t len = (size_t)data[off] << 8 | data[off + 1];
        uint32_t from = (data[off + 2] & 1) ? STRANGER : CONSOLE;
        off += 3;
        if (len > size - off) len = size - off;
        dg.assign(data + off, data + off + len);
        if (repair) repair_crcs(dg.data(), dg.size());
        link_on_datagram(dg.data(), dg.size(), from, PORT, now);
        off += len;
        now += 7;
        link_loop_pass(now, nullptr, 1000);
    }
    param_store_reset();
    hooks_reset();
    link_reset();
    return 0;
}

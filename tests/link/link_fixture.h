// Shared helpers of the link tests: frames built without the link's own code,
// and a capturing fake host (sent datagrams, log lines, interface table).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "link/link.h"
#include "model/hooks.h"

namespace fx {

typedef std::vector<uint8_t> Bytes;

inline uint16_t crc16(const Bytes &b)
{
    // CRC-16/MODBUS, bit by bit (reflected polynomial 0xA001).
    uint16_t c = 0xFFFF;
    // Each byte enters at the low end and is shifted out over eight steps. Empty input returns
    // 0xFFFF.
    for (uint8_t byte : b) {
        c ^= byte;
        for (int i = 0; i < 8; ++i)
            c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
    }
    return c;
}

// 0x80, length, kind, payload, CRC.
inline Bytes frame(uint8_t kind, const Bytes &payload)
{
    Bytes f;
    f.reserve(payload.size() + 5);
    f.push_back(0x80);
    // Two payload bytes give 5. There is no limit check: up to 252 bytes fit the length byte, and
    // 253 would wrap it to 0.
    f.push_back(uint8_t(payload.size() + 3));
    f.push_back(kind);
    for (uint8_t b : payload)
        f.push_back(b);
    // Computed before the CRC bytes are added, over marker, length, kind and payload, and then
    // sent high byte first. Kind 6 with payload 00 00 ends in 13 C5.
    uint16_t c = crc16(f);
    f.push_back(uint8_t(c >> 8));
    f.push_back(uint8_t(c));
    return f;
}

// The first argument is a copy, so the caller's bytes stay as they were.
inline Bytes cat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// {id, value} pairs, big-endian.
inline Bytes pairs(const std::vector<std::pair<uint16_t, uint16_t>> &v)
{
    // Four bytes per pair: id 74 with value 1200 becomes 00 4A 04 B0.
    Bytes p;
    for (auto &iv : v) {
        p.push_back(uint8_t(iv.first >> 8));
        p.push_back(uint8_t(iv.first));
        p.push_back(uint8_t(iv.second >> 8));
        p.push_back(uint8_t(iv.second));
    }
    return p;
}

// First octet in the top byte: 192, 168, 1, 66 gives 0xC0A80142. Octets are expected within 0 to
// 255.
inline uint32_t ip(int a, int b, int c, int d)
{
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

struct Sent {
    uint32_t ip;
    uint16_t port;
    Bytes bytes;
};

struct Host {
    std::vector<Sent> sent;
    std::vector<std::string> log;
    // Parallel lists: entry i of both describes one interface, so they must be filled to the same
    // length.
    std::vector<uint32_t> if_addr, if_mask;
    // Another value is returned as it stands, with addr and mask left untouched, so a test can
    // force a result such as a failure.
    int if_result = -2;  // -2: the table above
};

inline Host &host()
{
    // One object for the whole program, since the function is inline; the fakes below have no
    // other way to reach the test's data.
    static Host h;
    return h;
}

inline int fake_send(void *, uint32_t ip, uint16_t port, const uint8_t *b, size_t n)
{
    // The bytes are copied, so a record stays valid when the sender reuses its buffer.
    host().sent.push_back({ip, port, Bytes(b, b + n)});
    return 0;
}

inline void fake_log(const char *fmt, ...)
{
    char line[4096];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    host().log.push_back(line);
}

inline int fake_interfaces(uint32_t *addr, uint32_t *mask, int cap)
{
    Host &h = host();
    if (h.if_result != -2)
        return h.if_result;
    int n = 0;
    // Stops at cap, so a table longer than the caller's arrays is cut short.
    for (size_t i = 0; i < h.if_addr.size() && n < cap; ++i, ++n) {
        addr[n] = h.if_addr[i];
        mask[n] = h.if_mask[i];
    }
    return n;
}

// Fresh link and hooks, with the fake host installed.
inline void install_host()
{
    // The order matters: the old records go first, then link and hooks are reset, and the fakes
    // are set last, because a later hooks_reset would undo them.
    host() = Host{};
    link_reset();
    hooks_reset();
    link_hooks_install();
    // Static because the link is given its address, which must stay valid after this function
    // returns.
    static const LinkTransport t = {nullptr, fake_send};
    link_transport_set(&t);
    hooks.log_line = fake_log;
    hooks.ipv4_interfaces = fake_interfaces;
}

inline bool log_has(const std::string &needle)
{
    for (const std::string &l : host().log)
        if (l.find(needle) != std::string::npos)
            return true;
    return false;
}

}  // namespace fx

// Shared helpers of the link tests: frames built without the link's own code,
// and a capturing fake of the host (sent datagrams and log lines).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "link/link_io.h"

namespace fx {

inline uint16_t crc16(const std::vector<uint8_t> &b)
{
    // CRC-16/MODBUS, bit by bit (reflected polynomial 0xA001).
    uint16_t c = 0xFFFF;
    for (uint8_t byte : b) {
        c ^= byte;
        for (int i = 0; i < 8; ++i)
            c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
    }
    return c;
}

// 0x80, length, kind, payload, CRC.
inline std::vector<uint8_t> frame(uint8_t kind, const std::vector<uint8_t> &payload)
{
    std::vector<uint8_t> f = {0x80, uint8_t(payload.size() + 3), kind};
    f.insert(f.end(), payload.begin(), payload.end());
    uint16_t c = crc16(f);
    f.push_back(uint8_t(c >> 8));
    f.push_back(uint8_t(c));
    return f;
}

inline std::vector<uint8_t> cat(std::vector<uint8_t> a, const std::vector<uint8_t> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline uint32_t ip(int a, int b, int c, int d)
{
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

struct Sent {
    uint32_t ip;
    uint16_t port;
    std::vector<uint8_t> bytes;
};

struct Host {
    std::vector<Sent> sent;
    std::vector<std::string> log;
    std::vector<std::string> out;
    std::vector<LinkIfAddr> ifs;
    int if_result = -2;  // -2: use ifs.size()
    uint32_t now = 0;
};

inline Host &host()
{
    static Host h;
    return h;
}

// Points link_io at the fake host, emptied.
inline void install_host()
{
    host() = Host{};
    link_io_reset();
    link_io.send_to = [](uint32_t ip, uint16_t port, const uint8_t *b, int n) {
        host().sent.push_back({ip, port, std::vector<uint8_t>(b, b + n)});
        return n;
    };
    link_io.if_list = [](LinkIfAddr *out, int cap) {
        Host &h = host();
        if (h.if_result != -2)
            return h.if_result;
        int n = 0;
        for (const LinkIfAddr &a : h.ifs)
            if (n < cap)
                out[n++] = a;
        return n;
    };
    link_io.tick_ms = [] { return host().now; };
    link_io.log_line = [](const char *t) { host().log.push_back(t); };
    link_io.out_line = [](const char *t) { host().out.push_back(t); };
}

inline bool log_has(const std::string &needle)
{
    for (const std::string &l : host().log)
        if (l.find(needle) != std::string::npos)
            return true;
    return false;
}

}  // namespace fx

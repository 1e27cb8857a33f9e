// Addresses and direct sends: dotted quads, the desk port, and datagrams that
// bypass the transmitter (discovery, hello, authentication answers).
//
// Addresses are IPv4 in host byte order (a.b.c.d is a << 24 | ...).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint16_t LINK_DEFAULT_PORT = 8086;
constexpr uint32_t LINK_LOOPBACK = 0x7F000001u;  // 127.0.0.1: no handshake

// Dotted-quad text of ip into out (at least 16 bytes); returns out.
char *link_ip_format(uint32_t ip, char *out);

// Parses a strict dotted quad "a.b.c.d" (each 0..255, decimal, nothing else);
// returns false and leaves *ip alone on anything else.
bool link_ip_parse(const char *text, uint32_t *ip);

// The desk port: ZV_P when it reads as a port number 1..65535, else 8086.
uint16_t link_desk_port();

// Sends one datagram as it stands to ip:port through the installed transport,
// whatever the link state, without suffix or trace. Returns 0 when it went
// out, negative otherwise.
int link_send_raw(uint32_t ip, uint16_t port, const uint8_t *bytes, size_t length);

// The link's window on the host: sending a datagram, the interface table, the
// clock and the log. The shell fills `link_io` at start-up with its socket and
// clock; tests fill it with fakes. Every entry starts as a harmless default
// (nothing is sent, no interfaces, time stands at 0, the log is closed), so the
// link builds and runs alone.
//
// Addresses and masks are IPv4 in host byte order (a.b.c.d is a << 24 | ...).
#pragma once

#include <cstdint>

// One entry of the host's IPv4 address table.
struct LinkIfAddr {
    uint32_t addr;  // the interface's own address
    uint32_t mask;  // its netmask
};

struct LinkIo {
    // Sends one datagram to ip:port on the link's socket; returns the number of
    // bytes sent or -1. Failures are not reported further.
    int (*send_to)(uint32_t ip, uint16_t port, const uint8_t *bytes, int length);
    // Fills at most `capacity` entries of the host's IPv4 address table; returns
    // how many, or -1 when the table cannot be read.
    int (*if_list)(LinkIfAddr *out, int capacity);
    // The millisecond clock (wraps at 32 bits).
    uint32_t (*tick_ms)();
    // One line into the debug log, without its newline. A no-op while no log
    // file is open.
    void (*log_line)(const char *text);
    // One developer note on the standard output ("read finished!").
    void (*out_line)(const char *text);
    // True while the traffic trace is on and the log is open.
    bool (*trace_on)();
};

extern LinkIo link_io;

// Puts every entry back to its default.
void link_io_reset();

// printf-style line into the debug log (cut at 511 bytes).
void link_logf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Dotted-quad text of ip into out (at least 16 bytes); returns out.
char *link_ip_format(uint32_t ip, char *out);

// Parses a strict dotted quad "a.b.c.d" (each 0..255, decimal, nothing else);
// returns false and leaves *ip alone on anything else.
bool link_ip_parse(const char *text, uint32_t *ip);

// The desk port: ZV_P when it reads as a port number 1..65535, else 8086.
uint16_t link_desk_port();

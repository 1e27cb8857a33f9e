// Host services below the window: UDP sockets, interface broadcast
// addresses, the millisecond clock, sleeping and the executable's location.
//
// Every service goes through the one table `sys`, so a test can swap an entry
// to make a send fail, list invented interfaces or move time. Results are
// plain ints: >= 0 success, negative failure. IPv4 addresses are host-order
// 32-bit values (127.0.0.1 is 0x7F000001); ports are host-order too.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    SYS_OK = 0,
    SYS_ERR = -1,      // the call failed
    SYS_AGAIN = -2,    // nothing waiting (non-blocking receive)
};

// One IPv4 interface address.
struct SysIfAddr {
    uint32_t addr;
    uint32_t mask;
    uint32_t broadcast;  // its directed broadcast, 0 when it has none
};

struct SysTable {
    // One IPv4 UDP socket, non-blocking, broadcast allowed, not bound: the
    // first send gives it a port. Returns a handle >= 0, or SYS_ERR.
    int (*udp_open)();
    void (*udp_close)(int sock);
    // Sends len bytes to addr:port; the count sent or SYS_ERR.
    int (*udp_send)(int sock, uint32_t addr, uint16_t port, const void *data, int len);
    // One waiting datagram into buf (cut to size); its length, SYS_AGAIN when
    // none is waiting, SYS_ERR on failure. from_addr/from_port may be null.
    int (*udp_recv)(int sock, void *buf, int size, uint32_t *from_addr, uint16_t *from_port);
    // The IPv4 addresses of the interfaces that are up; the count written (at
    // most max), or SYS_ERR when the table cannot be read.
    int (*if_list)(SysIfAddr *out, int max);
    // Milliseconds of a monotonic clock, wrapping at 32 bits: compare times by
    // unsigned difference only.
    uint32_t (*tick_ms)();
    void (*sleep_ms)(uint32_t ms);
    // Full path of the running executable (NUL-terminated); its length, or
    // SYS_ERR when it does not fit or cannot be read.
    int (*exe_path)(char *buf, int size);
    // Makes dir the working directory.
    int (*set_cwd)(const char *dir);
};

extern SysTable sys;

// Puts the POSIX entries back (tests that swap entries call it).
void sys_reset();

// The millisecond clock the whole system (and the toolkit) counts in.
inline uint32_t tick_ms() { return sys.tick_ms(); }

// Writes the folder of the executable (no trailing slash) into buf; its
// length, or SYS_ERR.
int platform_exe_dir(char *buf, int size);

// Dotted text of an address into buf (at least 16 bytes).
void sys_addr_text(uint32_t addr, char *buf, int size);
// Parses dotted IPv4 text; false when it is not exactly four numbers 0..255.
bool sys_addr_parse(const char *text, uint32_t *addr);

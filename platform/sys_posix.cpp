// POSIX backend of the host services table.
#include "platform/sys.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int posix_udp_open()
{
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (s < 0) return SYS_ERR;
    int on = 1;
    // The existing flags are read first so that adding O_NONBLOCK keeps the others. If any of
    // these steps fails the socket is closed, so a failed open leaks no descriptor.
    int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0 ||
        setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) < 0) {
        close(s);
        return SYS_ERR;
    }
    return s;
}

void posix_udp_close(int sock)
{
    if (sock >= 0) close(sock);
}

int posix_udp_send(int sock, uint32_t addr, uint16_t port, const void *data, int len)
{
    // A negative len would become an enormous size_t in the cast below.
    if (sock < 0 || len < 0) return SYS_ERR;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    // Addresses and ports are host-order everywhere in the table and are swapped only at the
    // socket calls, here on sending and with ntohl and ntohs on receiving.
    to.sin_addr.s_addr = htonl(addr);
    ssize_t n = sendto(sock, data, (size_t)len, MSG_NOSIGNAL, (const sockaddr *)&to, sizeof(to));
    return n < 0 ? SYS_ERR : (int)n;
}

int posix_udp_recv(int sock, void *buf, int size, uint32_t *from_addr, uint16_t *from_port)
{
    if (sock < 0 || size < 0) return SYS_ERR;
    sockaddr_in from{};
    socklen_t fl = sizeof(from);
    ssize_t n;
    // A signal may interrupt the call before a datagram is taken, so it is simply repeated. A
    // result of 0 is an empty datagram, not a failure.
    do {
        n = recvfrom(sock, buf, (size_t)size, 0, (sockaddr *)&from, &fl);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? SYS_AGAIN : SYS_ERR;
    if (from_addr) *from_addr = from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
    if (from_port) *from_port = from.sin_family == AF_INET ? ntohs(from.sin_port) : 0;
    return (int)n;
}

int posix_if_list(SysIfAddr *out, int max)
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) return SYS_ERR;
    int n = 0;
    for (ifaddrs *i = list; i && n < max; i = i->ifa_next) {
        // ifa_addr can be null for an interface without an address, so it is tested before the
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
        // Zeroed, so a missing mask or broadcast address reads as 0.
        SysIfAddr a{};
        a.addr = ntohl(((const sockaddr_in *)i->ifa_addr)->sin_addr.s_addr);
        if (i->ifa_netmask) a.mask = ntohl(((const sockaddr_in *)i->ifa_netmask)->sin_addr.s_addr);
        // The flag has to be checked first because the same field holds the peer's address on a
        // point-to-point link.
        if ((i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr)
            a.broadcast = ntohl(((const sockaddr_in *)i->ifa_broadaddr)->sin_addr.s_addr);
        out[n++] = a;
    }
    freeifaddrs(list);
    return n;
}

uint32_t posix_tick_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Computed in 64 bits and then cut to 32, so the value wraps cleanly at 2^32 ms, as
    // differences between ticks require.
    return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

void posix_sleep_ms(uint32_t ms)
{
    timespec ts{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    // nanosleep writes the remaining time back into ts, so a sleep interrupted by a signal
    // continues with what is left instead of starting over.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

int posix_exe_path(char *buf, int size)
{
    if (!buf || size < 2) return SYS_ERR;
    // readlink adds no NUL, so one byte is held back for it. A result that fills the space exactly
    // cannot be told from a cut one and is refused.
    ssize_t n = readlink("/proc/self/exe", buf, (size_t)size - 1);
    if (n <= 0 || n >= size - 1) return SYS_ERR;  // may have been cut
    buf[n] = 0;
    return (int)n;
}

int posix_set_cwd(const char *dir)
{
    return chdir(dir) == 0 ? SYS_OK : SYS_ERR;
}

// Built by a function so that the initial table and sys_reset share one list of entries.
SysTable posix_table()
{
    SysTable t{};
    t.udp_open = posix_udp_open;
    t.udp_close = posix_udp_close;
    t.udp_send = posix_udp_send;
    t.udp_recv = posix_udp_recv;
    t.if_list = posix_if_list;
    t.tick_ms = posix_tick_ms;
    t.sleep_ms = posix_sleep_ms;
    t.exe_path = posix_exe_path;
    t.set_cwd = posix_set_cwd;
    return t;
}

}  // namespace

SysTable sys = posix_table();

void sys_reset()
{
    sys = posix_table();
}

int platform_exe_dir(char *buf, int size)
{
    // Goes through the table, so a swapped exe_path changes the folder as well. For "/opt/x/app"
    // the cut at the last slash leaves "/opt/x" and returns 6; "/app" leaves "/" and returns 1.
    int n = sys.exe_path(buf, size);
    if (n < 0) return SYS_ERR;
    char *slash = strrchr(buf, '/');
    if (!slash) return SYS_ERR;
    if (slash == buf) slash++;  // the root folder keeps its "/"
    *slash = 0;
    return (int)(slash - buf);
}

void sys_addr_text(uint32_t addr, char *buf, int size)
{
    snprintf(buf, (size_t)size, "%u.%u.%u.%u", addr >> 24, (addr >> 16) & 255u, (addr >> 8) & 255u, addr & 255u);
}

bool sys_addr_parse(const char *text, uint32_t *addr)
{
    if (!text) return false;
    uint32_t v = 0;
    const char *p = text;
    for (int part = 0; part < 4; part++) {
        if (*p < '0' || *p > '9') return false;
        unsigned n = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            n = n * 10 + (unsigned)(*p++ - '0');
            // Checking after each digit keeps n small, so long digit runs cannot overflow it.
            // "256" and "0001" are both refused.
            if (++digits > 3 || n > 255) return false;
        }
        v = (v << 8) | n;
        // The dot is required after the first three numbers only; after the fourth the text must
        // end.
        if (part < 3 && *p++ != '.') return false;
    }
    if (*p) return false;
    *addr = v;
    return true;
}

/*
 * Holds the replaceable table of host calls, together with helpers for log lines, addresses and
 * the port. link_io is filled from io_defaults at start-up and again by link_io_reset, so its
 * entries can be called before a host installs its own. link_logf formats locally and passes the
 * result to whichever log_line is installed; the address and port helpers do not use the table.
 */
#include "link/link_io.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

int no_send(uint32_t, uint16_t, const uint8_t *, int) { return -1; }
int no_interfaces(LinkIfAddr *, int) { return 0; }
uint32_t still_clock() { return 0; }
void closed_log(const char *) {}
void stdout_line(const char *text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    // Flushed per line so that a reader on a pipe sees it at once.
    std::fflush(stdout);
}
bool trace_off() { return false; }

LinkIo io_defaults()
{
    LinkIo io{};
    io.send_to = no_send;
    io.if_list = no_interfaces;
    io.tick_ms = still_clock;
    io.log_line = closed_log;
    io.out_line = stdout_line;
    io.trace_on = trace_off;
    return io;
}

}  // namespace

LinkIo link_io = io_defaults();

void link_io_reset()
{
    link_io = io_defaults();
}

void link_logf(const char *fmt, ...)
{
    char line[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    link_io.log_line(line);
}

char *link_ip_format(uint32_t ip, char *out)
{
    std::snprintf(out, 16, "%u.%u.%u.%u", unsigned(ip >> 24), unsigned(ip >> 16 & 0xFF),
                  unsigned(ip >> 8 & 0xFF), unsigned(ip & 0xFF));
    return out;
}

bool link_ip_parse(const char *text, uint32_t *ip)
{
    if (!text)
        return false;
    uint32_t value = 0;
    const char *p = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (*p != '.')
                return false;
            ++p;
        }
        int digits = 0;
        unsigned byte = 0;
        while (*p >= '0' && *p <= '9') {
            byte = byte * 10 + unsigned(*p - '0');
            ++p;
            // Checked after each digit, so byte never exceeds 2559 and cannot overflow. Leading
            // zeros stay decimal: "010" is 10.
            if (++digits > 3 || byte > 255)
                return false;
        }
        if (digits == 0)
            return false;
        value = value << 8 | byte;
    }
    if (*p != '\0')
        return false;
    *ip = value;
    return true;
}

uint16_t link_desk_port()
{
    const char *text = std::getenv("ZV_P");
    if (text && *text) {
        char *end = nullptr;
        long port = std::strtol(text, &end, 10);
        // Trailing text such as "8086x" leaves end short of the NUL and selects the default.
        if (*end == '\0' && port > 0 && port < 65536)
            return uint16_t(port);
    }
    return 8086;
}

/*
 * Converts addresses and the port setting between text and numbers, and sends datagrams directly
 * through the transport that link_transport returns. The direct send shares that transport with
 * udp_send but leaves the sequence counter alone.
 */
#include "link/netaddr.h"

#include <cstdio>
#include <cstdlib>

#include "link/frame.h"
#include "link/link.h"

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
            if (++digits > 3 || byte > 255)
                return false;
        }
        if (digits == 0)
            return false;
        value = value << 8 | byte;
    }
    // Refuses a fifth part or trailing blanks; *ip is written only after this last check.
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
        if (*end == '\0' && port > 0 && port < 65536)
            return uint16_t(port);
    }
    return LINK_DEFAULT_PORT;
}

int link_send_raw(uint32_t ip, uint16_t port, const uint8_t *bytes, size_t length)
{
    const LinkTransport *t = link_transport();
    // Here the error means that no transport is installed; the link state is not consulted.
    if (!t)
        return LINK_ERR_NOT_CONNECTED;
    return t->send_to(t->context, ip, port, bytes, length) == 0 ? LINK_OK : LINK_ERR_SEND;
}

// The console's text replies (kinds 57 and 58) under arbitrary payloads of
// up to 250 bytes: the first byte picks the kind, the rest is the payload.
// Every text a reply stores must end within its buffer, and the flags and
// the reply kind must stay in their ranges.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "screens/setup/system_reply_logic.h"

namespace {

void check_text(const char *buf, size_t size)
{
    if (!memchr(buf, '\0', size)) abort();
}

void check_flag(bool b)
{
    unsigned char raw;
    memcpy(&raw, &b, 1);
    if (raw > 1) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 251) return 0;
    const char *text = (const char *)data + 1;
    size_t length = size - 1;
    if (data[0] & 1) {
        // Kind 57: device information and network keys into buffers that
        // start full of non-zero bytes, so a missing terminator shows.
        NetworkSettings n;
        memset(&n, 0x41, sizeof n);
        n.lan_dhcp = n.wifi_enabled = n.wifi_station = n.wifi_dhcp = n.connected = false;
        char name[DEVICE_TEXT_MAX], firmware[DEVICE_TEXT_MAX];
        memset(name, 0x41, sizeof name);
        memset(firmware, 0x41, sizeof firmware);
        name[sizeof name - 1] = firmware[sizeof firmware - 1] = '\0';
        device_info_parse(text, length, name, firmware);
        check_text(name, sizeof name);
        check_text(firmware, sizeof firmware);
        bool any = network_info_parse(text, length, &n);
        check_flag(any);
        const char *bufs[] = {n.lan_ip,  n.lan_mask,  n.lan_gateway,  n.lan_dns,  n.wifi_ip, n.wifi_mask,
                              n.wifi_gateway, n.wifi_dns, n.ap_ssid, n.ap_key, n.sta_ssid};
        // Buffers no key reached keep their filling; a reached one is terminated.
        for (const char *b : bufs)
            if (b[0] != 0x41 || b[1] != 0x41) check_text(b, NET_TEXT_MAX);
        if (n.apip[0] != 0x41 || n.apip[1] != 0x41) check_text(n.apip, sizeof n.apip);
        if (n.domain[0] != 0x41 || n.domain[1] != 0x41) check_text(n.domain, sizeof n.domain);
        check_flag(n.lan_dhcp);
        check_flag(n.connected);
    } else {
        TextReply r;
        text_reply_classify(text, length, &r);
        if (r.kind < TEXT_REPLY_COMMAND || r.kind > TEXT_REPLY_IGNORED) abort();
        check_text(r.cmd, sizeof r.cmd);
        check_text(r.result, sizeof r.result);
        check_text(r.name, sizeof r.name);
        // The name is one line of the reply.
        if (strchr(r.name, '\n')) abort();
    }
    // The address check on the same bytes as a NUL-terminated field text.
    char field[256];
    memcpy(field, text, length);
    field[length] = '\0';
    if (ipv4_text_valid(field) && strlen(field) > 15) abort();
    return 0;
}

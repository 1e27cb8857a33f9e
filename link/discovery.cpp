#include "link/discovery.h"

#include <cstdlib>
#include <cstring>

#include "link/walk.h"
#include "model/hooks.h"

DeviceTable device_table = {{}, 0, -1, 0};

namespace {

const uint8_t discovery_request[6] = {0x80, 0x04, 0x00, 0x00, 0x25, 0x68};

constexpr uint32_t BROADCAST_ALL = 0xFFFFFFFFu;

}  // namespace

void device_table_clear(DeviceTable *t)
{
    t->count = 0;
    t->selected = -1;
    std::memset(t->entries, 0, sizeof t->entries);
}

int discovery_reply_handle(DeviceTable *t, const uint8_t *bytes, int n, uint32_t sender_ip,
                           uint16_t desk_port, uint8_t device_code)
{
    if (n < DISCOVERY_REPLY_MIN || !walk_frame_valid(bytes, n) || bytes[2] != 0)
        return DISCOVERY_NOT_REPLY;
    char ip_text[16];
    link_ip_format(sender_ip, ip_text);
    if (bytes[6] != device_code) {
        uint32_t bit = 1u << ((sender_ip >> 24) % 32);
        if (!(t->other_logged & bit)) {
            t->other_logged |= bit;
            link_logf("ignorada %s (maquina 0x%02x, outro modelo)", ip_text, bytes[6]);
        }
        return DISCOVERY_OTHER_MODEL;
    }
    for (int i = 0; i < t->count; ++i)
        if (t->entries[i].ip == sender_ip)
            return DISCOVERY_KNOWN;
    if (t->count >= DEVICE_MAX)
        return DISCOVERY_FULL;

    int index = t->count++;
    DeviceEntry *e = &t->entries[index];
    e->ip = sender_ip;
    e->port = desk_port;
    int length = 0;
    for (int i = 8; i < n - 2 && length < DEVICE_NAME_MAX && bytes[i] != 0; ++i)
        e->name[length++] = char(bytes[i]);
    e->name[length] = '\0';
    link_logf("achou %s %s", e->name, ip_text);
    hooks.device_list_row_add(index, e->name);
    if (index == 0) {
        t->selected = 0;
        hooks.device_list_highlight(0);
    }
    return index;
}

int discovery_destinations(const char *zv_b, const LinkIfAddr *ifs, int if_count, uint32_t *out,
                           int capacity)
{
    int count = 0;
    if (zv_b) {
        uint32_t ip;
        if (!link_ip_parse(zv_b, &ip)) {
            link_logf("b? %s", zv_b);
            return -1;
        }
        if (capacity > 0)
            out[count++] = ip;
        return count;
    }
    if (capacity > 0)
        out[count++] = BROADCAST_ALL;
    char text[16];
    for (int i = 0; i < if_count && count < capacity; ++i) {
        uint32_t addr = ifs[i].addr, mask = ifs[i].mask;
        if (addr == 0 || addr >> 24 == 127 || mask == 0 || mask == BROADCAST_ALL)
            continue;
        uint32_t directed = addr | ~mask;
        out[count++] = directed;
        link_logf("busca tambem em %s", link_ip_format(directed, text));
    }
    return count;
}

void send_discovery_broadcast()
{
    const char *zv_b = std::getenv("ZV_B");
    if (zv_b && !*zv_b)
        zv_b = nullptr;  // set but empty counts as unset
    LinkIfAddr ifs[DISCOVERY_IF_MAX];
    int if_count = 0;
    if (!zv_b)
        if_count = link_io.if_list(ifs, DISCOVERY_IF_MAX);
    uint32_t dest[DISCOVERY_IF_MAX + 1];
    int n = discovery_destinations(zv_b, ifs, if_count, dest, DISCOVERY_IF_MAX + 1);
    uint16_t port = link_desk_port();
    for (int i = 0; i < n; ++i)
        link_io.send_to(dest[i], port, discovery_request, int(sizeof discovery_request));
}

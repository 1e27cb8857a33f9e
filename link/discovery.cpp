/*
 * Searches for consoles by broadcasting one fixed request and gathers the replies in device_table.
 * Each accepted reply is appended there and shown as a row through the hooks, so table and rows
 * share one index and have to be emptied together, as Refresh does before it searches again. A
 * click or the first reply sets the selection, and Connect turns it into an index for
 * connect_to_device().
 */
#include "link/discovery.h"

#include <cstdlib>
#include <cstring>

#include "link/frame.h"
#include "link/netaddr.h"
#include "link/session.h"
#include "model/hooks.h"

DeviceTable device_table = {{}, 0, -1, 0};

namespace {

// A complete frame: marker, length byte 4 (6 bytes - 2), kind 0, one payload byte and the CRC,
// which has to be recomputed if another byte changes.
const uint8_t discovery_request[6] = {0x80, 0x04, 0x00, 0x00, 0x25, 0x68};

constexpr uint32_t BROADCAST_ALL = 0xFFFFFFFFu;

}  // namespace

void device_table_clear(DeviceTable *t)
{
    t->count = 0;
    t->selected = -1;
    std::memset(t->entries, 0, sizeof t->entries);
}

int discovery_reply_handle(DeviceTable *t, const uint8_t *bytes, size_t n, uint32_t sender_ip,
                           uint16_t desk_port, uint8_t device_code)
{
    if (n < DISCOVERY_REPLY_MIN || !check_frame(bytes, n) || bytes[2] != MSG_DISCOVERY)
        return DISCOVERY_NOT_REPLY;
    char ip_text[16];
    link_ip_format(sender_ip, ip_text);
    if (bytes[6] != device_code) {
        uint32_t bit = 1u << ((sender_ip >> 24) % 32);
        if (!(t->other_logged & bit)) {
            t->other_logged |= bit;
            hooks.log_line("ignorada %s (maquina 0x%02x, outro modelo)", ip_text, bytes[6]);
        }
        return DISCOVERY_OTHER_MODEL;
    }
    // Tested before the limit, so a listed console still counts as known when the table is full.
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
    // The bound n - 2 leaves out the CRC; the shortest reply, 11 bytes, gives a name of at most
    // one character, from byte 8.
    for (size_t i = 8; i < n - 2 && length < DEVICE_NAME_MAX && bytes[i] != 0; ++i)
        e->name[length++] = char(bytes[i]);
    e->name[length] = '\0';
    hooks.log_line("achou %s %s", e->name, ip_text);
    hooks.device_list_row_add(index, e->name);
    if (index == 0) {
        t->selected = 0;
        hooks.device_list_highlight(0);
    }
    return index;
}

int discovery_destinations(const char *zv_b, const uint32_t *if_addr, const uint32_t *if_mask,
                           int if_count, uint32_t *out, int capacity)
{
    int count = 0;
    if (zv_b) {
        uint32_t ip;
        if (!link_ip_parse(zv_b, &ip)) {
            hooks.log_line("b? %s", zv_b);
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
        uint32_t addr = if_addr[i], mask = if_mask[i];
        // A mask of all ones has no host part, and a zero mask would only yield the general
        // broadcast again.
        if (addr == 0 || addr >> 24 == 127 || mask == 0 || mask == BROADCAST_ALL)
            continue;
        // Sets the host bits: with mask 0xFFFFFF00 the last byte becomes 255 and the other three
        // stay.
        uint32_t directed = addr | ~mask;
        out[count++] = directed;
        hooks.log_line("busca tambem em %s", link_ip_format(directed, text));
    }
    return count;
}

void send_discovery_broadcast()
{
    const char *zv_b = std::getenv("ZV_B");
    if (zv_b && !*zv_b)
        zv_b = nullptr;  // set but empty counts as unset
    uint32_t addr[DISCOVERY_IF_MAX], mask[DISCOVERY_IF_MAX];
    int if_count = 0;
    if (!zv_b)
        if_count = hooks.ipv4_interfaces(addr, mask, DISCOVERY_IF_MAX);
    if (if_count > DISCOVERY_IF_MAX)
        if_count = DISCOVERY_IF_MAX;
    uint32_t dest[DISCOVERY_IF_MAX + 1];
    int n = discovery_destinations(zv_b, addr, mask, if_count, dest, DISCOVERY_IF_MAX + 1);
    uint16_t port = link_desk_port();
    // A ZV_B that does not parse gives n = -1, so nothing is sent.
    for (int i = 0; i < n; ++i)
        link_send_raw(dest[i], port, discovery_request, sizeof discovery_request);
}

void on_refresh_clicked()
{
    device_table_clear(&device_table);
    hooks.device_list_rows_clear();
    send_discovery_broadcast();
}

void on_device_selected(int row)
{
    if (row < 0 || row >= device_table.count)
        return;
    device_table.selected = row;
    hooks.device_list_highlight(row);
}

int device_connect_choice(const DeviceTable *t)
{
    if (t->selected >= 0 && t->selected < t->count)
        return t->selected;
    // With one console no choice is needed; with three and none selected the answer is -1 and
    // Connect does nothing.
    return t->count == 1 ? 0 : -1;
}

void on_connect_clicked()
{
    int index = device_connect_choice(&device_table);
    if (index >= 0)
        connect_to_device(index);
}

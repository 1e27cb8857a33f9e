// Finding consoles: the discovery broadcast, the replies and the device table.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int DEVICE_MAX = 16;
constexpr int DEVICE_NAME_MAX = 39;
constexpr int DISCOVERY_REPLY_MIN = 11;
constexpr int DISCOVERY_IF_MAX = 32;

// One console that answered.
struct DeviceEntry {
    uint32_t ip;                       // the reply's sender (host order)
    uint16_t port;                     // the desk port (ZV_P or 8086), not the sender's
    char name[DEVICE_NAME_MAX + 1];    // NUL-terminated
};

// Consoles in the order found, unique by IPv4 address.
struct DeviceTable {
    DeviceEntry entries[DEVICE_MAX];
    int count;
    int selected;           // -1 = none
    uint32_t other_logged;  // bit (first address byte % 32): "other model" already logged
};

extern DeviceTable device_table;

// Empties the table (count 0, no selection); the other-model log memory stays.
void device_table_clear(DeviceTable *t);

// Results of discovery_reply_handle.
enum {
    DISCOVERY_NOT_REPLY = -1,    // not one valid kind-0 frame of at least 11 bytes
    DISCOVERY_OTHER_MODEL = -2,  // another device code
    DISCOVERY_KNOWN = -3,        // the address is listed already
    DISCOVERY_FULL = -4,         // 16 consoles listed
};

// Looks at one datagram received while searching. A reply of this model from
// an address not yet listed is added (name = bytes 8..N-3, cut at 39 bytes or a
// NUL; port = `desk_port`), logged "achou %s %s", shown as a new row, and
// selected when it is the first. Returns the new entry's index or one of the
// negative results above.
int discovery_reply_handle(DeviceTable *t, const uint8_t *bytes, size_t n, uint32_t sender_ip,
                           uint16_t desk_port, uint8_t device_code);

// The discovery destinations. `zv_b` (ZV_B, or null): when set, its dotted
// address is the only destination, and anything else gives -1 ("b? %s" is
// logged). Otherwise 255.255.255.255, then the directed broadcast of every
// interface whose address is non-zero and not 127.x and whose mask is neither
// 0 nor 255.255.255.255 (logged "busca tambem em %s"). `if_count` < 0 means
// the table could not be read. Returns the number written to out.
int discovery_destinations(const char *zv_b, const uint32_t *if_addr, const uint32_t *if_mask,
                           int if_count, uint32_t *out, int capacity);

// Sends the 6-byte discovery request to every destination, on the desk port
// (ZV_B, ZV_P and the host's interface table).
void send_discovery_broadcast();

// The device-list buttons and rows.
void on_refresh_clicked();         // empties the list and searches again
void on_device_selected(int row);  // selects and highlights an entry
void on_connect_clicked();         // the selected entry, else the only one, else nothing
// The entry "Connect" would connect to, or -1.
int device_connect_choice(const DeviceTable *t);

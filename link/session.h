// The connection state machine and the ways into a session: connect, demo,
// and what the main loop calls each pass.
#pragma once

#include <cstddef>
#include <cstdint>

enum { DEVICE_NAME_BUF = 64 };
constexpr uint32_t LINK_CONFIRM_WAIT_MS = 1000;  // state 4 waits this long for the confirmation

// One received datagram with its sender, in any LinkState. Searching: only
// discovery replies are looked at. Otherwise only datagrams from the
// console's address count: the authentication messages are answered here, and
// in the connected state everything else goes to the dispatcher.
void link_on_datagram(const uint8_t *bytes, size_t length, uint32_t sender_ipv4,
                      uint16_t sender_port, uint32_t now);

// State 4 (accepted) without confirmation for 1000 ms: connected unkeyed ("@x3").
void link_confirm_timeout(uint32_t now);

// ZV_A while searching: "demo" enters demo mode; "connect" connects to the
// first console found; otherwise (also "connect" with none found) the
// discovery broadcast goes out again about once a second after the first
// second. `start` is the tick the main loop started at.
void link_auto_start(const char *zv_a, uint32_t now, uint32_t start);

// The link's share of one idle main-loop pass, in order: the confirmation
// timeout, ZV_A (null when unset), and the upkeep in states 2 and 3.
void link_loop_pass(uint32_t now, const char *zv_a, uint32_t start);

// Connects to device-table entry index: unkeyed, that console's address, the
// device list closed; 127.0.0.1 is connected at once (no handshake), any other
// address gets the hello and state 1.
void connect_to_device(int index);

// Demo mode: state 3, device list closed, the demo marker 8193 = 255 locally.
void enter_demo();

// Keeps the name (at most 63 bytes, CR, LF and NUL removed) as the device
// name and sends the kind-58 command "DEVNAME=<name>".
void device_rename(const char *name);

// The device name the VERSION page shows (NUL-terminated, at most 63 bytes).
char *device_name_buffer();

// Datagrams handed to the dispatcher so far.
uint32_t link_datagram_count();

// Back to the start of a run. For tests.
void session_reset();

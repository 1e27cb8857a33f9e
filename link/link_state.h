// The connection: its state and the console it is with.
#pragma once

#include <cstdint>

// LinkState values.
enum {
    LINK_SEARCHING = 0,   // discovery replies fill the device list
    LINK_CONNECTING = 1,  // the hello went out; the console's authentication is answered
    LINK_CONNECTED = 2,   // datagrams are dispatched, upkeep runs, frames are sent
    LINK_DEMO = 3,        // no console
    LINK_ACCEPTED = 4,    // waiting at most LINK_CONFIRM_WAIT_MS for the key confirmation
};

constexpr uint32_t LINK_CONFIRM_WAIT_MS = 1000;

struct LinkConn {
    int state;              // a LinkState value
    uint32_t console_ip;    // the chosen console (host order)
    uint16_t console_port;
    uint32_t accepted_at;   // tick of the acceptance (state 4)
    uint32_t datagrams;     // datagrams dispatched while connected
};

extern LinkConn link_conn;

// True in LinkState 2.
bool link_is_connected();

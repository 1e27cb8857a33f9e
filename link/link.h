// The transmitter: link state, the console's address, the link keys and
// the narrow send interface through which every datagram leaves.
//
// The platform layer opens the UDP socket and hands its send call in as a
// LinkTransport; tests hand in a capturing fake. Nothing here touches a
// socket itself.
//
// One thread; the sequence counter and the keys are touched only by the main
// loop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "link/frame.h"

// The connection state. Nothing returns the link to searching while the
// program runs.
enum LinkState {
    LINK_SEARCHING = 0,   // the device list fills from discovery replies
    LINK_CONNECTING = 1,  // hello sent
    LINK_CONNECTED = 2,
    LINK_DEMO = 3,
    LINK_ACCEPTED = 4,    // accepted, waiting for the key confirmation
};

// The send half of the socket. send_to sends one datagram to ipv4:port
// (host byte order) and returns 0 when it went out.
struct LinkTransport {
    void *context;
    int (*send_to)(void *context, uint32_t ipv4, uint16_t port,
                   const uint8_t *data, size_t length);
};

// Installs the socket's send call (copied); NULL means the socket is closed.
void link_transport_set(const LinkTransport *transport);
// The installed send call, or NULL.
const LinkTransport *link_transport(void);

void link_state_set(LinkState state);
LinkState link_state(void);
bool link_is_connected(void);

// The console that every sent frame goes to.
void link_console_set(uint32_t ipv4, uint16_t port);

// New link keys: from now on frames carry the keyed suffix, the sequence
// starting again at 1.
void link_keys_set(uint64_t k0, uint64_t k1);
// Back to unkeyed; the keys are wiped.
void link_keys_clear(void);
bool link_is_keyed(void);

// Sends one message; what every screen calls. A payload over 250 bytes is
// dropped. Returns LINK_OK, LINK_ERR_LONG or what udp_send returns.
int link_send_message(uint8_t kind, const uint8_t *payload, size_t length);

// Builds the frame and hands it to udp_send. Refuses payloads over 250
// bytes (LINK_ERR_LONG) itself.
int link_send_frame(uint8_t kind, const uint8_t *payload, size_t length);

// Sends one frame to the console when connected with a socket (else
// LINK_ERR_NOT_CONNECTED, nothing sent). When keyed, frames of 4..1024
// bytes whose kind is not 0 get the 4-byte sequence number and the 8-byte
// tag. Traces the frame (never the suffix) when the trace is on, with
// password values of text commands masked.
int udp_send(const uint8_t *bytes, size_t length);

// Fills the hook entries that the model layer calls (frame sending and the
// reply registry). Called once at start-up.
void link_hooks_install(void);

// Back to the start: searching, no socket, no console, unkeyed. For tests.
void link_reset(void);

// The console set by link_console_set (0 and 0 before any).
uint32_t link_console_ipv4(void);
uint16_t link_console_port(void);

// Transmitter and link state.
#include "link/link.h"

#include <cstdio>
#include <cstring>

#include <sodium.h>

#include "link/reply.h"
#include "link/siphash.h"
#include "link/text.h"
#include "model/hooks.h"

namespace {

// The single static instance starts zeroed: LINK_SEARCHING, no transport, unkeyed. The transport
// and the keys mean something only while has_transport and keyed are true.
struct LinkSession {
    LinkState state;
    bool has_transport;
    LinkTransport transport;
    uint32_t console_ipv4;
    uint16_t console_port;
    bool keyed;
    uint64_t k0, k1;      // link keys
    uint32_t sequence;    // last sequence number used; wraps
};

LinkSession session;

// Most significant byte first: 0x01020304 is stored as 01 02 03 04. The tag after it in the suffix
// is little-endian.
void put_be32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

// "tx " and the frame in hex. In a text command, password values and the
// CRC computed over them are written as '*' (2a): a CRC-16 over a short
// PIN would give the PIN away.
void trace_tx(const uint8_t *bytes, size_t length)
{
    static const char hex[] = "0123456789abcdef";
    uint8_t frame[LINK_DATAGRAM_MAX];
    // Masking rewrites bytes in place, so it works on a copy and the datagram being sent keeps the
    // real values. udp_send has already bounded length to fit.
    std::memcpy(frame, bytes, length);
    // The length test comes first: it keeps frame[2] and the subtraction within the frame.
    if (length >= LINK_OVERHEAD && frame[2] == MSG_TEXT_COMMAND &&
        text_command_mask(frame + LINK_HEADER_LEN, length - LINK_OVERHEAD) > 0) {
        frame[length - 2] = '*';
        frame[length - 1] = '*';
    }
    char line[3 + 2 * LINK_DATAGRAM_MAX + 1];
    std::memcpy(line, "tx ", 3);
    size_t n = 3;
    for (size_t i = 0; i < length; i++) {
        line[n++] = hex[frame[i] >> 4];
        line[n++] = hex[frame[i] & 15];
    }
    line[n] = '\0';
    hooks.log_line("%s", line);
    sodium_memzero(frame, length);
    sodium_memzero(line, n);
}

}  // namespace

void link_transport_set(const LinkTransport *transport)
{
    // A transport without a send_to counts as closed, so code that has checked has_transport can
    // call it directly.
    session.has_transport = transport && transport->send_to;
    if (session.has_transport)
        session.transport = *transport;
}

const LinkTransport *link_transport(void)
{
    return session.has_transport ? &session.transport : nullptr;
}

void link_state_set(LinkState state) { session.state = state; }
LinkState link_state(void) { return session.state; }
bool link_is_connected(void) { return session.state == LINK_CONNECTED; }

void link_console_set(uint32_t ipv4, uint16_t port)
{
    session.console_ipv4 = ipv4;
    session.console_port = port;
}

void link_keys_set(uint64_t k0, uint64_t k1)
{
    session.k0 = k0;
    session.k1 = k1;
    session.sequence = 0;
    session.keyed = true;
}

void link_keys_clear(void)
{
    // sodium_memzero is not optimised away as a plain memset could be. The sequence stays as it
    // is; link_keys_set restarts it.
    sodium_memzero(&session.k0, sizeof session.k0);
    sodium_memzero(&session.k1, sizeof session.k1);
    session.keyed = false;
}

bool link_is_keyed(void) { return session.keyed; }

int udp_send(const uint8_t *bytes, size_t length)
{
    if (session.state != LINK_CONNECTED || !session.has_transport)
        return LINK_ERR_NOT_CONNECTED;
    // Room for the suffix is reserved even when unkeyed, so the length limit does not depend on
    // the keys.
    if (length > LINK_DATAGRAM_MAX - LINK_SUFFIX_LEN)
        return LINK_ERR_LONG;

    uint8_t datagram[LINK_DATAGRAM_MAX];
    std::memcpy(datagram, bytes, length);
    size_t n = length;
    // Length first, so that bytes[2] exists when it is read. A frame that fails this test still
    // goes out, without the suffix.
    if (session.keyed && length >= LINK_KEYED_MIN && length <= LINK_KEYED_MAX &&
        bytes[2] != MSG_DISCOVERY) {
        uint8_t *seq = datagram + length;
        put_be32(seq, ++session.sequence);
        // The tag covers the sequence bytes as well as the frame, so the number must be written
        // first. A 10-byte frame leaves as 10 + 4 + 8 = 22 bytes.
        uint64_t tag = siphash24(session.k0, session.k1, seq, LINK_SEQ_LEN, bytes, length);
        store_le64(seq + LINK_SEQ_LEN, tag);
        n += LINK_SUFFIX_LEN;
    }

    if (hooks.trace_enabled())
        trace_tx(bytes, length);

    // The sequence number is used up even if this fails; sending the frame again takes the next
    // one.
    int rc = session.transport.send_to(session.transport.context, session.console_ipv4,
                                       session.console_port, datagram, n);
    sodium_memzero(datagram, n);
    return rc == 0 ? LINK_OK : LINK_ERR_SEND;
}

int link_send_frame(uint8_t kind, const uint8_t *payload, size_t length)
{
    uint8_t frame[LINK_FRAME_BUF];
    int n = link_frame_build(kind, payload, length, frame, sizeof frame);
    if (n < 0)
        return n;
    int rc = udp_send(frame, (size_t)n);
    // Payloads can hold password values, so the built frame is wiped whether or not it went out.
    sodium_memzero(frame, (size_t)n);
    return rc;
}

int link_send_message(uint8_t kind, const uint8_t *payload, size_t length)
{
    if (length > LINK_PAYLOAD_MAX)
        return LINK_ERR_LONG;
    return link_send_frame(kind, payload, length);
}

void link_hooks_install(void)
{
    hooks.link_send_frame = link_send_frame;
    hooks.reply_handlers_clear = reply_handlers_clear;
}

void link_reset(void)
{
    // The reply handlers live in their own registry, so resetting the session alone would leave
    // them in place.
    link_keys_clear();
    session = LinkSession{};
    reply_handlers_clear();
}

uint32_t link_console_ipv4(void) { return session.console_ipv4; }
uint16_t link_console_port(void) { return session.console_port; }

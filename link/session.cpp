#include "link/session.h"

#include <cstring>

#include "link/auth.h"
#include "link/discovery.h"
#include "link/dispatch.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/netaddr.h"
#include "link/text.h"
#include "link/upkeep.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"

namespace {

const uint8_t hello[7] = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};

struct SessionState {
    uint32_t accepted_at;
    uint32_t datagrams;
    uint32_t last_search_second;  // ZV_A: second of the last repeated broadcast
    char device_name[DEVICE_NAME_BUF];
};

SessionState ses;

void dispatch(const uint8_t *bytes, size_t length, uint32_t now)
{
    ++ses.datagrams;
    if (length > 2 && hooks.trace_enabled() && bytes[2] != MSG_PARAM_WRITE && bytes[2] != MSG_PARAM_READ)
        hooks.log_line("r %02x %d", bytes[2], int(length));
    desk_dispatch_datagram(bytes, length, now);
}

// A UTF-8 sequence is never cut in half.
size_t utf8_cut(const char *text, size_t length, size_t max)
{
    if (length <= max)
        return length;
    size_t n = max;
    while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

}  // namespace

void session_reset()
{
    ses = SessionState{};
}

uint32_t link_datagram_count()
{
    return ses.datagrams;
}

char *device_name_buffer()
{
    return ses.device_name;
}

void link_on_datagram(const uint8_t *bytes, size_t length, uint32_t sender_ipv4, uint16_t,
                      uint32_t now)
{
    LinkState state = link_state();
    if (state == LINK_SEARCHING) {
        discovery_reply_handle(&device_table, bytes, length, sender_ipv4, link_desk_port(),
                               model_desc->device_code);
        return;
    }
    if (sender_ipv4 != link_console_ipv4())
        return;
    if (!check_frame(bytes, length)) {
        // Several frames, or a damaged one: only the connected state looks
        // further (the dispatcher checks each frame).
        if (state == LINK_CONNECTED)
            dispatch(bytes, length, now);
        return;
    }
    uint8_t kind = bytes[2];
    if (auth_is_challenge(bytes, length)) {
        auth_on_challenge(bytes, length);
        return;
    }
    if (kind == MSG_CONSOLE_FULL) {
        hooks.log_line("mesa cheia (motivo %d)", length > 6 ? bytes[4] : 0);
        return;
    }
    if (kind == MSG_AUTH_ACCEPTED) {
        hooks.log_line("@k2");
        if (state != LINK_CONNECTED) {
            link_state_set(LINK_ACCEPTED);
            ses.accepted_at = now;
        }
        return;
    }
    if (auth_is_confirmation(bytes, length)) {
        // Unanswered (no usable key file): the wait for the confirmation
        // then runs out as if none had come.
        if (auth_on_confirmation(bytes, length) == 0 && link_state() == LINK_ACCEPTED) {
            link_state_set(LINK_CONNECTED);
            hooks.log_line("@k3");
        }
        return;
    }
    if (state == LINK_CONNECTING) {
        if (kind == MSG_AUTH_CHALLENGE)
            return;
        link_state_set(LINK_CONNECTED);
        hooks.log_line("@k0");
        dispatch(bytes, length, now);
    } else if (state == LINK_CONNECTED) {
        dispatch(bytes, length, now);
    }
}

void link_confirm_timeout(uint32_t now)
{
    if (link_state() == LINK_ACCEPTED && now - ses.accepted_at >= LINK_CONFIRM_WAIT_MS) {
        link_state_set(LINK_CONNECTED);
        hooks.log_line("@x3");
    }
}

void link_auto_start(const char *zv_a, uint32_t now, uint32_t start)
{
    if (link_state() != LINK_SEARCHING || !zv_a)
        return;
    if (std::strcmp(zv_a, "demo") == 0) {
        enter_demo();
        return;
    }
    if (std::strcmp(zv_a, "connect") == 0 && device_table.count > 0) {
        connect_to_device(0);
        return;
    }
    // Once in every second after the first, on the first pass of that second:
    // a loaded host may run no pass in a second's first few milliseconds.
    uint32_t elapsed = now - start;
    if (elapsed > 1000 && elapsed / 1000 != ses.last_search_second) {
        ses.last_search_second = elapsed / 1000;
        send_discovery_broadcast();
    }
}

void link_loop_pass(uint32_t now, const char *zv_a, uint32_t start)
{
    link_confirm_timeout(now);
    link_auto_start(zv_a, now, start);
    LinkState state = link_state();
    if (state == LINK_CONNECTED || state == LINK_DEMO)
        session_pump(now);
}

void connect_to_device(int index)
{
    if (index < 0 || index >= device_table.count || link_state() != LINK_SEARCHING)
        return;
    const DeviceEntry &e = device_table.entries[index];
    auth_forget();
    link_console_set(e.ip, e.port);
    hooks.device_list_close();
    bool loopback = e.ip == LINK_LOOPBACK;
    link_state_set(loopback ? LINK_CONNECTED : LINK_CONNECTING);
    char text[16];
    hooks.log_line("conectando em %s", link_ip_format(e.ip, text));
    if (!loopback)
        link_send_raw(e.ip, e.port, hello, sizeof hello);
}

void enter_demo()
{
    if (link_state() != LINK_SEARCHING)
        return;
    link_state_set(LINK_DEMO);
    hooks.device_list_close();
    hooks.log_line("demo");
    hooks.dynamics_meter_demo_caps();
    param_set_local(PARAM_DEMO_MARKER, 255);
    if (readout_complete())
        hooks.screen_show(hooks.screen_current_kind(), -1);
}

void device_rename(const char *name)
{
    if (!name)
        return;
    // The name goes into a line of a text command: a CR, LF or NUL in it
    // would end that line early or add lines of the sender's choosing.
    char clean[4 * DEVICE_NAME_BUF];
    size_t n = 0, length = std::strlen(name);
    for (size_t i = 0; i < length && n < sizeof clean - 1; ++i)
        if (name[i] != '\r' && name[i] != '\n')
            clean[n++] = name[i];
    n = utf8_cut(clean, n, DEVICE_NAME_BUF - 1);
    clean[n] = '\0';
    std::memcpy(ses.device_name, clean, n + 1);

    TextCommand cmd;
    text_command_init(&cmd);
    text_command_add(&cmd, "DEVNAME", clean, n);
    text_command_send(&cmd, MSG_TEXT_COMMAND);
    hooks.device_name_changed();
}

// The console's text replies (kinds 57 and 58) and the address check of the
// NETWORK fields, without the toolkit: what a reply sets and what it asks
// the pages to show.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum { NET_TEXT_MAX = 64, NET_APIP_MAX = 20, NET_DOMAIN_MAX = 40, DEVICE_TEXT_MAX = 64, REPLY_CMD_MAX = 24 };

// The console's network settings as last reported, edited until APPLY.
struct NetworkSettings {
    bool lan_dhcp;
    char lan_ip[NET_TEXT_MAX], lan_mask[NET_TEXT_MAX], lan_gateway[NET_TEXT_MAX], lan_dns[NET_TEXT_MAX];
    bool wifi_enabled;
    bool wifi_station;  // else access point
    bool wifi_dhcp;
    char wifi_ip[NET_TEXT_MAX], wifi_mask[NET_TEXT_MAX], wifi_gateway[NET_TEXT_MAX], wifi_dns[NET_TEXT_MAX];
    char ap_ssid[NET_TEXT_MAX], ap_key[NET_TEXT_MAX];
    char sta_ssid[NET_TEXT_MAX];
    bool connected;
    char apip[NET_APIP_MAX];
    char domain[NET_DOMAIN_MAX];
};

// Reads every network key present in the text. Returns true when any key
// was found (WIFI_STATE included).
bool network_info_parse(const char *text, size_t length, NetworkSettings *net);

// DEVNAME and FW_VER of a kind-57 reply into name and firmware (64 bytes
// each); true when either was found.
bool device_info_parse(const char *text, size_t length, char *name, char *firmware);

// What a kind-58 reply means.
enum TextReplyKind {
    TEXT_REPLY_COMMAND = 0,     // has CMD: a lock, password or reset answer (cmd filled)
    TEXT_REPLY_DEVNAME = 1,     // begins "DEVNAME=": the device name (name filled)
    TEXT_REPLY_SAVED = 2,       // a settings answer without RESULT, or with RESULT=OK
    TEXT_REPLY_FAILED = 3,      // a settings answer whose RESULT is not OK
    TEXT_REPLY_IGNORED = 4,     // begins "DEVNAME" without "="
};
struct TextReply {
    TextReplyKind kind;
    char cmd[REPLY_CMD_MAX];     // the CMD value
    char result[REPLY_CMD_MAX];  // the RESULT value, "" when absent
    bool has_result;
    char name[DEVICE_TEXT_MAX];  // the device name, up to its line end
};
void text_reply_classify(const char *text, size_t length, TextReply *out);

// A dotted IPv4 address: exactly four parts of 1 to 3 decimal digits, each
// 0..255, and nothing else.
bool ipv4_text_valid(const char *text);

// The console's text replies and the address check.
#include "screens/setup/system_reply_logic.h"

#include <string.h>

#include "link/text.h"

namespace {

// "off" clears the flag, anything else sets it.
void flag_key(const char *text, size_t length, const char *key, bool *flag, bool *found)
{
    // A missing key leaves both flag and found as they were, so a partial reply changes only the
    // flags it names. The comparison is case-sensitive: "OFF" sets the flag.
    char v[NET_TEXT_MAX];
    if (!text_value_get(text, length, key, v, sizeof v)) return;
    *flag = strcmp(v, "off") != 0;
    *found = true;
}

void text_key(const char *text, size_t length, const char *key, char *dest, size_t capacity, bool *found)
{
    // found is raised here but never lowered, so one variable can collect the outcome of a whole
    // run of calls.
    if (text_value_get(text, length, key, dest, capacity)) *found = true;
}

}  // namespace

bool network_info_parse(const char *text, size_t length, NetworkSettings *net)
{
    bool found = false;
    char v[NET_TEXT_MAX];
    flag_key(text, length, "ETH_DHCP", &net->lan_dhcp, &found);
    text_key(text, length, "ETH_IP", net->lan_ip, sizeof net->lan_ip, &found);
    text_key(text, length, "ETH_NETMASK", net->lan_mask, sizeof net->lan_mask, &found);
    text_key(text, length, "ETH_GATEWAY", net->lan_gateway, sizeof net->lan_gateway, &found);
    text_key(text, length, "ETH_DNS", net->lan_dns, sizeof net->lan_dns, &found);
    if (text_value_get(text, length, "WIFI_MODE", v, sizeof v)) {
        // Only the exact text "sta" means station; any other value selects access point.
        net->wifi_station = strcmp(v, "sta") == 0;
        found = true;
    }
    text_key(text, length, "AP_SSID", net->ap_ssid, sizeof net->ap_ssid, &found);
    text_key(text, length, "AP_KEY", net->ap_key, sizeof net->ap_key, &found);
    text_key(text, length, "STA_SSID", net->sta_ssid, sizeof net->sta_ssid, &found);
    text_key(text, length, "APIP", net->apip, sizeof net->apip, &found);
    text_key(text, length, "DOMAIN", net->domain, sizeof net->domain, &found);
    flag_key(text, length, "WIFI_DHCP", &net->wifi_dhcp, &found);
    text_key(text, length, "WIFI_IP", net->wifi_ip, sizeof net->wifi_ip, &found);
    text_key(text, length, "WIFI_NETMASK", net->wifi_mask, sizeof net->wifi_mask, &found);
    text_key(text, length, "WIFI_GATEWAY", net->wifi_gateway, sizeof net->wifi_gateway, &found);
    text_key(text, length, "WIFI_DNS", net->wifi_dns, sizeof net->wifi_dns, &found);
    if (text_value_get(text, length, "WIFI_STATE", v, sizeof v)) {
        // Opposite default to flag_key: any value other than "up" counts as not connected.
        net->connected = strcmp(v, "up") == 0;
        found = true;
    }
    flag_key(text, length, "WIFI_EN", &net->wifi_enabled, &found);
    return found;
}

bool device_info_parse(const char *text, size_t length, char *name, char *firmware)
{
    // Both lookups run before the results are joined. Writing them directly around || would skip
    // FW_VER whenever DEVNAME was found.
    bool a = text_value_get(text, length, "DEVNAME", name, DEVICE_TEXT_MAX);
    bool b = text_value_get(text, length, "FW_VER", firmware, DEVICE_TEXT_MAX);
    return a || b;
}

void text_reply_classify(const char *text, size_t length, TextReply *out)
{
    // Zeroing leaves the strings empty, but it also makes kind TEXT_REPLY_COMMAND, so every path
    // below has to set kind itself.
    memset(out, 0, sizeof *out);
    // RESULT is read before the first return so that command replies carry it too.
    out->has_result = text_value_get(text, length, "RESULT", out->result, sizeof out->result);
    if (text_value_get(text, length, "CMD", out->cmd, sizeof out->cmd)) {
        out->kind = TEXT_REPLY_COMMAND;
        return;
    }
    // The length is tested first so that memcmp does not read past a shorter payload.
    if (length >= 8 && memcmp(text, "DEVNAME=", 8) == 0) {
        // Only the first line: a RESULT line after it is not part of the name.
        text_value_get(text, length, "DEVNAME", out->name, sizeof out->name);
        out->kind = TEXT_REPLY_DEVNAME;
        return;
    }
    // Reached only when "=" does not follow directly, so "DEVNAME2=x" is ignored as well.
    if (length >= 7 && memcmp(text, "DEVNAME", 7) == 0) {
        out->kind = TEXT_REPLY_IGNORED;
        return;
    }
    // No RESULT and RESULT=OK both count as saved; RESULT=ok counts as failed.
    out->kind = out->has_result && strcmp(out->result, "OK") != 0 ? TEXT_REPLY_FAILED : TEXT_REPLY_SAVED;
}

bool ipv4_text_valid(const char *text)
{
    if (!text) return false;
    const char *p = text;
    for (int part = 0; part < 4; part++) {
        int digits = 0, value = 0;
        while (*p >= '0' && *p <= '9') {
            // Stopping at the fourth digit keeps value at 999 or less, so it cannot overflow.
            // "0001" fails here, while "010" passes as 10.
            if (++digits > 3) return false;
            value = value * 10 + (*p++ - '0');
        }
        if (digits == 0 || value > 255) return false;
        // The first three parts must end in a dot. For "1.2.3" the terminator fails this test and
        // the function returns before reading further.
        if (part < 3 && *p++ != '.') return false;
    }
    return *p == '\0';
}

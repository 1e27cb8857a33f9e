// The NETWORK sub-page (LAN and Wi-Fi settings of the console), the VERSION
// sub-page (device name and firmware) and the LANGUAGE sub-page.
#include "screens/setup/network_page.h"

#include <stdio.h>
#include <string.h>

#include "link/frame.h"
#include "link/link.h"
#include "link/session.h"
#include "link/text.h"
#include "screens/setup/system_page.h"
#include "ui/ui_lang.h"
#include "ui/ui_look.h"
#include "ui/ui_popup.h"
#include "ui/ui_text.h"
#include "ui/ui_text_entry.h"
#include "ui/ui_widgets.h"

namespace {

// Must equal the number of F_ constants below: four LAN addresses, four Wi-Fi addresses and three
// texts.
enum { NET_FIELD_COUNT = 11 };

// One editable text of the page.
struct NetField {
    // Points into the page record. Editing treats it as NET_TEXT_MAX bytes long, so any buffer
    // listed in field() must have that size.
    char *buf;
    bool validate;  // dotted IPv4 only
    bool secret;    // shown masked, typed in password mode
};

struct NetworkPage {
    NetworkSettings net;
    // Holds the queries to one round until network_page_reset clears it.
    bool queries_sent;
    bool scan_open;
    bool opened;  // NETWORK was built at least once in this run
    // Typed in the scan dialog. It survives closing the dialog and is cleared by
    // network_page_reset.
    char scan_password[NET_TEXT_MAX];
    char firmware[DEVICE_TEXT_MAX];
    // Kept in the static record because click callbacks and the text entry hold pointers to these
    // entries after the builder has returned.
    NetField fields[NET_FIELD_COUNT];
};
NetworkPage page;

// The order carries meaning. Each address group runs IP, mask, gateway, DNS, so the panels and
// dhcp_set can add 0 to 3 to its first constant. field() also derives its flags from the position.
enum {
    F_LAN_IP, F_LAN_MASK, F_LAN_GW, F_LAN_DNS,
    F_WIFI_IP, F_WIFI_MASK, F_WIFI_GW, F_WIFI_DNS,
    F_AP_SSID, F_AP_KEY, F_SCAN_KEY,
};

// Refills the entry on each call and returns its fixed address, so no setup step is needed, even
// after a reset has zeroed the table. For i = 8 (F_AP_SSID) both flags are false, and for i = 9
// (F_AP_KEY) secret is true. Below 8 the text must be an IPv4 address.
NetField *field(int i)
{
    NetworkSettings &n = page.net;
    // Must list the buffers in the order of the F_ constants, or a box would edit another
    // setting's text.
    char *bufs[NET_FIELD_COUNT] = {n.lan_ip,  n.lan_mask,  n.lan_gateway,  n.lan_dns, n.wifi_ip,
                                   n.wifi_mask, n.wifi_gateway, n.wifi_dns, n.ap_ssid, n.ap_key,
                                   page.scan_password};
    NetField &f = page.fields[i];
    f.buf = bufs[i];
    f.validate = i < F_AP_SSID;
    f.secret = i >= F_AP_KEY;
    return &f;
}

// Callbacks change the page record first and then call this, because the builders read everything
// they show from that record.
void redraw(void) { system_subpage_redraw(SYSTEM_SLOT_NETWORK); }

// Each key goes out with a null value, since just its name is asked about. All keys share one
// MSG_TEXT_QUERY message.
void query_send(const char *const *keys, int n)
{
    TextCommand q;
    text_command_init(&q);
    for (int i = 0; i < n; i++) text_command_add_str(&q, keys[i], nullptr);
    text_command_end_line(&q);
    text_command_send(&q, MSG_TEXT_QUERY);
}

void network_queries_send(void)
{
    static const char *const lan[] = {"ETH_DHCP", "ETH_IP", "ETH_NETMASK", "ETH_GATEWAY", "ETH_DNS"};
    static const char *const ap[] = {"AP_SSID", "AP_KEY", "STA_SSID", "STA_KEY", "APIP", "DOMAIN"};
    static const char *const wifi[] = {"WIFI_MODE", "WIFI_DHCP",    "WIFI_IP",    "WIFI_NETMASK",
                                       "WIFI_GATEWAY", "WIFI_DNS", "WIFI_STATE", "WIFI_EN"};
    // The counts repeat the lengths of the arrays above, so a key added there needs its number
    // raised here.
    query_send(lan, 5);
    query_send(ap, 6);
    query_send(wifi, 8);
}

// One "*" per character, at most 63.
void mask_text(char *out, size_t size, const char *text)
{
    size_t n = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter gives one star. The
    // test n + 1 < size keeps a byte for the NUL, which means size must be at least 1.
    for (const unsigned char *p = (const unsigned char *)text; *p && n + 1 < size && n < 63; p++)
        if ((*p & 0xC0) != 0x80) out[n++] = '*';
    out[n] = '\0';
}

void network_field_edit_cb(lv_event_t *e)
{
    NetField *f = (NetField *)lv_event_get_user_data(e);
    // The limit leaves room for the NUL. The field goes along as the context, which is how
    // network_field_entered knows where to store the text.
    text_entry_open_over(lv_event_get_target(e), f->buf, NET_TEXT_MAX - 1, f->secret, network_field_entered, f);
}

// A field box showing the field's text (masked for a secret one).
lv_obj_t *field_box_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, NetField *f, bool read_only)
{
    char shown[NET_TEXT_MAX];
    if (f->secret)
        mask_text(shown, sizeof shown, f->buf);
    else
        snprintf(shown, sizeof shown, "%s", f->buf);
    lv_obj_t *box = ui_make_field_box(parent, x, y, w, 48, nullptr);
    lv_obj_t *label = ui_make_plain_label(box, shown, font_for_size(4), 0);
    lv_obj_set_pos(label, 10, 10);
    lv_obj_set_width(label, (lv_coord_t)(w - 20));
    // A long value is cut at the edge of the box, which keeps it on one line.
    lv_label_set_long_mode(label, LV_LABEL_LONG_CLIP);
    // A read-only box gets no click callback, so it cannot open the text entry. The panels use
    // this for addresses while DHCP is on.
    if (read_only) {
        lv_obj_set_style_bg_opa(box, LV_OPA_TRANSP, 0);
        lv_obj_set_style_border_color(box, ui_c565(0x2986), 0);
        lv_obj_set_style_text_color(label, ui_c565(0xB5D8), 0);
    } else {
        lv_obj_set_style_text_color(label, ui_color(0xF5F7F9), 0);
        lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(box, network_field_edit_cb, LV_EVENT_CLICKED, f);
    }
    return box;
}

void value_field_row_build(lv_obj_t *parent, lv_coord_t y, lv_coord_t c, const char *caption, NetField *f,
                           bool read_only)
{
    ui_make_label(parent, 32, (lv_coord_t)(y + 12), 190, caption, 4, 0xB3B9C0, UI_ALIGN_LEFT);
    // The box starts at 220 and ends at 220 + c - 252 = c - 32, which leaves the same margin of 32
    // on the right as the caption has on the left.
    field_box_build(parent, 220, y, (lv_coord_t)(c - 252), f, read_only);
}

// The switch shows the state it was built with. A click flips the flag in the page record, and the
// redraw that follows builds a new switch.
void dhcp_switch_row_build(lv_obj_t *parent, lv_coord_t y, lv_coord_t c, bool state, lv_event_cb_t cb)
{
    lv_obj_t *row = ui_make_box(parent, 16, y, (lv_coord_t)(c - 32), 52);
    lv_obj_set_style_radius(row, 8, 0);
    lv_obj_add_flag(row, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_bg_opa(row, LV_OPA_TRANSP, 0);
    lv_obj_set_style_bg_color(row, ui_c565(0x31C8), LV_STATE_PRESSED);
    lv_obj_set_style_bg_opa(row, LV_OPA_COVER, LV_STATE_PRESSED);
    ui_make_label(row, 16, 12, (lv_coord_t)(c - 120), "Obtain an IP address automatically", 4, 0xF5F7F9,
                  UI_ALIGN_LEFT);
    lv_obj_t *sw = ui_make_switch(row, (lv_coord_t)(c - 92), 14, 0x03B1E7);
    switch_set_on(sw, state);
    // The callback sits on the row, so a tap on the text works as well as one near the switch.
    lv_obj_add_event_cb(row, cb, LV_EVENT_CLICKED, nullptr);
}

// Changes the page alone, and nothing reaches the console until APPLY. Turning DHCP on overwrites
// the four addresses from first_field onwards with 0.0.0.0. Turning it off again leaves those
// zeros, so typed addresses do not come back.
void dhcp_set(bool *flag, int first_field)
{
    *flag = !*flag;
    if (*flag)
        for (int i = 0; i < 4; i++) snprintf(field(first_field + i)->buf, NET_TEXT_MAX, "0.0.0.0");
    redraw();
}

void lan_dhcp_toggle_cb(lv_event_t *e) { (void)e, dhcp_set(&page.net.lan_dhcp, F_LAN_IP); }
void wifi_dhcp_toggle_cb(lv_event_t *e) { (void)e, dhcp_set(&page.net.wifi_dhcp, F_WIFI_IP); }

// Every line of these commands ends in a newline, the last one too.
void command_send(const char *const *keys, const char *const *values, int n)
{
    TextCommand c;
    text_command_init(&c);
    for (int i = 0; i < n; i++) text_command_add_str(&c, keys[i], values[i]);
    text_command_end_line(&c);
    text_command_send(&c, MSG_TEXT_COMMAND);
}

void lan_apply_cb(lv_event_t *e)
{
    (void)e;
    // All five lines are sent each time, even with DHCP on, when the addresses are usually the
    // zeros that dhcp_set wrote.
    const NetworkSettings &n = page.net;
    const char *const keys[] = {"ETH_DHCP", "ETH_IP", "ETH_NETMASK", "ETH_GATEWAY", "ETH_DNS"};
    const char *const values[] = {n.lan_dhcp ? "on" : "off", n.lan_ip, n.lan_mask, n.lan_gateway, n.lan_dns};
    command_send(keys, values, 5);
}

void wifi_station_apply_cb(lv_event_t *e)
{
    (void)e;
    const NetworkSettings &n = page.net;
    const char *const keys[] = {"WIFI_MODE", "WIFI_DHCP", "WIFI_IP", "WIFI_NETMASK", "WIFI_GATEWAY", "WIFI_DNS"};
    // "sta" is sent together with the addresses, so this button is also what asks the console for
    // station mode. The tab above only changes what the page shows.
    const char *const values[] = {"sta", n.wifi_dhcp ? "on" : "off", n.wifi_ip, n.wifi_mask, n.wifi_gateway,
                                  n.wifi_dns};
    command_send(keys, values, 6);
}

void wifi_ap_apply_cb(lv_event_t *e)
{
    (void)e;
    const NetworkSettings &n = page.net;
    // WPA passphrases need at least 8 characters. strlen counts bytes, so four two-byte letters
    // pass as well. On a short one nothing is sent and the typed text stays in the field.
    if (strlen(n.ap_key) < 8) {
        ui_toast_show("Password must be at least 8 characters!", 0xFF0000);
        return;
    }
    const char *const keys[] = {"WIFI_MODE", "AP_SSID", "AP_KEY"};
    const char *const values[] = {"ap", n.ap_ssid, n.ap_key};
    command_send(keys, values, 3);
}

// Takes effect at once, without APPLY. The old state is kept in was_on because the flag is flipped
// before the value is chosen: from on, the page turns off and "off" is sent.
void wifi_enable_toggle_cb(lv_event_t *e)
{
    (void)e;
    bool was_on = page.net.wifi_enabled;
    page.net.wifi_enabled = !was_on;
    const char *const key[] = {"WIFI_EN"};
    const char *const value[] = {was_on ? "off" : "on"};
    command_send(key, value, 1);
    redraw();
}

void wifi_mode_select_cb(lv_event_t *e)
{
    // The AP tab carries 0, which arrives as a null pointer, and the Station tab carries 1.
    page.net.wifi_station = lv_event_get_user_data(e) != nullptr;
    redraw();
}

void wifi_scan_open_cb(lv_event_t *e)
{
    (void)e;
    // The dialog is not created here. The flag makes network_page_build add it at each redraw, so
    // it stays up while settings arrive or its password is edited.
    page.scan_open = true;
    link_send_message(MSG_NET_STATUS, nullptr, 0);
    redraw();
}

void wifi_scan_refresh_cb(lv_event_t *e)
{
    (void)e;
    // No redraw follows, since asking changes nothing that the page shows.
    link_send_message(MSG_NET_STATUS, nullptr, 0);
}

void wifi_scan_close_cb(lv_event_t *e)
{
    // A click inside the dialog box is the box's, not the layer's.
    if (lv_event_get_current_target(e) != lv_event_get_target(e)) return;
    // Both dialog buttons come here too. They pass the test above because the button is the target
    // as well as the object that holds the callback.
    page.scan_open = false;
    redraw();
}

lv_obj_t *apply_button(lv_obj_t *panel, lv_coord_t c, lv_event_cb_t cb)
{
    // c - 212 plus the width of 180 leaves a margin of 32 at the right edge.
    UiButton b = ui_make_button(panel, (lv_coord_t)(c - 212), 520, 180, 56, "APPLY", 4);
    ui_button_set_look(b, 1);
    lv_obj_add_event_cb(b.obj, cb, LV_EVENT_CLICKED, nullptr);
    return b.obj;
}

void lan_panel_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t c)
{
    static const char *const captions[4] = {"IP address:", "Subnet mask:", "Gateway:", "DNS:"};
    lv_obj_t *panel = ui_make_panel(parent, x, y, c, 600);
    ui_make_label(panel, 32, 28, (lv_coord_t)(c - 64), "LAN", 6, 0xF5F7F9, UI_ALIGN_LEFT);
    dhcp_switch_row_build(panel, 84, c, page.net.lan_dhcp, lan_dhcp_toggle_cb);
    // Rows are 64 apart, at 160, 224, 288 and 352, so the last ends at 400, well above APPLY at
    // 520. The fields become read-only while DHCP is on.
    for (int i = 0; i < 4; i++)
        value_field_row_build(panel, (lv_coord_t)(160 + 64 * i), c, captions[i], field(F_LAN_IP + i),
                              page.net.lan_dhcp);
    apply_button(panel, c, lan_apply_cb);
}

// Draws the AP or the Station half according to wifi_station, and on top of it a cover when Wi-Fi
// is off. The header with the on/off switch is common to all three cases.
void wifi_panel_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t c)
{
    static const char *const captions[4] = {"IP address:", "Subnet mask:", "Gateway:", "DNS:"};
    const NetworkSettings &n = page.net;
    lv_obj_t *panel = ui_make_panel(parent, x, y, c, 600);
    ui_make_label(panel, 32, 28, (lv_coord_t)(c - 200), "Wireless LAN", 6, 0xF5F7F9, UI_ALIGN_LEFT);

    // Ends at y 68, above the cover that starts at 76, so Wi-Fi can be switched on again while the
    // rest is blocked.
    lv_obj_t *area = ui_make_box(panel, (lv_coord_t)(c - 152), 20, 120, 48);
    lv_obj_add_flag(area, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_set_style_bg_opa(area, LV_OPA_TRANSP, 0);
    lv_obj_add_event_cb(area, wifi_enable_toggle_cb, LV_EVENT_CLICKED, nullptr);
    ui_make_label(area, 0, 12, 64, n.wifi_enabled ? "ON" : "OFF", 3, n.wifi_enabled ? 0x03B1E7 : 0xB3B9C0,
                  UI_ALIGN_RIGHT);
    switch_set_on(ui_make_switch(area, 76, 12, 0x03B1E7), n.wifi_enabled);

    lv_obj_t *strip = ui_make_box(panel, 32, 84, 308, 52);
    lv_obj_set_style_radius(strip, 12, 0);
    lv_obj_set_style_bg_opa(strip, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(strip, ui_c565(0x0861), 0);
    static const char *const tabs[2] = {"AP", "Station"};
    for (int t = 0; t < 2; t++) {
        // With wifi_station false, t = 0 compares false with false and the AP tab is current. With
        // it true, t = 1 matches instead.
        bool current = (t == 1) == n.wifi_station;
        lv_obj_t *tab = ui_make_box(strip, (lv_coord_t)(4 + 150 * t), 4, 150, 44);
        lv_obj_set_style_radius(tab, 9, 0);
        lv_obj_add_flag(tab, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_bg_opa(tab, current ? LV_OPA_COVER : LV_OPA_TRANSP, 0);
        lv_obj_set_style_bg_color(tab, ui_color(0x09C9), 0);
        lv_obj_set_style_bg_color(tab, ui_c565(0x09C9), 0);
        lv_obj_t *l = ui_make_label(tab, 0, 10, 150, tabs[t], 4, current ? 0x03B1E7 : 0xF5F7F9, UI_ALIGN_CENTER);
        // A label that took the press would keep it from the tab, which has the callback.
        lv_obj_clear_flag(l, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_add_event_cb(tab, wifi_mode_select_cb, LV_EVENT_CLICKED, (void *)(intptr_t)t);
    }

    if (n.wifi_station) {
        UiButton scan = ui_make_button(panel, (lv_coord_t)(c - 212), 86, 180, 48, "SCAN", 4);
        // Alignment is measured from inside the padding, so it is removed to put the symbol 22
        // from the button's edge.
        lv_obj_set_style_pad_left(scan.obj, 0, 0);
        lv_obj_t *sym = ui_make_plain_label(scan.obj, LV_SYMBOL_WIFI, &lv_font_builtin_20, 0);
        lv_obj_set_style_text_color(sym, ui_color(n.connected ? 0x3DBE6B : 0xB3B9C0), 0);
        lv_obj_align(sym, LV_ALIGN_LEFT_MID, 22, 0);
        lv_obj_add_event_cb(scan.obj, wifi_scan_open_cb, LV_EVENT_CLICKED, nullptr);
        ui_make_label(panel, 32, 172, 190, "Network", 4, 0xB3B9C0, UI_ALIGN_LEFT);
        lv_obj_t *ssid = ui_make_plain_label(panel, n.sta_ssid[0] ? n.sta_ssid : "-", font_for_size(4), 0);
        lv_obj_set_style_text_color(ssid, ui_color(0xF5F7F9), 0);
        lv_obj_set_pos(ssid, 220, 172);
        lv_obj_set_width(ssid, (lv_coord_t)(c - 252));
        dhcp_switch_row_build(panel, 214, c, n.wifi_dhcp, wifi_dhcp_toggle_cb);
        // Rows are 56 apart here, not 64 as in the LAN panel, because they start lower. The last
        // begins at 452 and ends at 500, whereas a step of 64 would end at 524 and run into APPLY
        // at 520.
        for (int i = 0; i < 4; i++)
            value_field_row_build(panel, (lv_coord_t)(284 + 56 * i), c, captions[i], field(F_WIFI_IP + i),
                                  n.wifi_dhcp);
        apply_button(panel, c, wifi_station_apply_cb);
    } else {
        value_field_row_build(panel, 160, c, "SSID", field(F_AP_SSID), false);
        value_field_row_build(panel, 224, c, "Password", field(F_AP_KEY), false);
        char text[NET_DOMAIN_MAX + 32];
        snprintf(text, sizeof text, "IP  %s", n.apip[0] ? n.apip : "-");
        lv_obj_t *ip = ui_make_plain_label(panel, text, font_for_size(4), 0);
        lv_obj_set_style_text_color(ip, ui_color(0xB3B9C0), 0);
        lv_obj_set_pos(ip, 32, 306);
        lv_obj_set_width(ip, (lv_coord_t)(c - 64));
        if (n.domain[0])
            snprintf(text, sizeof text, "URL  http://%s/", n.domain);
        else
            snprintf(text, sizeof text, "URL  -");
        lv_obj_t *url = ui_make_plain_label(panel, text, font_for_size(4), 0);
        lv_obj_set_style_text_color(url, ui_color(0xB3B9C0), 0);
        lv_obj_set_pos(url, 32, 340);
        lv_obj_set_width(url, (lv_coord_t)(c - 64));
        apply_button(panel, c, wifi_ap_apply_cb);
    }

    // Created last, so it lies over everything below the header, and being clickable it catches
    // the taps meant for the fields. An opacity of 190 out of 255 lets the settings show through
    // dimmed.
    if (!n.wifi_enabled) {
        lv_obj_t *cover = ui_make_box(panel, 0, 76, c, 524);
        lv_obj_add_flag(cover, LV_OBJ_FLAG_CLICKABLE);
        lv_obj_set_style_bg_color(cover, ui_c565(0x1904), 0);
        lv_obj_set_style_bg_opa(cover, 190, 0);
        // 248 is the height in the panel, and 76 is taken off because the label's parent is the
        // cover.
        ui_make_label(cover, 0, 248 - 76, c, "Wi-Fi is off", 4, 0xB3B9C0, UI_ALIGN_CENTER);
    }
}

void scan_dialog_build(lv_obj_t *parent)
{
    lv_disp_t *disp = lv_disp_get_default();
    // Spans the whole screen, so it keeps taps away from the page, and a tap outside the box
    // closes the dialog.
    lv_obj_t *layer = ui_make_box(parent, 0, 0, lv_disp_get_hor_res(disp), lv_disp_get_ver_res(disp));
    lv_obj_t *box = dialog_box_create(layer, 680, 700, "Wi-Fi networks");
    lv_obj_add_event_cb(layer, wifi_scan_close_cb, LV_EVENT_CLICKED, nullptr);
    UiButton refresh = ui_make_button(box, 488, 22, 160, 48, "Refresh", 4);
    lv_obj_add_event_cb(refresh.obj, wifi_scan_refresh_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_t *area = ui_make_box(box, 32, 90, 616, 400);
    lv_obj_set_style_radius(area, 8, 0);
    lv_obj_set_style_bg_opa(area, LV_OPA_COVER, 0);
    lv_obj_set_style_bg_color(area, ui_c565(0x10A2), 0);
    ui_make_label(area, 0, 180, 616, "Searching...", 4, 0xB3B9C0, UI_ALIGN_CENTER);
    ui_make_label(box, 32, 522, 0, "Password", 4, 0xB3B9C0, UI_ALIGN_LEFT);
    // An ordinary field, so storing its text redraws the page, and scan_open, still set, brings
    // the dialog back with the new mask.
    field_box_build(box, 180, 510, 468, field(F_SCAN_KEY), false);
    // Joining a network is not offered: both buttons only close the dialog.
    UiButton connect = dialog_button_add(box, 0, "CONNECT", 0x03B1E7);
    UiButton cancel = dialog_button_add(box, 1, "CANCEL", 0);
    lv_obj_add_event_cb(connect.obj, wifi_scan_close_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(cancel.obj, wifi_scan_close_cb, LV_EVENT_CLICKED, nullptr);
}

void version_redraw(void) { system_subpage_redraw(SYSTEM_SLOT_VERSION); }

void devname_entered(const char *text, void *ctx)
{
    (void)ctx;
    // A null text leaves the name unchanged.
    if (text) device_rename(text);  // redraws VERSION through device_name_changed
}

void devname_edit_cb(lv_event_t *e)
{
    // The entry starts from the current name. Its limit leaves a byte for the NUL in a buffer of
    // DEVICE_TEXT_MAX.
    text_entry_open_over(lv_event_get_target(e), device_name_buffer(), DEVICE_TEXT_MAX - 1, false, devname_entered,
                         nullptr);
}

}  // namespace

// Gives out the live record and not a copy, so a change made through it shows at the next redraw.
NetworkSettings *network_settings(void) { return &page.net; }
bool network_was_opened(void) { return page.opened; }
// Holds DEVICE_TEXT_MAX bytes including the NUL. While it is empty the VERSION page shows "-".
char *device_firmware_buffer(void) { return page.firmware; }
bool network_scan_dialog_open(void) { return page.scan_open; }

// Makes the next build ask the console again. The settings received so far and the opened flag are
// kept, so the page can show old values until replies arrive.
void network_page_reset(void)
{
    page.scan_password[0] = '\0';
    page.queries_sent = false;
    page.scan_open = false;
}

void network_state_reset_for_tests(void) { memset(&page, 0, sizeof page); }

void network_info_apply(const char *text, size_t length)
{
    // Redraws when the parser returns true. The text goes straight into the record that the fields
    // edit, so a value it sets replaces one typed and not yet applied.
    if (network_info_parse(text, length, &page.net)) redraw();
}

void network_field_entered(const char *text, void *ctx)
{
    NetField *f = (NetField *)ctx;
    if (!text || !f) return;
    // An address that is empty or not valid IPv4 is dropped without a message, and the old one
    // stays. The SSID and the passwords skip this check, so they may be emptied.
    if (f->validate && (!text[0] || !ipv4_text_valid(text))) return;
    text_copy_utf8(f->buf, NET_TEXT_MAX, text);
    redraw();
}

// Runs at every redraw, not just on opening, so whatever it does beyond building widgets needs a
// guard.
void network_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    // Without this guard each reply would redraw the page through network_info_apply, and each
    // redraw would send the queries again, without end.
    if (!page.queries_sent) {
        network_queries_send();
        page.queries_sent = true;
    }
    page.opened = true;
    system_subpage_header(parent, x, y, w, h, "NETWORK");
    // Two equal panels share the width with margins of 32 and a gap of 24. For w = 1920, c is 1832
    // / 2 = 916, the panels start at 32 and 972, and the second ends at 1888.
    lv_coord_t c = (lv_coord_t)((w - 88) / 2);
    lan_panel_build(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 96), c);
    wifi_panel_build(parent, (lv_coord_t)(x + c + 56), (lv_coord_t)(y + 96), c);
    // Comes last so that it lies over both panels.
    if (page.scan_open) scan_dialog_build(parent);
}

void version_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    system_subpage_header(parent, x, y, w, h, "VERSION");
    lv_obj_t *panel = ui_make_panel(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 96), (lv_coord_t)(w - 64), 176);
    ui_make_label(panel, 32, 38, 220, "Device name", 4, 0xB3B9C0, UI_ALIGN_LEFT);
    lv_obj_t *box = ui_make_field_box(panel, 260, 28, (lv_coord_t)(w - 356), 48, nullptr);
    lv_obj_t *name = ui_make_plain_label(box, device_name_buffer(), font_for_size(4), 0);
    lv_obj_set_style_text_color(name, ui_color(0xF5F7F9), 0);
    lv_obj_set_pos(name, 10, 10);
    lv_obj_add_flag(box, LV_OBJ_FLAG_CLICKABLE);
    lv_obj_add_event_cb(box, devname_edit_cb, LV_EVENT_CLICKED, nullptr);
    lv_obj_t *divider = ui_make_box(panel, 32, 88, (lv_coord_t)(w - 128), 1);
    ui_set_bg_color_raw(divider, 0x2E3135);
    ui_make_label(panel, 32, 110, 220, "Firmware", 4, 0xB3B9C0, UI_ALIGN_LEFT);
    lv_obj_t *fw = ui_make_plain_label(panel, page.firmware[0] ? page.firmware : "-", font_for_size(4), 0);
    lv_obj_set_style_text_color(fw, ui_color(0xF5F7F9), 0);
    // 270 is the name box's x of 260 plus its inner 10, which lines the firmware text up with the
    // device name.
    lv_obj_set_pos(fw, 270, 110);
    lv_obj_set_width(fw, (lv_coord_t)(w - 364));
}

void language_page_build(lv_obj_t *parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h)
{
    system_subpage_header(parent, x, y, w, h, "LANGUAGE");
    int n = lang_count();
    lv_obj_t *panel =
        ui_make_panel(parent, (lv_coord_t)(x + 32), (lv_coord_t)(y + 96), (lv_coord_t)(w - 64), (lv_coord_t)(72 * n + 16));
    for (int i = 0; i < n; i++) {
        // Rotates the list by one, so language 0 comes last: with n = 3 the rows show 1, 2, 0.
        int lang = (i + 1) % n;  // Portuguese first
        bool current = lang == lang_current();
        lv_obj_t *row = ui_make_box(panel, 8, (lv_coord_t)(8 + 72 * i), (lv_coord_t)(w - 80), 72);
        lv_obj_set_style_radius(row, 8, 0);
        lv_obj_add_flag(row, LV_OBJ_FLAG_CLICKABLE);
        // The current language keeps its highlight. Other rows are transparent, and the pressed
        // style gives them a colour while they are touched.
        lv_obj_set_style_bg_opa(row, current ? LV_OPA_COVER : LV_OPA_TRANSP, 0);
        lv_obj_set_style_bg_color(row, ui_c565(0x09C9), 0);
        lv_obj_set_style_bg_color(row, ui_c565(0x31C8), LV_STATE_PRESSED);
        lv_obj_set_style_bg_opa(row, LV_OPA_COVER, LV_STATE_PRESSED);
        lv_obj_t *name = ui_make_plain_label(row, lang_display_name(lang), font_for_size(4), 0);
        lv_obj_set_style_text_color(name, ui_color(current ? 0x03B1E7 : 0xF5F7F9), 0);
        lv_obj_set_pos(name, 24, 22);
        // The name ends at w - 160 in a row w - 80 wide, which keeps 80 free for the check mark.
        lv_obj_set_width(name, (lv_coord_t)(w - 184));
        if (current) {
            lv_obj_t *check = ui_make_plain_label(row, LV_SYMBOL_OK, &lv_font_builtin_20, 0);
            lv_obj_set_style_text_color(check, ui_color(0x03B1E7), 0);
            lv_obj_align(check, LV_ALIGN_RIGHT_MID, -24, 0);
        }
        // Passes the language's own index, not the row number i, as the two differ after the
        // rotation.
        lv_obj_add_event_cb(row, lang_button_click_cb, LV_EVENT_CLICKED, (void *)(intptr_t)lang);
    }
}

void version_name_changed(void) { version_redraw(); }

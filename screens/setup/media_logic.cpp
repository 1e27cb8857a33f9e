// The media unit's state: statuses, modes, watchdog, busy window, claim and
// commands. The USB scan and the track lists are in usb_scan_logic.cpp.
#include "screens/setup/media_logic.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "link/frame.h"
#include "link/link.h"
#include "model/model.h"
#include "model/param.h"

// Keeps the media unit's state in one global record, media, and turns user actions into three-byte
// commands. Status messages enter at media_status_apply, which stamps the time and picks one of
// three forms by the first byte; changes reach the screen through the optional hooks of
// media_view. media_timer_step has to be called repeatedly, as it notices a silent unit, limits
// counter redraws and drives the USB scan. media_claim_step, also meant for repeated calls, finds
// out whether another client uses the unit.
MediaState media;
MediaView media_view;

namespace {

// With this default every time difference is 0, so the watchdog and the busy window do not run out
// until a real clock is set.
uint32_t no_clock(void) { return 0; }

int send_to_console(const uint8_t *payload, size_t length)
{
    return link_send_message(MSG_MEDIA_COMMAND, payload, length);
}

void stdout_sink(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

const char *const device_names[] = {
    "none", "sd card", "u-disk", "fm", "linein", "unknown", "bluetooth",
    "linein to u-disk", "linein to sd card", "usb audio", "spdif",
};

// A hook may be null and is then skipped. The do-while makes the macro a single statement, so it
// can stand in an if without braces.
#define VIEW(fn) \
    do { if (media_view.fn) media_view.fn(); } while (0)

void track_form(const uint8_t *p)
{
    // The id has its high byte first: bytes 0, 0, 1, 2 give 258. The casts widen each byte before
    // its shift.
    uint32_t id = uint32_t(p[4]) << 24 | uint32_t(p[5]) << 16 | uint32_t(p[6]) << 8 | p[7];
    if (id != media.playing_file_id) {
        media.playing_file_id = id;
        VIEW(list_build);
    }
    // This form brings no elapsed minutes; those keep the value from the last status form.
    media.time.elapsed_sec = p[1];
    media.time.total_min = p[2];
    media.time.total_sec = p[3];
    VIEW(time_display);
}

void listing_form(const uint8_t *p)
{
    size_t n = p[1];
    // The count comes from the message itself, so it is limited before that many bytes are read.
    if (n > MEDIA_LISTING_TAKE_MAX) n = MEDIA_LISTING_TAKE_MAX;
    listing_stream_append(&usb.stream, p + 2, n);
}

void status_form(const uint8_t *p, uint32_t now)
{
    const uint8_t usb_state = p[0], device = p[1], state = p[2];

    if (usb_state != media.usb_state) {
        media.usb_state = usb_state;
        // State 2 with no drive known is a plug-in; any other new state with a drive known is a
        // removal. Clearing auto_done allows the new drive one automatic list reset.
        if (usb_state == 2) {
            if (!media.drive_present) {
                media_note("==== usb disk plug in ====");
                usb.removal_latch = false;
                media.drive_present = true;
                usb.auto_done = false;
            }
        } else if (media.drive_present) {
            media_usb_removed();
        }
    }

    if (device != media.play_device) {
        // A scan depends on the U-disk being the play device, so it is ended before the new device
        // is stored.
        if (device != PLAY_DEVICE_UDISK && media_scan_running()) media_scan_finished(USB_END_DEVICE);
        media.play_device = device;
        media_note("play device: %s", media_device_name(device));
    }

    // For Bluetooth, bytes 10 and 11 are flags where 0 means yes; for the disk and the recorder
    // the same bytes hold seconds and file type. The device test therefore comes first, and
    // leaving Bluetooth clears both flags.
    bool connected = device == PLAY_DEVICE_BLUETOOTH && p[10] == 0;
    bool playing = connected && p[11] == 0;
    if (connected != media.bt_connected || playing != media.bt_playing) {
        media.bt_connected = connected;
        media.bt_playing = playing;
        VIEW(bt_state_show);
    }

    if (state != media.play_state) {
        media.play_state = state;
        media_play_state_label(state);
    }

    if (device == PLAY_DEVICE_UDISK || device == PLAY_DEVICE_RECORDER) {
        // One byte holds two values: 0x38 gives file type 3 and, from the low half 8, repeat-one
        // on.
        media.file_type = uint8_t(p[11] >> 4);
        media.repeat_one = (p[11] & 0x0F) == 8;
        // Low byte first, unlike the id in track_form: 0x2C, 0x01 gives 300.
        media.track_count = uint16_t(p[5] | p[6] << 8);
        media.track_number = uint16_t(p[7] | p[8] << 8);
        media.time.elapsed_min = p[9];
        media.time.elapsed_sec = p[10];
        if (device == PLAY_DEVICE_RECORDER && media.recording) VIEW(recorder_time);
        if (device == PLAY_DEVICE_UDISK) {
            if ((state == PLAY_STATE_PLAYING || state == PLAY_STATE_PLAYING_ALT) &&
                media.track_number != media.song_announced) {
                media.song_announced = media.track_number;
                media_note("song change: %d", media.track_number);
            }
            VIEW(time_display);
            // A track count that differs from the listed one means the list is out of date.
            // auto_done is set before the reset, so the statuses that follow do not start it over
            // again.
            if (media.page_open && !media.claimed && !usb.auto_done && media.track_count != 0 &&
                !media_scan_running() && int(media.track_count) != usb.list_track_count) {
                usb.auto_done = true;
                media_browser_reset();
            }
        }
    }
    VIEW(time_display);

    if (!media.page_open) return;
    if (media.holdoff) {
        // Just after a source is picked, statuses may still name the old device and would switch
        // the tab back. The unsigned difference survives a clock wrap: 5 minus 0xFFFFFFFB is 10.
        if (now - media.holdoff_ms < MEDIA_HOLDOFF_MS) return;
        media.holdoff = false;
    }
    int mode = media_mode_for_device(device, state, media.mode);
    if (mode != media.mode) {
        media.mode = mode;
        VIEW(rebuild);
    }
}

}  // namespace

uint32_t (*media_clock)(void) = no_clock;
int (*media_send)(const uint8_t *payload, size_t length) = send_to_console;
void (*media_note_sink)(const char *line) = stdout_sink;

void media_note(const char *format, ...)
{
    char line[256];
    va_list ap;
    va_start(ap, format);
    // Longer notes are cut to 255 characters plus the terminator.
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    if (media_note_sink) media_note_sink(line);
}

const char *media_device_name(uint8_t device)
{
    return device < sizeof device_names / sizeof device_names[0] ? device_names[device] : "unknown";
}

int media_mode_for_device(uint8_t device, uint8_t play_state, int keep)
{
    switch (device) {
    case PLAY_DEVICE_SPDIF:
        // S/PDIF serves both the optical and the coaxial tab, and the device number does not tell
        // which. The current mode is kept unless the model's flags settle it while playing.
        if (play_state == PLAY_STATE_PLAYING && model_desc->media_variant && !model_desc->media_variant2)
            return MEDIA_MODE_COAX;
        return keep;
    case PLAY_DEVICE_RECORDER: return MEDIA_MODE_RECORDER;
    case PLAY_DEVICE_BLUETOOTH: return MEDIA_MODE_BLUETOOTH;
    default: return MEDIA_MODE_PLAYER;
    }
}

void media_status_apply(const uint8_t *payload, size_t length)
{
    // The forms index fixed bytes and rely on this length check. A message of another length does
    // not feed the watchdog either.
    if (length != MEDIA_STATUS_LEN) return;
    uint32_t now = media_clock();
    media.status_seen = true;
    media.last_status_ms = now;
    // Below 0x80 the first byte is the USB state itself; from 0x80 up it names a form. An unknown
    // form is dropped but still counts as a sign of life.
    if (payload[0] < 0x80) status_form(payload, now);
    else if (payload[0] == MEDIA_FORM_TRACK) track_form(payload);
    else if (payload[0] == MEDIA_FORM_LISTING) listing_form(payload);
}

void media_play_state_label(uint8_t state)
{
    // Only stopped and recording change the flag; other states leave it as it was. Callers store
    // play_state before calling.
    if (state == PLAY_STATE_STOPPED && media.recording) {
        media.recording = false;
        VIEW(recorder_time);
    } else if (state == PLAY_STATE_RECORDING) {
        media.recording = true;
    }
    if (state == PLAY_STATE_STOPPED || state == PLAY_STATE_RECORDING) VIEW(recorder_rebuild);
}

void media_enter(void)
{
    // A unit that already has a source is followed without a command, so its playback is not
    // disturbed.
    if (media.play_device != PLAY_DEVICE_NONE) {
        media.mode = media_mode_for_device(media.play_device, media.play_state, media.mode);
    } else {
        // Goes out only while page_open is still false, so the caller has to set that flag after
        // this call.
        if (!media.page_open) media_command_send(0, media.drive_present ? MEDIA_CODE_USB : MEDIA_CODE_BLUETOOTH);
        media_command_send(0, MEDIA_CODE_USB);
        media.mode = MEDIA_MODE_PLAYER;
        media.holdoff = true;
        media.holdoff_ms = media_clock();
    }
}

void media_timer_step(void)
{
    uint32_t now = media_clock();
    // A silent unit is treated as if it had reported stopped, no device and no drive. Clearing
    // status_seen at the end makes this run once for each silence.
    if (media.status_seen && now - media.last_status_ms > MEDIA_WATCHDOG_MS) {
        if (media.play_state != PLAY_STATE_STOPPED) {
            media.play_state = PLAY_STATE_STOPPED;
            media_play_state_label(PLAY_STATE_STOPPED);
        }
        if (media.play_device != PLAY_DEVICE_NONE) {
            if (media_scan_running()) media_scan_finished(USB_END_DEVICE);
            media.play_device = PLAY_DEVICE_NONE;
            media_note("play device: %s", media_device_name(PLAY_DEVICE_NONE));
        }
        if (media.bt_connected || media.bt_playing) {
            media.bt_connected = media.bt_playing = false;
            VIEW(bt_state_show);
        }
        if (media.drive_present && media.usb_state != 0) {
            media.usb_state = 0;
            media_usb_removed();
        }
        media.status_seen = false;
        media.last_status_ms = 0;
        VIEW(time_display);
    }

    // However many marks come in, the counter and list are redrawn at most once per interval.
    if (usb.counter_marked && now - usb.counter_ms >= MEDIA_COUNTER_REFRESH_MS) {
        usb.counter_marked = false;
        usb.counter_ms = now;
        VIEW(counter_show);
        VIEW(list_build);
    }

    // Only the scan step waits for the busy window after a transport command; everything above has
    // already run.
    if (media.busy) {
        if (now - media.busy_ms < MEDIA_BUSY_MS) return;
        media.busy = false;
    }
    media_scan_step();
}

bool media_claim_step(void)
{
    const uint16_t m = model_desc->media_claim_id;
    if (!media.page_open) {
        media.claimed = false;
        if (m) param_set(m, 0);
        return false;
    }
    // The id, not its value: a model whose claim id leaves no room for the
    // eight words below it only keeps its claim set.
    if (m <= 7) {
        if (media.claimed) {
            media.claimed = false;
            media_note("media: free");
            VIEW(rebuild);
        }
        if (m) param_set(m, 1);
        media.claim_runs++;
        return true;
    }
    bool claimed = false;
    // With m = 20, words 16..19 are compared with 12..15, and any difference means another client
    // holds the unit. Both sets need the top bit of their lowest word, and the first run is
    // skipped because nothing has been requested yet.
    if (media.claim_runs > 0 && (param_get(uint16_t(m - 4)) & 0x8000) && (param_get(uint16_t(m - 8)) & 0x8000)) {
        for (int k = 1; k <= 4; k++)
            if (param_get(uint16_t(m - k)) != param_get(uint16_t(m - k - 4))) claimed = true;
    }
    if (claimed != media.claimed) {
        media.claimed = claimed;
        if (claimed) {
            media_note("media: in use by another client");
            media_scan_stop_claimed();
        } else {
            media_note("media: free");
        }
        VIEW(rebuild);
    }
    uint16_t ids[9];
    // Asks for the eight words and the claim itself; the answers are judged in a later call.
    for (int i = 0; i < 9; i++) ids[i] = uint16_t(m - 8 + i);
    param_request(ids, 9);
    param_set(m, 1);
    media.claim_runs++;
    return true;
}

void media_command_send(uint8_t b0, uint8_t code)
{
    const uint8_t p[3] = {b0, 0x00, code};
    media_send(p, sizeof p);
}

void media_transport_send(uint8_t code)
{
    media_command_send(0, code);
    // Starts the window in which media_timer_step holds back the scan.
    media.busy = true;
    media.busy_ms = media_clock();
}

void media_transport_button(uint8_t code)
{
    // The play button is a toggle: while the unit plays, it sends pause.
    if (code == MEDIA_CODE_PLAY && media.play_state == PLAY_STATE_PLAYING) code = MEDIA_CODE_PAUSE;
    media_transport_send(code);
}

void media_source_form(int mode, uint8_t *b0, uint8_t *code)
{
    *b0 = 0;
    switch (mode) {
    case MEDIA_MODE_RECORDER: *code = MEDIA_CODE_RECORDER; break;
    case MEDIA_MODE_BLUETOOTH: *code = MEDIA_CODE_BLUETOOTH; break;
    // Optical and coaxial share one code, and b0 tells them apart: 3 for optical, 1 for coaxial
    // unless media_variant is set.
    case MEDIA_MODE_OPTICAL:
        *b0 = 3;
        *code = MEDIA_CODE_SPDIF;
        break;
    case MEDIA_MODE_COAX:
        // This model's coaxial tab drives the optical code.
        *b0 = model_desc->media_variant ? 3 : 1;
        *code = MEDIA_CODE_SPDIF;
        break;
    default: *code = MEDIA_CODE_USB; break;
    }
}

void media_source_select(int mode)
{
    // The tab changes at once, before the unit confirms, and the hold-off keeps older statuses
    // from undoing it.
    media.holdoff = true;
    media.holdoff_ms = media_clock();
    media.mode = mode;
    uint8_t b0, code;
    media_source_form(mode, &b0, &code);
    media_command_send(b0, code);
    VIEW(rebuild);
}

void media_panel_key_transport(int key)
{
    static const uint8_t player[3] = {MEDIA_CODE_PREV, MEDIA_CODE_NEXT, MEDIA_CODE_PLAY};
    static const uint8_t bluetooth[3] = {MEDIA_CODE_PREV, MEDIA_CODE_NEXT, MEDIA_CODE_BT_PLAY};
    // Keys 0, 1 and 2 are previous, next and play, and index the tables directly. The recorder
    // answers to key 2 alone, the optical and coaxial modes to none.
    if (key < 0 || key > 2) return;
    switch (media.mode) {
    case MEDIA_MODE_PLAYER: media_transport_button(player[key]); break;
    case MEDIA_MODE_BLUETOOTH: media_transport_send(bluetooth[key]); break;
    case MEDIA_MODE_RECORDER:
        if (key == 2) media_transport_send(MEDIA_CODE_RECORD);
        break;
    default: break;
    }
}

int media_tabs(int *modes)
{
    int n = 0;
    // The caller's array needs room for MEDIA_MODE_COUNT entries, since a model with neither flag
    // gets every mode.
    for (int m = 0; m < MEDIA_MODE_COUNT; m++) {
        if (m == MEDIA_MODE_OPTICAL && model_desc->media_variant) continue;
        if (m == MEDIA_MODE_COAX && model_desc->media_variant2) continue;
        modes[n++] = m;
    }
    return n;
}

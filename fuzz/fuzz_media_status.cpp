// Kind-113 media statuses on arbitrary bytes, with the 20 ms media timer
// running between them: the status forms, the mode and its hold-off, the
// watchdog, listing bytes fed into the stream and the USB scan behind it.
//
// Input: byte 0 bit 0 starts a folder scan first, bit 1 shrinks the tables
// (so their limits are reached); then statuses, each a length byte (12 most
// of the time: the length is taken mod 16) and that many bytes. The clock
// moves 20 ms per status, 700 ms when the length byte's top bit is set.
#include "screens/setup/media_logic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

uint32_t clock_ms;
uint32_t fake_clock() { return clock_ms; }
int quiet_send(const uint8_t *, size_t length) { return length <= 250 ? 0 : (abort(), 0); }
void quiet_note(const char *) {}

void check_tables()
{
    if (usb.stream.len > LISTING_STREAM_CAP) abort();
    if (usb.node_count < 0 || usb.node_count > usb.node_cap || usb.node_cap > USB_NODES_MAX) abort();
    if (usb.record_count < 0 || usb.record_count > usb.record_cap || usb.record_cap > USB_RECORDS_MAX) abort();
    if (usb.file_count < 0 || usb.file_count > usb.file_cap || usb.file_cap > USB_FILES_MAX) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    media_clock = fake_clock;
    media_send = quiet_send;
    media_note_sink = quiet_note;
    clock_ms = 100000;
    media_logic_reset();
    if (data[0] & 2) media_scan_limits(4, 3, 5);
    if (data[0] & 1) media_rescan();
    size_t off = 1;
    while (off < size) {
        uint8_t head = data[off++];
        size_t len = head & 15;
        if (len > size - off) len = size - off;
        media_status_apply(data + off, len);
        off += len;
        clock_ms += (head & 0x80) ? 700 : 20;
        media_timer_step();
        check_tables();
    }
    media_logic_reset();
    media_scan_limits(0, 0, 0);
    return 0;
}

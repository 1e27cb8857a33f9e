// The USB listing stream: gathering, frame checks and name decoding.
#include "screens/setup/usb_listing_stream.h"

#include <cstring>

namespace {

void drop_front(ListingStream *s, size_t n)
{
    if (n >= s->len) {
        s->len = 0;
        return;
    }
    memmove(s->buf, s->buf + n, s->len - n);
    s->len -= n;
}

uint8_t sum8(const uint8_t *p, size_t n)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < n; i++) sum = uint8_t(sum + p[i]);
    return sum;
}

// One UTF-16 unit as UTF-8. Units are taken alone (the console sends no
// surrogate pairs); a lone surrogate would make ill-formed UTF-8, so it
// becomes U+FFFD, still three bytes.
size_t put_unit(unsigned u, char *out)
{
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    if (u < 0x80) {
        out[0] = char(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = char(0xC0 | u >> 6);
        out[1] = char(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | u >> 12);
    out[1] = char(0x80 | (u >> 6 & 0x3F));
    out[2] = char(0x80 | (u & 0x3F));
    return 3;
}

}  // namespace

void listing_stream_clear(ListingStream *s) { s->len = 0; }

bool listing_stream_append(ListingStream *s, const uint8_t *bytes, size_t n)
{
    if (n > LISTING_STREAM_CAP - s->len) return false;
    memcpy(s->buf + s->len, bytes, n);
    s->len += n;
    return true;
}

size_t listing_name_decode(const uint8_t *frame, size_t frame_len, char *out)
{
    const size_t from = 12, end = frame_len - 1;  // the sum byte ends the name
    size_t n = 0;
    if (frame_len <= from + 1) {
        out[0] = 0;
        return 0;
    }
    if (!(frame[6] & LISTING_FLAG_UTF16)) {
        n = end - from;
        if (n > LISTING_NAME_8BIT_MAX) n = LISTING_NAME_8BIT_MAX;
        memcpy(out, frame + from, n);
        out[n] = 0;
        // An 8-bit name may hold a NUL; the name ends there.
        return strlen(out);
    }
    for (size_t i = from; i + 2 <= end && n <= LISTING_NAME_UTF16_STOP; i += 2) {
        unsigned u = unsigned(frame[i]) | unsigned(frame[i + 1]) << 8;
        if (u == 0) break;
        n += put_unit(u, out + n);
    }
    out[n] = 0;
    return n;
}

uint32_t listing_entry_file_id(const ListingEntry *e)
{
    return uint32_t(e->id[0]) << 24 | uint32_t(e->id[1]) << 16 | uint32_t(e->id[2]) << 8 | e->id[3];
}

int listing_stream_parse(ListingStream *s, ListingEntryFn fn, void *context)
{
    int handed = 0;
    while (s->len > 0) {
        const uint8_t *b = s->buf;
        if (b[0] != LISTING_FRAME_MARK) {
            drop_front(s, 1);
            continue;
        }
        if (s->len < 3) break;
        size_t c = size_t(b[1]) << 8 | b[2];
        // A length no frame can have is a false start: only its AA goes, so
        // a stray AA cannot make the stream wait for bytes that never come.
        if (c + 3 > LISTING_FRAME_MAX) {
            drop_front(s, 1);
            continue;
        }
        size_t total = c + 3;
        if (s->len < 4 || s->len < total) break;
        if (sum8(b, total - 1) != b[total - 1]) {
            drop_front(s, 1);
            continue;
        }
        if (total >= LISTING_FRAME_MIN) {
            ListingEntry e;
            e.status = b[3];
            e.handle[0] = b[4];
            e.handle[1] = b[5];
            e.flags = b[6];
            memcpy(e.id, b + 8, 4);
            e.name_len = listing_name_decode(b, total, e.name);
            drop_front(s, total);
            if (fn) fn(&e, context);
            handed++;
        } else {
            drop_front(s, total);
        }
    }
    return handed;
}

void listing_request_folder(const uint8_t id[4], uint8_t out[LISTING_REQ_FOLDER_LEN])
{
    const uint8_t r[LISTING_REQ_FOLDER_LEN] = {id[1], id[0], 0xD1, id[3], id[2], 0xD2, 0x02, 0x00, 0xD0};
    memcpy(out, r, sizeof r);
}

void listing_request_play(uint32_t file_id, uint8_t out[LISTING_REQ_PLAY_LEN])
{
    const uint8_t b8 = uint8_t(file_id >> 24), b9 = uint8_t(file_id >> 16), b10 = uint8_t(file_id >> 8),
                  b11 = uint8_t(file_id);
    const uint8_t r[LISTING_REQ_PLAY_LEN] = {b9, b8, 0xD1, b11, b10, 0xD2, 0x01, 0x00, 0xD0};
    memcpy(out, r, sizeof r);
}

void listing_request_next(const uint8_t handle[2], uint8_t out[LISTING_REQ_NEXT_LEN])
{
    const uint8_t r[LISTING_REQ_NEXT_LEN] = {handle[1], handle[0], 0xD1, 0x08, 0x00, 0xD0};
    memcpy(out, r, sizeof r);
}

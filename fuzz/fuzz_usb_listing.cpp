// The USB listing stream under arbitrary bytes in arbitrary splits: each
// chunk's first byte says how many of the following bytes arrive together
// (0..10, as one listing message carries), the stream is parsed after every
// chunk, and then it must hold at most its capacity and be empty or start
// with the beginning of one frame that can still complete.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/utf8.h"
#include "screens/setup/usb_listing_stream.h"

namespace {

void check_entry(const ListingEntry *e, void *)
{
    if (e->name_len >= LISTING_NAME_BUF || e->name[e->name_len] != 0) abort();
    if ((e->flags & LISTING_FLAG_UTF16) && !utf8_valid(e->name, e->name_len)) abort();
}

void check_settled(const ListingStream &s)
{
    if (s.len > LISTING_STREAM_CAP) abort();
    if (s.len == 0) return;
    if (s.buf[0] != LISTING_FRAME_MARK) abort();
    if (s.len < 3) return;
    size_t c = size_t(s.buf[1]) << 8 | s.buf[2];
    if (c + 3 > LISTING_FRAME_MAX) abort();
    size_t need = c + 3 < 4 ? 4 : c + 3;
    if (s.len >= need) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ListingStream s;
    s.len = 0;
    size_t i = 0;
    while (i < size) {
        size_t n = data[i++] % 11;
        if (n > size - i) n = size - i;
        listing_stream_append(&s, data + i, n);
        i += n;
        listing_stream_parse(&s, check_entry, nullptr);
        check_settled(s);
    }
    return 0;
}

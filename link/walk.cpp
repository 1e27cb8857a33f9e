#include "link/walk.h"

#include "link/frame.h"

int walk_datagram(const uint8_t *bytes, size_t length, WalkFrameFn fn, void *ctx)
{
    int handed = 0;
    size_t pos = 0;
    while (length - pos > 4) {
        const uint8_t *frame = bytes + pos;
        if (frame[0] != LINK_MARKER)
            break;
        size_t size = size_t(frame[1]) + 2;
        if (size > length - pos)
            break;
        // check_frame refuses sizes below 5, so a 4-byte frame whose CRC
        // happens to match is skipped like a bad one.
        if (check_frame(frame, size)) {
            fn(ctx, frame, size);
            ++handed;
        }
        pos += size;
    }
    return handed;
}

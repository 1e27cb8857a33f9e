#include "link/walk.h"

uint16_t walk_crc16(const uint8_t *bytes, int n)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < n; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t(crc >> 1 ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

bool walk_frame_valid(const uint8_t *bytes, int n)
{
    if (n < DESK_FRAME_MIN || bytes[0] != DESK_MARKER || bytes[1] + 2 != n)
        return false;
    uint16_t crc = walk_crc16(bytes, n - 2);
    return bytes[n - 2] == (crc >> 8) && bytes[n - 1] == (crc & 0xFF);
}

int walk_datagram(const uint8_t *bytes, int length, WalkFrameFn fn, void *ctx)
{
    int handed = 0;
    int pos = 0;
    while (length - pos > 4) {
        const uint8_t *frame = bytes + pos;
        if (frame[0] != DESK_MARKER)
            break;
        int size = frame[1] + 2;
        if (size > length - pos)
            break;
        if (walk_frame_valid(frame, size)) {
            fn(ctx, frame, size);
            ++handed;
        }
        pos += size;
    }
    return handed;
}

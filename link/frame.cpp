/*
 * Builds and checks single frames. Both jobs run the same CRC over everything but the last two
 * bytes, so a change of layout has to be made in both.
 */
#include "link/frame.h"

#include <cstring>

uint16_t crc16_modbus(const uint8_t *data, size_t length)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; i++) {
        crc ^= data[i];
        // 0xA001 is 0x8005 with its bits reversed, to match the shift to the right.
        for (int b = 0; b < 8; b++)
            crc = (crc & 1) ? (uint16_t)((crc >> 1) ^ 0xA001) : (uint16_t)(crc >> 1);
    }
    return crc;
}

int link_frame_build(uint8_t kind, const uint8_t *payload, size_t length,
                     uint8_t *out, size_t capacity)
{
    if (length > LINK_PAYLOAD_MAX || capacity < length + LINK_OVERHEAD)
        return LINK_ERR_LONG;
    size_t n = length + LINK_OVERHEAD;
    out[0] = LINK_MARKER;
    // Four payload bytes make n = 9 and a length byte of 7; the largest payload gives 253, which
    // still fits.
    out[1] = (uint8_t)(n - 2);
    out[2] = kind;
    if (length)
        std::memcpy(out + LINK_HEADER_LEN, payload, length);
    uint16_t crc = crc16_modbus(out, n - LINK_CRC_LEN);
    out[n - 2] = (uint8_t)(crc >> 8);
    out[n - 1] = (uint8_t)crc;
    return (int)n;
}

bool check_frame(const uint8_t *bytes, size_t length)
{
    // Makes bytes[1] and the two CRC bytes readable before they are used.
    if (length <= 4)
        return false;
    if (bytes[0] != LINK_MARKER)
        return false;
    if (length != (size_t)bytes[1] + 2)
        return false;
    uint16_t crc = crc16_modbus(bytes, length - LINK_CRC_LEN);
    return bytes[length - 2] == (uint8_t)(crc >> 8) && bytes[length - 1] == (uint8_t)crc;
}

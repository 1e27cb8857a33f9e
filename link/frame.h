// Desk frames: layout, limits, message kinds, CRC and the single-frame check.
//
// A frame is: marker 0x80, length byte (frame size - 2), kind, payload, and
// a CRC-16/MODBUS over everything before it, high byte first. Several frames
// may follow each other in one datagram. All multi-byte values on the wire
// are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    LINK_MARKER = 0x80,
    LINK_HEADER_LEN = 3,        // marker, length byte, kind
    LINK_CRC_LEN = 2,
    LINK_OVERHEAD = LINK_HEADER_LEN + LINK_CRC_LEN,
    LINK_PAYLOAD_MAX = 250,     // largest payload the system sends
    LINK_FRAME_BUF = 256,       // holds any frame the system builds
    LINK_SEQ_LEN = 4,           // keyed suffix: sequence number ...
    LINK_TAG_LEN = 8,           // ... then the SipHash-2-4 tag
    LINK_SUFFIX_LEN = LINK_SEQ_LEN + LINK_TAG_LEN,
    LINK_KEYED_MIN = 4,         // frames of this size ...
    LINK_KEYED_MAX = 1024,      // ... up to this one get the suffix when keyed
    LINK_DATAGRAM_MAX = 1500,   // largest datagram received
};

// Result codes of the link layer: 0 ok, negative error.
enum {
    LINK_OK = 0,
    LINK_ERR_LONG = -1,         // payload over LINK_PAYLOAD_MAX, or output too small
    LINK_ERR_NOT_CONNECTED = -2,// link not connected or no socket: dropped
    LINK_ERR_SEND = -3,         // the socket refused the datagram
    LINK_ERR_TEXT = -4,         // a text command line that is not allowed
    LINK_ERR_KIND = -5,         // a kind that does not fit the call
};

// The one-byte kind of a frame (C = this system, D = the console).
enum MessageKind {
    MSG_DISCOVERY = 0,          // C->D broadcast {0}; D->C reply with device code and name
    MSG_READOUT_RESTART = 1,    // D->C read-out restart; C->D scene CALL and its ack
    MSG_PARAM_WRITE = 3,        // both: n x {id, value}
    MSG_SCENE_NAME = 4,         // both: request [slot 1..16]; record [slot][name]
    MSG_PARAM_READ = 6,         // both: request (at most 120 ids); reply n x {id, value}
    MSG_SCENE_SET_NAME = 16,    // both: set scene name, ack
    MSG_SCENE_SAVE = 17,        // both: scene SAVE, ack
    MSG_PARAM_BLOCK = 37,       // D->C, echoed: n x {id, value}
    MSG_CHANNEL_NAME = 46,      // both: request [index]; record [slot][name]
    MSG_SET_CHANNEL_NAME = 47,  // C->D: [index][name of at most 32 bytes]
    MSG_NET_STATUS = 56,        // C->D: empty
    MSG_TEXT_QUERY = 57,        // both: TextCommand query and its reply
    MSG_TEXT_COMMAND = 58,      // both: TextCommand command and its reply
    MSG_RTA = 70,               // both: RTA request; levels
    MSG_SCENE_EXPORT_VALUES = 90,
    MSG_SCENE_IMPORT_VALUES = 91,
    MSG_SCENE_IMPORT_FINISH = 92,
    MSG_SCENE_EXPORT_TEXT = 93,
    MSG_SCENE_IMPORT_TEXT = 94,
    MSG_PANEL_RECORDS = 96,     // D->C control-panel records
    MSG_PANEL_OUTPUT = 99,      // C->D control-panel output
    MSG_SCENE_EXPORT_FINISH = 106,
    MSG_SCENE_IMPORT_NAME = 107,
    MSG_MEDIA_STATUS = 113,     // D->C
    MSG_MEDIA_COMMAND = 114,    // C->D
    MSG_AUTH_CHALLENGE = 161,   // D->C
    MSG_AUTH_ANSWER = 162,      // C->D
    MSG_AUTH_ACCEPTED = 163,    // D->C
    MSG_CONSOLE_FULL = 164,     // D->C [reason]
    MSG_KEY_CONFIRM = 167,      // both: key confirmation and its proof
    MSG_METER_SUBSCRIBE = 169,  // both: subscription; ack
};

// CRC-16/MODBUS (reflected 0x8005, initial 0xFFFF, no final XOR).
uint16_t crc16_modbus(const uint8_t *data, size_t length);

// Builds one frame into out. Returns the frame size (length + 5), or
// LINK_ERR_LONG when the payload is over LINK_PAYLOAD_MAX or out is too small.
int link_frame_build(uint8_t kind, const uint8_t *payload, size_t length,
                     uint8_t *out, size_t capacity);

// True when bytes hold exactly one well-formed frame: more than 4 bytes,
// the marker, a length byte matching the size and a good CRC.
bool check_frame(const uint8_t *bytes, size_t length);

// Wire helpers of the simulated console: frames, CRC, key file.
//
// Written apart from the program's own link code on purpose: the simulated
// console is the other side of every link test, and a fault shared by both
// sides would pass unseen.
#pragma once

#include <cstddef>
#include <cstdint>

// Frame layout: marker, length byte (frame size - 2), kind, payload, CRC
// (high byte first). Keyed frames from the program carry a 4-byte sequence
// number and an 8-byte tag after the CRC.
constexpr uint8_t SIM_MARKER = 0x80;
constexpr size_t SIM_FRAME_MIN = 5;            // marker, length, kind, CRC
constexpr size_t SIM_FRAME_MAX = 257;          // length byte 255
constexpr size_t SIM_PAYLOAD_MAX = 250;        // what a sender puts in one frame
constexpr size_t SIM_SUFFIX_LEN = 12;          // sequence (4) + tag (8)
constexpr size_t SIM_KEYED_MIN = 4;            // frame sizes that carry the suffix
constexpr size_t SIM_KEYED_MAX = 1024;
constexpr size_t SIM_DATAGRAM_MAX = 1500;

// Message kinds the simulated console speaks.
enum SimKind : uint8_t {
    SIM_K_DISCOVERY = 0,
    SIM_K_RESTART = 1,
    SIM_K_WRITE = 3,
    SIM_K_READ = 6,
    SIM_K_BLOCK = 37,
    SIM_K_NAME = 46,
    SIM_K_SET_NAME = 47,
    SIM_K_QUERY = 57,
    SIM_K_COMMAND = 58,
    SIM_K_CHALLENGE = 161,
    SIM_K_ANSWER = 162,
    SIM_K_ACCEPTED = 163,
    SIM_K_FULL = 164,
    SIM_K_CONFIRM = 167,
    SIM_K_METER = 169,
};

// Sizes of the authentication messages (whole frames).
constexpr size_t SIM_CHALLENGE_LEN = 40;
constexpr size_t SIM_ANSWER_LEN = 71;
constexpr size_t SIM_CONFIRM_LEN = 30;
constexpr size_t SIM_PROOF_LEN = 14;
constexpr size_t SIM_AB_LEN = 16;
constexpr size_t SIM_NONCE_LEN = 8;
constexpr size_t SIM_PROOF_INPUT_LEN = 16;
constexpr size_t SIM_SIGNED_LEN = 45;         // context, A, B, 0x03

uint16_t sim_crc16(const uint8_t *bytes, size_t n);

// Builds a frame of `kind` around the payload into out (capacity
// SIM_FRAME_MAX). Returns the frame size, or 0 when the payload is longer
// than the length byte can describe.
size_t sim_frame_build(uint8_t *out, uint8_t kind, const uint8_t *payload, size_t n);

// Result of looking at the frame that starts at bytes[0].
enum SimFrameCheck {
    SIM_FRAME_OK = 0,
    SIM_FRAME_SHORT = -1,       // fewer than 5 bytes left
    SIM_FRAME_MARKER = -2,      // first byte is not the marker
    SIM_FRAME_TINY = -3,        // length byte below 3: no room for a kind and CRC
    SIM_FRAME_TRUNCATED = -4,   // claims more bytes than remain
    SIM_FRAME_CRC = -5,
};

// Checks the frame at the start of bytes (n bytes remain). On SIM_FRAME_OK
// *size is the frame size.
int sim_frame_check(const uint8_t *bytes, size_t n, size_t *size);

uint16_t sim_get16(const uint8_t *p);
uint32_t sim_get32(const uint8_t *p);
void sim_put16(uint8_t *p, uint16_t v);
void sim_put32(uint8_t *p, uint32_t v);

// Key material read from a key file. Only the pieces a console needs are kept;
// the signing halves are checked for presence and length and then wiped.
struct SimKeys {
    uint8_t public_key[32];
    uint8_t context[12];
    uint8_t derivation_key[16];   // SipHash key bytes: k0 little-endian, then k1
    uint8_t proof_key[16];
};

// Reads a key file: `# comment` lines, blank lines, and one `name=hex` line
// for each of signing_scalar, signing_prefix, public_key, context,
// derivation_key and proof_key. Returns 0, or -1 with a reason in err that
// names the file and the line but never the contents.
int sim_keys_load(const char *path, SimKeys *keys, char *err, size_t errcap);

// Parses two hex digits per byte; returns the number of bytes, or -1.
int sim_hex_decode(const char *hex, uint8_t *out, size_t cap);

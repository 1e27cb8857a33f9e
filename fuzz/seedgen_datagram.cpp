// Writes the seed corpus of the datagram target into DIR/datagram/: one file
// per console message shape (values, read replies, blocks, names, texts,
// panel records, media statuses, meter acks, a restart, the handshake
// messages), each in the target's input layout and in the states where it
// matters.
#include "fuzz/seed_io.h"
#include "link/frame.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// A payload that link_frame_build refuses gives an empty vector, which write_seed would still
// store as a datagram of length 0.
Bytes frame(uint8_t kind, const Bytes &payload)
{
    uint8_t out[LINK_FRAME_BUF];
    int n = link_frame_build(kind, payload.data(), payload.size(), out, sizeof out);
    return n > 0 ? Bytes(out, out + n) : Bytes();
}

// Lays 16-bit words out flat with the high byte first, so 1200 (0x04B0) becomes 04 B0 and the four
// words of the "write" seed make 8 payload bytes.
Bytes pairs(std::initializer_list<uint16_t> v)
{
    Bytes b;
    for (uint16_t x : v) {
        b.push_back((uint8_t)(x >> 8));
        b.push_back((uint8_t)x);
    }
    return b;
}

// The terminating NUL is left out, so the payload length alone marks where the text ends.
Bytes text(const char *s) { return Bytes(s, s + std::string(s).size()); }

// The mode byte comes once, at the front. Each datagram then gets a three-byte head: its length,
// high byte first, and the sender byte. A datagram of 40 bytes is stored as 00 28 00 and its
// bytes.
void write_seed(const std::string &dir, const std::string &name, uint8_t mode, const std::vector<Bytes> &dgs)
{
    Bytes in = {mode};
    for (const Bytes &d : dgs) {
        in.push_back((uint8_t)(d.size() >> 8));
        in.push_back((uint8_t)d.size());
        in.push_back(0);  // from the console
        in.insert(in.end(), d.begin(), d.end());
    }
    seed_write(dir + "/" + name, in);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: seedgen_datagram DIR\n");
        return 2;
    }
    std::string dir = seed_dir(argv[1], "datagram");

    // The low bits hold the link state the seed starts in. KEYED is CONNECTED plus 8 (26 against
    // 18), and 16 is set in all five.
    const uint8_t CONNECTED = 2 | 16, KEYED = 2 | 8 | 16, SEARCHING = 0 | 16, CONNECTING = 1 | 16,
                  ACCEPTED = 4 | 16;
    Bytes discovery_reply = frame(MSG_DISCOVERY, {0, 0, 0, 54, 0, 'K', 'O', 'R', 'V', 'E'});
    write_seed(dir, "discovery", SEARCHING, {discovery_reply});
    // 3 bytes and 32 filler bytes make a payload of 35. Marker, length, kind and CRC bring the
    // frame to the 40 bytes auth_is_challenge wants, with the leading 2 at frame[3].
    Bytes challenge = {2, 0, 1};
    challenge.insert(challenge.end(), 32, 0x5C);
    write_seed(dir, "challenge", CONNECTING, {frame(MSG_AUTH_CHALLENGE, challenge)});
    write_seed(dir, "full", CONNECTING, {frame(MSG_CONSOLE_FULL, {1})});
    write_seed(dir, "accepted", CONNECTING, {frame(MSG_AUTH_ACCEPTED, {})});
    Bytes confirm(25, 0x33);
    write_seed(dir, "confirm", ACCEPTED, {frame(MSG_KEY_CONFIRM, confirm)});

    // Both rounds build the same frames. The seeds of a pair differ only in the mode byte and the
    // name suffix.
    for (uint8_t mode : {CONNECTED, KEYED}) {
        std::string m = mode == KEYED ? "_keyed" : "";
        write_seed(dir, "write" + m, mode, {frame(MSG_PARAM_WRITE, pairs({100, 1200, 3302, 0}))});
        // Two frames as two datagrams, each with its own head; "two_frames" below covers the other
        // case.
        write_seed(dir, "read" + m, mode,
                   {frame(MSG_PARAM_READ, pairs({0, 1, 1, 2, 2, 3})),
                    frame(MSG_PARAM_READ, pairs({52, 0x1234, 53, 0x6401}))});
        write_seed(dir, "block" + m, mode, {frame(MSG_PARAM_BLOCK, pairs({3055, 1, 3056, 2, 5, 6}))});
        write_seed(dir, "name" + m, mode,
                   {frame(MSG_CHANNEL_NAME, {3, 'V', 'o', 'x'}), frame(MSG_SCENE_NAME, {2, 'A', 'B'})});
        // The first text ends with a newline and the second stops at its last letter, so both
        // endings are in the corpus.
        write_seed(dir, "text" + m, mode,
                   {frame(MSG_TEXT_QUERY, text("DEVNAME=KORVE\nFW_VER=1.0\n")),
                    frame(MSG_TEXT_COMMAND, text("CMD=NET\nRESULT=OK"))});
        write_seed(dir, "panel" + m, mode, {frame(MSG_PANEL_RECORDS, pairs({0, 2, 0x04B0, 0, 35, 1}))});
        write_seed(dir, "media" + m, mode,
                   {frame(MSG_MEDIA_STATUS, {1, 2, 3, 0, 5, 0, 0, 0, 9, 0, 0, 1}),
                    frame(MSG_MEDIA_STATUS, {0xAA, 3, 0x82, 1, 2, 3, 4, 5, 6, 7, 8, 9})});
        write_seed(dir, "meter" + m, mode, {frame(MSG_METER_SUBSCRIBE, {1, 0, 1, 0, 0, 2})});
        write_seed(dir, "restart" + m, mode, {frame(MSG_READOUT_RESTART, {})});
        write_seed(dir, "rta" + m, mode, {frame(MSG_RTA, {0, 31, 9, 20, 40, 80})});
        // Both frames go into one datagram under a single length, so the receiver has to find the
        // second frame behind the first.
        Bytes several = frame(MSG_PARAM_WRITE, pairs({7, 8}));
        Bytes more = frame(MSG_PARAM_READ, pairs({9, 10}));
        several.insert(several.end(), more.begin(), more.end());
        write_seed(dir, "two_frames" + m, mode, {several});
    }
    return 0;
}

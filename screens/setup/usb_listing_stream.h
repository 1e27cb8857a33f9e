// The USB listing stream: the console answers folder and play requests with
// listing frames cut into the 10-byte listing form of its media statuses, so
// the bytes gather here until whole frames can be taken out and decoded.
// Needs no toolkit: fuzzed and tested alone.
//
// Frame: AA, c (16-bit big-endian: the bytes after it, the sum included),
// status, handle (2), flags, unused, id (4), name (c - 10), sum (the 8-bit
// sum of every byte before it). At most 256 bytes in all.
#pragma once

#include <cstddef>
#include <cstdint>

#define LISTING_STREAM_CAP 1024
#define LISTING_FRAME_MARK 0xAA
#define LISTING_FRAME_MAX 256    // c + 3, so c is at most 253
#define LISTING_FRAME_MIN 13     // frames of 12 bytes or less carry no entry
#define LISTING_NAME_8BIT_MAX 126
#define LISTING_NAME_UTF16_STOP 123  // decoding stops once more than this was produced
#define LISTING_NAME_BUF 128

// Entry flag bits (frame offset 6).
#define LISTING_FLAG_FILE 0x01
#define LISTING_FLAG_LAST 0x40
#define LISTING_FLAG_UTF16 0x80

// Entry status (frame offset 3).
#define LISTING_STATUS_IGNORE 0
#define LISTING_STATUS_EMPTY 2

struct ListingStream {
    uint8_t buf[LISTING_STREAM_CAP];
    size_t len;  // bytes held, from buf[0]
};

// One decoded frame.
struct ListingEntry {
    uint8_t status;
    uint8_t handle[2];          // frame bytes 4, 5 as received
    uint8_t flags;
    uint8_t id[4];              // frame bytes 8..11 as received
    char name[LISTING_NAME_BUF]; // UTF-8 (or the 8-bit bytes), NUL-terminated
    size_t name_len;
};

typedef void (*ListingEntryFn)(const ListingEntry *entry, void *context);

void listing_stream_clear(ListingStream *s);
// Appends n bytes; a block that would overflow the buffer is dropped whole
// (false, nothing appended).
bool listing_stream_append(ListingStream *s, const uint8_t *bytes, size_t n);
// Takes every complete frame out of the stream, handing each valid frame of
// more than 12 bytes to fn in stream order; returns how many it handed on.
// Bytes that cannot start a frame (no AA, a length above 253, a wrong sum)
// are dropped one at a time, so a false start never hides the frames behind
// it. Afterwards the stream is empty or starts with AA and a frame that is
// still incomplete. fn must not touch the stream.
int listing_stream_parse(ListingStream *s, ListingEntryFn fn, void *context);

// Name decoding of a whole frame (its c + 3 bytes), for the parser and tests.
size_t listing_name_decode(const uint8_t *frame, size_t frame_len, char *out);

// The file id: frame bytes 8..11 read big-endian.
uint32_t listing_entry_file_id(const ListingEntry *entry);

// Kind-114 requests. id holds frame bytes 8..11 (all 0 for the root).
#define LISTING_REQ_FOLDER_LEN 9
#define LISTING_REQ_PLAY_LEN 9
#define LISTING_REQ_NEXT_LEN 6
void listing_request_folder(const uint8_t id[4], uint8_t out[LISTING_REQ_FOLDER_LEN]);
void listing_request_play(uint32_t file_id, uint8_t out[LISTING_REQ_PLAY_LEN]);
void listing_request_next(const uint8_t handle[2], uint8_t out[LISTING_REQ_NEXT_LEN]);

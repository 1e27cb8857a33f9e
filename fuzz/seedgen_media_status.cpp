// Writes the seed corpus of the media status target into DIR/media_status/:
// a drive and a player reporting, a track form, and a folder entry carried
// in listing forms after a scan started, in the target's input layout.
#include "fuzz/seed_io.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

void status(Bytes &in, Bytes s)
{
    s.resize(12, 0);
    in.push_back(12);
    in.insert(in.end(), s.begin(), s.end());
}

// A listing frame of one entry: AA, c, status, handle, flags, unused, id, name, sum.
Bytes listing_frame(uint8_t flags, uint32_t id, const std::string &name)
{
    Bytes f = {0xAA, 0, 0, 1, 0x12, 0x34, flags, 0,
               (uint8_t)(id >> 24), (uint8_t)(id >> 16), (uint8_t)(id >> 8), (uint8_t)id};
    f.insert(f.end(), name.begin(), name.end());
    size_t c = f.size() - 3 + 1;
    f[1] = (uint8_t)(c >> 8);
    f[2] = (uint8_t)c;
    uint8_t sum = 0;
    for (uint8_t b : f) sum = (uint8_t)(sum + b);
    f.push_back(sum);
    return f;
}

void listing_forms(Bytes &in, const Bytes &frame)
{
    for (size_t off = 0; off < frame.size(); off += 10) {
        size_t n = frame.size() - off < 10 ? frame.size() - off : 10;
        Bytes s = {0x82, (uint8_t)n};
        s.insert(s.end(), frame.begin() + (long)off, frame.begin() + (long)(off + n));
        status(in, s);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) return 2;
    std::string dir = seed_dir(argv[1], "media_status");

    Bytes player = {0};
    status(player, {1, 2, 2, 3, 0, 9, 0, 0, 0x10, 0, 0, 1});
    status(player, {0x80, 3, 0, 9, 0, 0, 0, 0, 0, 7, 0, 0});
    status(player, {1, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    status(player, {1, 6, 2, 0, 0, 0, 0, 0, 0, 0, 2, 1});
    status(player, {1, 10, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    seed_write(dir + "/devices", player);

    Bytes scan = {1};
    status(scan, {1, 2, 1, 0, 0, 4, 0, 0, 0, 0, 0, 0});
    listing_forms(scan, listing_frame(0x00, 0x01020304, "Live"));
    listing_forms(scan, listing_frame(0x01 | 0x40, 0x01020305, "song.mp3"));
    seed_write(dir + "/scan", scan);

    Bytes small = {3};
    listing_forms(small, listing_frame(0x01, 7, "a"));
    listing_forms(small, listing_frame(0x81, 8, std::string("\x41\x00\x42\x00", 4)));
    seed_write(dir + "/small_tables", small);
    return 0;
}

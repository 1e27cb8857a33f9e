// Writes the seed corpus of the archive target into DIR/archive/: a
// well-formed DRV1 archive of two files, an empty one and one cut short.
#include "fuzz/seed_io.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

void put16(Bytes &b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void put32(Bytes &b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void entry(Bytes &b, const std::string &name, const std::string &data)
{
    put16(b, (uint32_t)name.size());
    b.insert(b.end(), name.begin(), name.end());
    put32(b, (uint32_t)data.size());
    b.insert(b.end(), data.begin(), data.end());
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) return 2;
    std::string dir = seed_dir(argv[1], "archive");
    Bytes two = {'D', 'R', 'V', '1'};
    put32(two, 2);
    entry(two, "font/ui-regular.ttf", std::string("\0\1\0\0face", 8));
    entry(two, "img/logo.png", "\x89PNG\r\n\x1a\n");
    seed_write(dir + "/two_files", two);
    Bytes none = {'D', 'R', 'V', '1', 0, 0, 0, 0};
    seed_write(dir + "/empty", none);
    seed_write(dir + "/cut", Bytes(two.begin(), two.end() - 5));
    return 0;
}

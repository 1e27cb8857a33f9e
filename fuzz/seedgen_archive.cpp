// Writes the seed corpus of the archive target into DIR/archive/: a
// well-formed DRV1 archive of two files, an empty one and one cut short.
#include <sys/stat.h>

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

void write_seed(const std::string &path, const Bytes &b)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) return 2;
    std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    dir += "/archive";
    mkdir(dir.c_str(), 0755);
    Bytes two = {'D', 'R', 'V', '1'};
    put32(two, 2);
    entry(two, "font/ui-regular.ttf", std::string("\0\1\0\0face", 8));
    entry(two, "img/logo.png", "\x89PNG\r\n\x1a\n");
    write_seed(dir + "/two_files", two);
    Bytes none = {'D', 'R', 'V', '1', 0, 0, 0, 0};
    write_seed(dir + "/empty", none);
    write_seed(dir + "/cut", Bytes(two.begin(), two.end() - 5));
    return 0;
}

// Packs files into a DRV1 archive for embedding in the executable.
//
//   pack_drv1 OUT ROOT NAME...
//
// Each NAME is read from ROOT/NAME and stored under NAME, in the order given.
// DRV1 (little-endian): "DRV1", u32 count, then per file u16 name length,
// the name, u32 size, the bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void put32(std::vector<uint8_t> &b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

bool read_all(const std::string &path, std::vector<uint8_t> &out)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: pack_drv1 OUT ROOT NAME...\n");
        return 2;
    }
    std::vector<uint8_t> out = {'D', 'R', 'V', '1'};
    put32(out, (uint32_t)(argc - 3));
    for (int i = 3; i < argc; i++) {
        std::string name = argv[i];
        std::vector<uint8_t> data;
        if (name.empty() || name.size() > 0xFFFF || !read_all(std::string(argv[2]) + "/" + name, data) ||
            data.size() > 0xFFFFFFFFu) {
            fprintf(stderr, "pack_drv1: cannot pack %s\n", name.c_str());
            return 1;
        }
        put16(out, (uint32_t)name.size());
        out.insert(out.end(), name.begin(), name.end());
        put32(out, (uint32_t)data.size());
        out.insert(out.end(), data.begin(), data.end());
    }
    FILE *f = fopen(argv[1], "wb");
    if (!f) return 1;
    bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = fclose(f) == 0 && ok;
    if (!ok) {
        fprintf(stderr, "pack_drv1: cannot write %s\n", argv[1]);
        remove(argv[1]);
    }
    return ok ? 0 : 1;
}

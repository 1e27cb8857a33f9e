// File helpers of the seed makers: the corpus folder of a target and one
// seed written whole.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Makes root/ and root/target/ and returns the latter.
inline std::string seed_dir(const std::string &root, const char *target)
{
    mkdir(root.c_str(), 0755);
    std::string dir = root + "/" + target;
    mkdir(dir.c_str(), 0755);
    return dir;
}

inline void seed_write(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

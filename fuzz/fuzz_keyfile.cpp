// The key file reader on arbitrary text: no crash, and a refusal leaves no
// key material behind.
#include "link/keyfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LinkKeyMaterial km;
    memset(&km, 0xA5, sizeof km);
    char why[128] = "";
    int rc = keyfile_parse((const char *)data, size, &km, why, sizeof why);
    if (rc != 0) {
        const uint8_t *p = (const uint8_t *)&km;
        for (size_t i = 0; i < sizeof km; i++)
            if (p[i] != 0) abort();  // a refusal wipes everything, half-read keys too
    }
    if (strnlen(why, sizeof why) == sizeof why) abort();
    keyfile_wipe(&km);
    return 0;
}

// Discovery replies on arbitrary bytes: no crash, the table never holds more
// than its entries, every name stays terminated.
#include "link/discovery.h"
#include "model/hooks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
void quiet_log(const char *, ...) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    hooks_reset();
    hooks.log_line = quiet_log;
    static DeviceTable t;
    device_table_clear(&t);
    // Several replies from neighbouring senders, split at 0xFF 0xFF.
    size_t start = 0;
    uint32_t ip = 0x0A000001;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && !(data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFF)) continue;
        discovery_reply_handle(&t, data + start, i - start, ip++, 8086, 54);
        start = i + 2;
        i++;
    }
    if (t.count < 0 || t.count > DEVICE_MAX) abort();
    for (int i = 0; i < t.count; i++)
        if (strnlen(t.entries[i].name, sizeof t.entries[i].name) == sizeof t.entries[i].name) abort();
    hooks_reset();
    return 0;
}

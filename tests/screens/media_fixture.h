// Shared pieces of the media tests: listing frames built byte by byte, a
// small USB drive that answers the scan's requests the way the console does,
// status payloads, and a fixture with a test clock and captured sends/notes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/hooks.h"
#include "model/param.h"
#include "screens/setup/media_logic.h"

namespace mfx {

typedef std::vector<uint8_t> Bytes;

// A listing frame: AA, c, status, handle, flags, 0, id, name, sum.
inline Bytes frame(uint8_t status, uint16_t handle, uint8_t flags, uint32_t id, const Bytes &name)
{
    Bytes f = {0xAA, 0, 0, status, uint8_t(handle >> 8), uint8_t(handle), flags, 0,
               uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)};
    f.insert(f.end(), name.begin(), name.end());
    size_t c = f.size() - 3 + 1;
    f[1] = uint8_t(c >> 8);
    f[2] = uint8_t(c);
    uint8_t sum = 0;
    for (uint8_t b : f) sum = uint8_t(sum + b);
    f.push_back(sum);
    return f;
}

inline Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }

inline Bytes utf16(const std::vector<uint16_t> &units)
{
    Bytes b;
    for (uint16_t u : units) {
        b.push_back(uint8_t(u));
        b.push_back(uint8_t(u >> 8));
    }
    return b;
}

inline Bytes cat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A status-form payload.
inline Bytes status(uint8_t usb, uint8_t device, uint8_t state, uint16_t count = 0, uint16_t track = 0,
                    uint8_t b9 = 0, uint8_t b10 = 0, uint8_t b11 = 0x10)
{
    return {usb, device, state, 0, 0, uint8_t(count), uint8_t(count >> 8), uint8_t(track), uint8_t(track >> 8),
            b9, b10, b11};
}

// What the program sent and wrote.
struct Capture {
    std::vector<Bytes> sent;
    std::vector<std::string> notes;
    uint32_t now = 1000;
    int count_note(const std::string &s) const
    {
        int n = 0;
        for (const auto &l : notes) n += l == s;
        return n;
    }
};
inline Capture &cap()
{
    static Capture c;
    return c;
}

// A USB drive: folders by id, each a list of entries in listing order.
struct DriveEntry {
    bool file;
    uint32_t id;
    Bytes name;
    bool utf16 = false;
};
struct Drive {
    std::map<uint32_t, std::vector<DriveEntry>> folders;  // id -> entries; absent or empty = no entries
    bool silent = false;
    // Every entry carries a handle of its own, so a repeated continuation is
    // answered with the same entry again (the listing does not move on).
    bool handle_per_entry = false;
    std::vector<uint32_t> folder_requests;  // ids in request order
    Bytes pending;                          // stream bytes not yet delivered
    std::map<uint16_t, std::pair<uint32_t, size_t>> cursor;  // handle -> folder, next entry
    uint16_t next_handle = 0x100;

    void answer(uint32_t folder, size_t index, uint16_t handle)
    {
        auto it = folders.find(folder);
        if (it == folders.end() || it->second.empty()) {
            pending = cat(pending, frame(2, 0, 0, 0, {}));
            return;
        }
        if (index >= it->second.size()) return;
        const DriveEntry &e = it->second[index];
        if (handle_per_entry) handle = next_handle++;
        cursor[handle] = {folder, index + 1};
        uint8_t flags = uint8_t((e.file ? 1 : 0) | (index + 1 == it->second.size() ? 0x40 : 0) | (e.utf16 ? 0x80 : 0));
        pending = cat(pending, frame(1, handle, flags, e.id, e.name));
    }
    void request(const Bytes &r)
    {
        if (r.size() == 9 && r[6] == 0x02) {
            uint32_t id = uint32_t(r[1]) << 24 | uint32_t(r[0]) << 16 | uint32_t(r[4]) << 8 | r[3];
            folder_requests.push_back(id);
            if (!silent) answer(id, 0, next_handle++);
        } else if (r.size() == 6 && r[3] == 0x08) {
            uint16_t handle = uint16_t(r[1] << 8 | r[0]);
            auto it = cursor.find(handle);
            if (!silent && it != cursor.end()) answer(it->second.first, it->second.second, handle);
        }
    }
    // Delivers the pending bytes as listing-form statuses of chunk bytes.
    void deliver(size_t chunk)
    {
        Bytes all;
        all.swap(pending);
        for (size_t i = 0; i < all.size(); i += chunk) {
            size_t n = std::min(chunk, all.size() - i);
            Bytes p(12, 0);
            p[0] = 0x82;
            p[1] = uint8_t(n);
            std::memcpy(p.data() + 2, all.data() + i, n);
            media_status_apply(p.data(), p.size());
        }
    }
};
inline Drive *&drive()
{
    static Drive *d = nullptr;
    return d;
}

inline uint32_t test_clock(void) { return cap().now; }
inline int test_send(const uint8_t *p, size_t n)
{
    cap().sent.emplace_back(p, p + n);
    if (drive()) drive()->request(Bytes(p, p + n));
    return 0;
}
inline void test_note(const char *line) { cap().notes.emplace_back(line); }

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cap() = Capture{};
        drive() = nullptr;
        param_store_reset();
        hooks_reset();
        media_logic_reset();
        media_view = MediaView{};
        media_clock = test_clock;
        media_send = test_send;
        media_note_sink = test_note;
    }
    void TearDown() override
    {
        drive() = nullptr;
        media_logic_reset();
        media_view = MediaView{};
        hooks_reset();
        param_store_reset();
    }
    void apply(const Bytes &p) { media_status_apply(p.data(), p.size()); }
    // Runs the 20 ms timer for ms, the drive answering in chunks.
    void run(uint32_t ms, size_t chunk = 10)
    {
        for (uint32_t t = 0; t < ms; t += MEDIA_TIMER_MS) {
            if (drive()) drive()->deliver(chunk);
            cap().now += MEDIA_TIMER_MS;
            media_timer_step();
        }
    }
};

}  // namespace mfx

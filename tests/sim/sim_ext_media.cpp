// The console's media unit: kind-113 statuses every 500 ms, the kind-114
// source and transport commands, and a USB drive answered one listing entry
// at a time, the listing frames cut into the 10-byte listing form.
// Written apart from the program's media code: frames, sums and requests
// are built here from the wire layout alone.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/sim/sim_ext.h"

namespace {

// Both directions have one frame kind each. Kind 113 also carries the track form and the listing
// chunks, marked by 0x80 and 0x82 in the first byte, where a plain status has the usb value.
constexpr uint8_t KIND_STATUS = 113, KIND_COMMAND = 114;
constexpr uint64_t STATUS_MS = 500;
constexpr size_t CHUNK = 10;
constexpr size_t LOG_KEEP = 64;

// Entries refer to each other by index into md.tree, not by pointer, because the vector moves its
// elements as it grows.
struct Entry {
    bool folder;
    bool utf16;              // the name goes out as UTF-16 little-endian
    std::string name;        // UTF-8
    uint32_t id;
    int parent;              // folder index
    std::vector<int> items;  // a folder's entries (indexes), in listing order
};

// The read position of one opened folder. It is kept per handle, so several listings can be read
// in turn without disturbing each other.
struct Listing {
    int folder;
    size_t next;
};

struct Media {
    std::vector<Entry> tree;  // entry 0 = the root
    std::vector<Listing> listings;  // handle - 1 -> listing
    bool status_on = true, listing_on = true;
    // Listing and play requests are answered only while usb is 2. State 2 or 5 makes the elapsed
    // time run in on_tick.
    uint8_t usb = 2, device = 2, state = 1;
    int count = -1;  // -1: the tree's file entries
    uint16_t track = 1;
    // Elapsed minutes and seconds, then total minutes and seconds. The total is a set value that
    // does not follow the chosen file; `media total` changes it.
    uint8_t em = 0, es = 0, tm = 3, ts = 25, type = 1;
    bool repeat_one = false, bt_connected = false, bt_playing = false;
    uint32_t playing_id = 0;
    // next_status 0 makes the first status go out on the first pass with a program connected.
    // play_tick is the time up to which elapsed seconds have been counted.
    uint64_t next_status = 0, play_tick = 0;
    std::vector<std::string> log;  // recent kind-114 payloads in hex
    unsigned long cmds = 0, listing_reqs = 0, next_reqs = 0, play_reqs = 0, frames_sent = 0, statuses = 0;
};
Media md;

// Without separators a payload stays one word, which keeps the space-separated `media cmds` answer
// easy to split.
std::string hex(const uint8_t *p, size_t n)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; i++) {
        std::snprintf(b, sizeof b, "%02X", p[i]);
        s += b;
    }
    return s;
}

// ---------------------------------------------------------------- the tree

int add_entry(int parent, bool folder, const std::string &name, bool utf16)
{
    Entry e;
    e.folder = folder;
    e.utf16 = utf16;
    e.name = name;
    // The root gets id 0. Other ids are 0x00010000 plus the entry's index, read before the push:
    // the first entry after the root is 0x00010001.
    e.id = parent < 0 ? 0 : 0x00010000u + uint32_t(md.tree.size());
    e.parent = parent;
    md.tree.push_back(e);
    int index = int(md.tree.size()) - 1;
    if (parent >= 0) md.tree[parent].items.push_back(index);
    return index;
}

void tree_clear()
{
    md.tree.clear();
    // Listings hold folder indexes into the old tree, so they must go with it. Handles then start
    // again at 1.
    md.listings.clear();
    add_entry(-1, true, "ROOT", false);
}

// Reuses a folder of the same name, so lines that share a path fill one folder instead of making
// duplicates.
int folder_child(int parent, const std::string &name)
{
    for (int i : md.tree[parent].items)
        if (md.tree[i].folder && md.tree[i].name == name) return i;
    return add_entry(parent, true, name, false);
}

// "D path/" a folder, "F path/name" a file, "U path/name" a file whose name
// goes out in UTF-16; the folders on the way are made.
bool tree_add_line(const std::string &line)
{
    if (line.size() < 3 || line[1] != ' ') return false;
    char what = line[0];
    std::string path = line.substr(2);
    int at = 0;
    size_t from = 0;
    // Each part that ends in a slash is a folder. "F A/A1/Deep cut.flac" steps from the root to A,
    // then to A1, and leaves "Deep cut.flac" as the leaf.
    for (;;) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) break;
        at = folder_child(at, path.substr(from, slash - from));
        from = slash + 1;
    }
    std::string leaf = path.substr(from);
    if (what == 'D') {
        // "D Empty/" has no leaf, as the loop has already made the folder. "D Empty" without the
        // slash makes it here.
        if (!leaf.empty()) folder_child(at, leaf);
        return true;
    }
    if ((what != 'F' && what != 'U') || leaf.empty()) return false;
    add_entry(at, false, leaf, what == 'U');
    return true;
}

// A file that cannot be opened leaves the present drive untouched, since the tree is cleared only
// after the open. Blank lines and lines starting with '#' are skipped, and the first malformed
// line ends the load with false.
bool tree_load(const std::string &file)
{
    std::ifstream in(file);
    if (!in) return false;
    tree_clear();
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (!tree_add_line(line)) return false;
    }
    return true;
}

void tree_default()
{
    tree_clear();
    const char *lines[] = {
        "F Intro.mp3",
        "D A/A1/",
        "F A/First light.mp3",
        "F A/Second wind.wav",
        "F A/A1/Deep cut.flac",
        "F B/._Side one.mp3",
        "F B/._Side two.mp3",
        "F B/Side one.mp3",
        "U B/Can\xC3\xA7\xC3\xA3o \xE2\x99\xAA.mp3",
        "D Empty/",
    };
    for (const char *l : lines) tree_add_line(l);
}

// n files in folders of 50 (for timing a scan).
void tree_generated(int n)
{
    tree_clear();
    for (int i = 0; i < n; i++) {
        char l[64];
        // Folders and tracks count from 1, so i = 50 gives "Folder 02/Track 0051.mp3".
        std::snprintf(l, sizeof l, "F Folder %02d/Track %04d.mp3", i / 50 + 1, i + 1);
        tree_add_line(l);
    }
}

int file_entries()
{
    int n = 0;
    for (const Entry &e : md.tree) n += !e.folder;
    return n;
}

// A count set with `media count` overrides the real number of files, and -1 returns to it. The
// status and the wrap of the track commands both use this value.
int track_count() { return md.count >= 0 ? md.count : file_entries(); }

// ---------------------------------------------------------------- sending

void send_stream(const std::vector<uint8_t> &bytes)
{
    std::vector<std::vector<uint8_t>> payloads;
    for (size_t i = 0; i < bytes.size(); i += CHUNK) {
        size_t n = std::min(CHUNK, bytes.size() - i);
        // The payload is 12 bytes even for a short last chunk; the length byte tells how many of
        // the ten data bytes count and the rest stay zero. A 22-byte frame goes out as chunks of
        // 10, 10 and 2.
        std::vector<uint8_t> p(12, 0);
        p[0] = 0x82;
        p[1] = uint8_t(n);
        std::memcpy(p.data() + 2, bytes.data() + i, n);
        payloads.push_back(p);
    }
    if (!payloads.empty()) sim_send_frames(KIND_STATUS, payloads);
}

std::vector<uint8_t> name_bytes(const Entry &e)
{
    if (!e.utf16) return std::vector<uint8_t>(e.name.begin(), e.name.end());
    // UTF-8 to UTF-16 little-endian, characters of the basic plane only.
    std::vector<uint8_t> out;
    const unsigned char *s = (const unsigned char *)e.name.c_str();
    for (size_t i = 0; i < e.name.size();) {
        unsigned u = s[i];
        // The lead byte gives the length of the sequence. For E2 99 AA it is 3, the bits join to
        // 0x266A, and the bytes 6A 26 are written, low byte first.
        size_t len = u < 0x80 ? 1 : u < 0xE0 ? 2 : 3;
        if (len == 2) u = (u & 0x1F) << 6 | (s[i + 1] & 0x3F);
        if (len == 3) u = (u & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
        out.push_back(uint8_t(u));
        out.push_back(uint8_t(u >> 8));
        i += len;
    }
    return out;
}

// Builds one listing frame: a 12-byte header with handle and id high byte first, the name, then a
// checksum. send_stream cuts the result into chunks.
void send_frame(uint8_t status, uint16_t handle, uint8_t flags, uint32_t id, const std::vector<uint8_t> &name)
{
    std::vector<uint8_t> f = {0xAA, 0, 0, status, uint8_t(handle >> 8), uint8_t(handle), flags, 0,
                              uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)};
    f.insert(f.end(), name.begin(), name.end());
    // With the 12-byte header this leaves at most 243 bytes for the name; the checksum comes on
    // top.
    if (f.size() > 255) f.resize(255);
    // The length counts what follows the length field, checksum included. For "Intro.mp3" f has 12
    // + 9 = 21 bytes, so the length is 21 - 3 + 1 = 19.
    size_t c = f.size() - 3 + 1;
    f[1] = uint8_t(c >> 8);
    f[2] = uint8_t(c);
    // The sum runs over the whole frame from 0xAA on, modulo 256, so the length must be filled in
    // first.
    uint8_t sum = 0;
    for (uint8_t b : f) sum = uint8_t(sum + b);
    f.push_back(sum);
    send_stream(f);
    md.frames_sent++;
}

// Sends the next entry of an open listing. The handle must be from 1 to the number of listings,
// which the callers ensure. Once the folder is exhausted nothing is sent.
void answer_entry(uint16_t handle)
{
    Listing &l = md.listings[handle - 1];
    const Entry &folder = md.tree[l.folder];
    if (l.next >= folder.items.size()) return;
    const Entry &e = md.tree[folder.items[l.next]];
    l.next++;
    // next has already moved on, so equality with the size marks the last entry. A last file with
    // a UTF-16 name gives 0x01 + 0x40 + 0x80 = 0xC1.
    uint8_t flags = uint8_t((e.folder ? 0 : 0x01) | (l.next == folder.items.size() ? 0x40 : 0) | (e.utf16 ? 0x80 : 0));
    send_frame(1, handle, flags, e.id, name_bytes(e));
}

// The folder flag must match too: id 0 finds the root as a folder but never a file, so it can be
// listed and not played.
int find_id(uint32_t id, bool folder)
{
    for (size_t i = 0; i < md.tree.size(); i++)
        if (md.tree[i].id == id && md.tree[i].folder == folder) return int(i);
    return -1;
}

void send_track_form()
{
    const uint32_t id = md.playing_id;
    std::vector<uint8_t> p = {0x80, md.es, md.tm, md.ts, uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8),
                              uint8_t(id), 0, 0, 0, 0};
    sim_send_frame(KIND_STATUS, p.data(), p.size());
}

void send_status()
{
    uint16_t count = uint16_t(track_count());
    uint8_t b10 = md.es, b11 = uint8_t(md.type << 4 | (md.repeat_one ? 8 : 0));
    // For device 6 the last two bytes carry the bt flags instead of the seconds and the type, and
    // inverted: 0 means connected or playing.
    if (md.device == 6) {
        b10 = md.bt_connected ? 0 : 1;
        b11 = md.bt_playing ? 0 : 1;
    }
    // Count and track go low byte first, unlike the ids and handles in listing frames.
    std::vector<uint8_t> p = {md.usb, md.device, md.state, 0, 0, uint8_t(count), uint8_t(count >> 8),
                              uint8_t(md.track), uint8_t(md.track >> 8), md.em, b10, b11};
    sim_send_frame(KIND_STATUS, p.data(), p.size());
    md.statuses++;
    if (md.state == 2 && md.playing_id) send_track_form();
}

void play_file(int index)
{
    md.playing_id = md.tree[index].id;
    // The track number is the file's rank among all files in the order they were added, across
    // folders. In the default tree "Deep cut.flac" is entry 6 and track 4.
    int n = 0;
    for (int i = 0; i <= index; i++) n += !md.tree[i].folder;
    md.track = uint16_t(n);
    md.state = 2;
    md.em = md.es = 0;
    md.play_tick = sim_now_ms();
    // Sent at once, so the program learns the new id without waiting for the next status.
    send_track_form();
}

// ---------------------------------------------------------------- commands

void transport(uint8_t b0, uint8_t code)
{
    switch (code) {
    case 0xA8: md.device = 2; break;
    case 0xC8: md.device = 5; md.state = 1; break;
    case 0xC7: md.device = 6; break;
    case 0xC3: md.device = 10; (void)b0; break;
    // Restarting play_tick keeps the time spent stopped from being added to the elapsed time on
    // the next tick.
    case 0xA0: md.state = 2; md.play_tick = sim_now_ms(); break;
    case 0xA1: md.state = 1; break;
    // Previous and next wrap round: from track 1 back to the last, from the last on to 1. They
    // leave playing_id as it is.
    case 0xA4: md.track = md.track > 1 ? uint16_t(md.track - 1) : uint16_t(track_count()); md.em = md.es = 0; break;
    case 0xA6: md.track = md.track < track_count() ? uint16_t(md.track + 1) : 1; md.em = md.es = 0; break;
    case 0xAA: md.repeat_one = !md.repeat_one; break;
    case 0xA2: md.bt_playing = md.bt_connected && !md.bt_playing; break;
    case 0xE0:
        if (md.device == 5) {
            md.state = md.state == 5 ? 1 : 5;
            md.em = md.es = 0;
            md.play_tick = sim_now_ms();
        }
        break;
    default: break;
    }
}

bool on_frame(uint8_t kind, const uint8_t *p, size_t n)
{
    if (kind != KIND_COMMAND) return false;
    // Counting and logging come before decoding, so commands of unknown shape show up in `media
    // cmds` as well. The log keeps the latest 64 while the count goes on.
    md.cmds++;
    md.log.push_back(hex(p, n));
    if (md.log.size() > LOG_KEEP) md.log.erase(md.log.begin());
    sim_log("media command %s", hex(p, n).c_str());
    if (n == 3) {
        transport(p[0], p[2]);
    } else if (n == 9 && p[2] == 0xD1 && p[5] == 0xD2 && p[8] == 0xD0) {
        // The id comes as two 16-bit halves, high half first, each low byte first. Bytes 01 00 D1
        // 06 00 give 0x00010006.
        uint32_t id = uint32_t(p[1]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[4]) << 8 | p[3];
        if (p[6] == 0x02) {
            md.listing_reqs++;
            int folder = find_id(id, true);
            if (md.listing_on && md.usb == 2 && folder >= 0) {
                if (md.tree[folder].items.empty()) {
                    // An empty folder is answered with status 2 and handle 0, and no listing is
                    // opened.
                    send_frame(2, 0, 0, id, {});
                } else {
                    md.listings.push_back({folder, 0});
                    // The new size is the new handle, as handles are index + 1. The first entry
                    // goes out with it; the program asks for the others one by one.
                    answer_entry(uint16_t(md.listings.size()));
                }
            }
        } else if (p[6] == 0x01) {
            md.play_reqs++;
            int file = find_id(id, false);
            if (file >= 0 && md.usb == 2) play_file(file);
        }
    } else if (n == 6 && p[2] == 0xD1 && p[3] == 0x08 && p[5] == 0xD0) {
        md.next_reqs++;
        uint16_t handle = uint16_t(p[1] << 8 | p[0]);
        if (md.listing_on && md.usb == 2 && handle >= 1 && handle <= md.listings.size()) answer_entry(handle);
    }
    return true;
}

int on_tick(uint64_t now)
{
    if (md.state == 2 || md.state == 5) {
        // Moving on by whole seconds keeps the remainder: 2300 ms add 2 seconds and leave 300 ms
        // for later. This stands before the status check so that time runs with statuses off too.
        while (now - md.play_tick >= 1000) {
            md.play_tick += 1000;
            if (++md.es == 60) {
                md.es = 0;
                md.em++;
            }
        }
    }
    if (!md.status_on || !sim_serving()) return int(STATUS_MS);
    if (now >= md.next_status) {
        // Counted from now, not from the missed time, so a late pass does not cause a burst of
        // statuses.
        md.next_status = now + STATUS_MS;
        send_status();
    }
    return int(md.next_status - now);
}

bool on_off(const std::vector<std::string> &w, bool *out, std::string *reply)
{
    if (w.size() < 3 || !sim_parse_on_off(w[2], out)) {
        *reply = "err " + w[1] + " on|off";
        return false;
    }
    *reply = "ok";
    return true;
}

// False for a missing, malformed or out-of-range word. In on_command the branch is then not taken,
// and `media usb 300` ends at the general usage error.
bool number(const std::vector<std::string> &w, size_t i, long lo, long hi, long *out)
{
    return w.size() > i && sim_parse_number(w[i].c_str(), out) && *out >= lo && *out <= hi;
}

bool on_command(const std::vector<std::string> &w, const std::string &line, std::string *reply)
{
    if (w.empty() || w[0] != "media") return false;
    if (w.size() < 2) {
        *reply = "err media what";
        return true;
    }
    const std::string &v = w[1];
    long a = 0, b = 0;
    *reply = "ok";
    if (v == "status") {
        on_off(w, &md.status_on, reply);
    } else if (v == "listing") {
        on_off(w, &md.listing_on, reply);
    } else if (v == "usb" && number(w, 2, 0, 255, &a)) {
        md.usb = uint8_t(a);
    } else if (v == "device" && number(w, 2, 0, 255, &a)) {
        md.device = uint8_t(a);
    } else if (v == "state" && number(w, 2, 0, 255, &a)) {
        md.state = uint8_t(a);
        md.play_tick = sim_now_ms();
    } else if (v == "count" && number(w, 2, -1, 65535, &a)) {
        md.count = int(a);
    } else if (v == "track" && number(w, 2, 0, 65535, &a)) {
        md.track = uint16_t(a);
    } else if (v == "time" && number(w, 2, 0, 255, &a) && number(w, 3, 0, 59, &b)) {
        md.em = uint8_t(a);
        md.es = uint8_t(b);
    } else if (v == "total" && number(w, 2, 0, 255, &a) && number(w, 3, 0, 59, &b)) {
        md.tm = uint8_t(a);
        md.ts = uint8_t(b);
    } else if (v == "type" && number(w, 2, 0, 15, &a)) {
        md.type = uint8_t(a);
    } else if (v == "bt" && number(w, 2, 0, 1, &a) && number(w, 3, 0, 1, &b)) {
        md.bt_connected = a != 0;
        md.bt_playing = b != 0;
    } else if (v == "inject") {
        std::vector<uint8_t> bytes;
        if (!sim_hex_words(w, 2, &bytes) || bytes.empty()) *reply = "err media inject HEX";
        else if (!sim_serving()) *reply = "err no session";
        else send_stream(bytes);
    } else if (v == "tree" && w.size() >= 3) {
        // Splitting the line again into three words keeps a file name with spaces whole.
        if (!tree_load(sim_split_words(line, 3)[2])) *reply = "err cannot read tree";
    } else if (v == "cmds") {
        *reply = "ok n=" + std::to_string(md.cmds);
        for (const std::string &s : md.log) *reply += " " + s;
    } else {
        *reply = "err media status|listing on|off, usb|device|state|count|track|type N, time|total M S, bt C P, "
                 "inject HEX, tree FILE, cmds";
    }
    return true;
}

int on_option(int argc, char **argv, int i)
{
    std::string a = argv[i], value;
    bool inline_value = false;
    size_t eq = a.find('=');
    if (eq != std::string::npos) {
        value = a.substr(eq + 1);
        a = a.substr(0, eq);
        inline_value = true;
    }
    if (a == "--media-no-status") {
        md.status_on = false;
        return 1;
    }
    if (a != "--media-tree" && a != "--media-files") return 0;
    if (!inline_value) {
        if (i + 1 >= argc) return -1;
        value = argv[i + 1];
    }
    // An inline "--media-tree=FILE" uses one argv entry, "--media-tree FILE" two.
    int used = inline_value ? 1 : 2;
    if (a == "--media-tree") return tree_load(value) ? used : -1;
    long n = 0;
    if (!sim_parse_number(value.c_str(), &n) || n < 0 || n > 20000) return -1;
    tree_generated(int(n));
    return used;
}

void on_stats(std::string *out)
{
    *out += " media_cmds=" + std::to_string(md.cmds) + " media_listing_reqs=" + std::to_string(md.listing_reqs) +
            " media_next_reqs=" + std::to_string(md.next_reqs) + " media_play_reqs=" + std::to_string(md.play_reqs) +
            " media_frames=" + std::to_string(md.frames_sent) + " media_statuses=" + std::to_string(md.statuses) +
            " media_state=" + std::to_string(md.state) + " media_playing=" + std::to_string(md.playing_id);
}

// Clears counters and the log only. The tree, open listings and playback state stay.
void on_reset()
{
    md.cmds = md.listing_reqs = md.next_reqs = md.play_reqs = md.frames_sent = md.statuses = 0;
    md.log.clear();
}

void on_start()
{
    // A tree from the options has at least its root, so even `--media-files 0` keeps its empty
    // drive here.
    if (md.tree.empty()) tree_default();
}

// The order must match the fields of SimExt. With session_start null, handles and playback state
// carry over into a new session.
const SimExt media_ext = {
    "media",
    "  --media-tree FILE    the USB drive from FILE (lines D path/, F path/name, U path/name)\n"
    "  --media-files N      a drive of N files in folders of 50\n"
    "  --media-no-status    send no media statuses\n"
    "  media status|listing on|off, media usb|device|state|count|track|type N, media time|total M S,\n"
    "  media bt CONNECTED PLAYING, media inject HEX, media tree FILE, media cmds\n",
    on_option,
    on_start,
    on_frame,
    nullptr,
    on_command,
    on_tick,
    on_stats,
    on_reset,
    nullptr,
};
SIM_EXT_REGISTER(media_ext);

}  // namespace

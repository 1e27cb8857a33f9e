// Scenes of the simulated console: twelve stored slots, CALL and SAVE,
// names, export and import, and the scene-key lock.
//
// A slot holds 3630 words (the last the check word of the others), 60 texts
// (the channel names it restores) and a name. CALL loads a slot into the
// console's banks and names and acknowledges [scene]; the program then reads
// everything again. Imports fill a pending copy that the commit (kind 92)
// moves into the slot, counting a wrong check word.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "tests/sim/sim_ext.h"
#include "tests/sim/sim_wire.h"

namespace {

// Answers the frames that load, store, rename, export and import scene slots, and lets control
// commands inspect and change them. frame() finds the slot from the first payload byte, changes
// the state held by st(), and normally replies through ack(), which may drop the reply or leave it
// in a queue that tick() empties when due. An import builds up in one pending slot, so a values
// block for the scene has to come before its texts, name and commit. Slots are numbered from 1 in
// frames and commands and from 0 in the array.
enum {
    SLOTS = 12,
    TEXTS = 60,
    NAME_MAX = 32,
    TEXT_MAX = 31,
    K_CALL = 1,
    K_SCENE_NAME = 4,
    K_RENAME = 16,
    K_SAVE = 17,
    K_EXPORT_VALUES = 90,
    K_IMPORT_VALUES = 91,
    K_IMPORT_COMMIT = 92,
    K_EXPORT_TEXT = 93,
    K_IMPORT_TEXT = 94,
    K_EXPORT_NAME = 106,
    K_IMPORT_NAME = 107,
    CURRENT_SCENE_ID = 3007,
    LOCK_ID = 3302,
};

struct Slot {
    uint16_t values[SIM_EXT_PARAM_COUNT];
    std::string texts[TEXTS];
    std::string name;
};

struct Queued {
    // Absolute time on the sim_now_ms() clock, not a delay.
    uint64_t due;
    uint8_t kind;
    std::vector<uint8_t> payload;
};

struct State {
    Slot slots[SLOTS];
    Slot pending;
    // Scene number the pending copy belongs to; 0 means no import is open, which cannot clash
    // because scenes count from 1.
    int pending_scene = 0;
    bool keylock = false;
    // Indexed by frame kind; 256 entries cover every uint8_t, so ack() needs no range check.
    bool no_ack[256] = {};
    uint32_t ack_delay_ms = 0;
    bool double90 = false;
    std::deque<Queued> queue;
    // counters
    int last_call = 0, last_save = 0;  // scene numbers of the last CALL and SAVE
    unsigned calls = 0, saves = 0, renames = 0, name_reqs = 0, exports = 0, export_texts = 0, blocks = 0,
             import_texts = 0, commits = 0, bad_check = 0, keylock_cmds = 0;
};

State &st()
{
    // Built on first use and never destroyed, so it does not depend on the order in which static
    // objects are set up or torn down.
    static State *s = new State();
    return *s;
}

// The check word: CRC-16/MODBUS of every other word, low byte first.
uint16_t check_word(const uint16_t *v)
{
    std::vector<uint8_t> b;
    b.reserve(2 * (SIM_EXT_PARAM_COUNT - 1));
    // The loop stops before the last word because that is where the result is stored; including it
    // would make the check depend on itself.
    for (int i = 0; i < SIM_EXT_PARAM_COUNT - 1; i++) {
        b.push_back(uint8_t(v[i]));
        b.push_back(uint8_t(v[i] >> 8));
    }
    return sim_crc16(b.data(), b.size());
}

// Every slot distinct from the others and from the console's own pattern.
void slot_seed(int s, Slot *slot)
{
    for (int i = 0; i < SIM_EXT_PARAM_COUNT; i++)
        slot->values[i] = uint16_t((i * 0x9E37u + (s + 1) * 0x3B1u + 0x1357u) & 0xFFFF);
    // This has to come before the check word is computed, or the stored check would not match the
    // slot.
    slot->values[LOCK_ID] = 0;  // a stored scene never locks the program's screens
    slot->values[SIM_EXT_PARAM_COUNT - 1] = check_word(slot->values);
    char t[40];
    for (int i = 0; i < TEXTS; i++) {
        snprintf(t, sizeof t, "S%d ch%02d", s + 1, i + 1);
        slot->texts[i] = t;
    }
    snprintf(t, sizeof t, "Desk scene %d", s + 1);
    slot->name = t;
}

void slot_clear(Slot *slot)
{
    memset(slot->values, 0, sizeof slot->values);
    for (std::string &t : slot->texts)
        t.clear();
    slot->name.clear();
}

void seed_all()
{
    for (int s = 0; s < SLOTS; s++)
        slot_seed(s, &st().slots[s]);
}

void send_now_or_later(uint8_t kind, std::vector<uint8_t> payload)
{
    State &s = st();
    // An empty queue is required as well as a zero delay: if the delay is switched off while
    // replies still wait, a new reply sent at once would overtake them.
    if (s.ack_delay_ms == 0 && s.queue.empty()) {
        sim_send_frame(kind, payload.data(), payload.size());
        return;
    }
    s.queue.push_back({sim_now_ms() + s.ack_delay_ms, kind, std::move(payload)});
}

// An acknowledgement, unless the tests switched this kind's off.
void ack(uint8_t kind, std::vector<uint8_t> payload)
{
    if (!st().no_ack[kind])
        send_now_or_later(kind, std::move(payload));
}

std::vector<uint8_t> bytes_of(uint8_t first, const std::string &text, size_t max)
{
    // Text longer than max is cut by bytes; empty text gives a payload of just the leading byte.
    size_t n = std::min(text.size(), max);
    std::vector<uint8_t> p(1 + n);
    p[0] = first;
    memcpy(p.data() + 1, text.data(), n);
    return p;
}

Slot *slot_of(const uint8_t *p, size_t n)
{
    // A non-null result also proves n >= 1, which is what lets the callers read p[0] and compute n
    // - 1 without underflow.
    return n >= 1 && p[0] >= 1 && p[0] <= SLOTS ? &st().slots[p[0] - 1] : nullptr;
}

bool text_has(const uint8_t *p, size_t n, const char *needle)
{
    return std::string(reinterpret_cast<const char *>(p), n).find(needle) != std::string::npos;
}

// SCENEKEYLOCK queries and commands; other text frames are the core's.
bool keylock_frame(uint8_t kind, const uint8_t *p, size_t n)
{
    // Returning false leaves the text frame unclaimed, so commands such as CHGPWD can still be
    // handled elsewhere.
    if (!text_has(p, n, "CMD=SCENEKEYLOCK"))
        return false;
    State &s = st();
    std::string result;
    // A query only reports the state. A command changes it first, so the reply carries the new
    // state, and adds the RESULT line. Any value other than ON unlocks.
    if (kind == SIM_K_COMMAND) {
        s.keylock_cmds++;
        for (auto &kv : sim_text_lines(p, n))
            if (kv.first == "SCENEKEYLOCK")
                s.keylock = kv.second == "ON";
        result = "\nRESULT=OK";
    }
    std::string reply = std::string("CMD=SCENEKEYLOCK\nSCENEKEYLOCK=") + (s.keylock ? "ON" : "OFF") + result;
    // Sent directly, so neither the noack switches nor the delay affect key-lock replies.
    sim_send_frame(kind, reinterpret_cast<const uint8_t *>(reply.data()), reply.size());
    return true;
}

// Returns true for each kind handled here even when the payload is too short or names no slot;
// such a frame is swallowed without a reply or a count. The request counters go up before ack(),
// so they also count requests whose reply is switched off.
bool frame(uint8_t kind, const uint8_t *p, size_t n)
{
    State &s = st();
    Slot *slot = slot_of(p, n);
    switch (kind) {
    case K_CALL: {
        // From the program a kind 1 is a CALL; the console's own kind 1 (the
        // restart push) only ever goes the other way.
        if (!slot)
            return true;
        s.calls++;
        s.last_call = p[0];
        // The copy covers the whole bank, including the current-scene word, so that word can only
        // be set to the called number after this loop.
        for (int i = 0; i < SIM_EXT_PARAM_COUNT; i++)
            *sim_param(uint32_t(i)) = slot->values[i];
        *sim_param(CURRENT_SCENE_ID) = p[0];
        for (int i = 0; i < TEXTS; i++)
            sim_name(i) = slot->texts[i];
        ack(K_CALL, {p[0]});
        return true;
    }
    case K_SAVE:
        if (!slot)
            return true;
        s.saves++;
        s.last_save = p[0];
        for (int i = 0; i < SIM_EXT_PARAM_COUNT; i++)
            slot->values[i] = *sim_param(uint32_t(i));
        // The copied last word belongs to whatever the bank held before, so it is recomputed over
        // the words just saved.
        slot->values[SIM_EXT_PARAM_COUNT - 1] = check_word(slot->values);
        for (int i = 0; i < TEXTS; i++)
            slot->texts[i] = sim_name(i).substr(0, TEXT_MAX);
        ack(K_SAVE, {p[0]});
        return true;
    case K_RENAME:
        if (!slot)
            return true;
        s.renames++;
        slot->name.assign(reinterpret_cast<const char *>(p + 1), std::min(n - 1, size_t(NAME_MAX)));
        ack(K_RENAME, bytes_of(p[0], slot->name, NAME_MAX));
        return true;
    case K_SCENE_NAME:
        // Numbers up to 16 are answered although there are 12 slots: a request for 14 gets the
        // single byte 14 and no name, while 17 gets nothing.
        if (n < 1 || p[0] < 1 || p[0] > 16)
            return true;
        s.name_reqs++;
        ack(K_SCENE_NAME, bytes_of(p[0], p[0] <= SLOTS ? s.slots[p[0] - 1].name : std::string(), NAME_MAX));
        return true;
    case K_EXPORT_VALUES: {
        if (!slot || n < 4)
            return true;
        s.exports++;
        int count = p[1], start = sim_get16(p + 2);
        // Sized from the requested count, not from the words that exist: count 255 gives 4 + 510 =
        // 514 bytes.
        std::vector<uint8_t> r(4 + 2 * size_t(count));
        r[0] = p[0], r[1] = uint8_t(count);
        sim_put16(&r[2], uint16_t(start));
        for (int i = 0; i < count; i++) {
            // With 3630 words, start 3628 and count 4 return two stored words, then 0xEE2E and
            // 0xEE2F for ids 3630 and 3631.
            int id = start + i;
            // Past the last parameter the console still fills the block.
            uint16_t v = id < SIM_EXT_PARAM_COUNT ? slot->values[id] : uint16_t(0xEE00 | (id & 0xFF));
            sim_put16(&r[4 + 2 * size_t(i)], v);
        }
        // The switch is tested here rather than in ack() so that it covers both copies when
        // double90 is on; r is passed by copy because it may be sent twice.
        if (!s.no_ack[kind]) {
            send_now_or_later(kind, r);
            if (s.double90)
                send_now_or_later(kind, r);
        }
        return true;
    }
    case K_EXPORT_TEXT:
        if (!slot || n < 2)
            return true;
        s.export_texts++;
        {
            // An index past the last text still gets a reply, holding only the scene and the
            // index.
            std::vector<uint8_t> r = {p[0], p[1]};
            if (p[1] < TEXTS)
                r.insert(r.end(), slot->texts[p[1]].begin(), slot->texts[p[1]].end());
            ack(kind, r);
        }
        return true;
    case K_EXPORT_NAME:
        if (slot)
            ack(kind, bytes_of(p[0], slot->name, NAME_MAX));
        return true;
    case K_IMPORT_VALUES: {
        if (!slot || n < 4)
            return true;
        s.blocks++;
        // The first block for another scene discards the unfinished import, so words it never
        // receives stay 0 and do not leak from the earlier one. Going back to the first scene
        // starts that import over too.
        if (s.pending_scene != p[0]) {
            slot_clear(&s.pending);
            s.pending_scene = p[0];
        }
        int count = p[1], start = sim_get16(p + 2);
        // Stops at the last whole word actually received, whatever the count says: with n = 7 and
        // count = 2 only the word in bytes 4 and 5 is stored. Ids past the end of the slot are
        // skipped.
        for (int i = 0; i < count && 4 + 2 * size_t(i) + 1 < n; i++)
            if (start + i < SIM_EXT_PARAM_COUNT)
                s.pending.values[start + i] = sim_get16(p + 4 + 2 * i);
        ack(kind, {p[0]});
        return true;
    }
    case K_IMPORT_TEXT:
        if (!slot || n < 2)
            return true;
        s.import_texts++;
        // Only a values block opens an import, so a text arriving before one, or for another
        // scene, is acknowledged but not kept. The name below follows the same rule.
        if (p[1] < TEXTS && s.pending_scene == p[0])
            s.pending.texts[p[1]].assign(reinterpret_cast<const char *>(p + 2), n - 2);
        ack(kind, {p[0]});
        return true;
    case K_IMPORT_NAME:
        if (!slot)
            return true;
        if (s.pending_scene == p[0])
            s.pending.name.assign(reinterpret_cast<const char *>(p + 1), std::min(n - 1, size_t(NAME_MAX)));
        ack(kind, {p[0]});
        return true;
    case K_IMPORT_COMMIT:
        if (!slot)
            return true;
        // Commit closes the import, so a repeated commit is acknowledged again but neither counted
        // nor copied. A wrong check word is only counted; the slot is replaced either way.
        if (s.pending_scene == p[0]) {
            s.commits++;
            if (check_word(s.pending.values) != s.pending.values[SIM_EXT_PARAM_COUNT - 1])
                s.bad_check++;
            *slot = s.pending;
            s.pending_scene = 0;
        }
        ack(kind, {p[0]});
        return true;
    case SIM_K_QUERY:
    case SIM_K_COMMAND:
        return keylock_frame(kind, p, n);
    default:
        return false;
    }
}

// Returns the milliseconds until the next queued reply, or -1 when nothing waits.
int tick(uint64_t now)
{
    State &s = st();
    // Only the front is examined, which keeps replies in request order even when the delay was
    // shortened: an entry due at 1010 behind one due at 1500 leaves at 1500.
    while (!s.queue.empty() && s.queue.front().due <= now) {
        Queued q = std::move(s.queue.front());
        s.queue.pop_front();
        sim_send_frame(q.kind, q.payload.data(), q.payload.size());
    }
    if (s.queue.empty())
        return -1;
    return int(s.queue.front().due - now);
}

bool parse_slot(const std::string &w, int *slot)
{
    long v;
    if (!sim_parse_number(w.c_str(), &v) || v < 1 || v > SLOTS)
        return false;
    *slot = int(v);
    return true;
}

// Reads one switch starting at w[i] and requires that nothing follows it. False means no match or
// a bad value, with reply untouched, so command() can go on to its other forms.
bool set_switch(const std::vector<std::string> &w, size_t i, std::string *reply)
{
    State &s = st();
    const std::string &what = w[i];
    long v = 0;
    bool on = false;
    if (what == "noack" && w.size() == i + 3 && sim_parse_number(w[i + 1].c_str(), &v) && v >= 0 && v < 256 &&
        sim_parse_on_off(w[i + 2], &on)) {
        s.no_ack[v] = on;
    } else if (what == "delay" && w.size() == i + 2 && sim_parse_number(w[i + 1].c_str(), &v) && v >= 0) {
        s.ack_delay_ms = uint32_t(v);
    } else if (what == "double90" && w.size() == i + 2 && sim_parse_on_off(w[i + 1], &on)) {
        s.double90 = on;
    } else {
        return false;
    }
    *reply = "ok";
    return true;
}

// Takes the scene number from 1, already checked by parse_slot(); the text and word indexes
// written to the file count from 0.
std::string dump_slot(int n, const std::string &path)
{
    const Slot &slot = st().slots[n - 1];
    FILE *f = fopen(path.c_str(), "w");
    if (!f)
        return "err cannot write " + path;
    fprintf(f, "name %s\n", sim_escape_text(slot.name).c_str());
    for (int i = 0; i < TEXTS; i++)
        fprintf(f, "text %d %s\n", i, sim_escape_text(slot.texts[i]).c_str());
    for (int i = 0; i < SIM_EXT_PARAM_COUNT; i++)
        fprintf(f, "%d %u\n", i, unsigned(slot.values[i]));
    fclose(f);
    return "ok";
}

bool command(const std::vector<std::string> &w, const std::string &line, std::string *reply)
{
    if (w.empty() || w[0] != "scene")
        return false;
    int n = 0;
    if (w.size() >= 2 && set_switch(w, 1, reply))
        return true;
    if (w.size() == 3 && w[1] == "clear" && parse_slot(w[2], &n)) {
        slot_clear(&st().slots[n - 1]);
        *reply = "ok";
    } else if (w.size() == 3 && w[1] == "seed" && parse_slot(w[2], &n)) {
        slot_seed(n - 1, &st().slots[n - 1]);
        *reply = "ok";
    } else if (w.size() == 4 && w[1] == "dump" && parse_slot(w[2], &n)) {
        *reply = dump_slot(n, w[3]);
    } else if (w.size() == 4 && w[1] == "get" && parse_slot(w[2], &n)) {
        long id;
        if (!sim_parse_number(w[3].c_str(), &id) || id < 0 || id >= SIM_EXT_PARAM_COUNT)
            *reply = "err bad id";
        else
            *reply = "ok " + std::to_string(st().slots[n - 1].values[id]);
    } else if (w.size() >= 3 && w[1] == "name" && parse_slot(w[2], &n)) {
        Slot &slot = st().slots[n - 1];
        // With no name given the command only reports the current one. A new name is taken from
        // the raw line, not from w[3], so names of several words are accepted.
        if (w.size() > 3)
            slot.name = sim_split_words(line, 4)[3].substr(0, NAME_MAX);
        *reply = "ok " + sim_escape_text(slot.name);
    } else if (w.size() == 4 && w[1] == "text" && parse_slot(w[2], &n)) {
        long i;
        if (!sim_parse_number(w[3].c_str(), &i) || i < 0 || i >= TEXTS)
            *reply = "err bad text";
        else
            *reply = "ok " + sim_escape_text(st().slots[n - 1].texts[i]);
    } else if (w.size() == 2 && w[1] == "push") {
        // The console's own name records, as it sends them unasked.
        if (!sim_serving()) {
            *reply = "err no session";
            return true;
        }
        // Sends all 16 records, 13 to 16 with empty names, just as a name request is answered, but
        // bypassing the noack switches and the delay.
        for (int i = 1; i <= 16; i++) {
            std::vector<uint8_t> r = bytes_of(uint8_t(i), i <= SLOTS ? st().slots[i - 1].name : std::string(), NAME_MAX);
            sim_send_frame(K_SCENE_NAME, r.data(), r.size());
        }
        *reply = "ok";
    } else if (w.size() == 2 && w[1] == "keylock") {
        *reply = std::string("ok ") + (st().keylock ? "on" : "off");
    } else {
        *reply = "err usage: scene clear|seed|dump|get|name|text|push|keylock|noack|delay|double90 ...";
    }
    return true;
}

// Returns how many arguments were used, 0 when the option is not handled here, or -1 for a bad
// value.
int option(int argc, char **argv, int i)
{
    std::string a = argv[i];
    std::string value;
    int used = 1;
    // Accepts both spellings: "--scene-delay 250" uses two arguments, "--scene-delay=250" one.
    // Requiring '=' right after the flag keeps a longer option with the same beginning from
    // matching.
    auto take = [&](const char *flag) {
        size_t fl = strlen(flag);
        if (a == flag && i + 1 < argc) {
            value = argv[i + 1];
            used = 2;
            return true;
        }
        if (a.compare(0, fl, flag) == 0 && a.size() > fl && a[fl] == '=') {
            value = a.substr(fl + 1);
            return true;
        }
        return false;
    };
    long v;
    if (a == "--scene-double90") {
        st().double90 = true;
        return 1;
    }
    if (take("--scene-noack")) {
        if (!sim_parse_number(value.c_str(), &v) || v < 0 || v > 255)
            return -1;
        st().no_ack[v] = true;
        return used;
    }
    if (take("--scene-delay")) {
        if (!sim_parse_number(value.c_str(), &v) || v < 0)
            return -1;
        st().ack_delay_ms = uint32_t(v);
        return used;
    }
    return 0;
}

void stats(std::string *out)
{
    State &s = st();
    char b[400];
    // Starts with a space because it is appended to a line of name=value words, which
    // SimConsole::stats() splits at white space.
    snprintf(b, sizeof b,
             " scene_calls=%u scene_saves=%u scene_renames=%u scene_name_reqs=%u scene_exports=%u"
             " scene_export_texts=%u scene_blocks=%u scene_import_texts=%u scene_commits=%u scene_bad_check=%u"
             " scene_keylock=%s scene_last_call=%d scene_last_save=%d",
             s.calls, s.saves, s.renames, s.name_reqs, s.exports, s.export_texts, s.blocks, s.import_texts,
             s.commits, s.bad_check, s.keylock ? "on" : "off", s.last_call, s.last_save);
    *out += b;
}

// Clears the counters and drops replies still waiting. Slots, an open import, the key lock and the
// noack, delay and double90 switches keep their state.
void reset()
{
    State &s = st();
    s.calls = s.saves = s.renames = s.name_reqs = s.exports = s.export_texts = s.blocks = s.import_texts =
        s.commits = s.bad_check = s.keylock_cmds = 0;
    s.last_call = s.last_save = 0;
    s.queue.clear();
}

void start()
{
    seed_all();
}

// The fields are positional. The null after frame is the hook for parameter writes, which this
// extension does not use; tick is needed to send delayed replies.
const SimExt scenes_ext = {
    "scenes",
    "  [--scene-noack KIND]... [--scene-delay MS] [--scene-double90]\n"
    "  scene clear|seed|dump|get|name|text|push|keylock|noack|delay|double90 ...",
    option,
    start,
    frame,
    nullptr,
    command,
    tick,
    stats,
    reset,
    nullptr,
};

}  // namespace

SIM_EXT_REGISTER(scenes_ext);

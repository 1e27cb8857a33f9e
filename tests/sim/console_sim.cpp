// korve-console-sim: a simulated KORVE console on loopback UDP.
//
// It speaks the console side of the desk protocol to one program at a time:
// discovery replies, the challenge and its checks, the key confirmation, and
// then the keyed traffic: reads answered from its own parameter table, writes
// applied and echoed, names, text queries, the meter subscription with its
// stream. A control channel (UDP and/or stdin, one command per line) lets a
// test script scenarios and read what arrived. README.md beside this file is
// the manual.
//
// Map of this file: options; state; clock and log; sending (loss, silence,
// delay); the handshake; the keyed receive path; per-kind handlers; meters;
// control commands; start-up and the loop.

#include "tests/sim/sim_ext.h"
#include "tests/sim/sim_wire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- constants

constexpr int SIM_PARAM_COUNT = 3630;
static_assert(SIM_PARAM_COUNT == SIM_EXT_PARAM_COUNT, "one parameter count for core and features");
// Bank B holds ids 8192 to 11821: id 8195 is entry 3 of bank_b. Ids 3630 to 8191 belong to neither
// bank.
constexpr uint16_t SIM_BANK_B = 8192;
constexpr uint16_t SIM_LOCK_ID = 3302;        // starts unlocked whatever the pattern
// Lies above both banks, so param_slot finds no entry for it. handle_write has to test for this id
// itself, or the write would count as ignored.
constexpr uint16_t SIM_DYN_TARGET_ID = 0x7F00; // written, never stored
constexpr int SIM_NAME_SLOTS = 64;
constexpr size_t SIM_NAME_MAX = 32;
constexpr int SIM_METER_LISTS = 2;
constexpr int SIM_METER_IDS_MAX = 60;
constexpr int SIM_PAIRS_PER_FRAME = 60;       // 245-byte frames, as the program expects
constexpr int SIM_ECHO_KEEP = 32;             // kind-37 blocks awaiting their echo
constexpr uint8_t SIM_DEVICE_CODE = 54;
constexpr int SIM_FULL_REASON = 1;
constexpr int SIM_REFUSED_SIGNATURE = 2;      // reasons of a kind-164 refusal
constexpr int SIM_REFUSED_PROOF = 3;
constexpr size_t SIM_HISTORY_MAX = 200000;    // kind-3 pairs kept for `history`
constexpr size_t SIM_HISTORY_PAGE = 300;      // pairs per `history` answer

// ---------------------------------------------------------------- options

enum SilenceMode { SILENCE_OFF, SILENCE_ON, SILENCE_AFTER_AUTH };
enum Pattern { PATTERN_HASH, PATTERN_ID, PATTERN_ZERO };

// Start settings from parse_args. Control commands change several of them while the loop runs
// (silence, loss, delay, full, ack, echo), so those are read from sim->opt at each use.
struct Options {
    std::string addr = "127.0.0.2";
    int port = -1;                 // -1: ZV_P or 8086
    std::string key_path;
    std::string name = "KORVE-SIM";
    int device_code = SIM_DEVICE_CODE;
    int control_port = -1;         // -1: no UDP control
    bool control_stdin = false;
    Pattern pattern = PATTERN_HASH;
    bool open = false;             // serve without authentication
    // The answer is still accepted, but no confirmation follows: the session goes on as
    // AUTH_UNKEYED and its frames are read without a suffix.
    bool no_confirm = false;
    bool full = false;
    int full_reason = SIM_FULL_REASON;
    // Off stops the acknowledgement and the meter stream, since meter_tick tests it too.
    // Subscriptions are still stored, so switching it back on starts the stream without a new
    // request.
    bool meter_ack = true;
    int meter_ms = 50;
    int meter_kind = SIM_K_READ;
    bool echo = true;
    SilenceMode silence = SILENCE_OFF;
    // 0 loses nothing; N loses every Nth traffic datagram, counted separately for each direction.
    int loss = 0;
    int delay_ms = 0;
    std::string log_path;
};

// ---------------------------------------------------------------- state

enum AuthState {
    AUTH_NONE,        // no session
    AUTH_CHALLENGED,  // challenge sent, waiting for the answer
    AUTH_ACCEPTED,    // confirmation sent, waiting for the proof
    AUTH_KEYED,       // serving; every frame must carry a valid tag
    AUTH_UNKEYED,     // serving without keys (--no-confirm or --open)
    AUTH_REFUSED,     // full, or a bad answer or proof
};

// The words appear in the `stats` reply as auth=WORD, so scripts that read the reply depend on the
// spelling.
const char *auth_name(AuthState s)
{
    switch (s) {
    case AUTH_NONE: return "none";
    case AUTH_CHALLENGED: return "challenged";
    case AUTH_ACCEPTED: return "accepted";
    case AUTH_KEYED: return "keyed";
    case AUTH_UNKEYED: return "unkeyed";
    case AUTH_REFUSED: return "refused";
    }
    return "?";
}

// Counters since start or the last `reset`. The exception is `held`: it goes up and down with the
// read-out replies waiting in the queue, and held_max is its peak.
struct Stats {
    unsigned long dg_in, dg_out, drop_in, drop_out, foreign;
    unsigned long bad_frame, bad_crc, bad_tag, bad_seq, untagged, unauth;
    unsigned long discovery, hello, auth_ok, auth_bad, proof_ok, proof_bad;
    unsigned long reads, read_ids, readout_reqs, held, held_max;
    unsigned long writes, writes_ignored, echo37_ok, echo37_bad;
    unsigned long names, names_set, queries, commands, subs, acks, meter_frames, other, ignored;
};

// Fields are in the order the table below lists them for `stats`.
struct StatField {
    const char *name;
    unsigned long Stats::*field;
};

// A counter added to Stats shows up in `stats` only when it has a row here. `held` has none; its
// peak is reported instead.
const StatField stat_fields[] = {
    {"dg_in", &Stats::dg_in}, {"dg_out", &Stats::dg_out},
    {"drop_in", &Stats::drop_in}, {"drop_out", &Stats::drop_out},
    {"foreign", &Stats::foreign}, {"bad_frame", &Stats::bad_frame},
    {"bad_crc", &Stats::bad_crc}, {"bad_tag", &Stats::bad_tag},
    {"bad_seq", &Stats::bad_seq}, {"untagged", &Stats::untagged},
    {"unauth", &Stats::unauth}, {"discovery", &Stats::discovery},
    {"hello", &Stats::hello}, {"auth_ok", &Stats::auth_ok},
    {"auth_bad", &Stats::auth_bad}, {"proof_ok", &Stats::proof_ok},
    {"proof_bad", &Stats::proof_bad}, {"reads", &Stats::reads},
    {"read_ids", &Stats::read_ids}, {"readout_reqs", &Stats::readout_reqs},
    {"held_max", &Stats::held_max}, {"writes", &Stats::writes},
    {"writes_ignored", &Stats::writes_ignored}, {"echo37_ok", &Stats::echo37_ok},
    {"echo37_bad", &Stats::echo37_bad}, {"names", &Stats::names},
    {"names_set", &Stats::names_set}, {"queries", &Stats::queries},
    {"commands", &Stats::commands}, {"subs", &Stats::subs},
    {"acks", &Stats::acks}, {"meter_frames", &Stats::meter_frames},
    {"other", &Stats::other}, {"ignored", &Stats::ignored},
};

// One meter subscription. When enabled is true, count is above 0, so meter_tick does not build a
// frame without pairs.
struct MeterList {
    bool enabled;
    int count;
    uint16_t ids[SIM_METER_IDS_MAX];
};

// A datagram held back by `delay`. It owns a copy of the bytes, since callers build theirs in
// local buffers, and it keeps its own address, so a new session does not redirect it.
struct Pending {
    uint64_t due_ms;
    sockaddr_in to;
    std::vector<uint8_t> bytes;
    bool readout;  // a reply to a read-out-shaped request (counted in held_max)
};

// All state of the running simulator, reached through `sim`. session_reset clears what belongs to
// one session. The parameter banks, names, texts, options and counters outlast it, so a program
// that reconnects finds the values it wrote before.
struct SimState {
    Options opt;
    SimKeys keys;
    bool have_keys;

    int desk_fd = -1;
    int control_fd = -1;
    sockaddr_in desk_addr;
    uint64_t start_ms;
    FILE *log = nullptr;

    uint16_t bank_a[SIM_PARAM_COUNT];
    uint16_t bank_b[SIM_PARAM_COUNT];
    std::string names[SIM_NAME_SLOTS];
    bool name_gap[SIM_NAME_SLOTS];
    std::map<std::string, std::string> texts;
    bool ignored_kind[256];

    // The one session.
    bool has_peer;
    sockaddr_in peer;
    AuthState auth;
    uint16_t challenges;
    uint8_t a[SIM_AB_LEN], b[SIM_AB_LEN];
    uint8_t nonce[SIM_NONCE_LEN], proof_input[SIM_PROOF_INPUT_LEN];
    // True while link_key holds keys made from derived_nonce. The two let handle_proof tell a
    // repeated nonce, which keeps keys and sequence, from a new one.
    bool keys_derived;
    uint8_t derived_nonce[SIM_NONCE_LEN];
    uint8_t link_key[crypto_shorthash_siphash24_KEYBYTES];
    // Sequence number of the last accepted keyed frame. It returns to 0 with each new link key, so
    // the first frame under a key must carry a number above 0.
    uint32_t last_seq;
    uint16_t dyn_target;

    MeterList meters[SIM_METER_LISTS];
    uint64_t next_meter_ms;

    std::deque<std::vector<uint8_t>> blocks_sent;  // kind-37 payloads awaiting echo
    std::deque<Pending> queue;                     // delayed datagrams, by due time
    // Set back to 0 by the `loss` command, but not by `reset` or a new session.
    unsigned long loss_in_count, loss_out_count;   // non-handshake datagrams seen
    Stats st;
    std::vector<std::pair<uint16_t, uint16_t>> history;  // applied kind-3 pairs since `reset`
    unsigned long history_dropped;                        // pairs past SIM_HISTORY_MAX
    bool quit;
};

// Registered features (sim_ext.h), in registration order.
std::vector<const SimExt *> &extensions()
{
    // Being local to the function, the list exists from its first use, even if that use is a
    // static initialiser in another source file.
    static std::vector<const SimExt *> list;
    return list;
}

// Set by main before parse_args. The functions here use it without a null test, so they must not
// run earlier; registering a feature does not touch it.
SimState *sim;
volatile sig_atomic_t stop_requested = 0;

// ---------------------------------------------------------------- clock, log

uint64_t now_ms()
{
    // The monotonic clock does not jump when the system time is changed. A jump would release
    // delayed datagrams early or stall the meters.
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000u + (uint64_t)(ts.tv_nsec / 1000000);
}

// Stamps each line with the seconds since start_ms, so 12045 ms is written as 12.045. The flush
// after every line keeps the log complete up to the last event if the process is killed.
void log_line(const char *fmt, ...)
{
    if (!sim->log) return;
    uint64_t t = now_ms() - sim->start_ms;
    fprintf(sim->log, "%llu.%03llu ", (unsigned long long)(t / 1000), (unsigned long long)(t % 1000));
    va_list ap;
    va_start(ap, fmt);
    vfprintf(sim->log, fmt, ap);
    va_end(ap);
    fputc('\n', sim->log);
    fflush(sim->log);
}

// The key points into a frame and has no terminator, so the length is compared first. A further
// password key must be added here, or log_frame writes its value out in full.
bool is_password_key(const char *key, size_t n)
{
    return (n == 3 && memcmp(key, "PWD", 3) == 0) || (n == 6 && memcmp(key, "NEWPWD", 6) == 0) ||
           (n == 6 && memcmp(key, "AP_KEY", 6) == 0);
}

// Logs one frame in hex. Password values of text commands are written as
// "2a" bytes, and the keyed suffix is never logged (only its sequence).
void log_frame(const char *dir, const uint8_t *f, size_t n, long seq)
{
    if (!sim->log) return;
    std::string hex;
    hex.reserve(n * 2);
    // Only text frames are masked, and only in the payload: the 3 bytes before it and the 2 after
    // it are logged as they are.
    bool text = n > SIM_FRAME_MIN && (f[2] == SIM_K_COMMAND || f[2] == SIM_K_QUERY);
    size_t line_start = 3;
    bool masking = false;
    char h[3];
    for (size_t i = 0; i < n; i++) {
        uint8_t c = f[i];
        if (text && i >= 3 && i < n - 2) {
            if (c == '\n') {
                masking = false;
                line_start = i + 1;
            } else if (c == '=' && !masking && is_password_key((const char *)f + line_start, i - line_start)) {
                // The '=' is still written; masking starts with the byte after it and lasts to the
                // next newline. A second '=' inside the password is masked like the rest, because
                // masking is already on.
                masking = true;
                snprintf(h, sizeof h, "%02x", c);
                hex += h;
                continue;
            } else if (masking) {
                c = '*';
            }
        }
        snprintf(h, sizeof h, "%02x", c);
        hex += h;
    }
    if (seq >= 0) log_line("%s k=%u n=%zu seq=%ld %s", dir, f[2], n, seq, hex.c_str());
    else log_line("%s k=%u n=%zu %s", dir, f[2], n, hex.c_str());
}

std::string addr_text(const sockaddr_in &a)
{
    char ip[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(ntohs(a.sin_port));
}

// The port counts as well as the address: a program restarted on the same host with another port
// is a different peer.
bool same_peer(const sockaddr_in &x, const sockaddr_in &y)
{
    return x.sin_addr.s_addr == y.sin_addr.s_addr && x.sin_port == y.sin_port;
}

// ---------------------------------------------------------------- parameters

uint16_t pattern_value(uint32_t id)
{
    // With the hash pattern, id 0 gets 32586 (0x7F4A) and id 1 gets 7553: 40503 + 32586 is 73089,
    // less 65536.
    switch (sim->opt.pattern) {
    case PATTERN_ID: return (uint16_t)id;
    case PATTERN_ZERO: return 0;
    case PATTERN_HASH: break;
    }
    // An odd multiplier makes this a bijection on 16 bits: no two ids share
    // a value, so a value stored under the wrong id is always caught.
    return (uint16_t)(id * 0x9E37u + 0x7F4Au);
}

// Fills both banks from the pattern. Bank B uses the full id, 8192 + i, so with the hash and id
// patterns entry i differs between the banks and a mix-up of banks shows.
void params_reset()
{
    for (int i = 0; i < SIM_PARAM_COUNT; i++) {
        sim->bank_a[i] = pattern_value((uint32_t)i);
        sim->bank_b[i] = pattern_value((uint32_t)(SIM_BANK_B + i));
    }
    sim->bank_a[SIM_LOCK_ID] = 0;  // a locked console would lock the program's screens
}

// Maps an id to its table entry, or to null when the id is in neither bank, so ids from outside
// need a null test. Writing through the pointer changes the value with no echo and no history
// entry.
uint16_t *param_slot(uint32_t id)
{
    if (id < (uint32_t)SIM_PARAM_COUNT) return &sim->bank_a[id];
    if (id >= SIM_BANK_B && id < SIM_BANK_B + (uint32_t)SIM_PARAM_COUNT) return &sim->bank_b[id - SIM_BANK_B];
    return nullptr;
}

// The whole string must be a number. Base 0 also takes other notations: 0x10 is 16 and 010 is 8.
// On failure *out is left alone.
bool parse_number(const char *s, long *out)
{
    if (!s || !*s) return false;
    char *end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would make a good number fail.
    errno = 0;
    long v = strtol(s, &end, 0);
    if (errno != 0 || *end != '\0') return false;
    *out = v;
    return true;
}

// The range is tested on the long, before the cast, so 65536 is refused and does not turn into 0.
bool parse_u16(const char *s, uint16_t *out)
{
    long v;
    if (!parse_number(s, &v) || v < 0 || v > 0xFFFF) return false;
    *out = (uint16_t)v;
    return true;
}

// Applies "ID VALUE" or "ID=VALUE". Returns false on a malformed entry or an
// id outside both banks.
bool param_assign_text(const char *text)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%s", text);
    // The first of these characters ends the id, and the loop below skips any mix of them. `5 = 7`
    // and `5=7` therefore both give 5 and 7.
    char *sep = strpbrk(buf, "= \t");
    if (!sep) return false;
    *sep = '\0';
    char *val = sep + 1;
    while (*val == ' ' || *val == '\t' || *val == '=') val++;
    uint16_t id, v;
    if (!parse_u16(buf, &id) || !parse_u16(val, &v)) return false;
    uint16_t *slot = param_slot(id);
    if (!slot) return false;
    *slot = v;
    return true;
}

// Stops at the first bad entry, with the entries before it already stored. Blank lines and lines
// that start with # are skipped but still counted, so that the number in the message points at the
// right line.
bool values_load(const char *path, char *err, size_t cap)
{
    FILE *f = fopen(path, "r");
    if (!f) {
        snprintf(err, cap, "values file %s cannot be opened", path);
        return false;
    }
    char line[128];
    int lineno = 0;
    bool ok = true;
    while (ok && fgets(line, sizeof line, f)) {
        lineno++;
        size_t n = strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r' || line[n - 1] == ' ')) line[--n] = '\0';
        const char *p = line;
        while (*p == ' ' || *p == '\t') p++;
        if (*p == '\0' || *p == '#') continue;
        if (!param_assign_text(p)) {
            snprintf(err, cap, "values file %s: line %d is not ID VALUE", path, lineno);
            ok = false;
        }
    }
    fclose(f);
    return ok;
}

// ---------------------------------------------------------------- sending

bool silenced()
{
    if (sim->opt.silence == SILENCE_ON) return true;
    // Lets the handshake through and mutes the console as soon as the session serves. The mode is
    // looked up for each datagram, so a change takes effect at once.
    if (sim->opt.silence == SILENCE_AFTER_AUTH)
        return sim->auth == AUTH_KEYED || sim->auth == AUTH_UNKEYED;
    return false;
}

void raw_sendto(int fd, const sockaddr_in &to, const uint8_t *bytes, size_t n)
{
    sendto(fd, bytes, n, 0, (const sockaddr *)&to, sizeof to);
    sim->st.dg_out++;
}

// Every datagram the console sends goes through here. Handshake datagrams
// are exempt from loss, so `loss N` always hits the same datagrams of the
// traffic that follows, whatever the handshake took.
void send_datagram(const sockaddr_in &to, const uint8_t *bytes, size_t n, bool handshake, bool readout = false)
{
    // Muted datagrams are dropped, not kept for later. The test stands before the loss counter, so
    // a silent spell does not shift which later datagrams are lost.
    if (silenced()) {
        log_line("mute n=%zu", n);
        return;
    }
    if (!handshake) {
        sim->loss_out_count++;
        // With a loss of 3, the 3rd, 6th and 9th traffic datagrams go missing, each with all the
        // frames in it.
        if (sim->opt.loss > 0 && sim->loss_out_count % (unsigned long)sim->opt.loss == 0) {
            sim->st.drop_out++;
            log_line("drop-out k=%u n=%zu", n > 2 ? bytes[2] : 0, n);
            return;
        }
    }
    // Walks the frames only to log them one by one. The length byte is 2 less than the frame size:
    // a 5 means 7 bytes. Bytes that form no whole frame, as `raw` may send, end the walk but are
    // still sent.
    for (size_t off = 0; off + SIM_FRAME_MIN <= n;) {
        size_t size = (size_t)bytes[off + 1] + 2;
        if (off + size > n) break;
        log_frame("tx", bytes + off, size, -1);
        off += size;
    }
    if (sim->opt.delay_ms <= 0) {
        raw_sendto(sim->desk_fd, to, bytes, n);
        return;
    }
    Pending p;
    // The due time is fixed here. A later `delay` command affects new datagrams, not those already
    // in the queue.
    p.due_ms = now_ms() + (uint64_t)sim->opt.delay_ms;
    p.to = to;
    p.bytes.assign(bytes, bytes + n);
    p.readout = readout;
    // Searches from the back past entries that are due later, which keeps the queue sorted after
    // `delay` has been lowered. Entries due at the same time stay in sending order. flush_queue
    // relies on the sorting.
    auto it = sim->queue.end();
    while (it != sim->queue.begin() && (it - 1)->due_ms > p.due_ms) --it;
    sim->queue.insert(it, std::move(p));
    if (readout) {
        sim->st.held++;
        if (sim->st.held > sim->st.held_max) sim->st.held_max = sim->st.held;
    }
}

// Sends what is due and stops at the first entry that is not, which is enough because the queue is
// sorted by due time.
void flush_queue(uint64_t now)
{
    while (!sim->queue.empty() && sim->queue.front().due_ms <= now) {
        Pending &p = sim->queue.front();
        raw_sendto(sim->desk_fd, p.to, p.bytes.data(), p.bytes.size());
        // `reset` zeroes the count while counted replies may still be queued. Without the test,
        // the unsigned count would then wrap round to a huge number.
        if (p.readout && sim->st.held > 0) sim->st.held--;
        sim->queue.pop_front();
    }
}

void send_frame_to(const sockaddr_in &to, uint8_t kind, const uint8_t *payload, size_t n, bool handshake)
{
    uint8_t f[SIM_FRAME_MAX];
    size_t size = sim_frame_build(f, kind, payload, n);
    // A size of 0 means that no frame was built, and nothing is sent.
    if (size) send_datagram(to, f, size, handshake);
}

// Sends to the session's program; nothing when there is none.
void send_frame(uint8_t kind, const uint8_t *payload, size_t n)
{
    if (!sim->has_peer) return;
    send_frame_to(sim->peer, kind, payload, n, false);
}

// Sends id/value pairs as frames of at most 60 pairs, all in one datagram.
void send_pairs(uint8_t kind, const std::vector<uint16_t> &ids, bool readout)
{
    if (!sim->has_peer || ids.empty()) return;
    std::vector<uint8_t> dg;
    uint8_t payload[SIM_PAIRS_PER_FRAME * 4];
    uint8_t f[SIM_FRAME_MAX];
    // 150 ids become three frames of 60, 60 and 30 pairs, placed back to back in dg.
    for (size_t i = 0; i < ids.size(); i += SIM_PAIRS_PER_FRAME) {
        size_t n = 0;
        for (size_t j = i; j < ids.size() && j < i + SIM_PAIRS_PER_FRAME; j++) {
            // Values are read from the tables here, not passed in, so a caller must store a new
            // value before announcing it. An unknown id goes out with value 0.
            uint16_t *slot = param_slot(ids[j]);
            sim_put16(payload + n, ids[j]);
            sim_put16(payload + n + 2, slot ? *slot : 0);
            n += 4;
        }
        size_t size = sim_frame_build(f, kind, payload, n);
        dg.insert(dg.end(), f, f + size);
    }
    send_datagram(sim->peer, dg.data(), dg.size(), false, readout);
}

// ---------------------------------------------------------------- handshake

void session_reset(const sockaddr_in &from)
{
    // Takes over the one session, whoever held it. auth goes back to AUTH_NONE, and the caller has
    // to move it on.
    sim->has_peer = true;
    sim->peer = from;
    sim->auth = AUTH_NONE;
    sim->keys_derived = false;
    sodium_memzero(sim->link_key, sizeof sim->link_key);
    sim->last_seq = 0;
    sim->dyn_target = 0;
    memset(sim->meters, 0, sizeof sim->meters);
    sim->blocks_sent.clear();
    // Features are told last, when the core's fields already describe the new session.
    for (const SimExt *e : extensions())
        if (e->session_start) e->session_start();
}

void send_refusal(int reason)
{
    uint8_t p[2] = {2, (uint8_t)reason};
    send_frame_to(sim->peer, SIM_K_FULL, p, sizeof p, true);
    // Answers, proofs and traffic are only counted as unauth from here on; it takes a new hello to
    // start again.
    sim->auth = AUTH_REFUSED;
}

void send_challenge()
{
    uint8_t p[SIM_CHALLENGE_LEN - SIM_FRAME_MIN];
    // A and B stay in the state because they are needed twice more: in the signed message that
    // handle_answer rebuilds and in the link keys that handle_proof derives.
    randombytes_buf(sim->a, sizeof sim->a);
    randombytes_buf(sim->b, sizeof sim->b);
    p[0] = 2;
    // The count runs on across sessions, since session_reset leaves it alone. The first challenge
    // carries 1.
    sim_put16(p + 1, ++sim->challenges);
    memcpy(p + 3, sim->a, SIM_AB_LEN);
    memcpy(p + 3 + SIM_AB_LEN, sim->b, SIM_AB_LEN);
    send_frame_to(sim->peer, SIM_K_CHALLENGE, p, sizeof p, true);
    sim->auth = AUTH_CHALLENGED;
}

// Sends a key confirmation; a fresh nonce unless `same` and one was sent.
void send_confirmation(bool same)
{
    if (!same || !sim->keys_derived) randombytes_buf(sim->nonce, sizeof sim->nonce);
    // The proof input is new even when the nonce is kept, so the program has to compute a new
    // proof each time.
    randombytes_buf(sim->proof_input, sizeof sim->proof_input);
    uint8_t p[SIM_CONFIRM_LEN - SIM_FRAME_MIN];
    p[0] = 2;
    memcpy(p + 1, sim->nonce, SIM_NONCE_LEN);
    memcpy(p + 1 + SIM_NONCE_LEN, sim->proof_input, SIM_PROOF_INPUT_LEN);
    send_frame_to(sim->peer, SIM_K_CONFIRM, p, sizeof p, true);
    // A keyed session goes on serving under its present link key until the new proof arrives. In
    // the other case, the proof is what opens the session.
    if (sim->auth != AUTH_KEYED) sim->auth = AUTH_ACCEPTED;
}

// Checks the answer to the challenge. receive_datagram has already matched the kind and the exact
// length, so the signature at f + 5 is read without a length test. A challenge takes one answer:
// success and failure both leave AUTH_CHALLENGED.
void handle_answer(const uint8_t *f)
{
    if (sim->auth != AUTH_CHALLENGED) {
        sim->st.unauth++;
        return;
    }
    if (f[3] != 2 || f[4] != 3) {
        sim->st.auth_bad++;
        log_line("answer refused: bad header");
        send_refusal(SIM_REFUSED_SIGNATURE);
        return;
    }
    // The signed message is rebuilt from the console's own A and B, not taken from the frame: the
    // context, A, B and a final 3, the value f[4] has just been tested for. The offsets below
    // count on a context of 12 bytes.
    uint8_t m[SIM_SIGNED_LEN];
    memcpy(m, sim->keys.context, sizeof sim->keys.context);
    memcpy(m + 12, sim->a, SIM_AB_LEN);
    memcpy(m + 12 + SIM_AB_LEN, sim->b, SIM_AB_LEN);
    m[SIM_SIGNED_LEN - 1] = 3;
    if (crypto_sign_verify_detached(f + 5, m, sizeof m, sim->keys.public_key) != 0) {
        sim->st.auth_bad++;
        log_line("answer refused: signature does not verify");
        send_refusal(SIM_REFUSED_SIGNATURE);
        return;
    }
    sim->st.auth_ok++;
    // Tested after the signature, so a full console still counts the answer in auth_ok and turns
    // away only programs that signed correctly with this reason.
    if (sim->opt.full) {
        log_line("answer verified; console full (reason %d)", sim->opt.full_reason);
        send_refusal(sim->opt.full_reason);
        return;
    }
    uint8_t accepted[1] = {2};
    send_frame_to(sim->peer, SIM_K_ACCEPTED, accepted, sizeof accepted, true);
    if (sim->opt.no_confirm) {
        sim->auth = AUTH_UNKEYED;
        log_line("accepted, no confirmation: serving unkeyed");
        return;
    }
    send_confirmation(false);
    log_line("accepted; confirmation sent");
}

void siphash(uint8_t out[8], const uint8_t *in, size_t n, const uint8_t key[16])
{
    crypto_shorthash_siphash24(out, in, n, key);
}

void handle_proof(const uint8_t *f)
{
    // AUTH_KEYED is allowed because the `confirm` command can ask for another proof on a link that
    // already has its keys.
    if (sim->auth != AUTH_ACCEPTED && sim->auth != AUTH_KEYED) {
        sim->st.unauth++;
        return;
    }
    uint8_t in[SIM_NONCE_LEN + SIM_PROOF_INPUT_LEN];
    uint8_t want[8];
    memcpy(in, sim->nonce, SIM_NONCE_LEN);
    memcpy(in + SIM_NONCE_LEN, sim->proof_input, SIM_PROOF_INPUT_LEN);
    // The expected proof is the SipHash of the nonce followed by the proof input, under proof_key.
    // It is compared with the 8 bytes at f + 4.
    siphash(want, in, sizeof in, sim->keys.proof_key);
    bool good = f[3] == 2 && sodium_memcmp(want, f + 4, sizeof want) == 0;
    sodium_memzero(want, sizeof want);
    if (!good) {
        sim->st.proof_bad++;
        log_line("proof refused");
        // A bad proof also ends a link that was keyed before: its key is wiped, and the program
        // must start over with a hello.
        sim->keys_derived = false;
        sodium_memzero(sim->link_key, sizeof sim->link_key);
        send_refusal(SIM_REFUSED_PROOF);
        return;
    }
    sim->st.proof_ok++;
    // A and B last for the whole session, so the same nonce would only give the same keys.
    // Returning here also keeps last_seq; with a 0 there, old frames under this key would pass the
    // sequence check again.
    if (sim->keys_derived && memcmp(sim->derived_nonce, sim->nonce, SIM_NONCE_LEN) == 0) {
        log_line("proof verified; same nonce, keys kept");
        sim->auth = AUTH_KEYED;
        return;
    }
    // Link keys: SipHash of tag byte, A, B, nonce under the derivation key;
    // the frame key is link key 0 then link key 1, each least significant
    // byte first, which is the byte order the hash writes.
    uint8_t d[1 + 2 * SIM_AB_LEN + SIM_NONCE_LEN];
    memcpy(d + 1, sim->a, SIM_AB_LEN);
    memcpy(d + 1 + SIM_AB_LEN, sim->b, SIM_AB_LEN);
    memcpy(d + 1 + 2 * SIM_AB_LEN, sim->nonce, SIM_NONCE_LEN);
    d[0] = 1;
    siphash(sim->link_key, d, sizeof d, sim->keys.derivation_key);
    d[0] = 2;
    siphash(sim->link_key + 8, d, sizeof d, sim->keys.derivation_key);
    sodium_memzero(d, sizeof d);
    memcpy(sim->derived_nonce, sim->nonce, SIM_NONCE_LEN);
    sim->keys_derived = true;
    sim->last_seq = 0;
    sim->auth = AUTH_KEYED;
    log_line("proof verified; link keyed");
}

// ---------------------------------------------------------------- handlers

void handle_read(const uint8_t *p, size_t n)
{
    std::vector<uint16_t> ids;
    bool consecutive = true;
    // Ids are 2 bytes each; an odd byte at the end is ignored.
    for (size_t i = 0; i + 1 < n; i += 2) {
        uint16_t id = sim_get16(p + i);
        if (!ids.empty() && id != (uint16_t)(ids.back() + 1)) consecutive = false;
        ids.push_back(id);
    }
    // Unknown ids are left out of the reply. If none is known there is no reply at all, and the
    // request does not count in `reads`.
    std::vector<uint16_t> known;
    for (uint16_t id : ids)
        if (param_slot(id)) known.push_back(id);
    // Read-out requests are runs of consecutive ids; status and meter polls
    // are not (a dynamics read of two words is not counted either).
    bool readout = consecutive && ids.size() >= 3;
    if (readout) sim->st.readout_reqs++;
    if (known.empty()) return;
    sim->st.reads++;
    sim->st.read_ids += known.size();
    send_pairs(SIM_K_READ, known, readout);
}

void history_add(uint16_t id, uint16_t v)
{
    // When the history is full, new pairs are only counted. The kept pairs do not move until
    // `reset`, so a script can page through them by index.
    if (sim->history.size() >= SIM_HISTORY_MAX) {
        sim->history_dropped++;
        return;
    }
    sim->history.emplace_back(id, v);
}

// Works in two passes: the whole frame is stored first, then the history and the features get it
// pair by pair. A feature called for the first pair can therefore already read the values of the
// last one.
void handle_write(const uint8_t *p, size_t n)
{
    std::vector<uint16_t> applied;
    std::vector<std::pair<uint16_t, uint16_t>> accepted;
    for (size_t i = 0; i + 3 < n; i += 4) {
        uint16_t id = sim_get16(p + i), v = sim_get16(p + i + 2);
        uint16_t *slot = param_slot(id);
        // The target goes into the history and `stats`, but it is not echoed and does not count in
        // `writes`.
        if (id == SIM_DYN_TARGET_ID) {
            sim->dyn_target = v;
            accepted.emplace_back(id, v);
        } else if (slot) {
            *slot = v;
            applied.push_back(id);
            accepted.emplace_back(id, v);
            sim->st.writes++;
        } else {
            sim->st.writes_ignored++;
        }
    }
    for (auto &a : accepted) {
        history_add(a.first, a.second);
        for (const SimExt *e : extensions())
            if (e->write_applied) e->write_applied(a.first, a.second);
    }
    // The echo reads the tables again. An id written twice in one frame is echoed twice with its
    // last value, and a value that a feature changed in write_applied goes out as changed.
    if (sim->opt.echo) send_pairs(SIM_K_WRITE, applied, false);
}

// An echo may match any waiting block, not just the oldest, but must repeat it byte for byte. The
// match is removed, so one block accounts for one good echo; a further echo with no equal block
// waiting counts as bad.
void handle_block_echo(const uint8_t *p, size_t n)
{
    for (auto it = sim->blocks_sent.begin(); it != sim->blocks_sent.end(); ++it) {
        if (it->size() == n && (n == 0 || memcmp(it->data(), p, n) == 0)) {
            sim->blocks_sent.erase(it);
            sim->st.echo37_ok++;
            return;
        }
    }
    sim->st.echo37_bad++;
}

// Also sends for a slot with a name gap, since the gap only concerns requests. Callers check the
// slot range. A name over 32 bytes, which a feature can store through sim_name, is cut here.
void send_name(int slot)
{
    uint8_t p[1 + SIM_NAME_MAX];
    const std::string &name = sim->names[slot];
    size_t len = name.size() < SIM_NAME_MAX ? name.size() : SIM_NAME_MAX;
    p[0] = (uint8_t)slot;
    memcpy(p + 1, name.data(), len);
    send_frame(SIM_K_NAME, p, len + 1);
}

void handle_name_request(const uint8_t *p, size_t n)
{
    // A request for a slot with a gap gets no reply and is not counted in `names`.
    if (n < 1 || p[0] >= SIM_NAME_SLOTS || sim->name_gap[p[0]]) return;
    sim->st.names++;
    send_name(p[0]);
}

void handle_set_name(const uint8_t *p, size_t n)
{
    if (n < 1 || p[0] >= SIM_NAME_SLOTS) return;
    // n - 1 cannot wrap, because an empty payload has returned above. A longer name is cut to 32
    // bytes, and no reply is sent.
    size_t len = n - 1 > SIM_NAME_MAX ? SIM_NAME_MAX : n - 1;
    sim->names[p[0]].assign((const char *)p + 1, len);
    sim->st.names_set++;
}

// Splits a text payload into lines of key and value.
std::vector<std::pair<std::string, std::string>> text_lines(const uint8_t *p, size_t n)
{
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    // Runs one step past the end so that a last line without a newline is taken too. i < n is
    // tested first, so p[n] is not read.
    for (size_t i = 0; i <= n; i++) {
        if (i < n && p[i] != '\n') continue;
        std::string line((const char *)p + start, i - start);
        start = i + 1;
        // Cuts at the first '=': `A=B=C` gives A and B=C. Lines without '=' or with nothing before
        // it are skipped. `A=` is kept with an empty value, which is how a query asks for a key.
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

// Sends text lines as frames of at most 250 bytes, cut at line ends.
void send_text(uint8_t kind, const std::vector<std::string> &lines)
{
    std::vector<uint8_t> dg;
    std::string cur;
    uint8_t f[SIM_FRAME_MAX];
    auto flush = [&]() {
        if (cur.empty()) return;
        size_t size = sim_frame_build(f, kind, (const uint8_t *)cur.data(), cur.size());
        dg.insert(dg.end(), f, f + size);
        cur.clear();
    };
    for (const std::string &l : lines) {
        std::string line = l.substr(0, SIM_PAYLOAD_MAX);
        // The 1 is for the newline that would join this line to the others. A line that does not
        // fit goes whole into the next frame; one longer than a full payload has been cut just
        // above.
        if (!cur.empty() && cur.size() + 1 + line.size() > SIM_PAYLOAD_MAX) flush();
        if (!cur.empty()) cur += '\n';
        cur += line;
    }
    flush();
    // All frames of a text leave in one datagram, so `loss` takes the whole reply or none of it.
    if (!dg.empty() && sim->has_peer) send_datagram(sim->peer, dg.data(), dg.size(), false);
}

// A query lists keys with empty values; each gets its stored value ("" when
// unknown). Lines that carry a value (CMD=...) come back as they are.
void handle_query(const uint8_t *p, size_t n)
{
    sim->st.queries++;
    std::vector<std::string> reply;
    for (auto &kv : text_lines(p, n)) {
        if (!kv.second.empty()) reply.push_back(kv.first + "=" + kv.second);
        else {
            auto it = sim->texts.find(kv.first);
            reply.push_back(kv.first + "=" + (it == sim->texts.end() ? "" : it->second));
        }
    }
    send_text(SIM_K_QUERY, reply);
}

// A command stores its values as they arrived (a stray CR or NUL stays in,
// so a test can see it); a CMD verb is answered with RESULT=OK, anything else
// is echoed.
void handle_command(const uint8_t *p, size_t n)
{
    sim->st.commands++;
    std::string verb;
    std::vector<std::string> echo;
    for (auto &kv : text_lines(p, n)) {
        // The verb is not stored, but other lines in the same command are, although the reply then
        // names only the verb and the result. `CMD=` with nothing after it counts as no verb, and
        // the lines are echoed.
        if (kv.first == "CMD") verb = kv.second;
        else sim->texts[kv.first] = kv.second;
        echo.push_back(kv.first + "=" + kv.second);
    }
    if (!verb.empty()) send_text(SIM_K_COMMAND, {"CMD=" + verb, "RESULT=OK"});
    else send_text(SIM_K_COMMAND, echo);
}

void handle_subscription(const uint8_t *p, size_t n)
{
    // The payload holds a 1, the list number, an on/off byte, one byte that is not read here, and
    // the ids from offset 4.
    if (n < 4 || p[0] != 1 || p[1] >= SIM_METER_LISTS) {
        sim->st.other++;
        return;
    }
    sim->st.subs++;
    MeterList &l = sim->meters[p[1]];
    // A new subscription replaces the list. Ids past the 60th are dropped, and the count in the
    // acknowledgement shows how many were kept.
    l.count = 0;
    for (size_t i = 4; i + 1 < n && l.count < SIM_METER_IDS_MAX; i += 2) l.ids[l.count++] = sim_get16(p + i);
    l.enabled = p[2] != 0 && l.count > 0;
    if (!sim->opt.meter_ack) return;
    // The acknowledgement must be longer than a bare header to count.
    uint8_t ack[6] = {1, p[1], p[2], 0, (uint8_t)(l.count >> 8), (uint8_t)l.count};
    send_frame(SIM_K_METER, ack, sizeof ack);
    sim->st.acks++;
}

// Passes one checked frame on, first to the features, then to the handlers of the core. p and n
// describe the payload alone, without the 3 bytes before it and the 2 after it.
void handle_frame(const uint8_t *f, size_t size)
{
    const uint8_t *p = f + 3;
    size_t n = size - SIM_FRAME_MIN;
    uint8_t kind = f[2];
    // Tested before the features are asked, so an ignored kind reaches neither them nor the core.
    if (sim->ignored_kind[kind]) {
        sim->st.ignored++;
        return;
    }
    // Features are asked in registration order. The first to return true ends the handling, so a
    // feature can replace a handler below.
    for (const SimExt *e : extensions())
        if (e->frame && e->frame(kind, p, n)) return;
    switch (kind) {
    case SIM_K_READ: handle_read(p, n); break;
    case SIM_K_WRITE: handle_write(p, n); break;
    case SIM_K_BLOCK: handle_block_echo(p, n); break;
    case SIM_K_NAME: handle_name_request(p, n); break;
    case SIM_K_SET_NAME: handle_set_name(p, n); break;
    case SIM_K_QUERY: handle_query(p, n); break;
    case SIM_K_COMMAND: handle_command(p, n); break;
    case SIM_K_METER: handle_subscription(p, n); break;
    default: sim->st.other++; break;
    }
}

// ---------------------------------------------------------------- receiving

void send_discovery_reply(const sockaddr_in &to)
{
    // Looked up for each reply, so the name changes as soon as a `text` control command or a
    // command frame from the program stores a new DEVNAME.
    const std::string &name = sim->texts["DEVNAME"];
    uint8_t p[SIM_PAYLOAD_MAX];
    // The cut at 200 bytes leaves room in the payload for the 5 bytes in front of the name.
    size_t len = name.size() > 200 ? 200 : name.size();
    p[0] = 0;
    p[1] = 0;
    p[2] = 0;
    p[3] = (uint8_t)sim->opt.device_code;
    p[4] = 0;
    memcpy(p + 5, name.data(), len);
    send_frame_to(to, SIM_K_DISCOVERY, p, len + 5, true);
}

const uint8_t HELLO[7] = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};

bool is_discovery_request(const uint8_t *d, size_t n)
{
    size_t size;
    // The whole datagram must be a single discovery frame. One that is followed by more bytes goes
    // on to the frame loop instead.
    return sim_frame_check(d, n, &size) == SIM_FRAME_OK && size == n && d[2] == SIM_K_DISCOVERY;
}

// Sorts a datagram in a fixed order: discovery and hello from any sender, then only the session's
// peer, then the bare answer and proof, then loss, and last the traffic frames one by one. Moving
// a step changes what the loss counter sees or who may reach the handlers.
void receive_datagram(const uint8_t *d, size_t n, const sockaddr_in &from)
{
    sim->st.dg_in++;
    // Read once, before the session can change. It stays right for the frame loop because the
    // handshake branches return and the --open branch sets it itself.
    bool serving = sim->auth == AUTH_KEYED || sim->auth == AUTH_UNKEYED;

    if (is_discovery_request(d, n)) {
        log_frame("rx", d, n, -1);
        sim->st.discovery++;
        send_discovery_reply(from);
        return;
    }
    // A hello starts over at any moment and from any sender, dropping even a keyed session. With
    // --open these bytes get no special treatment.
    if (!sim->opt.open && n == sizeof HELLO && memcmp(d, HELLO, n) == 0) {
        log_frame("rx", d, n, -1);
        sim->st.hello++;
        log_line("hello from %s", addr_text(from).c_str());
        session_reset(from);
        if (!sim->have_keys) {
            log_line("no key file: the challenge cannot be checked, refusing");
            send_refusal(SIM_REFUSED_SIGNATURE);
            return;
        }
        send_challenge();
        return;
    }
    // With --open, a datagram from a new sender makes that sender the peer, and the same datagram
    // is then served.
    if (sim->opt.open && (!sim->has_peer || !same_peer(from, sim->peer))) {
        session_reset(from);
        sim->auth = AUTH_UNKEYED;
        serving = true;
    }
    if (!sim->has_peer || !same_peer(from, sim->peer)) {
        sim->st.foreign++;
        log_line("foreign n=%zu from %s", n, addr_text(from).c_str());
        return;
    }
    size_t size = 0;
    int check = sim_frame_check(d, n, &size);
    // The answer and the proof travel alone and without the keyed suffix.
    if (check == SIM_FRAME_OK && size == n && d[2] == SIM_K_ANSWER && n == SIM_ANSWER_LEN) {
        log_frame("rx", d, n, -1);
        handle_answer(d);
        return;
    }
    if (check == SIM_FRAME_OK && size == n && d[2] == SIM_K_CONFIRM && n == SIM_PROOF_LEN) {
        log_frame("rx", d, n, -1);
        handle_proof(d);
        return;
    }

    // Only traffic is counted: handshake and foreign datagrams have returned above and do not
    // shift which datagram is lost.
    sim->loss_in_count++;
    if (sim->opt.loss > 0 && sim->loss_in_count % (unsigned long)sim->opt.loss == 0) {
        sim->st.drop_in++;
        log_line("drop-in n=%zu", n);
        return;
    }

    bool keyed = sim->auth == AUTH_KEYED;
    size_t off = 0;
    while (off < n) {
        check = sim_frame_check(d + off, n - off, &size);
        // Without a good frame the start of the next one is unknown, so the rest of the datagram
        // is given up. Frames before this point have been handled already.
        if (check == SIM_FRAME_CRC) {
            sim->st.bad_crc++;
            log_line("bad-crc at %zu", off);
            return;
        }
        if (check != SIM_FRAME_OK) {
            sim->st.bad_frame++;
            log_line("bad-frame %d at %zu", check, off);
            return;
        }
        const uint8_t *f = d + off;
        long seq = -1;
        // Discovery frames and frames outside this size range are read without a suffix. Their seq
        // stays -1, which log_frame takes to mean that there is no number to print.
        bool suffixed = keyed && f[2] != SIM_K_DISCOVERY && size >= SIM_KEYED_MIN && size <= SIM_KEYED_MAX;
        if (suffixed) {
            // Too few bytes are left for the suffix, so nothing usable can follow and the datagram
            // is finished.
            if (n - off < size + SIM_SUFFIX_LEN) {
                sim->st.untagged++;
                log_frame("untagged", f, size, -1);
                return;
            }
            uint8_t buf[4 + SIM_FRAME_MAX];
            uint8_t tag[8];
            // The tag is computed over the sequence bytes first and the frame after them, although
            // on the wire the order is frame, sequence, tag. A change to either one makes the tag
            // fail.
            memcpy(buf, f + size, 4);
            memcpy(buf + 4, f, size);
            siphash(tag, buf, 4 + size, sim->link_key);
            bool good = sodium_memcmp(tag, f + size + 4, sizeof tag) == 0;
            sodium_memzero(tag, sizeof tag);
            uint32_t s = sim_get32(f + size);
            // Steps over the frame and its suffix before the checks, so that `continue` lands on
            // the next frame. A bad tag or an old sequence costs one frame, not the rest of the
            // datagram.
            off += size + SIM_SUFFIX_LEN;
            if (!good) {
                sim->st.bad_tag++;
                log_frame("bad-tag", f, size, (long)s);
                continue;
            }
            // Later than the last accepted one (signed, so the counter may
            // wrap); gaps are fine, lost datagrams leave them.
            if ((int32_t)(s - sim->last_seq) <= 0) {
                // After 7, another 7 gives a difference of 0 and a 5 gives -2, so both end up
                // here. After 4294967295, a 2 gives 3 and passes.
                sim->st.bad_seq++;
                log_frame("bad-seq", f, size, (long)s);
                continue;
            }
            // Moved only after the tag and the sequence have passed, so a refused frame cannot
            // push the number ahead of the good ones.
            sim->last_seq = s;
            seq = (long)s;
        } else {
            off += size;
        }
        if (!serving) {
            sim->st.unauth++;
            log_frame("unauth", f, size, seq);
            continue;
        }
        log_frame("rx", f, size, seq);
        handle_frame(f, size);
    }
}

// ---------------------------------------------------------------- meters

void meter_tick(uint64_t now)
{
    if (sim->next_meter_ms > now) return;
    // Counted from now and not from the missed time, so a stall is followed by one round of
    // meters, not a burst. It is set before the tests below because main sleeps until this time:
    // left in the past, it would make poll return at once, over and over.
    sim->next_meter_ms = now + (uint64_t)(sim->opt.meter_ms > 0 ? sim->opt.meter_ms : 50);
    if (!sim->opt.meter_ack || !sim->has_peer) return;
    if (sim->auth != AUTH_KEYED && sim->auth != AUTH_UNKEYED) return;
    std::vector<uint8_t> dg;
    uint8_t payload[SIM_METER_IDS_MAX * 4];
    uint8_t f[SIM_FRAME_MAX];
    for (int l = 0; l < SIM_METER_LISTS; l++) {
        const MeterList &m = sim->meters[l];
        if (!m.enabled) continue;
        size_t n = 0;
        for (int i = 0; i < m.count; i++) {
            uint16_t *slot = param_slot(m.ids[i]);
            sim_put16(payload + n, m.ids[i]);
            // An unknown id still gets its pair, here with 0x8080, where send_pairs would give 0.
            sim_put16(payload + n + 2, slot ? *slot : 0x8080);
            n += 4;
        }
        // Each enabled list gets a frame of its own; 60 ids take 240 payload bytes. The frames
        // then share one datagram.
        size_t size = sim_frame_build(f, (uint8_t)sim->opt.meter_kind, payload, n);
        dg.insert(dg.end(), f, f + size);
        sim->st.meter_frames++;
    }
    if (!dg.empty()) send_datagram(sim->peer, dg.data(), dg.size(), false);
}

// ---------------------------------------------------------------- control

std::vector<std::string> split_words(const std::string &line, size_t max_words)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
        if (i >= line.size()) break;
        // The last word allowed takes the rest of the line with its spaces: `name 3 Lead Vox` with
        // a limit of 3 gives name, 3 and `Lead Vox`.
        if (w.size() + 1 == max_words) {
            w.push_back(line.substr(i));
            break;
        }
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') j++;
        w.push_back(line.substr(i, j - i));
        i = j;
    }
    return w;
}

// Keeps a reply on one line of printable ASCII. The loop variable is unsigned so that bytes from
// 0x80 up stay positive and print as two digits, such as \xe9.
std::string escape_text(const std::string &s)
{
    std::string out;
    char h[5];
    for (unsigned char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c < 0x20 || c >= 0x7F) {
            snprintf(h, sizeof h, "\\x%02x", c);
            out += h;
        } else out += (char)c;
    }
    return out;
}

bool parse_on_off(const std::string &s, bool *out)
{
    if (s == "on" || s == "1") *out = true;
    else if (s == "off" || s == "0") *out = false;
    else return false;
    return true;
}

bool parse_silence(const std::string &s, SilenceMode *out)
{
    if (s == "on") *out = SILENCE_ON;
    else if (s == "off") *out = SILENCE_OFF;
    else if (s == "after-auth") *out = SILENCE_AFTER_AUTH;
    else return false;
    return true;
}

// Reads "ID VALUE ..." pairs from words[first..]; false on any bad word.
bool parse_pairs(const std::vector<std::string> &w, size_t first, std::vector<uint16_t> *ids,
                 std::vector<uint16_t> *values)
{
    // Checks every pair, id included, before the caller applies the first, so one bad word leaves
    // the tables unchanged. On false the two lists may hold the earlier pairs and must be thrown
    // away.
    if (w.size() <= first || (w.size() - first) % 2 != 0) return false;
    for (size_t i = first; i < w.size(); i += 2) {
        uint16_t id, v;
        if (!parse_u16(w[i].c_str(), &id) || !parse_u16(w[i + 1].c_str(), &v) || !param_slot(id)) return false;
        ids->push_back(id);
        values->push_back(v);
    }
    return true;
}

std::string stats_text()
{
    std::string out = "ok";
    for (const StatField &f : stat_fields) out += " " + std::string(f.name) + "=" + std::to_string(sim->st.*f.field);
    out += " auth=" + std::string(auth_name(sim->auth));
    out += " seq=" + std::to_string(sim->last_seq);
    out += " dyn_target=" + std::to_string(sim->dyn_target);
    out += " history=" + std::to_string(sim->history.size());
    for (const SimExt *e : extensions())
        if (e->stats) e->stats(&out);
    return out;
}

std::string meters_text()
{
    std::string out = "ok";
    for (int l = 0; l < SIM_METER_LISTS; l++) {
        const MeterList &m = sim->meters[l];
        out += " l" + std::to_string(l) + "=" + (m.enabled ? "1" : "0") + ":";
        for (int i = 0; i < m.count; i++) out += (i ? "," : "") + std::to_string(m.ids[i]);
    }
    return out;
}

bool hex_words(const std::vector<std::string> &w, size_t first, std::vector<uint8_t> *out)
{
    std::string all;
    for (size_t i = first; i < w.size(); i++) all += w[i];
    // The words are joined first, so the hex digits may be typed with spaces between them. A
    // decode result of 0 bytes counts as a failure as well.
    out->resize(all.size() / 2 + 1);
    int n = sim_hex_decode(all.c_str(), out->data(), out->size());
    if (n <= 0) return false;
    out->resize((size_t)n);
    return true;
}

// Runs one control line and returns a one-line reply; those built here start with ok or err. A
// command word whose number of arguments fits no branch falls through to the features and then to
// the unknown-command reply.
std::string command(const std::string &line_in)
{
    std::string line = line_in;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    std::vector<std::string> w = split_words(line, 64);
    if (w.empty()) return "err empty";
    const std::string &c = w[0];
    bool flag;

    if (c == "stats") return stats_text();
    if (c == "reset") {
        // Clears records only. Parameters, names, texts, the session and the loss counters stay as
        // they are.
        sim->st = Stats{};
        sim->history.clear();
        sim->history_dropped = 0;
        for (const SimExt *e : extensions())
            if (e->reset) e->reset();
        return "ok";
    }
    if ((c == "history" || c == "writes") && w.size() <= 2) {
        long f = 0;
        if (w.size() == 2 && (!parse_number(w[1].c_str(), &f) || f < 0)) return "err usage: history [FROM]";
        size_t first = (size_t)f;
        size_t total = sim->history.size();
        std::string out = "ok total=" + std::to_string(total) + " from=" + std::to_string(first);
        if (sim->history_dropped) out += " dropped=" + std::to_string(sim->history_dropped);
        // Gives at most 300 pairs, so a script asks again from 300, 600 and so on until it reaches
        // the total. A start past the end gives no pairs.
        for (size_t i = first; i < total && i < first + SIM_HISTORY_PAGE; i++)
            out += " " + std::to_string(sim->history[i].first) + "=" + std::to_string(sim->history[i].second);
        return out;
    }
    if (c == "peer") return sim->has_peer ? "ok " + addr_text(sim->peer) : "ok none";
    if (c == "meters") return meters_text();
    if (c == "get" && w.size() == 2) {
        uint16_t id;
        uint16_t *slot = parse_u16(w[1].c_str(), &id) ? param_slot(id) : nullptr;
        return slot ? "ok " + std::to_string(*slot) : "err unknown id";
    }
    // `poke` changes the tables silently, `set` also sends the pairs to the program as writes, and
    // `send37` sends them as one block and expects it back.
    if ((c == "poke" || c == "set" || c == "send37") && w.size() >= 3) {
        std::vector<uint16_t> ids, values;
        if (!parse_pairs(w, 1, &ids, &values)) return "err bad id/value pairs";
        if (c == "send37" && ids.size() > SIM_PAIRS_PER_FRAME) return "err at most 60 pairs";
        // Tested before anything is stored, so a command refused for lack of a session has changed
        // nothing.
        if (c != "poke" && !sim->has_peer) return "err no session";
        for (size_t i = 0; i < ids.size(); i++) *param_slot(ids[i]) = values[i];
        if (c == "poke") return "ok";
        if (c == "set") {
            send_pairs(SIM_K_WRITE, ids, false);
        } else {
            std::vector<uint8_t> p;
            for (size_t i = 0; i < ids.size(); i++) {
                uint8_t b[4];
                sim_put16(b, ids[i]);
                sim_put16(b + 2, values[i]);
                p.insert(p.end(), b, b + 4);
            }
            // Kept byte for byte, because handle_block_echo compares whole payloads. Beyond 32
            // waiting blocks the oldest is forgotten, and a late echo of it no longer finds its
            // match.
            sim->blocks_sent.push_back(p);
            if (sim->blocks_sent.size() > SIM_ECHO_KEEP) sim->blocks_sent.pop_front();
            send_frame(SIM_K_BLOCK, p.data(), p.size());
        }
        return "ok";
    }
    if (c == "reload" && w.size() <= 2) {
        if (!sim->has_peer) return "err no session";
        uint16_t scene = 0;
        if (w.size() == 2 && (!parse_u16(w[1].c_str(), &scene) || scene > 255)) return "err bad scene";
        uint8_t p[1] = {(uint8_t)scene};
        // Without an argument the payload is empty, which the program can tell from scene 0.
        send_frame(SIM_K_RESTART, p, w.size() == 2 ? 1 : 0);
        return "ok";
    }
    if (c == "name" && w.size() >= 2) {
        uint16_t slot;
        if (!parse_u16(w[1].c_str(), &slot) || slot >= SIM_NAME_SLOTS) return "err bad slot";
        if (w.size() == 2) return "ok " + escape_text(sim->names[slot]);
        // Split again with a limit of 3 so that the name keeps its inner spaces. rest[2] exists,
        // since the line has at least three words here.
        std::vector<std::string> rest = split_words(line, 3);
        sim->names[slot] = rest[2].substr(0, SIM_NAME_MAX);
        send_name(slot);
        return "ok";
    }
    if (c == "namegap" && w.size() == 3) {
        uint16_t slot;
        if (!parse_u16(w[1].c_str(), &slot) || slot >= SIM_NAME_SLOTS || !parse_on_off(w[2], &flag))
            return "err usage: namegap SLOT on|off";
        sim->name_gap[slot] = flag;
        return "ok";
    }
    if (c == "text" && w.size() >= 2) {
        if (w.size() == 2) {
            auto it = sim->texts.find(w[1]);
            return it == sim->texts.end() ? "err unknown key" : "ok " + escape_text(it->second);
        }
        sim->texts[w[1]] = split_words(line, 3)[2];
        return "ok";
    }
    if (c == "silence" && w.size() == 2) return parse_silence(w[1], &sim->opt.silence) ? "ok" : "err usage";
    if (c == "loss" && w.size() == 2) {
        long n;
        if (!parse_number(w[1].c_str(), &n) || n < 0) return "err bad count";
        sim->opt.loss = (int)n;
        // Both counts start over, which makes the losses predictable: after `loss 4`, the fourth
        // traffic datagram in each direction is the first to go.
        sim->loss_in_count = sim->loss_out_count = 0;
        return "ok";
    }
    if (c == "delay" && w.size() == 2) {
        long ms;
        if (!parse_number(w[1].c_str(), &ms) || ms < 0 || ms > 60000) return "err bad delay";
        sim->opt.delay_ms = (int)ms;
        return "ok";
    }
    if (c == "full" && (w.size() == 2 || w.size() == 3)) {
        if (!parse_on_off(w[1], &sim->opt.full)) return "err usage: full on|off [REASON]";
        uint16_t r = SIM_FULL_REASON;
        if (w.size() == 3 && (!parse_u16(w[2].c_str(), &r) || r > 255)) return "err bad reason";
        sim->opt.full_reason = r;
        return "ok";
    }
    if ((c == "ack" || c == "echo") && w.size() == 2) {
        if (!parse_on_off(w[1], c == "ack" ? &sim->opt.meter_ack : &sim->opt.echo)) return "err usage";
        return "ok";
    }
    if (c == "ignore" && w.size() == 3) {
        uint16_t k;
        if (!parse_u16(w[1].c_str(), &k) || k > 255 || !parse_on_off(w[2], &flag)) return "err usage";
        sim->ignored_kind[k] = flag;
        return "ok";
    }
    if (c == "confirm" && w.size() == 2 && (w[1] == "new" || w[1] == "same")) {
        // In these states the signature has been checked. `new` leads to fresh link keys when the
        // proof arrives; `same` leaves a keyed link with its present keys and sequence.
        if (sim->auth != AUTH_KEYED && sim->auth != AUTH_ACCEPTED) return "err not accepted";
        send_confirmation(w[1] == "same");
        return "ok";
    }
    if (c == "raw" && w.size() >= 2) {
        std::vector<uint8_t> bytes;
        if (!hex_words(w, 1, &bytes)) return "err bad hex";
        if (!sim->has_peer) return "err no session";
        // Marked as handshake, so `loss` neither drops nor counts it. Silence and delay still
        // apply.
        send_datagram(sim->peer, bytes.data(), bytes.size(), true);
        return "ok";
    }
    if (c == "rawfrom" && w.size() >= 3) {
        std::vector<uint8_t> bytes;
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, w[1].c_str(), &from.sin_addr) != 1) return "err bad address";
        if (!hex_words(w, 2, &bytes)) return "err bad hex";
        if (!sim->has_peer) return "err no session";
        // A separate socket, bound with port 0 so that the system picks the port: the bytes reach
        // the program from a sender other than the console. raw_sendto is called directly, past
        // silence, loss, delay and the frame log.
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return "err socket";
        std::string r = "ok";
        if (bind(fd, (sockaddr *)&from, sizeof from) != 0) r = std::string("err bind: ") + strerror(errno);
        else raw_sendto(fd, sim->peer, bytes.data(), bytes.size());
        close(fd);
        return r;
    }
    if (c == "dump" && w.size() == 2) {
        FILE *f = fopen(w[1].c_str(), "w");
        if (!f) return "err cannot write";
        // Covers bank A only, in the ID VALUE form that --values reads back.
        for (int i = 0; i < SIM_PARAM_COUNT; i++) fprintf(f, "%d %u\n", i, sim->bank_a[i]);
        fclose(f);
        return "ok";
    }
    if (c == "log" && w.size() == 2) {
        // The old log is closed and the pointer cleared first, so a failed open leaves logging off
        // and not pointing at a closed file.
        if (sim->log) fclose(sim->log);
        sim->log = nullptr;
        if (w[1] == "off") return "ok";
        sim->log = fopen(w[1].c_str(), "a");
        return sim->log ? "ok" : "err cannot open";
    }
    if (c == "quit") {
        // Only sets the flag. The reply still goes out, and the main loop ends when it next tests
        // its condition.
        sim->quit = true;
        return "ok";
    }
    std::string reply;
    // Features come last, so they see only lines that no branch above has answered.
    for (const SimExt *e : extensions())
        if (e->command && e->command(w, line, &reply)) return reply;
    return "err unknown command";
}

// ---------------------------------------------------------------- start-up

int usage(FILE *to = stderr, int code = 2)
{
    fprintf(to,
            "usage: korve-console-sim [--key FILE] [--port N] [--addr A] [--name TEXT]\n"
            "  [--device-code N] [--control PORT] [--stdin] [--pattern hash|id|zero]\n"
            "  [--values FILE] [--set ID=VALUE]... [--text KEY=VALUE]... [--open]\n"
            "  [--no-confirm] [--full [REASON]] [--no-meter-ack] [--meter-ms N]\n"
            "  [--meter-kind 3|6] [--no-echo] [--silence on|off|after-auth] [--loss N]\n"
            "  [--delay MS] [--name-gap SLOT]... [--log FILE]\n"
            "see tests/sim/README.md\n");
    for (const SimExt *e : extensions())
        if (e->usage) fprintf(to, "%s: %s\n", e->name, e->usage);
    return code;
}

int bind_udp(const char *ip, int port, sockaddr_in *bound)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    if (inet_pton(AF_INET, ip, &a.sin_addr) != 1 || bind(fd, (sockaddr *)&a, sizeof a) != 0) {
        close(fd);
        return -1;
    }
    // With port 0 the system chooses one. Reading it back gives the ready line the real number.
    socklen_t len = sizeof a;
    getsockname(fd, (sockaddr *)&a, &len);
    *bound = a;
    return fd;
}

// Does no more than set the flag, because little else is allowed in a signal handler. The main
// loop tests the flag on each turn.
void on_signal(int) { stop_requested = 1; }

// Parses the command line into sim->opt and the initial tables. Returns 0,
// or an exit code.
int parse_args(int argc, char **argv)
{
    Options &o = sim->opt;
    // Collected during the loop and applied after it, because the pattern has to fill the tables
    // first, wherever it stands on the command line.
    std::vector<std::string> sets, texts;
    std::string values_path;
    for (int i = 1; i < argc; i++) {
        int used = 0;
        for (const SimExt *e : extensions()) {
            // A feature returns how many arguments it used, 0 when the option is not its own, or a
            // negative number on an error. Features are asked before the options below are looked
            // at.
            if (e->option && (used = e->option(argc, argv, i)) != 0) break;
        }
        if (used < 0) return usage();
        if (used > 0) {
            // The loop adds 1 itself: an option with one value returns 2, and i moves on by 1
            // here.
            i += used - 1;
            continue;
        }
        std::string arg = argv[i];
        std::string val;
        bool has_inline = false;
        // Only the first '=' counts: `--set=5=7` gives --set and 5=7. The form `--set 5=7` needs
        // no cut, and next() takes the following word as the value.
        size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            val = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            has_inline = true;
        }
        auto next = [&](std::string *out) -> bool {
            if (has_inline) {
                *out = val;
                return true;
            }
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        long n;
        if (arg == "--help" || arg == "-h") return usage(stdout, 3);
        else if (arg == "--stdin") o.control_stdin = true;
        else if (arg == "--open") o.open = true;
        else if (arg == "--no-confirm") o.no_confirm = true;
        else if (arg == "--no-meter-ack") o.meter_ack = false;
        else if (arg == "--no-echo") o.echo = false;
        else if (arg == "--full") {
            o.full = true;
            // The reason is optional, so the next word is taken only if it is a number. In `--full
            // --open` it is left for the next turn of the loop.
            if (has_inline || (i + 1 < argc && parse_number(argv[i + 1], &n))) {
                if (!next(&v) || !parse_number(v.c_str(), &n) || n < 0 || n > 255) return usage();
                o.full_reason = (int)n;
            }
        } else if (!next(&v)) return usage();
        else if (arg == "--key") o.key_path = v;
        else if (arg == "--addr") o.addr = v;
        else if (arg == "--log") o.log_path = v;
        else if (arg == "--values") values_path = v;
        else if (arg == "--name") o.name = v;
        else if (arg == "--set") sets.push_back(v);
        else if (arg == "--text") texts.push_back(v);
        else if (arg == "--pattern") {
            if (v == "hash") o.pattern = PATTERN_HASH;
            else if (v == "id") o.pattern = PATTERN_ID;
            else if (v == "zero") o.pattern = PATTERN_ZERO;
            else return usage();
        } else if (arg == "--silence") {
            if (!parse_silence(v, &o.silence)) return usage();
        } else if (!parse_number(v.c_str(), &n)) return usage();
        else if (arg == "--port" && n >= 0 && n <= 65535) o.port = (int)n;
        else if (arg == "--control" && n >= 0 && n <= 65535) o.control_port = (int)n;
        else if (arg == "--device-code" && n >= 0 && n <= 255) o.device_code = (int)n;
        else if (arg == "--meter-ms" && n > 0 && n <= 60000) o.meter_ms = (int)n;
        else if (arg == "--meter-kind" && (n == 3 || n == 6)) o.meter_kind = (int)n;
        else if (arg == "--loss" && n >= 0) o.loss = (int)n;
        else if (arg == "--delay" && n >= 0 && n <= 60000) o.delay_ms = (int)n;
        else if (arg == "--name-gap" && n >= 0 && n < SIM_NAME_SLOTS) sim->name_gap[n] = true;
        else return usage();
    }
    if (o.port < 0) {
        // Only looked at without a --port option. A missing or unusable value gives 8086 without a
        // message.
        const char *env = getenv("ZV_P");
        long n;
        o.port = (env && parse_number(env, &n) && n >= 0 && n <= 65535) ? (int)n : 8086;
    }

    // Later steps override earlier ones: pattern, values file, then --set. `--set 3302=1`
    // therefore holds, although params_reset has just put 0 there.
    params_reset();
    char err[256];
    if (!values_path.empty() && !values_load(values_path.c_str(), err, sizeof err)) {
        fprintf(stderr, "korve-console-sim: %s\n", err);
        return 2;
    }
    for (const std::string &s : sets) {
        if (!param_assign_text(s.c_str())) {
            fprintf(stderr, "korve-console-sim: --set %s: not ID=VALUE of a known id\n", s.c_str());
            return 2;
        }
    }
    // These come before the --text entries, so that `--text DEVNAME=X` replaces the name given
    // with --name.
    sim->texts["DEVNAME"] = o.name;
    sim->texts["FW_VER"] = "1.0.0-sim";
    sim->texts["FW_BUILD"] = "sim";
    for (const std::string &t : texts) {
        size_t eq = t.find('=');
        if (eq == std::string::npos || eq == 0) {
            fprintf(stderr, "korve-console-sim: --text %s: not KEY=VALUE\n", t.c_str());
            return 2;
        }
        sim->texts[t.substr(0, eq)] = t.substr(eq + 1);
    }
    for (int i = 0; i < SIM_NAME_SLOTS; i++) {
        char b[16];
        // Slots count from 0 and the names from 1, so slot 0 is `Sim 01`.
        snprintf(b, sizeof b, "Sim %02d", i + 1);
        sim->names[i] = b;
    }
    // Features start with the options and tables complete, but before main has loaded the keys and
    // opened the log and the sockets.
    for (const SimExt *e : extensions())
        if (e->start) e->start();
    return 0;
}

void serve_control_datagram()
{
    char buf[2048];
    sockaddr_in from{};
    socklen_t flen = sizeof from;
    // One datagram is one command, and the reply goes back to its sender. One byte of the buffer
    // is kept free for the terminator.
    ssize_t n = recvfrom(sim->control_fd, buf, sizeof buf - 1, 0, (sockaddr *)&from, &flen);
    if (n <= 0) return;
    buf[n] = '\0';
    std::string reply = command(std::string(buf, (size_t)n)) + "\n";
    sendto(sim->control_fd, reply.data(), reply.size(), 0, (sockaddr *)&from, flen);
}

// Returns false at the end of stdin.
bool serve_stdin(std::string *pending)
{
    char buf[1024];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    pending->append(buf, (size_t)n);
    // Input that grows past 65536 bytes without a newline is thrown away, which keeps the buffer
    // from growing without limit.
    if (pending->size() > 65536 && pending->find('\n') == std::string::npos) pending->clear();
    size_t nl;
    // One read may bring several commands or only part of one. What follows the last newline stays
    // in *pending for the next call.
    while ((nl = pending->find('\n')) != std::string::npos) {
        std::string line = pending->substr(0, nl);
        pending->erase(0, nl + 1);
        printf("%s\n", command(line).c_str());
        // Output to a pipe is buffered, so without the flush a script waiting for its reply could
        // wait for ever.
        fflush(stdout);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- services for the features

void sim_ext_register(const SimExt *ext) { extensions().push_back(ext); }
uint64_t sim_now_ms() { return now_ms(); }

// log_line takes arguments, not a va_list, so the text is formatted here and passed through %s,
// which also leaves percent signs in it alone. Text beyond 1023 bytes is cut.
void sim_log(const char *fmt, ...)
{
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    log_line("%s", line);
}

bool sim_serving()
{
    return sim->has_peer && (sim->auth == AUTH_KEYED || sim->auth == AUTH_UNKEYED);
}

// False means no session or a payload too long for a frame. True means only that the frame was
// handed on: silence or loss may still drop it.
bool sim_send_frame(uint8_t kind, const uint8_t *payload, size_t n)
{
    if (!sim->has_peer || n > SIM_FRAME_MAX - SIM_FRAME_MIN) return false;
    send_frame(kind, payload, n);
    return true;
}

// All or nothing: the frames share one datagram, and if one payload cannot be framed, none is
// sent. An empty list sends nothing and returns true.
bool sim_send_frames(uint8_t kind, const std::vector<std::vector<uint8_t>> &payloads)
{
    if (!sim->has_peer) return false;
    std::vector<uint8_t> dg;
    uint8_t f[SIM_FRAME_MAX];
    for (const auto &p : payloads) {
        size_t size = sim_frame_build(f, kind, p.data(), p.size());
        if (!size) return false;
        dg.insert(dg.end(), f, f + size);
    }
    if (!dg.empty()) send_datagram(sim->peer, dg.data(), dg.size(), false);
    return true;
}

// Counts as traffic, so `loss` applies to it, unlike the `raw` command.
bool sim_send_raw(const uint8_t *bytes, size_t n)
{
    if (!sim->has_peer) return false;
    send_datagram(sim->peer, bytes, n, false);
    return true;
}

uint16_t *sim_param(uint32_t id) { return param_slot(id); }
void sim_send_values(const std::vector<uint16_t> &ids) { send_pairs(SIM_K_WRITE, ids, false); }
// An out-of-range slot gives slot 0, since a reference has to name some string. A feature that
// wants to refuse such a slot must test it first.
std::string &sim_name(int slot) { return sim->names[slot < 0 || slot >= SIM_NAME_SLOTS ? 0 : slot]; }
std::map<std::string, std::string> &sim_texts() { return sim->texts; }
void sim_send_text(uint8_t kind, const std::vector<std::string> &lines) { send_text(kind, lines); }
std::vector<std::pair<std::string, std::string>> sim_text_lines(const uint8_t *p, size_t n) { return text_lines(p, n); }
bool sim_parse_number(const char *s, long *out) { return parse_number(s, out); }
bool sim_parse_u16(const char *s, uint16_t *out) { return parse_u16(s, out); }
bool sim_parse_on_off(const std::string &s, bool *out) { return parse_on_off(s, out); }
bool sim_hex_words(const std::vector<std::string> &w, size_t first, std::vector<uint8_t> *out)
{
    return hex_words(w, first, out);
}
std::vector<std::string> sim_split_words(const std::string &line, size_t max_words)
{
    return split_words(line, max_words);
}
std::string sim_escape_text(const std::string &s) { return escape_text(s); }

int main(int argc, char **argv)
{
    // Has to run before the other libsodium calls. A result of 1 means it was already initialised,
    // so only a negative one is a failure.
    if (sodium_init() < 0) {
        fprintf(stderr, "korve-console-sim: libsodium failed to start\n");
        return 1;
    }
    sim = (SimState *)sodium_malloc(sizeof(SimState));  // wiped when freed; holds key material
    if (!sim) return 1;
    // The parentheses matter: they zero the fields that have no initialiser, such as has_peer,
    // auth and quit. sodium_malloc does not hand out zeroed memory.
    new (sim) SimState();
    // Must stay ahead of parse_args, which sets entries here for --name-gap.
    memset(sim->name_gap, 0, sizeof sim->name_gap);
    memset(sim->ignored_kind, 0, sizeof sim->ignored_kind);
    sim->st = Stats{};
    int rc = parse_args(argc, argv);
    if (rc != 0) return rc == 3 ? 0 : rc;  // 3: help was asked for

    char err[256];
    sim->have_keys = false;
    if (!sim->opt.key_path.empty()) {
        if (sim_keys_load(sim->opt.key_path.c_str(), &sim->keys, err, sizeof err) != 0) {
            fprintf(stderr, "korve-console-sim: %s\n", err);
            return 2;
        }
        sim->have_keys = true;
    } else if (!sim->opt.open) {
        fprintf(stderr, "korve-console-sim: --key FILE is needed unless --open is given\n");
        return 2;
    }

    sim->start_ms = now_ms();
    if (!sim->opt.log_path.empty()) {
        sim->log = fopen(sim->opt.log_path.c_str(), "a");
        if (!sim->log) {
            fprintf(stderr, "korve-console-sim: cannot open log %s\n", sim->opt.log_path.c_str());
            return 2;
        }
    }
    sim->desk_fd = bind_udp(sim->opt.addr.c_str(), sim->opt.port, &sim->desk_addr);
    if (sim->desk_fd < 0) {
        fprintf(stderr, "korve-console-sim: cannot listen on %s:%d: %s\n", sim->opt.addr.c_str(), sim->opt.port,
                strerror(errno));
        return 1;
    }
    sockaddr_in control_addr{};
    if (sim->opt.control_port >= 0) {
        // Control listens on loopback, whatever --addr says.
        sim->control_fd = bind_udp("127.0.0.1", sim->opt.control_port, &control_addr);
        if (sim->control_fd < 0) {
            fprintf(stderr, "korve-console-sim: cannot open control port %d: %s\n", sim->opt.control_port,
                    strerror(errno));
            return 1;
        }
    }
    signal(SIGINT, on_signal);
    signal(SIGTERM, on_signal);
    // Writing to a closed stdout then fails with an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);

    // Printed when the sockets are bound, and flushed, so a script that waits for this line can
    // send at once and learns the real ports.
    printf("ready desk=%s control=%s\n", addr_text(sim->desk_addr).c_str(),
           sim->control_fd >= 0 ? addr_text(control_addr).c_str() : "none");
    fflush(stdout);
    log_line("listening on %s", addr_text(sim->desk_addr).c_str());

    std::string stdin_pending;
    bool stdin_open = sim->opt.control_stdin;
    uint8_t buf[SIM_DATAGRAM_MAX + 64];
    while (!sim->quit && !stop_requested) {
        uint64_t now = now_ms();
        flush_queue(now);
        meter_tick(now);
        // meter_tick has just set this at most one interval ahead, and it does so even without a
        // session. It caps the sleep, so poll always gets a finite timeout.
        uint64_t wake = sim->next_meter_ms;
        for (const SimExt *e : extensions()) {
            // A feature returns the milliseconds until it wants its next call; a negative value
            // asks for none.
            int ms = e->tick ? e->tick(now) : -1;
            if (ms >= 0 && now + (uint64_t)ms < wake) wake = now + (uint64_t)ms;
        }
        if (!sim->queue.empty() && sim->queue.front().due_ms < wake) wake = sim->queue.front().due_ms;
        int timeout = wake > now ? (int)(wake - now) : 0;

        pollfd fds[3];
        int nfds = 0;
        fds[nfds++] = {sim->desk_fd, POLLIN, 0};
        int control_i = -1, stdin_i = -1;
        if (sim->control_fd >= 0) {
            control_i = nfds;
            fds[nfds++] = {sim->control_fd, POLLIN, 0};
        }
        if (stdin_open) {
            stdin_i = nfds;
            fds[nfds++] = {STDIN_FILENO, POLLIN, 0};
        }
        int r = poll(fds, (nfds_t)nfds, timeout);
        // A signal makes poll fail with EINTR. That goes on to the loop condition, which sees the
        // stop flag.
        if (r < 0 && errno != EINTR) break;
        if (r <= 0) continue;
        if (fds[0].revents & POLLIN) {
            // Takes all waiting datagrams without blocking. Only a negative result ends the loop,
            // because an empty UDP datagram reads as 0 and is still handled.
            for (;;) {
                sockaddr_in from{};
                socklen_t flen = sizeof from;
                ssize_t n = recvfrom(sim->desk_fd, buf, sizeof buf, MSG_DONTWAIT, (sockaddr *)&from, &flen);
                if (n < 0) break;
                receive_datagram(buf, (size_t)n, from);
            }
        }
        if (control_i >= 0 && (fds[control_i].revents & POLLIN)) serve_control_datagram();
        // A closed pipe may be reported as POLLHUP without POLLIN. The read then returns 0 and the
        // simulator stops, so it ends when the script closes its side.
        if (stdin_i >= 0 && (fds[stdin_i].revents & (POLLIN | POLLHUP))) {
            if (!serve_stdin(&stdin_pending)) break;
        }
    }

    log_line("stopping");
    if (sim->log) fclose(sim->log);
    close(sim->desk_fd);
    if (sim->control_fd >= 0) close(sim->control_fd);
    // The object was built by placement new, so its destructor is called by hand before
    // sodium_free returns the memory. This frees the strings and containers inside it.
    sim->~SimState();
    sodium_free(sim);
    return 0;
}

// Drives the simulated console on loopback as the program would, with frame,
// CRC, signing and tag code of its own (nothing shared with the simulated
// console's sources), and checks what comes back and what the console counts.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "tests/sim/sim_harness.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// ------------------------------------------------------------ client framing

uint16_t crc_modbus(const uint8_t *p, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int b = 0; b < 8; b++) crc = (crc & 1) ? (uint16_t)((crc >> 1) ^ 0xA001) : (uint16_t)(crc >> 1);
    }
    return crc;
}

Bytes frame(uint8_t kind, const Bytes &payload)
{
    Bytes f = {0x80, (uint8_t)(payload.size() + 3), kind};
    f.insert(f.end(), payload.begin(), payload.end());
    uint16_t crc = crc_modbus(f.data(), f.size());
    f.push_back((uint8_t)(crc >> 8));
    f.push_back((uint8_t)crc);
    return f;
}

bool crc_ok(const Bytes &f, size_t off, size_t n)
{
    uint16_t crc = crc_modbus(f.data() + off, n - 2);
    return f[off + n - 2] == (crc >> 8) && f[off + n - 1] == (crc & 0xFF);
}

// The frames of one datagram; fails the test on a malformed one.
std::vector<Bytes> frames_of(const Bytes &d)
{
    std::vector<Bytes> out;
    size_t off = 0;
    while (off < d.size()) {
        EXPECT_GE(d.size() - off, 5u);
        if (d.size() - off < 5) break;
        EXPECT_EQ(d[off], 0x80);
        size_t n = (size_t)d[off + 1] + 2;
        EXPECT_LE(off + n, d.size());
        if (off + n > d.size()) break;
        EXPECT_TRUE(crc_ok(d, off, n));
        out.emplace_back(d.begin() + (long)off, d.begin() + (long)(off + n));
        off += n;
    }
    return out;
}

Bytes be16_list(std::initializer_list<unsigned> words)
{
    Bytes b;
    for (unsigned w : words) {
        b.push_back((uint8_t)(w >> 8));
        b.push_back((uint8_t)w);
    }
    return b;
}

unsigned be16(const Bytes &f, size_t at) { return (unsigned)(f[at] << 8 | f[at + 1]); }

uint16_t hash_pattern(unsigned id) { return (uint16_t)(id * 0x9E37u + 0x7F4Au); }

// ------------------------------------------------------------ key file

struct TestKeys {
    uint8_t scalar[32], prefix[32], pub[32], context[12], derivation[16], proof[16];
};

bool read_keys(const std::string &path, TestKeys *k)
{
    std::ifstream in(path);
    std::string line;
    int found = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        std::string name = line.substr(0, eq), hex = line.substr(eq + 1);
        uint8_t *dst = nullptr;
        size_t len = 0;
        if (name == "signing_scalar") dst = k->scalar, len = 32;
        if (name == "signing_prefix") dst = k->prefix, len = 32;
        if (name == "public_key") dst = k->pub, len = 32;
        if (name == "context") dst = k->context, len = 12;
        if (name == "derivation_key") dst = k->derivation, len = 16;
        if (name == "proof_key") dst = k->proof, len = 16;
        if (!dst || hex.size() != 2 * len) return false;
        for (size_t i = 0; i < len; i++) dst[i] = (uint8_t)std::stoul(hex.substr(2 * i, 2), nullptr, 16);
        found++;
    }
    return found == 6;
}

// RFC 8032 signing from an expanded key, from libsodium's primitives.
void sign_expanded(const TestKeys &k, const uint8_t *m, size_t n, uint8_t sig[64])
{
    uint8_t h[64], r[32], kk[32], a[32], ka[32];
    crypto_hash_sha512_state st;
    crypto_hash_sha512_init(&st);
    crypto_hash_sha512_update(&st, k.prefix, 32);
    crypto_hash_sha512_update(&st, m, n);
    crypto_hash_sha512_final(&st, h);
    crypto_core_ed25519_scalar_reduce(r, h);
    ASSERT_EQ(crypto_scalarmult_ed25519_base_noclamp(sig, r), 0);
    crypto_hash_sha512_init(&st);
    crypto_hash_sha512_update(&st, sig, 32);
    crypto_hash_sha512_update(&st, k.pub, 32);
    crypto_hash_sha512_update(&st, m, n);
    crypto_hash_sha512_final(&st, h);
    crypto_core_ed25519_scalar_reduce(kk, h);
    uint8_t wide[64] = {};
    memcpy(wide, k.scalar, 32);
    crypto_core_ed25519_scalar_reduce(a, wide);
    crypto_core_ed25519_scalar_mul(ka, kk, a);
    crypto_core_ed25519_scalar_add(sig + 32, ka, r);
}

Bytes siphash(const uint8_t key[16], const Bytes &in)
{
    Bytes out(8);
    crypto_shorthash_siphash24(out.data(), in.data(), in.size(), key);
    return out;
}

// ------------------------------------------------------------ processes

// These tests read the console's answers frame by frame, so its own
// periodic media status stays off.
std::vector<std::string> without_media_status(std::vector<std::string> extra)
{
    extra.push_back("--media-no-status");
    return extra;
}

struct Sim : SimConsole {
    explicit Sim(std::vector<std::string> extra = {}) : SimConsole(without_media_status(std::move(extra))) {}
};

const std::string &key_path() { return sim_key_path(); }
std::string temp_dir() { return sim_temp_dir(); }

sockaddr_in loopback(const char *ip, int port) { return sim_loopback(ip, port); }

// The program's side: one UDP socket, the link keys and the sequence.
class Client {
public:
    explicit Client(int port) : to_(loopback("127.0.0.2", port))
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in me = loopback("127.0.0.1", 0);
        bind(fd_, (sockaddr *)&me, sizeof me);
    }
    ~Client() { close(fd_); }

    void send_raw(const Bytes &d) { sendto(fd_, d.data(), d.size(), 0, (sockaddr *)&to_, sizeof to_); }

    // Sends a frame with the keyed suffix once keyed, as the program does.
    void send(uint8_t kind, const Bytes &payload) { send_raw(keyed_ ? seal(frame(kind, payload)) : frame(kind, payload)); }

    Bytes seal(const Bytes &f)
    {
        seq_++;
        Bytes in = {(uint8_t)(seq_ >> 24), (uint8_t)(seq_ >> 16), (uint8_t)(seq_ >> 8), (uint8_t)seq_};
        in.insert(in.end(), f.begin(), f.end());
        Bytes tag = siphash(link_key_, in);
        Bytes d = f;
        d.insert(d.end(), in.begin(), in.begin() + 4);
        d.insert(d.end(), tag.begin(), tag.end());
        return d;
    }

    // The next datagram, or an empty one after timeout_ms; from_ip gets the
    // sender's address.
    Bytes recv(int timeout_ms = 1000, std::string *from_ip = nullptr)
    {
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) != 1) return {};
        Bytes b(2048);
        sockaddr_in from{};
        socklen_t flen = sizeof from;
        ssize_t n = ::recvfrom(fd_, b.data(), b.size(), 0, (sockaddr *)&from, &flen);
        b.resize(n > 0 ? (size_t)n : 0);
        if (from_ip) {
            char ip[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
            *from_ip = ip;
        }
        return b;
    }

    // The next datagram whose first frame is of kind, skipping others (meter
    // frames may arrive at any time).
    Bytes recv_kind(uint8_t kind, int timeout_ms = 1000)
    {
        for (int i = 0; i < 64; i++) {
            Bytes d = recv(timeout_ms);
            if (d.empty() || (d.size() > 2 && d[2] == kind)) return d;
        }
        return {};
    }

    // Hello, challenge, answer, accepted, confirmation, proof, keys.
    void handshake(const TestKeys &k)
    {
        send_raw({0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5});
        Bytes ch = recv();
        ASSERT_EQ(ch.size(), 40u);
        ASSERT_EQ(ch[2], 161);
        ASSERT_EQ(ch[3], 2);
        ASSERT_TRUE(crc_ok(ch, 0, ch.size()));
        memcpy(a_, &ch[6], 16);
        memcpy(b_, &ch[22], 16);
        send_raw(answer(k, false));
        Bytes acc = recv();
        ASSERT_GE(acc.size(), 5u);
        ASSERT_EQ(acc[2], 163);
        Bytes conf = recv();
        ASSERT_EQ(conf.size(), 30u);
        ASSERT_EQ(conf[2], 167);
        ASSERT_EQ(conf[3], 2);
        confirm(k, conf, false);
    }

    Bytes answer(const TestKeys &k, bool spoil)
    {
        uint8_t m[45];
        memcpy(m, k.context, 12);
        memcpy(m + 12, a_, 16);
        memcpy(m + 28, b_, 16);
        m[44] = 3;
        uint8_t sig[64];
        sign_expanded(k, m, sizeof m, sig);
        if (spoil) sig[40] ^= 1;
        Bytes p = {2, 3};
        p.insert(p.end(), sig, sig + 64);
        return frame(162, p);
    }

    // Answers a confirmation with its proof only (a repeated nonce).
    void prove(const TestKeys &k, const Bytes &conf, bool spoil)
    {
        Bytes in(conf.begin() + 4, conf.begin() + 28);
        Bytes proof = siphash(k.proof, in);
        if (spoil) proof[0] ^= 1;
        Bytes p = {2};
        p.insert(p.end(), proof.begin(), proof.end());
        send_raw(frame(167, p));
    }

    // Answers a confirmation with the proof and derives new link keys.
    void confirm(const TestKeys &k, const Bytes &conf, bool spoil)
    {
        prove(k, conf, spoil);
        Bytes d = {1};
        d.insert(d.end(), a_, a_ + 16);
        d.insert(d.end(), b_, b_ + 16);
        d.insert(d.end(), conf.begin() + 4, conf.begin() + 12);
        Bytes k0 = siphash(k.derivation, d);
        d[0] = 2;
        Bytes k1 = siphash(k.derivation, d);
        memcpy(link_key_, k0.data(), 8);
        memcpy(link_key_ + 8, k1.data(), 8);
        keyed_ = true;
        seq_ = 0;
    }

    uint32_t seq_ = 0;
    bool keyed_ = false;
    uint8_t a_[16] = {}, b_[16] = {};

private:
    int fd_;
    sockaddr_in to_;
    uint8_t link_key_[16] = {};
};

class SimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(sodium_init(), 0);
        ASSERT_TRUE(read_keys(key_path(), &keys));
    }
    TestKeys keys{};
};

// ------------------------------------------------------------ tests

TEST_F(SimTest, DiscoveryHandshakeAndKeyedTraffic)
{
    // Anchors the test's own CRC to the published check value first.
    Bytes disc = {0x80, 0x04, 0x00, 0x00};
    ASSERT_EQ(crc_modbus(disc.data(), disc.size()), 0x2568);

    Sim sim({"--name", "Stage Left"});
    ASSERT_GT(sim.desk_port, 0);
    Client c(sim.desk_port);

    c.send_raw(frame(0, {0}));
    Bytes reply = c.recv();
    ASSERT_GE(reply.size(), 11u);
    ASSERT_EQ(frames_of(reply).size(), 1u);
    EXPECT_EQ(reply[2], 0);
    EXPECT_EQ(reply[6], 54);
    EXPECT_EQ(std::string(reply.begin() + 8, reply.end() - 2), "Stage Left");

    c.handshake(keys);
    EXPECT_EQ(sim.stats()["auth"], "keyed");

    // A read-out request of 60 ids comes back as one 245-byte frame of the
    // pairs in order.
    Bytes ids;
    for (unsigned id = 60; id < 120; id++) {
        ids.push_back((uint8_t)(id >> 8));
        ids.push_back((uint8_t)id);
    }
    c.send(6, ids);
    std::vector<Bytes> fr = frames_of(c.recv_kind(6));
    ASSERT_EQ(fr.size(), 1u);
    ASSERT_EQ(fr[0].size(), 245u);
    for (unsigned i = 0; i < 60; i++) {
        EXPECT_EQ(be16(fr[0], 3 + 4 * i), 60 + i);
        EXPECT_EQ(be16(fr[0], 5 + 4 * i), hash_pattern(60 + i)) << "id " << 60 + i;
    }

    // Bank B is answered, ids outside both banks are left out; the lock word
    // starts unlocked.
    c.send(6, be16_list({8197, 5000, 3302}));
    fr = frames_of(c.recv_kind(6));
    ASSERT_EQ(fr.size(), 1u);
    ASSERT_EQ(fr[0].size(), 13u);
    EXPECT_EQ(be16(fr[0], 3), 8197u);
    EXPECT_EQ(be16(fr[0], 5), hash_pattern(8197));
    EXPECT_EQ(be16(fr[0], 7), 3302u);
    EXPECT_EQ(be16(fr[0], 9), 0u);

    // A write is applied and echoed.
    c.send(3, be16_list({100, 1234}));
    Bytes echo = c.recv_kind(3);
    EXPECT_EQ(echo, frame(3, be16_list({100, 1234})));
    EXPECT_EQ(sim.ctl("get 100"), "ok 1234");

    auto st = sim.stats();
    EXPECT_EQ(st["bad_tag"], "0");
    EXPECT_EQ(st["bad_seq"], "0");
    EXPECT_EQ(st["bad_crc"], "0");
    EXPECT_EQ(st["untagged"], "0");
    EXPECT_EQ(st["reads"], "2");
    EXPECT_EQ(st["readout_reqs"], "1");
    EXPECT_EQ(st["read_ids"], "62");
    EXPECT_EQ(st["writes"], "1");
    EXPECT_EQ(st["seq"], std::to_string(c.seq_));

    // The write history keeps accepted pairs in arrival order, the dynamics
    // target too, unknown ids not; reset empties it.
    c.send(3, be16_list({200, 7, 7000, 1, 0x7F00, 0x068F, 100, 5}));
    c.recv_kind(3);
    EXPECT_EQ(sim.ctl("history"), "ok total=4 from=0 100=1234 200=7 32512=1679 100=5");
    EXPECT_EQ(sim.ctl("writes 3"), "ok total=4 from=3 100=5");
    EXPECT_EQ(sim.ctl("reset"), "ok");
    EXPECT_EQ(sim.ctl("history"), "ok total=0 from=0");
}

// A whole read-out as the program paces it (requests of 60 ids, 16 in
// flight), delayed so that the console sees every request of a window before
// it answers: every value arrives, and held_max shows the window.
TEST_F(SimTest, AnswersAWholeReadOut)
{
    Sim sim({"--delay", "50"});
    Client c(sim.desk_port);
    c.handshake(keys);
    const unsigned total = 3630, window = 16;
    std::vector<int> value(total, -1);
    unsigned next = 0, in_flight = 0, requests = 0;
    while (next < total || in_flight > 0) {
        while (in_flight < window && next < total) {
            Bytes ids;
            unsigned n = std::min(60u, total - next);
            for (unsigned id = next; id < next + n; id++) {
                ids.push_back((uint8_t)(id >> 8));
                ids.push_back((uint8_t)id);
            }
            c.send(6, ids);
            next += n;
            in_flight++;
            requests++;
        }
        Bytes d = c.recv();
        ASSERT_FALSE(d.empty()) << "reply missing, next id " << next;
        for (const Bytes &f : frames_of(d)) {
            ASSERT_EQ(f[2], 6);
            for (size_t at = 3; at + 4 <= f.size() - 2; at += 4) {
                unsigned id = be16(f, at);
                ASSERT_LT(id, total);
                value[id] = (int)be16(f, at + 2);
            }
        }
        in_flight--;
    }
    EXPECT_EQ(requests, 61u);
    for (unsigned id = 0; id < total; id++)
        ASSERT_EQ(value[id], id == 3302 ? 0 : hash_pattern(id)) << "id " << id;
    auto st = sim.stats();
    EXPECT_EQ(st["readout_reqs"], "61");
    EXPECT_EQ(st["read_ids"], "3630");
    EXPECT_EQ(st["held_max"], "16");
    EXPECT_EQ(st["bad_tag"], "0");
}

// A new nonce re-keys both sides and restarts the sequence; a repeated nonce
// is only answered with a proof, and keys and sequence stay.
TEST_F(SimTest, ReconfirmationRekeysOnlyOnANewNonce)
{
    Sim sim;
    Client c(sim.desk_port);
    c.handshake(keys);
    c.send(6, be16_list({1}));
    c.send(6, be16_list({2}));
    ASSERT_FALSE(c.recv_kind(6).empty());
    ASSERT_FALSE(c.recv_kind(6).empty());

    ASSERT_EQ(sim.ctl("confirm new"), "ok");
    Bytes conf = c.recv_kind(167);
    ASSERT_EQ(conf.size(), 30u);
    c.confirm(keys, conf, false);
    c.send(6, be16_list({3}));
    EXPECT_EQ(be16(c.recv_kind(6), 3), 3u);
    EXPECT_EQ(sim.stats()["seq"], "1");

    ASSERT_EQ(sim.ctl("confirm same"), "ok");
    conf = c.recv_kind(167);
    ASSERT_EQ(conf.size(), 30u);
    c.prove(keys, conf, false);
    c.send(6, be16_list({4}));
    EXPECT_EQ(be16(c.recv_kind(6), 3), 4u);
    auto st = sim.stats();
    EXPECT_EQ(st["seq"], "2");
    EXPECT_EQ(st["proof_ok"], "3");
    EXPECT_EQ(st["bad_tag"], "0");
    EXPECT_EQ(st["bad_seq"], "0");
}

// Every way a keyed frame can be wrong is refused and counted, and the link
// keeps working afterwards.
TEST_F(SimTest, RejectsAndCountsBadKeyedFrames)
{
    Sim sim;
    Client c(sim.desk_port);
    c.handshake(keys);
    Bytes good = frame(6, be16_list({7}));
    Bytes replay = c.seal(good);
    c.send_raw(replay);
    ASSERT_FALSE(c.recv_kind(6).empty());

    struct Case {
        const char *name;
        std::function<Bytes()> make;
        const char *counter;
    } cases[] = {
        {"flipped tag bit", [&] { Bytes d = c.seal(good); d.back() ^= 0x10; return d; }, "bad_tag"},
        {"sequence replayed", [&] { return replay; }, "bad_seq"},
        {"no suffix", [&] { return good; }, "untagged"},
        {"bad CRC", [&] { Bytes f = good; f[4] ^= 1; return c.seal(f); }, "bad_crc"},
        {"length byte 2", [&] { return Bytes{0x80, 0x02, 0xB1, 0xE1}; }, "bad_frame"},
    };
    for (const Case &k : cases) {
        std::string before = sim.stats()[k.counter];
        c.send_raw(k.make());
        EXPECT_TRUE(c.recv_kind(6, 150).empty()) << k.name;
        EXPECT_EQ(std::stoul(sim.stats()[k.counter]), std::stoul(before) + 1) << k.name;
    }
    c.send(6, be16_list({8}));
    EXPECT_FALSE(c.recv_kind(6).empty());
    EXPECT_EQ(sim.stats()["reads"], "2");
}

// A bad signature, a full console and a bad proof each end in a kind-164
// refusal whose byte 4 gives the reason; nothing is served afterwards.
TEST_F(SimTest, RefusesBadAnswerFullAndBadProof)
{
    struct Case {
        const char *name;
        std::vector<std::string> flags;
        bool spoil_answer, spoil_proof;
        int reason;
    } cases[] = {
        {"bad signature", {}, true, false, 2},
        {"full", {"--full", "7"}, false, false, 7},
        {"bad proof", {}, false, true, 3},
    };
    for (const Case &k : cases) {
        Sim sim(k.flags);
        Client c(sim.desk_port);
        c.send_raw({0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5});
        Bytes ch = c.recv();
        ASSERT_EQ(ch.size(), 40u) << k.name;
        memcpy(c.a_, &ch[6], 16);
        memcpy(c.b_, &ch[22], 16);
        c.send_raw(c.answer(keys, k.spoil_answer));
        Bytes r = c.recv();
        if (k.spoil_proof) {
            ASSERT_EQ(r[2], 163) << k.name;
            Bytes conf = c.recv();
            ASSERT_EQ(conf.size(), 30u);
            c.confirm(keys, conf, true);
            r = c.recv();
        }
        ASSERT_GE(r.size(), 7u) << k.name;
        EXPECT_EQ(r[2], 164) << k.name;
        EXPECT_EQ(r[4], k.reason) << k.name;
        c.send(6, be16_list({1}));
        EXPECT_TRUE(c.recv(150).empty()) << k.name;
        EXPECT_EQ(sim.stats()["auth"], "refused") << k.name;
    }
}

TEST_F(SimTest, MetersNamesAndTextQueries)
{
    std::string log = temp_dir() + "/frames.log";
    unlink(log.c_str());
    Sim sim({"--meter-ms", "20", "--name", "FOH", "--log", log});
    Client c(sim.desk_port);
    c.handshake(keys);

    c.send(169, {1, 0, 1, 0, 0, 3, 0, 4, 0, 14});
    Bytes ack = c.recv_kind(169);
    ASSERT_GT(ack.size(), 10u);
    EXPECT_EQ(ack[3], 1);
    ASSERT_EQ(sim.ctl("poke 14 32896"), "ok");
    std::vector<Bytes> m = frames_of(c.recv_kind(6));
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].size(), 17u);
    EXPECT_EQ(be16(m[0], 3), 3u);
    EXPECT_EQ(be16(m[0], 11), 14u);
    EXPECT_EQ(be16(m[0], 13), 0x8080u);
    EXPECT_EQ(sim.ctl("meters"), "ok l0=1:3,4,14 l1=0:");

    // Switched off, a list is no longer streamed.
    c.send(169, {1, 0, 0, 0});
    c.recv_kind(169);
    EXPECT_TRUE(c.recv_kind(6, 120).empty());

    c.send(57, Bytes{'D', 'E', 'V', 'N', 'A', 'M', 'E', '=', '\n', 'F', 'W', '_', 'V', 'E', 'R', '=', '\n', 'X', '='});
    Bytes q = c.recv_kind(57);
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(std::string(q.begin() + 3, q.end() - 2), "DEVNAME=FOH\nFW_VER=1.0.0-sim\nX=");

    c.send(46, {5});
    EXPECT_EQ(c.recv_kind(46), frame(46, {5, 'S', 'i', 'm', ' ', '0', '6'}));
    ASSERT_EQ(sim.ctl("namegap 6 on"), "ok");
    c.send(46, {6});
    EXPECT_TRUE(c.recv_kind(46, 150).empty());

    // A rename command is stored as it arrived, stray CR included.
    c.send(58, Bytes{'D', 'E', 'V', 'N', 'A', 'M', 'E', '=', 'A', '\r'});
    EXPECT_FALSE(c.recv_kind(58).empty());
    EXPECT_EQ(sim.ctl("text DEVNAME"), "ok A\\r");

    // A password never reaches the frame log; its bytes are written as '*'.
    c.send(58, Bytes{'C', 'M', 'D', '=', 'X', '\n', 'P', 'W', 'D', '=', 's', 'e', 'c', 'r', 'e', 't'});
    EXPECT_EQ(frames_of(c.recv_kind(58))[0], frame(58, Bytes{'C', 'M', 'D', '=', 'X', '\n', 'R', 'E', 'S', 'U', 'L', 'T', '=', 'O', 'K'}));
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("5057443d2a2a2a2a2a2a"), std::string::npos);  // "PWD=******"
    EXPECT_EQ(text.find("736563726574"), std::string::npos);          // "secret"
    EXPECT_NE(text.find("rx k=169 n=15 seq=1 "), std::string::npos);
    unlink(log.c_str());

    // Without acknowledgements a subscription is neither acked nor streamed.
    ASSERT_EQ(sim.ctl("ack off"), "ok");
    c.send(169, {1, 1, 1, 0, 0, 2});
    EXPECT_TRUE(c.recv(150).empty());
    EXPECT_EQ(sim.stats()["subs"], "3");
}

TEST_F(SimTest, ControlPushesLossSilenceAndDelay)
{
    Sim sim;
    Client c(sim.desk_port);
    c.handshake(keys);

    ASSERT_EQ(sim.ctl("set 200 7 201 8"), "ok");
    EXPECT_EQ(c.recv(), frame(3, be16_list({200, 7, 201, 8})));
    ASSERT_EQ(sim.ctl("send37 300 1 301 2"), "ok");
    Bytes block = c.recv();
    ASSERT_EQ(block, frame(37, be16_list({300, 1, 301, 2})));
    c.send(37, be16_list({300, 1, 301, 2}));
    ASSERT_EQ(sim.ctl("reload"), "ok");
    EXPECT_EQ(c.recv(), frame(1, {}));
    EXPECT_EQ(sim.stats()["echo37_ok"], "1");
    EXPECT_EQ(sim.ctl("get 301"), "ok 2");
    std::string dump = temp_dir() + "/values.txt";
    ASSERT_EQ(sim.ctl("dump " + dump), "ok");
    std::ifstream in(dump);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    unlink(dump.c_str());
    ASSERT_EQ(lines.size(), 3630u);
    EXPECT_EQ(lines[301], "301 2");
    EXPECT_EQ(lines[3629], "3629 " + std::to_string(hash_pattern(3629)));

    // Raw bytes go out unchecked, from the console's address or another one.
    std::string from;
    ASSERT_EQ(sim.ctl("raw 80 02 b1 e1"), "ok");
    EXPECT_EQ(c.recv(1000, &from), (Bytes{0x80, 0x02, 0xB1, 0xE1}));
    EXPECT_EQ(from, "127.0.0.2");
    ASSERT_EQ(sim.ctl("rawfrom 127.0.0.3 800306" "0000"), "ok");
    EXPECT_EQ(c.recv(1000, &from), (Bytes{0x80, 0x03, 0x06, 0x00, 0x00}));
    EXPECT_EQ(from, "127.0.0.3");

    // Every 3rd datagram each way: requests 3 and 6 never arrive, the reply
    // to request 4 is the 3rd one out.
    ASSERT_EQ(sim.ctl("loss 3"), "ok");
    std::vector<unsigned> answered;
    for (unsigned i = 1; i <= 6; i++) {
        c.send(6, be16_list({i}));
        Bytes r = c.recv(150);
        if (!r.empty()) answered.push_back(be16(r, 3));
    }
    EXPECT_EQ(answered, (std::vector<unsigned>{1, 2, 5}));
    auto st = sim.stats();
    EXPECT_EQ(st["drop_in"], "2");
    EXPECT_EQ(st["drop_out"], "1");
    EXPECT_EQ(st["bad_seq"], "0");  // gaps left by lost datagrams are fine
    ASSERT_EQ(sim.ctl("loss 0"), "ok");

    ASSERT_EQ(sim.ctl("silence on"), "ok");
    c.send(6, be16_list({9}));
    EXPECT_TRUE(c.recv(150).empty());
    ASSERT_EQ(sim.ctl("silence off"), "ok");
    ASSERT_EQ(sim.ctl("ignore 6 on"), "ok");
    c.send(6, be16_list({9}));
    EXPECT_TRUE(c.recv(150).empty());
    EXPECT_EQ(sim.stats()["ignored"], "1");
    ASSERT_EQ(sim.ctl("ignore 6 off"), "ok");

    ASSERT_EQ(sim.ctl("delay 120"), "ok");
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    c.send(6, be16_list({10, 11, 12}));
    Bytes late = c.recv(1000);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    ASSERT_FALSE(late.empty());
    long ms = (t1.tv_sec - t0.tv_sec) * 1000 + (t1.tv_nsec - t0.tv_nsec) / 1000000;
    EXPECT_GE(ms, 115);
    EXPECT_EQ(sim.stats()["held_max"], "1");
    EXPECT_EQ(sim.ctl("bogus"), "err unknown command");
}

// The two unkeyed ways in: an open console answers the hello as a plain read
// (the program then goes on unkeyed), and one that sends no confirmation
// serves unkeyed frames after accepting.
TEST_F(SimTest, ServesUnkeyedWhenOpenOrUnconfirmed)
{
    {
        Sim sim({"--open"});
        Client c(sim.desk_port);
        c.send_raw({0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5});
        Bytes r = c.recv();
        ASSERT_EQ(r.size(), 9u);
        EXPECT_EQ(r[2], 6);
        EXPECT_EQ(be16(r, 5), hash_pattern(0));
        EXPECT_EQ(sim.stats()["auth"], "unkeyed");
    }
    {
        Sim sim({"--no-confirm"});
        Client c(sim.desk_port);
        c.send_raw({0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5});
        Bytes ch = c.recv();
        ASSERT_EQ(ch.size(), 40u);
        memcpy(c.a_, &ch[6], 16);
        memcpy(c.b_, &ch[22], 16);
        c.send_raw(c.answer(keys, false));
        EXPECT_EQ(c.recv()[2], 163);
        EXPECT_TRUE(c.recv(150).empty());  // no confirmation follows
        c.send(6, be16_list({2}));
        EXPECT_EQ(be16(c.recv(), 3), 2u);
        EXPECT_EQ(sim.stats()["untagged"], "0");
    }
}

// The starting table: each pattern, the overrides in their order, and the
// lock word that always starts unlocked.
TEST_F(SimTest, StartingValues)
{
    std::string values = temp_dir() + "/values.in";
    {
        std::ofstream out(values);
        out << "# overrides\n7 70\n0x10=0x1234\n";
    }
    struct Case {
        std::vector<std::string> flags;
        unsigned id, value;
    } cases[] = {
        {{}, 3629, hash_pattern(3629)},
        {{}, 3302, 0},
        {{"--pattern", "id"}, 3628, 3628},
        {{"--pattern", "id"}, 8200, 8200},
        {{"--pattern=zero"}, 61, 0},
        {{"--values", values}, 7, 70},
        {{"--values", values}, 16, 0x1234},
        {{"--values", values, "--set", "7=71"}, 7, 71},
        {{"--set", "3302=1"}, 3302, 1},
    };
    for (const Case &k : cases) {
        std::vector<std::string> flags = k.flags;
        flags.push_back("--open");
        Sim sim(flags);
        Client c(sim.desk_port);
        c.send_raw(frame(6, be16_list({k.id})));
        Bytes r = c.recv();
        ASSERT_EQ(r.size(), 9u) << k.id;
        EXPECT_EQ(be16(r, 5), k.value) << "id " << k.id << " " << (flags.size() > 1 ? flags[0] : "");
    }
    unlink(values.c_str());
}

// Datagrams from another address than the session's are not served.
TEST_F(SimTest, IgnoresOtherSenders)
{
    Sim sim;
    Client c(sim.desk_port);
    c.handshake(keys);
    Client other(sim.desk_port);
    other.send_raw(frame(6, be16_list({1})));
    EXPECT_TRUE(other.recv(150).empty());
    EXPECT_EQ(sim.stats()["foreign"], "1");
}

}  // namespace

// The media unit, checked against the wire layout alone: a folder request
// answered with one whole listing frame cut into 10-byte listing forms, the
// next entry by its handle, a play request answered with a track form, and
// a status with its little-endian count and track number.
TEST_F(SimTest, MediaListingPlayAndStatus)
{
    Sim sim({"--open"});
    Client c(sim.desk_port);
    c.send_raw({0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5});
    ASSERT_FALSE(c.recv().empty());
    // The 113 payloads of one datagram.
    auto payloads = [&](const Bytes &d) {
        std::vector<Bytes> out;
        for (const Bytes &f : frames_of(d)) {
            EXPECT_EQ(f[2], 113);
            out.emplace_back(f.begin() + 3, f.end() - 2);
            EXPECT_EQ(out.back().size(), 12u);
        }
        return out;
    };
    auto stream = [&](const Bytes &d) {
        Bytes s;
        for (const Bytes &p : payloads(d)) {
            EXPECT_EQ(p[0], 0x82);
            EXPECT_LE(p[1], 10);
            s.insert(s.end(), p.begin() + 2, p.begin() + 2 + p[1]);
        }
        return s;
    };
    auto listing_frame = [](Bytes f) {
        uint8_t sum = 0;
        for (uint8_t b : f) sum = (uint8_t)(sum + b);
        f.push_back(sum);
        return f;
    };

    c.send(114, {0x00, 0x00, 0xD1, 0x00, 0x00, 0xD2, 0x02, 0x00, 0xD0});  // the root
    // Its first entry: a file, handle 1, id 0x00010001.
    EXPECT_EQ(stream(c.recv_kind(113)),
              listing_frame({0xAA, 0x00, 0x13, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 'I', 'n', 't',
                             'r', 'o', '.', 'm', 'p', '3'}));
    c.send(114, {0x01, 0x00, 0xD1, 0x08, 0x00, 0xD0});  // next of handle 1 (low byte first)
    EXPECT_EQ(stream(c.recv_kind(113)),
              listing_frame({0xAA, 0x00, 0x0B, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 'A'}));

    c.send(114, {0x01, 0x00, 0xD1, 0x01, 0x00, 0xD2, 0x01, 0x00, 0xD0});  // play 0x00010001
    std::vector<Bytes> track = payloads(c.recv_kind(113));
    ASSERT_EQ(track.size(), 1u);
    EXPECT_EQ(track[0], (Bytes{0x80, 0, 3, 25, 0x00, 0x01, 0x00, 0x01, 0, 0, 0, 0}));

    sim.ctl("media count 0x0102");
    EXPECT_EQ(sim.ctl("media status on"), "ok");
    std::vector<Bytes> st = payloads(c.recv_kind(113, 1500));
    ASSERT_FALSE(st.empty());
    const Bytes &s = st[0];
    EXPECT_EQ(s[0], 2);     // a drive
    EXPECT_EQ(s[1], 2);     // u-disk
    EXPECT_EQ(s[2], 2);     // playing
    EXPECT_EQ(s[5], 0x02);  // count 0x0102, low byte first
    EXPECT_EQ(s[6], 0x01);
    EXPECT_EQ(s[7], 1);     // track 1
    EXPECT_EQ(s[8], 0);
    EXPECT_EQ(s[11] >> 4, 1);  // MP3
    EXPECT_EQ(sim.stats()["media_cmds"], "3");
}

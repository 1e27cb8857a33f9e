// Signing, the key file, the challenge answer and the key confirmation.
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/auth.h"
#include "link/keyfile.h"
#include "link/netaddr.h"
#include "link/siphash.h"
#include "key_fixture.h"
#include "link_fixture.h"

namespace {

// Drives the challenge answer and the key confirmation through frames built here, and recomputes
// the expected signature, proof and keys with libsodium. Challenge and confirmation belong in that
// order, because the link keys depend on a and b from the challenge as well as on the
// confirmation's nonce. The fixture writes new keys to a temporary file for each test and points
// ZV_K at it; whatever gets sent or logged is read back from fx::host(). This helper turns hex
// text into bytes and drops an odd last digit.
std::vector<uint8_t> unhex(const char *h)
{
    std::vector<uint8_t> v;
    for (size_t i = 0; h[i] && h[i + 1]; i += 2)
        v.push_back(uint8_t(std::stoi(std::string(h + i, 2), nullptr, 16)));
    return v;
}

// Payload is byte3, two filler bytes, then a and b. The filler is not part of what gets signed, as
// the 45-byte message in the answer test shows. Passing another byte3 makes a frame with the right
// length and the wrong content.
std::vector<uint8_t> challenge(const uint8_t a[16], const uint8_t b[16], int byte3 = 2)
{
    std::vector<uint8_t> p = {uint8_t(byte3), 0xEE, 0xEE};
    p.insert(p.end(), a, a + 16);
    p.insert(p.end(), b, b + 16);
    return fx::frame(MSG_AUTH_CHALLENGE, p);
}

// Same idea for the confirmation: byte3, eight nonce bytes, sixteen input bytes. The proof is
// computed over the last two in this same order.
std::vector<uint8_t> confirmation(const uint8_t nonce[8], const uint8_t input[16], int byte3 = 2)
{
    std::vector<uint8_t> p = {uint8_t(byte3)};
    p.insert(p.end(), nonce, nonce + 8);
    p.insert(p.end(), input, input + 16);
    return fx::frame(MSG_KEY_CONFIRM, p);
}

class AuthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // sodium_init returns 1 when the library is already set up, which happens from the second
        // test on, so the check accepts 0 and above.
        ASSERT_GE(sodium_init(), 0);
        fx::install_host();
        auth_forget();
        link_console_set(fx::ip(127, 0, 0, 2), 8086);
        keys = make_keys();
        path = write_temp(keys.text);
        // The variable has to be set before a test sends its first challenge, since that is when
        // the key file is needed.
        setenv("ZV_K", path.c_str(), 1);
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        unsetenv("ZV_K");
        link_reset();
        hooks_reset();
    }
    TestKeys keys;
    std::string path;
};

}  // namespace

// Uses no fixture because the keys come from the vector itself. expand turns the seed into the
// scalar and prefix that auth_sign_expanded takes, and the message is empty, hence nullptr with
// length 0.
TEST(AuthSign, Rfc8032TestVector1FromExpandedKey)
{
    auto seed = unhex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    auto pub = unhex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const char *want =
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
        "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b";
    uint8_t scalar[32], prefix[32], sig[64];
    expand(seed.data(), scalar, prefix);
    ASSERT_EQ(auth_sign_expanded(sig, nullptr, 0, scalar, prefix, pub.data()), 0);
    EXPECT_EQ(hex(sig, 64), want);
}

TEST_F(AuthTest, AnswerIsTheSignatureOfContextABThree)
{
    uint8_t a[16], b[16];
    randombytes_buf(a, 16);
    randombytes_buf(b, 16);
    ASSERT_EQ(auth_on_challenge(challenge(a, b).data(), AUTH_CHALLENGE_BYTES), 0);
    ASSERT_EQ(fx::host().sent.size(), 1u);
    const fx::Sent &s = fx::host().sent[0];
    EXPECT_EQ(s.ip, fx::ip(127, 0, 0, 2));
    ASSERT_EQ(s.bytes.size(), size_t(AUTH_ANSWER_BYTES));
    std::vector<uint8_t> head(s.bytes.begin(), s.bytes.begin() + 5);
    // The length byte counts what follows it: kind 1, two payload bytes, signature 64 and CRC 2
    // make 69, for a datagram of 71 bytes.
    EXPECT_EQ(head, (std::vector<uint8_t>{0x80, 69, 162, 2, 3}));
    std::vector<uint8_t> body(s.bytes.begin(), s.bytes.end() - 2);
    // The CRC covers bytes 0..68 and travels high byte first.
    EXPECT_EQ(fx::crc16(body), uint16_t(s.bytes[69] << 8 | s.bytes[70]));

    // The signed message is context 12, a 16, b 16 and a closing byte 3, together 45 bytes.
    uint8_t m[45];
    std::memcpy(m, keys.km.context, 12);
    std::memcpy(m + 12, a, 16);
    std::memcpy(m + 28, b, 16);
    m[44] = 3;
    EXPECT_EQ(crypto_sign_verify_detached(s.bytes.data() + 5, m, 45, keys.pk), 0);
    // Deterministic signing: byte for byte what the library makes from the seed.
    uint8_t ref[64];
    crypto_sign_detached(ref, nullptr, m, 45, keys.sk);
    EXPECT_EQ(hex(s.bytes.data() + 5, 64), hex(ref, 64));
    EXPECT_TRUE(fx::log_has("@k1"));
}

// Wrong shape gives -1, which keeps it apart from the -2 of an unusable key file. Each handler is
// tried with a wrong byte 3 and a length one short; the confirmation also with one byte too many.
TEST_F(AuthTest, MisshapenMessagesGetNoAnswer)
{
    uint8_t a[16] = {1}, b[16] = {2}, nonce[8] = {3}, input[16] = {4};
    auto ch = challenge(a, b);
    auto co = confirmation(nonce, input);
    EXPECT_EQ(auth_on_challenge(challenge(a, b, 3).data(), AUTH_CHALLENGE_BYTES), -1);
    EXPECT_EQ(auth_on_challenge(ch.data(), AUTH_CHALLENGE_BYTES - 1), -1);
    EXPECT_EQ(auth_on_confirmation(confirmation(nonce, input, 1).data(), AUTH_CONFIRM_BYTES), -1);
    EXPECT_EQ(auth_on_confirmation(co.data(), AUTH_CONFIRM_BYTES - 1), -1);
    auto longer = fx::cat(co, {0});
    EXPECT_EQ(auth_on_confirmation(longer.data(), AUTH_CONFIRM_BYTES + 1), -1);
    EXPECT_TRUE(fx::host().sent.empty());
    EXPECT_FALSE(link_is_keyed());
}

TEST_F(AuthTest, ConfirmationProvesAndKeysOncePerNonce)
{
    uint8_t a[16], b[16], nonce[8], input[16];
    randombytes_buf(a, 16);
    randombytes_buf(b, 16);
    randombytes_buf(nonce, 8);
    randombytes_buf(input, 16);
    ASSERT_EQ(auth_on_challenge(challenge(a, b).data(), AUTH_CHALLENGE_BYTES), 0);
    ASSERT_EQ(auth_on_confirmation(confirmation(nonce, input).data(), AUTH_CONFIRM_BYTES), 0);

    ASSERT_EQ(fx::host().sent.size(), 2u);
    const std::vector<uint8_t> &proof = fx::host().sent[1].bytes;
    ASSERT_EQ(proof.size(), size_t(AUTH_PROOF_BYTES));
    EXPECT_EQ(proof[0], 0x80);
    EXPECT_EQ(proof[1], 12);
    EXPECT_EQ(proof[2], 167);
    EXPECT_EQ(proof[3], 2);
    // The proof is a SipHash of nonce followed by input under proof_key, a different key from the
    // one that derives the link keys.
    uint8_t pin[24], want[8];
    std::memcpy(pin, nonce, 8);
    std::memcpy(pin + 8, input, 16);
    crypto_shorthash_siphash24(want, pin, 24, keys.km.proof_key);
    EXPECT_EQ(hex(proof.data() + 4, 8), hex(want, 8));

    // Derives half of the tag key: t is 1 for the first eight bytes and 2 for the last eight. The
    // 41 input bytes are t, a, b and the nonce, so a change in one of them gives other keys.
    auto key_of = [&](uint8_t t, const uint8_t *n) {
        uint8_t in[41], out[8];
        in[0] = t;
        std::memcpy(in + 1, a, 16);
        std::memcpy(in + 17, b, 16);
        std::memcpy(in + 33, n, 8);
        crypto_shorthash_siphash24(out, in, 41, keys.km.derivation_key);
        return load_le64(out);
    };
    // A frame sent now carries sequence `seq` and the tag under the keys of `n`.
    link_state_set(LINK_CONNECTED);
    // A sent datagram is the 9-byte frame, a 4-byte sequence number high byte first, and an 8-byte
    // tag. The tag is computed with the sequence placed before the frame, although on the wire it
    // comes after. A failed ASSERT in here leaves just the lambda, and the test goes on.
    auto expect_tagged = [&](const uint8_t *n, uint32_t seq) {
        fx::host().sent.clear();
        const uint8_t payload[4] = {0, 1, 0, 2};
        ASSERT_EQ(link_send_frame(3, payload, 4), 0);
        ASSERT_EQ(fx::host().sent.size(), 1u);
        const fx::Bytes &d = fx::host().sent[0].bytes;
        ASSERT_EQ(d.size(), 9u + 12u);
        EXPECT_EQ(uint32_t(d[9] << 24 | d[10] << 16 | d[11] << 8 | d[12]), seq);
        uint8_t key[16], input[13], tag[8];
        store_le64(key, key_of(1, n));
        store_le64(key + 8, key_of(2, n));
        std::memcpy(input, d.data() + 9, 4);
        std::memcpy(input + 4, d.data(), 9);
        crypto_shorthash_siphash24(tag, input, 13, key);
        EXPECT_EQ(hex(d.data() + 13, 8), hex(tag, 8));
    };
    EXPECT_TRUE(link_is_keyed());
    expect_tagged(nonce, 1);
    expect_tagged(nonce, 2);

    // The same nonce again: the proof goes out again, keys and sequence stay.
    fx::host().sent.clear();
    ASSERT_EQ(auth_on_confirmation(confirmation(nonce, input).data(), AUTH_CONFIRM_BYTES), 0);
    EXPECT_EQ(fx::host().sent.size(), 1u);
    // The sequence goes on from 2 to 3, so repeating the proof uses up no number.
    expect_tagged(nonce, 3);

    // A new nonce re-keys and restarts the sequence.
    uint8_t nonce2[8];
    std::memcpy(nonce2, nonce, 8);
    // One flipped bit is enough to count as a new nonce.
    nonce2[7] ^= 1;
    ASSERT_EQ(auth_on_confirmation(confirmation(nonce2, input).data(), AUTH_CONFIRM_BYTES), 0);
    expect_tagged(nonce2, 1);
}

// Each row spoils the key file in one way and expects -2 from both handlers, with nothing sent and
// the link left without keys.
TEST_F(AuthTest, MissingOrBrokenKeyFileLeavesTheChallengeUnanswered)
{
    uint8_t a[16] = {9}, b[16] = {8}, nonce[8] = {7}, input[16] = {6};
    std::string good = keys.text;
    std::string secret = hex(keys.km.signing_scalar, 32);
    struct Case {
        const char *what;
        std::string text;  // empty: no file at all
    } cases[] = {
        {"missing", ""},
        {"short value", "signing_scalar=abcd\n"},
        {"no equals", good + "\njunk line\n"},
        {"unknown name", good + "\nsigning_seed=00\n"},
        {"repeated name", good + "\ncontext=" + hex(keys.km.context, 12) + "\n"},
        {"missing name", good.substr(0, good.find("proof_key"))},
        {"not hex", good.substr(0, good.find("proof_key")) + "proof_key=" + std::string(32, 'g')},
        {"foreign public key", [&] {
             std::string t = good;
             // 11 is the length of "public_key=", so at is the first digit of the value. The swap
             // keeps it valid hex of the right length, so the file must be refused for not
             // matching the signing scalar.
             size_t at = t.find("public_key=") + 11;
             t[at] = t[at] == '0' ? '1' : '0';
             return t;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each row with an empty log; a line left from the row before would name another
        // path and fail the check below.
        fx::install_host();
        std::string p = c.text.empty() ? "/tmp/korve_no_such_key_file" : write_temp(c.text);
        setenv("ZV_K", p.c_str(), 1);
        EXPECT_EQ(auth_on_challenge(challenge(a, b).data(), AUTH_CHALLENGE_BYTES), -2);
        EXPECT_EQ(auth_on_confirmation(confirmation(nonce, input).data(), AUTH_CONFIRM_BYTES), -2);
        EXPECT_TRUE(fx::host().sent.empty());
        EXPECT_FALSE(link_is_keyed());
        ASSERT_FALSE(fx::host().log.empty());
        // Each log line must name the file, must not show the first eight hex digits of the
        // signing scalar, and must lack the @k1 that a successful answer logs.
        for (const std::string &line : fx::host().log) {
            EXPECT_NE(line.find(p), std::string::npos) << line;
            EXPECT_EQ(line.find(secret.substr(0, 8)), std::string::npos) << line;
            EXPECT_EQ(line.find("@k1"), std::string::npos);
        }
        if (!c.text.empty())
            std::remove(p.c_str());
    }
}

TEST(KeyFile, DefaultPathAndParseRoundTrip)
{
    unsetenv("ZV_K");
    EXPECT_STREQ(keyfile_path(), "link.key");
    ASSERT_GE(sodium_init(), 0);
    TestKeys k = make_keys();
    // Left uninitialised, so a field the parser does not fill is likely to show up in the
    // comparison.
    LinkKeyMaterial km;
    char why[96];
    ASSERT_EQ(keyfile_parse(k.text.data(), k.text.size(), &km, why, sizeof why), KEYFILE_OK) << why;
    EXPECT_EQ(std::memcmp(&km, &k.km, sizeof km), 0);
}

// The transmitter: what reaches the socket in each link state, the keyed
// suffix, the payload limit, the traffic trace, and parameter writes end to
// end from param_set to the bytes sent.
#include "link/link.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "link/text.h"
#include "model/hooks.h"
#include "model/param.h"
#include "siphash_ref.h"

namespace {

typedef std::vector<uint8_t> Bytes;

struct Sent {
    uint32_t ipv4;
    uint16_t port;
    Bytes bytes;
};

std::vector<Sent> sent;
// What the fake socket answers: 0 for success, or -1 to let a test play a failed send.
int send_result;

int fake_send_to(void *context, uint32_t ipv4, uint16_t port, const uint8_t *data, size_t length)
{
    // The transport's context pointer must come back unchanged; SetUp stores the address of the
    // list there.
    EXPECT_EQ(context, &sent);
    // Recorded before the result is returned, so a failed send still counts as an attempt.
    sent.push_back({ipv4, port, Bytes(data, data + length)});
    return send_result;
}

std::vector<std::string> log_lines;
bool trace_on;

void capture_log(const char *format, ...)
{
    // Ample for a trace line: a full frame of 255 bytes takes 3 + 510 characters.
    char line[4096];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    log_lines.push_back(line);
}
bool trace_flag(void) { return trace_on; }

const uint64_t K0 = 0x1122334455667788ULL, K1 = 0x99aabbccddeeff00ULL;
const uint32_t CONSOLE = 0xC0A80142;  // 192.168.1.66

// Puts the link into a known state before each test: connected to CONSOLE on port 8086, without
// keys, with a fake socket and a captured log. Tests that need another state change it from there.
class Transmitter : public ::testing::Test {
protected:
    void SetUp() override
    {
        link_reset();
        hooks_reset();
        link_hooks_install();
        // Set after the reset and the link's own hooks, which would otherwise replace the two
        // fakes.
        hooks.log_line = capture_log;
        hooks.trace_enabled = trace_flag;
        param_store_reset();
        static const LinkTransport t = {&sent, fake_send_to};
        link_transport_set(&t);
        link_console_set(CONSOLE, 8086);
        link_state_set(LINK_CONNECTED);
        // Cleared last, so anything sent or logged during the setup does not count in the test.
        sent.clear();
        log_lines.clear();
        send_result = 0;
        trace_on = false;
    }
    void TearDown() override
    {
        param_store_reset();
        link_reset();
        hooks_reset();
    }
};

// A refused payload gives an empty vector, as a real frame has at least 5 bytes.
Bytes frame(uint8_t kind, const Bytes &payload)
{
    uint8_t out[LINK_FRAME_BUF];
    int n = link_frame_build(kind, payload.data(), payload.size(), out, sizeof out);
    return n < 0 ? Bytes{} : Bytes(out, out + n);
}

// The frame with the suffix the console expects, computed without the
// transmitter's code.
Bytes keyed(const Bytes &f, uint32_t seq)
{
    // The tag covers the sequence number, high byte first, followed by the frame. Number 1 puts 00
    // 00 00 01 in front.
    Bytes input = {(uint8_t)(seq >> 24), (uint8_t)(seq >> 16), (uint8_t)(seq >> 8), (uint8_t)seq};
    input.insert(input.end(), f.begin(), f.end());
    uint64_t tag = ref_siphash24(K0, K1, input);
    Bytes out = f;
    // The suffix is 12 bytes: the same four sequence bytes, then the 8-byte tag, which goes low
    // byte first, unlike the number.
    out.insert(out.end(), input.begin(), input.begin() + 4);
    for (int i = 0; i < 8; i++)
        out.push_back((uint8_t)(tag >> (8 * i)));
    return out;
}

TEST_F(Transmitter, StateKeyedKindTable)
{
    const LinkState states[] = {LINK_SEARCHING, LINK_CONNECTING, LINK_CONNECTED, LINK_DEMO, LINK_ACCEPTED};
    const Bytes write = {0x00, 0x4A, 0x04, 0xB0};
    for (LinkState state : states) {
        for (bool is_keyed : {false, true}) {
            for (uint8_t kind : {MSG_DISCOVERY, MSG_PARAM_WRITE}) {
                // Called by hand for each combination, so that keys and the sequence number start
                // afresh; that is why the expected number below is 1 each time.
                SetUp();
                if (is_keyed)
                    link_keys_set(K0, K1);
                link_state_set(state);
                int rc = link_send_message(kind, write.data(), write.size());
                std::vector<Bytes> want;
                // Just the connected state sends; the other four expect an empty list and the
                // error code. Discovery goes out without a suffix even when keys are set.
                if (state == LINK_CONNECTED)
                    want.push_back(is_keyed && kind != MSG_DISCOVERY ? keyed(frame(kind, write), 1)
                                                                    : frame(kind, write));
                std::vector<Bytes> got;
                for (const Sent &s : sent) {
                    got.push_back(s.bytes);
                    EXPECT_EQ(s.ipv4, CONSOLE);
                    EXPECT_EQ(s.port, 8086);
                }
                EXPECT_EQ(got, want) << "state " << state << " keyed " << is_keyed << " kind " << (int)kind;
                EXPECT_EQ(rc, state == LINK_CONNECTED ? LINK_OK : LINK_ERR_NOT_CONNECTED);
            }
        }
    }
}

TEST_F(Transmitter, NoSocketNoSendAndSendFailures)
{
    // Without a transport the link reports the same error as when it is not connected, although
    // the state still is connected.
    link_transport_set(nullptr);
    EXPECT_EQ(link_send_message(MSG_PARAM_READ, nullptr, 0), LINK_ERR_NOT_CONNECTED);
    EXPECT_TRUE(sent.empty());
    static const LinkTransport t = {&sent, fake_send_to};
    link_transport_set(&t);
    send_result = -1;
    EXPECT_EQ(link_send_message(MSG_PARAM_READ, nullptr, 0), LINK_ERR_SEND);
    // One attempt and no more: the transmitter reports the failure and does not repeat the send
    // itself.
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Transmitter, PayloadLimit)
{
    link_keys_set(K0, K1);
    Bytes p250(250, 0x5A), p251(251, 0x5A);
    // Both ways into the transmitter refuse 251 bytes before anything reaches the socket.
    EXPECT_EQ(link_send_message(MSG_PARAM_BLOCK, p251.data(), p251.size()), LINK_ERR_LONG);
    EXPECT_EQ(link_send_frame(MSG_PARAM_BLOCK, p251.data(), p251.size()), LINK_ERR_LONG);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(link_send_message(MSG_PARAM_BLOCK, p250.data(), p250.size()), LINK_OK);
    ASSERT_EQ(sent.size(), 1u);
    // 250 payload bytes make a frame of 255; the suffix comes on top and is not counted in the
    // length byte, which stays 253.
    EXPECT_EQ(sent[0].bytes.size(), 255u + LINK_SUFFIX_LEN);
    EXPECT_EQ(sent[0].bytes[1], 253);
    EXPECT_EQ(sent[0].bytes, keyed(frame(MSG_PARAM_BLOCK, p250), 1));  // the refusals used no number
}

TEST_F(Transmitter, SequenceRunsAndRestartsWithNewKeys)
{
    const Bytes p = {0x00, 0x00};
    link_keys_set(K0, K1);
    for (int i = 0; i < 3; i++)
        link_send_message(MSG_PARAM_READ, p.data(), p.size());
    link_send_message(MSG_DISCOVERY, p.data(), 1);  // unkeyed, takes no number
    link_send_message(MSG_PARAM_READ, p.data(), p.size());
    // Setting keys restarts the count at 1, even when they are the same keys.
    link_keys_set(K0, K1);
    link_send_message(MSG_PARAM_READ, p.data(), p.size());
    link_keys_clear();
    link_send_message(MSG_PARAM_READ, p.data(), p.size());
    const Bytes f = frame(MSG_PARAM_READ, p);
    // In order: three keyed reads, the plain discovery, number 4 to show that discovery took none,
    // number 1 after the new keys, and a plain frame once the keys are cleared.
    std::vector<Bytes> want = {keyed(f, 1), keyed(f, 2), keyed(f, 3), frame(MSG_DISCOVERY, {0}),
                               keyed(f, 4), keyed(f, 1), f};
    ASSERT_EQ(sent.size(), want.size());
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_EQ(sent[i].bytes, want[i]) << "datagram " << i;
}

TEST_F(Transmitter, ParameterWritesEndToEnd)
{
    link_keys_set(K0, K1);
    // Stored without being sent: the two datagrams counted below both come from the next call.
    param_set_local(3055, 1);  // rows 0/1 linked
    param_set(74, 0);          // row 0 MUTE
    ASSERT_EQ(sent.size(), 2u);
    // With the rows linked, one param_set writes two ids: 0x004A is 74, and 0x0088 is 136, the
    // same parameter 62 ids further on. The set id goes first.
    EXPECT_EQ(sent[0].bytes, keyed(frame(MSG_PARAM_WRITE, {0x00, 0x4A, 0x00, 0x00}), 1));
    EXPECT_EQ(sent[1].bytes, keyed(frame(MSG_PARAM_WRITE, {0x00, 0x88, 0x00, 0x00}), 2));
    const uint16_t ids[] = {0};
    param_request(ids, 1);
    // The read request takes the next number, 3, from the count shared with the writes.
    EXPECT_EQ(sent[2].bytes, keyed(Bytes{0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5}, 3));

    // Demo mode: stored, not sent.
    link_state_set(LINK_DEMO);
    param_set(74, 1);
    EXPECT_EQ(sent.size(), 3u);
    // The linked row follows in demo mode too: id 74 was set, and 136 holds the new value.
    EXPECT_EQ(param_get(136), 1);
}

TEST_F(Transmitter, TraceShowsTheFrameWithoutSuffix)
{
    trace_on = true;
    link_keys_set(K0, K1);
    const Bytes p = {0x00, 0x4A, 0x04, 0xB0};
    link_send_message(MSG_PARAM_WRITE, p.data(), p.size());
    link_state_set(LINK_DEMO);
    link_send_message(MSG_PARAM_WRITE, p.data(), p.size());  // not sent, not traced
    ASSERT_EQ(log_lines.size(), 1u);
    // The expected line is the prefix and the frame in hex: 9 bytes, so 18 digits. The sequence
    // number and tag that were sent with it do not appear.
    std::string want = "tx ";
    char hex[3];
    for (uint8_t b : frame(MSG_PARAM_WRITE, p)) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        want += hex;
    }
    EXPECT_EQ(log_lines[0], want);
    trace_on = false;
    link_state_set(LINK_CONNECTED);
    link_send_message(MSG_PARAM_WRITE, p.data(), p.size());
    // Still one line: with tracing off, a message that is sent leaves no trace.
    EXPECT_EQ(log_lines.size(), 1u);
}

std::string hex_of(const std::string &s)
{
    std::string out;
    char h[3];
    // Unsigned, because a negative char would widen to a value such as ffffffa5 and print the
    // wrong digits.
    for (unsigned char c : s) {
        std::snprintf(h, sizeof h, "%02x", c);
        out += h;
    }
    return out;
}

TEST_F(Transmitter, TraceMasksPasswords)
{
    trace_on = true;
    struct Case {
        uint8_t kind;
        std::string text;
        std::string traced;  // the payload as it must appear; "" = as sent
        bool crc_masked;
    };
    // Masking applies to kind 58 and to a key that fills a line up to its equals sign, so PWDX,
    // XPWD and a PWD inside another value stay. The value runs to the newline, one star per byte:
    // "ab" and its carriage return give three.
    const Case cases[] = {
        {58, "CMD=CHGPWD\nPWD=1234\nNEWPWD=9876", "CMD=CHGPWD\nPWD=****\nNEWPWD=****", true},
        {58, "CMD=CHGLOCK\nPWD=ab\r\nLOCK=ON", "CMD=CHGLOCK\nPWD=***\nLOCK=ON", true},
        {58, "WIFI_MODE=ap\nAP_SSID=desk\nAP_KEY=secret99\n", "WIFI_MODE=ap\nAP_SSID=desk\nAP_KEY=********\n", true},
        {58, "PWDX=1\nXPWD=2\nDEVNAME=PWD=3", "", false},
        {57, "PWD=1234", "", false},
        {3, "PWD=1234", "", false},
    };
    for (const Case &c : cases) {
        // Just the log is emptied for each row. The sent list goes on growing, so its first entry
        // is still the first row's datagram when it is compared after the loop.
        log_lines.clear();
        link_send_message(c.kind, (const uint8_t *)c.text.data(), c.text.size());
        ASSERT_EQ(log_lines.size(), 1u);
        Bytes f = frame(c.kind, Bytes(c.text.begin(), c.text.end()));
        // Marker, length and kind are shown as sent; the length byte still fits because masking
        // does not change the number of bytes.
        std::string head = hex_of(std::string(f.begin(), f.begin() + 3));
        // The CRC is computed over the unmasked text and so depends on the password. Its two bytes
        // are shown as stars, 2a 2a, when something was masked.
        std::string crc = c.crc_masked ? "2a2a" : hex_of(std::string(f.end() - 2, f.end()));
        std::string body = hex_of(c.traced.empty() ? c.text : c.traced);
        EXPECT_EQ(log_lines[0], "tx " + head + body + crc) << c.text;
    }
    // What the console receives is unchanged.
    EXPECT_EQ(sent[0].bytes, frame(58, Bytes(cases[0].text.begin(), cases[0].text.end())));
}

}  // namespace

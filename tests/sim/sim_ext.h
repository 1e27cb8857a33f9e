// Features of the simulated console beyond the link core.
//
// The core (console_sim.cpp) speaks the handshake, reads, writes, names,
// text queries and meters. Each further feature (scenes, media, setup
// commands, dynamics metering, panel frames, ...) lives in its own
// sim_ext_<feature>.cpp, registers one SimExt record at start-up with
// SIM_EXT_REGISTER and reaches the core only through the services below.
// Every entry of a SimExt may be null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct SimExt {
    const char *name;
    // Usage lines for --help (options and control commands), or null.
    const char *usage;
    // Command-line option argv[i] (with its value when it takes one, in
    // argv[i + 1] or inline after '='). Returns how many argv entries it
    // used, 0 when the option is not this feature's, -1 when malformed.
    int (*option)(int argc, char **argv, int i);
    // After options, values and names are in place (the tables are seeded).
    void (*start)(void);
    // A keyed frame from the program, before the core's own handling. True
    // when the feature took it (the core then does nothing more with it).
    bool (*frame)(uint8_t kind, const uint8_t *payload, size_t n);
    // Every kind-3 pair the console accepted, in arrival order, after the
    // core stored it (the dynamics target 0x7F00 included).
    void (*write_applied)(uint16_t id, uint16_t value);
    // A control command split into words (w[0] the verb); line is the whole
    // line. True when it is this feature's; *reply is then the answer ("ok
    // ..." or "err ...").
    bool (*command)(const std::vector<std::string> &w, const std::string &line, std::string *reply);
    // Called on every pass of the loop; returns the milliseconds until it
    // wants to run again (the loop sleeps at most that long), or -1.
    int (*tick)(uint64_t now_ms);
    // Appends " key=value" words to the `stats` answer.
    void (*stats)(std::string *out);
    // The `reset` command (counters and recordings back to empty).
    void (*reset)(void);
    // A new session began (hello, or the first frame of an open console).
    void (*session_start)(void);
};

void sim_ext_register(const SimExt *ext);

// Registers a SimExt at start-up. The feature's file is linked straight into
// the console program, so its static initialiser always runs.
#define SIM_EXT_REGISTER(ext) \
    static const bool sim_ext_registered_##ext = (sim_ext_register(&ext), true)

// ---------------------------------------------------------------- services

constexpr int SIM_EXT_PARAM_COUNT = 3630;
constexpr uint16_t SIM_EXT_BANK_B = 8192;
constexpr int SIM_EXT_NAME_SLOTS = 64;

uint64_t sim_now_ms();
void sim_log(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// True while a program is connected and served (keyed or open).
bool sim_serving();
// One frame to the program (keyed framing, loss, delay and silence apply).
// False when there is no session or the payload is too long.
bool sim_send_frame(uint8_t kind, const uint8_t *payload, size_t n);
// Several frames in one datagram: each entry is a whole payload of `kind`.
bool sim_send_frames(uint8_t kind, const std::vector<std::vector<uint8_t>> &payloads);
// Raw bytes as one datagram to the program, no framing (for bad frames).
bool sim_send_raw(const uint8_t *bytes, size_t n);
// The stored value of an id in bank A (0..3629) or B (8192..), or null.
uint16_t *sim_param(uint32_t id);
// Sends the current values of ids as kind-3 frames (as a console change).
void sim_send_values(const std::vector<uint16_t> &ids);
// Channel name slots (0..63) and the text table of the text queries.
std::string &sim_name(int slot);
std::map<std::string, std::string> &sim_texts();
// Text lines as kind-57/58 frames of at most 250 bytes, cut at line ends.
void sim_send_text(uint8_t kind, const std::vector<std::string> &lines);
// Splits a text payload into KEY=VALUE lines (lines without '=' skipped).
std::vector<std::pair<std::string, std::string>> sim_text_lines(const uint8_t *p, size_t n);
// Number parsing as the core does it (decimal, 0x hex).
bool sim_parse_number(const char *s, long *out);
bool sim_parse_u16(const char *s, uint16_t *out);
bool sim_parse_on_off(const std::string &s, bool *out);
// Hex words from w[first..] joined and decoded.
bool sim_hex_words(const std::vector<std::string> &w, size_t first, std::vector<uint8_t> *out);
// Splits a line into at most max_words words; the last takes the rest.
std::vector<std::string> sim_split_words(const std::string &line, size_t max_words);
// A text with control and non-ASCII bytes escaped (\n, \xNN), for replies.
std::string sim_escape_text(const std::string &s);

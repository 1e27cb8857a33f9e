// Dynamics metering of the simulated console: the capability byte and the
// index of the metered block in the echo word (53), the reduction word (52),
// lost target writes on request, and counters of target writes and meter
// reads.
#include "sim_ext.h"

#include <string>
#include <vector>

namespace {

constexpr uint16_t TARGET_ID = 0x7F00;
constexpr uint16_t GR_ID = 52;
constexpr uint16_t ECHO_ID = 53;
// The console's own layout: channel row r's flags word, bus b's block.
constexpr int CHAN_FLAGS_FIRST = 98, CHAN_STRIDE = 62, CHAN_ROWS = 26;
constexpr int BUS_FIRST = 1676, BUS_STRIDE = 109, BUS_COUNT = 10, BUS_FLAGS = 3;

struct Dyn {
    bool caps_given = false;  // --dyn-caps: the echo word is ours from the start
    uint8_t caps = 0;
    uint16_t target = 0;      // the last target write taken
    long drop = 0;            // target writes still to ignore
    unsigned long target_writes = 0;
    unsigned long reads = 0;
};
Dyn dyn;

// Index + 1 of the block a target code names, 0 for none or no block.
int block_number(uint16_t code)
{
    int c = code;
    if (c >= CHAN_FLAGS_FIRST && (c - CHAN_FLAGS_FIRST) % CHAN_STRIDE == 0 &&
        (c - CHAN_FLAGS_FIRST) / CHAN_STRIDE < CHAN_ROWS)
        return (c - CHAN_FLAGS_FIRST) / CHAN_STRIDE + 1;
    int b = c - BUS_FLAGS - BUS_FIRST;
    if (b >= 0 && b % BUS_STRIDE == 0 && b / BUS_STRIDE < BUS_COUNT) return CHAN_ROWS + b / BUS_STRIDE + 1;
    return 0;
}

void echo_update()
{
    if (uint16_t *p = sim_param(ECHO_ID)) *p = (uint16_t)(dyn.caps << 8 | block_number(dyn.target));
}

int option(int argc, char **argv, int i)
{
    std::string a = argv[i];
    std::string v;
    int used = 2;
    if (a.rfind("--dyn-caps=", 0) == 0) {
        v = a.substr(11);
        used = 1;
    } else if (a == "--dyn-caps") {
        if (i + 1 >= argc) return -1;
        v = argv[i + 1];
    } else {
        return 0;
    }
    long n;
    if (!sim_parse_number(v.c_str(), &n) || n < 0 || n > 255) return -1;
    dyn.caps = (uint8_t)n;
    dyn.caps_given = true;
    return used;
}

// Without --dyn-caps the seeded echo word stands (and gives the capability
// byte) until a target write or `caps` changes it.
void start()
{
    if (dyn.caps_given)
        echo_update();
    else if (uint16_t *p = sim_param(ECHO_ID))
        dyn.caps = (uint8_t)(*p >> 8);
}

bool frame(uint8_t kind, const uint8_t *p, size_t n)
{
    if (kind != 6) return false;
    for (size_t i = 0; i + 1 < n; i += 2)
        if ((uint16_t)(p[i] << 8 | p[i + 1]) == GR_ID) {
            dyn.reads++;
            break;
        }
    return false;  // the core answers from the table
}

void write_applied(uint16_t id, uint16_t value)
{
    if (id != TARGET_ID) return;
    dyn.target_writes++;
    if (dyn.drop > 0) {
        dyn.drop--;
        sim_log("dynamics: target write %u ignored", (unsigned)value);
        return;
    }
    dyn.target = value;
    echo_update();
}

bool command(const std::vector<std::string> &w, const std::string &, std::string *reply)
{
    long a, b;
    if (w[0] == "caps") {
        if (w.size() != 2 || !sim_parse_number(w[1].c_str(), &a) || a < 0 || a > 255) {
            *reply = "err usage: caps N";
            return true;
        }
        dyn.caps = (uint8_t)a;
        echo_update();
        *reply = "ok caps=" + std::to_string(a);
        return true;
    }
    if (w[0] == "gr") {
        if (w.size() != 3 || !sim_parse_number(w[1].c_str(), &a) || !sim_parse_number(w[2].c_str(), &b) || a < 0 ||
            a > 255 || b < 0 || b > 255) {
            *reply = "err usage: gr LOW HIGH";
            return true;
        }
        if (uint16_t *p = sim_param(GR_ID)) *p = (uint16_t)(b << 8 | a);
        *reply = "ok gr=" + std::to_string(b << 8 | a);
        return true;
    }
    if (w[0] == "droptarget") {
        if (w.size() != 2 || !sim_parse_number(w[1].c_str(), &a) || a < 0) {
            *reply = "err usage: droptarget N";
            return true;
        }
        dyn.drop = a;
        *reply = "ok droptarget=" + std::to_string(a);
        return true;
    }
    return false;
}

void stats(std::string *out)
{
    *out += " dyn_target_writes=" + std::to_string(dyn.target_writes);
    *out += " dyn_reads=" + std::to_string(dyn.reads);
}

void reset()
{
    dyn.target_writes = 0;
    dyn.reads = 0;
    dyn.drop = 0;
}

const SimExt dynamics_ext = {
    "dynamics",
    "  --dyn-caps N          capability byte in the echo word (53)\n"
    "  caps N | gr LOW HIGH | droptarget N   (control commands)\n",
    option,
    start,
    frame,
    write_applied,
    command,
    nullptr,
    stats,
    reset,
    nullptr,
};

}  // namespace

SIM_EXT_REGISTER(dynamics_ext);

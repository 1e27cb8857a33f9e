// Meter motion: the meter words move in a fixed pattern, so the program's
// meters, meter bridge and their timer work as on a show.
//
// --meter-motion starts it; `motion on|off` switches it. Every period
// (--motion-ms, default 50) each byte of meter words 2..52 takes the next
// step of its own triangle wave between -50 and +6 dB; the core's meter
// frames then carry the new values. Word 53 stays: its high byte is the
// dynamics capability byte, which a console does not change while it runs
// (a change makes the program rebuild its screen).
#include <cstdio>
#include <cstring>

#include "sim_ext.h"

namespace {

constexpr uint16_t FIRST_WORD = 2, LAST_WORD = 52;

struct Motion {
    bool on = false;
    int period_ms = 50;
    uint64_t next_ms = 0;
    unsigned long steps = 0;
} motion;

// The level of one byte at step t: a triangle of period 112 steps, each
// byte starting at its own phase.
int level_at(unsigned long t, int byte_index)
{
    int phase = (int)((t * 2 + (unsigned long)byte_index * 13) % 112);
    int tri = phase < 56 ? phase : 112 - phase;
    return -50 + tri;
}

void move_meters(void)
{
    motion.steps++;
    for (uint16_t id = FIRST_WORD; id <= LAST_WORD; id++) {
        uint16_t *v = sim_param(id);
        if (!v) continue;
        int b = (id - FIRST_WORD) * 2;
        uint8_t lo = (uint8_t)(int8_t)level_at(motion.steps, b);
        uint8_t hi = (uint8_t)(int8_t)level_at(motion.steps, b + 1);
        *v = (uint16_t)(hi << 8 | lo);
    }
}

int option(int argc, char **argv, int i)
{
    if (strcmp(argv[i], "--meter-motion") == 0) {
        motion.on = true;
        return 1;
    }
    if (strcmp(argv[i], "--motion-ms") == 0) {
        long n;
        if (i + 1 >= argc || !sim_parse_number(argv[i + 1], &n) || n < 5 || n > 10000) return -1;
        motion.period_ms = (int)n;
        return 2;
    }
    return 0;
}

bool command(const std::vector<std::string> &w, const std::string &, std::string *reply)
{
    if (w[0] != "motion") return false;
    bool on;
    if (w.size() != 2 || !sim_parse_on_off(w[1], &on)) {
        *reply = "err usage: motion on|off";
        return true;
    }
    motion.on = on;
    *reply = "ok";
    return true;
}

int tick(uint64_t now)
{
    if (!motion.on) return -1;
    if (now >= motion.next_ms) {
        motion.next_ms = now + (uint64_t)motion.period_ms;
        move_meters();
    }
    return (int)(motion.next_ms - now);
}

void stats(std::string *out)
{
    char buf[64];
    snprintf(buf, sizeof buf, " motion=%s motion_steps=%lu", motion.on ? "on" : "off", motion.steps);
    *out += buf;
}

void reset(void) { motion.steps = 0; }

const SimExt meter_motion = {
    "meter-motion",
    "  [--meter-motion] [--motion-ms N]   meter words move in a fixed pattern\n"
    "  motion on|off                      switch the meter motion\n",
    option, nullptr, nullptr, nullptr, command, tick, stats, reset, nullptr,
};

}  // namespace

SIM_EXT_REGISTER(meter_motion);

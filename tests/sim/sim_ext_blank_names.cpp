// Blank names: every channel name slot empty, so the program shows its
// default names (CH1, AUX1, LEFT ...) instead of the console's "Sim NN".
//
// --blank-names empties the slots at start-up; `blanknames` empties them
// during a session and pushes an empty name record for every slot.
#include <cstring>

#include "sim_ext.h"

namespace {

constexpr uint8_t KIND_NAME = 46;

bool blank_at_start = false;
unsigned long pushed;

void blank_all(void)
{
    for (int s = 0; s < SIM_EXT_NAME_SLOTS; s++) sim_name(s).clear();
}

int option(int, char **argv, int i)
{
    if (strcmp(argv[i], "--blank-names") != 0) return 0;
    blank_at_start = true;
    return 1;
}

void start(void)
{
    if (blank_at_start) blank_all();
}

bool command(const std::vector<std::string> &w, const std::string &, std::string *reply)
{
    if (w[0] != "blanknames") return false;
    if (!sim_serving()) {
        *reply = "err no session";
        return true;
    }
    blank_all();
    std::vector<std::vector<uint8_t>> records;
    for (int s = 0; s < SIM_EXT_NAME_SLOTS; s++) records.push_back({(uint8_t)s});
    for (size_t i = 0; i < records.size(); i += 16) {
        std::vector<std::vector<uint8_t>> part(records.begin() + i,
                                               records.begin() + (i + 16 < records.size() ? i + 16 : records.size()));
        sim_send_frames(KIND_NAME, part);
    }
    pushed += SIM_EXT_NAME_SLOTS;
    *reply = "ok";
    return true;
}

void stats(std::string *out) { *out += " blank_pushed=" + std::to_string(pushed); }

void reset(void) { pushed = 0; }

const SimExt blank_names = {
    "blank-names",
    "  [--blank-names]                    every channel name slot starts empty\n"
    "  blanknames                         empty every slot and push the empty names\n",
    option, start, nullptr, nullptr, command, nullptr, stats, reset, nullptr,
};

}  // namespace

SIM_EXT_REGISTER(blank_names);

// Control-panel frames: the console forwards the state of its own panel
// (faders, encoders, keys) as kind 96, records of {id u16, value u16}.
//
//   panel ID VALUE [ID VALUE]...   one kind-96 frame with those records
//
// Bad frames (too short, cut records) go out with the core's `raw`.

#include "sim_ext.h"

namespace {

constexpr uint8_t KIND_PANEL = 96;
constexpr size_t MAX_RECORDS = 60;  // 240 payload bytes fit one frame

unsigned long panel_frames;

bool panel_command(const std::vector<std::string> &w, const std::string &, std::string *reply)
{
    if (w.empty() || w[0] != "panel") return false;
    size_t pairs = (w.size() - 1) / 2;
    if (w.size() < 3 || (w.size() - 1) % 2 != 0 || pairs > MAX_RECORDS) {
        *reply = "err usage: panel ID VALUE [ID VALUE]... (at most 60 records)";
        return true;
    }
    std::vector<uint8_t> payload;
    for (size_t i = 1; i + 1 < w.size(); i += 2) {
        uint16_t id, value;
        long signed_value;
        if (!sim_parse_u16(w[i].c_str(), &id)) {
            *reply = "err bad id " + w[i];
            return true;
        }
        // Encoder steps are signed: -1 goes out as 0xFFFF.
        if (sim_parse_u16(w[i + 1].c_str(), &value)) {
        } else if (sim_parse_number(w[i + 1].c_str(), &signed_value) && signed_value < 0 && signed_value >= -32768) {
            value = (uint16_t)(signed_value & 0xFFFF);
        } else {
            *reply = "err bad value " + w[i + 1];
            return true;
        }
        payload.push_back((uint8_t)(id >> 8));
        payload.push_back((uint8_t)id);
        payload.push_back((uint8_t)(value >> 8));
        payload.push_back((uint8_t)value);
    }
    if (!sim_send_frame(KIND_PANEL, payload.data(), payload.size())) {
        *reply = "err no session";
        return true;
    }
    panel_frames++;
    *reply = "ok records=" + std::to_string(pairs);
    return true;
}

void panel_stats(std::string *out) { *out += " panel_frames=" + std::to_string(panel_frames); }
void panel_reset(void) { panel_frames = 0; }

const SimExt panel_ext = {
    "panel",
    "  panel ID VALUE [ID VALUE]...   push one control-panel frame (kind 96); VALUE may be negative",
    nullptr, nullptr, nullptr, nullptr, panel_command, nullptr, panel_stats, panel_reset, nullptr,
};

}  // namespace

SIM_EXT_REGISTER(panel_ext);

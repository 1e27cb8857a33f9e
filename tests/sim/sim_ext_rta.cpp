// Simulated console: the real-time analyser (kind 70).
//
// A request {first, count} is answered with {first, count, codes}, one level
// code per band from the 31 the console holds (a ramp 9..80 until `rta` sets
// them). `rtashort N` makes every later reply carry only N codes (the count
// byte stays), so a client's handling of short replies can be checked;
// `ignore 70 on` in the core drops requests before they reach this file.
#include <cstdio>
#include <cstring>

#include "sim_ext.h"

namespace {

constexpr uint8_t RTA_KIND = 70;
constexpr int RTA_BANDS = 31;

struct RtaSim {
    uint8_t codes[RTA_BANDS];
    int short_codes;  // codes per reply, -1 = as many as asked
    unsigned long requests, replies;
};
RtaSim rta;

void rta_codes_default()
{
    // 9 is the floor, 80 the top: a ramp shows every bar at a different height.
    for (int i = 0; i < RTA_BANDS; i++) rta.codes[i] = (uint8_t)(9 + i * 71 / (RTA_BANDS - 1));
}

void rta_start()
{
    rta_codes_default();
    rta.short_codes = -1;
}

bool rta_frame(uint8_t kind, const uint8_t *p, size_t n)
{
    if (kind != RTA_KIND) return false;
    rta.requests++;
    if (n < 2) return true;
    int first = p[0], count = p[1];
    uint8_t reply[2 + 255];
    reply[0] = (uint8_t)first;
    reply[1] = (uint8_t)count;
    int k = 0;
    for (int i = 0; i < count && first + i < RTA_BANDS; i++) {
        if (rta.short_codes >= 0 && k >= rta.short_codes) break;
        reply[2 + k++] = rta.codes[first + i];
    }
    if (sim_send_frame(RTA_KIND, reply, 2 + (size_t)k)) rta.replies++;
    return true;
}

bool rta_command(const std::vector<std::string> &w, const std::string &, std::string *reply)
{
    if (w[0] == "rta") {
        if (w.size() < 2 || w.size() > 1 + RTA_BANDS) {
            *reply = "err rta takes 1 to 31 codes";
            return true;
        }
        uint8_t codes[RTA_BANDS];
        memcpy(codes, rta.codes, sizeof codes);
        for (size_t i = 1; i < w.size(); i++) {
            long v;
            if (!sim_parse_number(w[i].c_str(), &v) || v < 0 || v > 255) {
                *reply = "err bad code " + w[i];
                return true;
            }
            codes[i - 1] = (uint8_t)v;
        }
        memcpy(rta.codes, codes, sizeof codes);
        *reply = "ok";
        return true;
    }
    if (w[0] == "rtashort") {
        long v;
        if (w.size() != 2 || !sim_parse_number(w[1].c_str(), &v) || v < -1 || v > 255) {
            *reply = "err rtashort N (-1 = full replies)";
            return true;
        }
        rta.short_codes = (int)v;
        *reply = "ok";
        return true;
    }
    return false;
}

void rta_stats(std::string *out)
{
    char buf[96];
    snprintf(buf, sizeof buf, " rta_requests=%lu rta_replies=%lu", rta.requests, rta.replies);
    *out += buf;
}

void rta_reset()
{
    rta.requests = 0;
    rta.replies = 0;
}

const SimExt rta_ext = {
    "rta",
    "  rta CODE...           level codes of bands 0.. (9 floor, 80 top)\n"
    "  rtashort N            later kind-70 replies carry only N codes (-1 = all)\n",
    nullptr, rta_start, rta_frame, nullptr, rta_command, nullptr, rta_stats, rta_reset, nullptr,
};
SIM_EXT_REGISTER(rta_ext);

}  // namespace
